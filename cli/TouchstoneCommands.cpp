#include "TouchstoneCommands.h"

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Output.h"
#include "Progress.h"
#include "ToleranceOptions.h"
#include "Warnings.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/BandText.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/NumberText.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/MeasurementNotes.h"
#include "lumavex/format/Table.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/MeasuredLine.h"
#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Tolerance.h"

namespace lumavex::cli {

namespace {

struct Measured {
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
};

// --at and --length, as both commands take them; a problem is bad usage. --through takes the
// place of --length.
Result<Measured> measuredOptions(const Options& options, bool lengthRequired) {
    Measured out;
    if (!options.at) {
        return usageProblem("--at antenna or --at shack is needed with a measurement");
    }
    if (*options.at == "antenna") {
        out.at = MeasuredAt::Antenna;
    } else if (*options.at == "shack") {
        out.at = MeasuredAt::Shack;
    } else {
        return usageProblem("--at needs antenna or shack, not '" + *options.at + "'");
    }
    if (options.through && options.length) {
        return usageProblem("--through LINE is the line in place of --length: give one of them");
    }
    if (!options.length) {
        if (lengthRequired && !options.through) {
            return usageProblem(
                "--length M is needed: the length of the line in metres (or --through LINE)");
        }
        return out;
    }
    const Result<double> length = numberOption("--length", *options.length);
    if (!length) {
        return length.problem();
    }
    if (*length < 0.0) {
        return usageProblem("--length needs a length of 0 or more metres, not '" + *options.length +
                            "'");
    }
    out.lengthM = *length;
    return out;
}

// A refusal of a measurement's command, its message beginning "ERROR: ".
Problem refusal(Problem problem) {
    problem.message = "ERROR: " + problem.message;
    return problem;
}

// A file as its reader gave it: a refusal, or the file with what the reader warns of said on
// standard error.
template <typename File>
Result<File> saidAsRead(Result<File> file) {
    if (!file) {
        return refusal(file.problem());
    }
    for (const std::string& warning : file->warnings) {
        std::cerr << "warning: " << warning << '\n';
    }
    return file;
}

// The measurement file.
Result<MeasurementFile> readMeasurement(const Options& options) {
    return saidAsRead(loadMeasurementFile(std::filesystem::path(*options.touchstone)));
}

// The measured line of --through.
Result<TwoPortLine> readThrough(const Options& options) {
    Result<LineFile> file = saidAsRead(loadLineFile(std::filesystem::path(*options.through)));
    if (!file) {
        return file.problem();
    }
    return std::move(file->line);
}

// The measurement carried through the line of --through, or the refusal of a frequency outside
// it.
Result<std::vector<TransformedPoint>> throughLine(const TwoPortLine& line,
                                                  const MeasurementFile& file, MeasuredAt at) {
    Result<std::vector<TransformedPoint>> points = transformThroughLine(line, file.points, at);
    if (!points) {
        return refusal(points.problem());
    }
    return points;
}

// A band as --band gives it, LOW-HIGH in MHz; a problem is bad usage.
Result<FrequencyBand> bandOption(const std::string& text) {
    Result<FrequencyBand> band = readBand(text);
    if (!band) {
        const std::string& reason = band.problem().reason;
        return usageProblem(reason == kBandShape ? "--band " + reason + ", not '" + text + "'"
                                                 : "--band '" + text + "': " + reason);
    }
    return band;
}

}  // namespace

std::string FindJudgement::withTolerance(std::string words) const {
    const std::string tolerances = toleranceInfo(tolerance);
    if (!tolerances.empty()) {
        words += ", " + tolerances;
    }
    return words;
}

bool anyMeasurementOption(const Options& options) {
    return options.touchstone || options.at || options.length || options.through ||
           options.format || !options.bands.empty();
}

namespace {

// transform and find --touchstone; `points` gets the file's number of points once it is read.
int transformFile(const Options& options, std::size_t& pointsRead);
int findOverBandsOf(const Options& options, const FindJudgement& judgement,
                    std::size_t& pointsRead);

// A measurement's command whose memory runs out is refused with the measurement's size.
template <typename Run>
int refusingOutOfMemory(Run run) {
    std::size_t points = 0;
    try {
        return run(points);
    } catch (const std::bad_alloc&) {
        return refuse(notEnoughMemoryForMeasurement(points));
    }
}

}  // namespace

int transform(const Options& options) {
    return refusingOutOfMemory(
        [&options](std::size_t& points) { return transformFile(options, points); });
}

int findOverBands(const Options& options, const FindJudgement& judgement) {
    return refusingOutOfMemory([&options, &judgement](std::size_t& points) {
        return findOverBandsOf(options, judgement, points);
    });
}

namespace {

// The steps of both commands give a Problem for what ends them: bad usage (exit code 2), or a
// refusal whose message is said as it stands (exit code 1); failed tells them apart.

// "the line measured in "line.s2p"": the line of --through, as the notes name it.
std::string measuredLineText(const Options& options) {
    return "the line measured in " + quoted(std::filesystem::path(*options.through).filename());
}

// What transform's options ask for, checked.
struct TransformRequest {
    Measured measured;
    std::string format;
    double reference = 0.0;
    CableTolerance tolerance;
};

Result<TransformRequest> transformOptions(const Options& options) {
    if (!options.operands.empty()) {
        return usageProblem("unexpected argument " + options.operands.front());
    }
    if (!options.touchstone) {
        return usageProblem("transform needs --touchstone FILE");
    }
    TransformRequest out;
    const Result<Measured> measured = measuredOptions(options, true);
    if (!measured) {
        return measured.problem();
    }
    out.measured = *measured;
    out.format = options.format.value_or("csv");
    if (out.format != "csv" && out.format != "s1p" && out.format != "s1p2") {
        return usageProblem("--format needs csv, s1p or s1p2, not '" + out.format + "'");
    }
    const Result<double> reference = referenceOption(options);
    if (!reference) {
        return reference.problem();
    }
    out.reference = *reference;
    const Result<CableTolerance> tolerance = toleranceOptions(options);
    if (!tolerance) {
        return tolerance.problem();
    }
    out.tolerance = *tolerance;
    // A Touchstone file holds one impedance a point: the spread has no place in it.
    if (out.tolerance.any() && out.format != "csv") {
        return usageProblem("the tolerances are for transform only with --format csv");
    }
    if (options.through && options.cable) {
        return usageProblem("--through LINE is the line in place of --cable and --length");
    }
    // A measured line is what it is: the tolerances are a catalogue cable's.
    if (options.through && out.tolerance.any()) {
        return usageProblem("the tolerances are the cable's, not a line measured --through");
    }
    return out;
}

// The measurement's points at the other end of the line, the spread of each over the
// tolerances (when there are any), and the words for the line.
struct Transformed {
    std::vector<TransformedPoint> points;
    std::vector<ResultSpread> spreads;
    std::string lineText;
};

// Through the line measured as a two-port (--through).
Result<Transformed> transformedThrough(const Options& options, MeasuredAt at,
                                       std::size_t& pointsRead) {
    const Result<TwoPortLine> line = readThrough(options);
    if (!line) {
        return line.problem();
    }
    const Result<MeasurementFile> file = readMeasurement(options);
    if (!file) {
        return file.problem();
    }
    pointsRead = file->points.size();
    Result<std::vector<TransformedPoint>> through = throughLine(*line, *file, at);
    if (!through) {
        return through.problem();
    }
    return Transformed{std::move(through).value(), {}, measuredLineText(options)};
}

// Along the length of the working set's cable.
Result<Transformed> transformedAlong(const Options& options, const TransformRequest& request,
                                     std::size_t& pointsRead) {
    const Result<AppState> opened = openedWorkingSet(options, false);
    if (!opened) {
        return opened.problem();
    }
    const CableRecord& record = opened->cable;
    if (!cableDataValid(record)) {
        return failure(ProblemKind::InvalidCableData, std::string(kInvalidCableData));
    }
    const Result<MeasurementFile> file = readMeasurement(options);
    if (!file) {
        return file.problem();
    }
    pointsRead = file->points.size();
    const CableLine cable = cableLine(record);
    const Measured& measured = request.measured;
    Transformed out;
    out.points = transformMeasurement(cable, file->points, measured.at, measured.lengthM);
    if (request.tolerance.any()) {
        out.spreads =
            transformSpreads(cable, file->points, measured.at, measured.lengthM, request.tolerance);
    }
    out.lineText = lengthOfCableText(measured.lengthM, record.name);
    return out;
}

// The transformed points as the options ask: CSV, or a one-port Touchstone file; the exit code.
int writeTransformed(const Options& options, const TransformRequest& request,
                     const Transformed& transformed) {
    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    Output output(kind, path);
    if (const Result<> ready = output.open(); !ready) {
        return refuse(ready.problem().message);
    }
    // A write the output refuses is named when the output is finished.
    const TextSink sink = [&output](std::string_view text) { return output.write(text); };
    if (request.format == "csv") {
        writeTransformTable(transformed.points, request.reference, sink, transformed.spreads);
    } else {
        const std::string comment =
            "Lumavex: " + quoted(std::filesystem::path(*options.touchstone).filename()) +
            (request.measured.at == MeasuredAt::Antenna
                 ? " measured at the antenna, at the shack end of "
                 : " measured at the shack end, at the antenna through ") +
            transformed.lineText;
        writeTouchstone(transformed.points, request.reference, comment, sink,
                        request.format == "s1p2" ? TouchstoneVersion::V2 : TouchstoneVersion::V1);
    }
    if (const Result<> finished = output.finish(); !finished) {
        return refuse(finished.problem().message);
    }
    return 0;
}

int transformFile(const Options& options, std::size_t& pointsRead) {
    const Result<TransformRequest> request = transformOptions(options);
    if (!request) {
        return failed(request.problem());
    }
    const Result<Transformed> transformed =
        options.through ? transformedThrough(options, request->measured.at, pointsRead)
                        : transformedAlong(options, *request, pointsRead);
    if (!transformed) {
        return failed(transformed.problem());
    }
    const std::vector<TransformedPoint>& points = transformed->points;
    if (const Result<> numbers = checkTransformedPoints(points, *options.touchstone); !numbers) {
        return refuse("ERROR: " + numbers.problem().message);
    }
    // Points no antenna has are kept, and said.
    for (const std::string& note : negativeResistanceNotes(
             countNegativeResistances(points), {request->measured.at, transformed->lineText})) {
        std::cerr << "warning: " << note << '\n';
    }
    return writeTransformed(options, *request, *transformed);
}

// What find --touchstone's options ask for besides the judgement: where the file was measured
// and through what, and the bands.
struct BandsRequest {
    Measured measured;
    std::vector<FrequencyBand> bands;
};

Result<BandsRequest> bandsOptions(const Options& options) {
    const bool shack = options.at && *options.at == "shack";
    const Result<Measured> measured = measuredOptions(options, shack);
    if (!measured) {
        return measured.problem();
    }
    if (measured->at == MeasuredAt::Antenna && (options.length || options.through)) {
        return usageProblem(std::string(options.length ? "--length" : "--through") +
                            " is the line the file was measured through: only with --at shack");
    }
    if (options.bands.empty()) {
        return usageProblem("find --touchstone needs at least one --band LOW-HIGH (MHz)");
    }
    BandsRequest out{*measured, {}};
    for (const std::string& text : options.bands) {
        const Result<FrequencyBand> band = bandOption(text);
        if (!band) {
            return band.problem();
        }
        out.bands.push_back(*band);
    }
    return out;
}

// The working set, and the lengths of its sweep checked as the window checks them.
struct WorkingSweep {
    AppState state;
    PreparedSweep prepared;
};

Result<WorkingSweep> workingSweep(const Options& options) {
    Result<AppState> opened = openedWorkingSet(options, false);
    if (!opened) {
        return opened.problem();
    }
    AppState& state = *opened;
    if (!cableDataValid(state.cable)) {
        return failure(ProblemKind::InvalidCableData, std::string(kInvalidCableData));
    }
    const CalculationRequest request = prepareCalculation(state, untouchedInputs(state));
    if (!request.sweep) {
        return request.sweep.problem();
    }
    if (const Result<> lineLengths = checkLineLengths(*request.sweep); !lineLengths) {
        return lineLengths.problem();
    }
    return WorkingSweep{std::move(state), *request.sweep};
}

// The measurement file, and the measured line of --through it was taken through.
struct BandsMeasurement {
    std::optional<TwoPortLine> through;
    MeasurementFile file;
};

// The file read and each of its points carried to the antenna's feed point (measured there, or
// taken back through the measured line or the length of the cable); a point that gives no number
// refuses the file. The carried points are only checked here: the bands take their own.
Result<BandsMeasurement> bandsMeasurement(const Options& options, const Measured& measured,
                                          const CableLine& line, std::size_t& pointsRead) {
    std::optional<TwoPortLine> through;
    if (options.through) {
        Result<TwoPortLine> read = readThrough(options);
        if (!read) {
            return read.problem();
        }
        through = std::move(read).value();
    }
    Result<MeasurementFile> file = readMeasurement(options);
    if (!file) {
        return file.problem();
    }
    pointsRead = file->points.size();
    const Result<std::vector<TransformedPoint>> carried =
        through ? throughLine(*through, *file, measured.at)
                : Result<std::vector<TransformedPoint>>(
                      transformMeasurement(line, file->points, measured.at, measured.lengthM));
    if (!carried) {
        return carried.problem();
    }
    if (const Result<> numbers = checkTransformedPoints(*carried, *options.touchstone); !numbers) {
        return failure(numbers.problem().kind, "ERROR: " + numbers.problem().message);
    }
    return BandsMeasurement{std::move(through), std::move(file).value()};
}

// What the bands' points at the feed point say before any length is judged: a band past the
// file's points, or one left without a point (each of a negative resistance there), refuses the
// file; a band that lost some of its points is warned of.
Result<> bandNotes(const Options& options, const MeasuredBands& measuredBands,
                   const MeasuredThrough& through) {
    if (const std::optional<BandPastFile> past = measuredBands.pastFile()) {
        return failure(ProblemKind::OutsideBand,
                       "ERROR: " + bandPastFileText(
                                       options.bands[static_cast<std::size_t>(past->band)], *past));
    }
    const std::vector<MeasuredBands::Count>& counts = measuredBands.counts();
    for (std::size_t b = 0; b < counts.size(); ++b) {
        if (counts[b].judged == 0) {
            return failure(ProblemKind::BadContent,
                           "ERROR: " + bandNegativeText(options.bands[b], counts[b], through));
        }
    }
    for (std::size_t b = 0; b < counts.size(); ++b) {
        if (counts[b].negative > 0) {
            std::cerr << "warning: " << bandNegativeText(options.bands[b], counts[b], through)
                      << '\n';
        }
    }
    return {};
}

// The station of --tuner, its line's voltage limit taken from the cable's rating where
// --max-line-volts rating asks for it; nothing for a range.
Result<std::optional<StationRange>> ratedStation(const FindJudgement& judgement,
                                                 const CableRecord& cable) {
    if (!judgement.station) {
        return std::optional<StationRange>();
    }
    const Result<StationRange> rated = withCableRating(*judgement.station, cable);
    if (!rated) {
        return rated.problem();
    }
    return std::optional<StationRange>(*rated);
}

// What the runs are judged on: the sweep's line and lengths, the bands, their points at the feed
// point on that line, and on any other cable of a tolerance box.
struct BandRuns {
    const CableLine& line;
    const SweepRequest& sweep;
    std::size_t rows;
    const std::vector<FrequencyBand>& bands;
    const MeasuredBands& measuredBands;
    const FeedPointsOn& feedPointsOn;
};

// The runs that stay good for every cable of the tolerance box, against a station.
std::string robustStationRuns(const BandRuns& runs, const FindJudgement& judgement,
                              const StationRange& station, LengthUnit unit,
                              const SweepControl& control) {
    std::optional<ToleranceRuns<StationInterval>> found =
        findToleranceIntervals(StationTolerance::forBands(runs.line, runs.feedPointsOn, runs.bands,
                                                          station, judgement.tolerance),
                               runs.sweep.startM, runs.sweep.stepM, runs.rows, control);
    orderStationIntervals(found->robust, judgement.order);
    const std::string header = stationIntervalsHeader(unit, station);
    std::string text = judgement.nominalColumns ? withNominalColumns(header, unit) : header;
    appendStationIntervalRows(text, found->robust, station, unit,
                              judgement.nominalColumns ? &found->nominal : nullptr);
    return text;
}

// The same against a range.
std::string robustRangeRuns(const BandRuns& runs, const FindJudgement& judgement, LengthUnit unit,
                            const SweepControl& control) {
    std::optional<ToleranceRuns<GoodInterval>> found =
        findToleranceIntervals(RangeTolerance::forBands(runs.line, runs.feedPointsOn, runs.bands,
                                                        judgement.range, judgement.tolerance),
                               runs.sweep.startM, runs.sweep.stepM, runs.rows, control);
    orderGoodIntervals(found->robust, judgement.order, judgement.range.form);
    const std::string header = goodIntervalsHeader(unit);
    std::string text = judgement.nominalColumns ? withNominalColumns(header, unit) : header;
    appendGoodIntervalRows(text, found->robust, unit,
                           judgement.nominalColumns ? &found->nominal : nullptr);
    return text;
}

// The runs of the cable as the catalogue gives it, against a station.
std::string stationRuns(const BandRuns& runs, const FindJudgement& judgement,
                        const StationRange& station, LengthUnit unit, const SweepControl& control) {
    std::optional<std::vector<StationInterval>> found = findStationIntervals(
        StationJudge::forBands(runs.line, runs.measuredBands.judgedFeedPoints(), runs.bands,
                               station),
        runs.sweep.startM, runs.sweep.stepM, runs.rows, control);
    orderStationIntervals(*found, judgement.order);
    std::string text = stationIntervalsHeader(unit, station);
    appendStationIntervalRows(text, *found, station, unit);
    return text;
}

// The same against a range.
std::string rangeRuns(const BandRuns& runs, const FindJudgement& judgement, LengthUnit unit,
                      const SweepControl& control) {
    std::optional<std::vector<GoodInterval>> found =
        findGoodIntervals(runs.measuredBands, runs.sweep.startM, runs.sweep.stepM, runs.rows,
                          judgement.range, control);
    orderGoodIntervals(*found, judgement.order, judgement.range.form);
    std::string text = goodIntervalsHeader(unit);
    appendGoodIntervalRows(text, *found, unit);
    return text;
}

// The text of the runs, header first.
std::string bandRunsText(const BandRuns& runs, const FindJudgement& judgement,
                         const std::optional<StationRange>& station, LengthUnit unit) {
    // Every length over every point of the bands may take a while: a person at a terminal sees
    // how far it has come, and Ctrl+C ends it with nothing written.
    ProgressLine progress(runs.rows, "lengths judged");
    const SweepControl control = progress.control();
    if (judgement.robust) {
        return station ? robustStationRuns(runs, judgement, *station, unit, control)
                       : robustRangeRuns(runs, judgement, unit, control);
    }
    return station ? stationRuns(runs, judgement, *station, unit, control)
                   : rangeRuns(runs, judgement, unit, control);
}

int findOverBandsOf(const Options& options, const FindJudgement& judgement,
                    std::size_t& pointsRead) {
    const Result<BandsRequest> request = bandsOptions(options);
    if (!request) {
        return failed(request.problem());
    }
    const Measured& measured = request->measured;
    const std::vector<FrequencyBand>& bands = request->bands;
    const Result<WorkingSweep> working = workingSweep(options);
    if (!working) {
        return failed(working.problem());
    }
    const CableRecord& cable = working->state.cable;
    const CableLine& line = working->prepared.request.line;
    const Result<BandsMeasurement> measurement =
        bandsMeasurement(options, measured, line, pointsRead);
    if (!measurement) {
        return failed(measurement.problem());
    }
    const MeasurementFile& file = measurement->file;
    const std::optional<TwoPortLine>& through = measurement->through;

    // The bands' points, and their edges between two points, carried the same way. Points of a
    // negative resistance at the feed point are left out.
    const FeedPointCarrier carry = through ? carrierThrough(*through, measured.at)
                                           : carrierAlong(line, measured.at, measured.lengthM);
    const MeasuredBands measuredBands(line, {file.points, file.referenceOhms}, carry, bands);
    const std::string lineText =
        through ? measuredLineText(options) : lengthOfCableText(measured.lengthM, cable.name);
    if (const Result<> notes = bandNotes(options, measuredBands, {measured.at, lineText}); !notes) {
        return failed(notes.problem());
    }
    const Result<std::optional<StationRange>> rated = ratedStation(judgement, cable);
    if (!rated) {
        return failed(rated.problem());
    }
    const std::optional<StationRange>& station = *rated;
    // Each cable of a tolerance box takes a measurement made at the shack back to the feed point
    // its own way (through a measured line, the same for all), and gives its bands' points.
    const FeedPointsOn feedPointsOn = [&file, &measured, &through, &carry,
                                       &bands](const CableLine& onCable) {
        const FeedPointCarrier onCableCarry =
            through ? carry : carrierAlong(onCable, measured.at, measured.lengthM);
        return MeasuredBands(onCable, {file.points, file.referenceOhms}, onCableCarry, bands)
            .judgedFeedPoints();
    };
    // What the runs depend on besides the file, as find over the slots says it.
    if (const std::optional<std::string> warning = lossFieldWarning(cable)) {
        std::cerr << *warning << '\n';
    }
    if (!options.quiet) {
        std::cerr << "info: cable '" << cable.name << "', "
                  << (station ? judgement.withTolerance(stationInfo(*station)) : judgement.info)
                  << '\n';
    }
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    const BandRuns runs{.line = line,
                        .sweep = working->prepared.request,
                        .rows = working->prepared.rows,
                        .bands = bands,
                        .measuredBands = measuredBands,
                        .feedPointsOn = feedPointsOn};
    if (!printToStandardOutput(bandRunsText(runs, judgement, station, unit))) {
        return 1;
    }
    return 0;
}

}  // namespace

}  // namespace lumavex::cli
