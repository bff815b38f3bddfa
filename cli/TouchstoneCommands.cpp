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

// The measurement file; the refusal's message begins "ERROR: ". What the reader warns of is said
// on standard error.
Result<MeasurementFile> readMeasurement(const Options& options) {
    Result<MeasurementFile> file = loadMeasurementFile(std::filesystem::path(*options.touchstone));
    if (!file) {
        Problem problem = file.problem();
        problem.message = "ERROR: " + problem.message;
        return problem;
    }
    for (const std::string& warning : file->warnings) {
        std::cerr << "warning: " << warning << '\n';
    }
    return file;
}

// The measured line of --through; its warnings are said on standard error.
Result<TwoPortLine> readThrough(const Options& options) {
    Result<LineFile> file = loadLineFile(std::filesystem::path(*options.through));
    if (!file) {
        Problem problem = file.problem();
        problem.message = "ERROR: " + problem.message;
        return problem;
    }
    for (const std::string& warning : file->warnings) {
        std::cerr << "warning: " << warning << '\n';
    }
    return std::move(file->line);
}

// The measurement carried through the line of --through, or the refusal of a frequency outside
// it, its message beginning "ERROR: ".
Result<std::vector<TransformedPoint>> throughLine(const TwoPortLine& line,
                                                  const MeasurementFile& file, MeasuredAt at) {
    Result<std::vector<TransformedPoint>> points = transformThroughLine(line, file.points, at);
    if (!points) {
        Problem problem = points.problem();
        problem.message = "ERROR: " + problem.message;
        return problem;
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

int transformFile(const Options& options, std::size_t& pointsRead) {
    if (!options.operands.empty()) {
        return badUsage("unexpected argument " + options.operands.front());
    }
    if (!options.touchstone) {
        return badUsage("transform needs --touchstone FILE");
    }
    const Result<Measured> measured = measuredOptions(options, true);
    if (!measured) {
        return failed(measured.problem());
    }
    const std::string format = options.format.value_or("csv");
    if (format != "csv" && format != "s1p" && format != "s1p2") {
        return badUsage("--format needs csv, s1p or s1p2, not '" + format + "'");
    }
    const Result<double> given = referenceOption(options);
    if (!given) {
        return failed(given.problem());
    }
    const double reference = *given;
    const Result<CableTolerance> tolerance = toleranceOptions(options);
    if (!tolerance) {
        return failed(tolerance.problem());
    }
    // A Touchstone file holds one impedance a point: the spread has no place in it.
    if (tolerance->any() && format != "csv") {
        return badUsage("the tolerances are for transform only with --format csv");
    }
    if (options.through && options.cable) {
        return badUsage("--through LINE is the line in place of --cable and --length");
    }
    // A measured line is what it is: the tolerances are a catalogue cable's.
    if (options.through && tolerance->any()) {
        return badUsage("the tolerances are the cable's, not a line measured --through");
    }

    // The line: a measured two-port, or the working set's cable over the length.
    std::string lineText;
    std::vector<TransformedPoint> points;
    std::vector<ResultSpread> spreads;
    if (options.through) {
        const Result<TwoPortLine> line = readThrough(options);
        if (!line) {
            return refuse(line.problem().message);
        }
        const Result<MeasurementFile> file = readMeasurement(options);
        if (!file) {
            return refuse(file.problem().message);
        }
        pointsRead = file->points.size();
        Result<std::vector<TransformedPoint>> through = throughLine(*line, *file, measured->at);
        if (!through) {
            return refuse(through.problem().message);
        }
        points = std::move(through).value();
        lineText =
            "the line measured in " + quoted(std::filesystem::path(*options.through).filename());
    } else {
        const Result<AppState> opened = openedWorkingSet(options, false);
        if (!opened) {
            return failed(opened.problem());
        }
        const AppState& state = *opened;
        if (!cableDataValid(state.cable)) {
            return refuse(kInvalidCableData);
        }
        const Result<MeasurementFile> file = readMeasurement(options);
        if (!file) {
            return refuse(file.problem().message);
        }
        pointsRead = file->points.size();
        const CableLine cable = cableLine(state.cable);
        points = transformMeasurement(cable, file->points, measured->at, measured->lengthM);
        if (tolerance->any()) {
            spreads =
                transformSpreads(cable, file->points, measured->at, measured->lengthM, *tolerance);
        }
        lineText = lengthOfCableText(measured->lengthM, state.cable.name);
    }
    if (const Result<> numbers = checkTransformedPoints(points, *options.touchstone); !numbers) {
        return refuse("ERROR: " + numbers.problem().message);
    }
    // Points no antenna has are kept, and said.
    for (const std::string& note :
         negativeResistanceNotes(countNegativeResistances(points), {measured->at, lineText})) {
        std::cerr << "warning: " << note << '\n';
    }

    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    Output output(kind, path);
    if (const Result<> ready = output.open(); !ready) {
        return refuse(ready.problem().message);
    }
    // A write the output refuses is named when the output is finished.
    const TextSink sink = [&output](std::string_view text) { return output.write(text); };
    if (format == "csv") {
        writeTransformTable(points, reference, sink, spreads);
    } else {
        const std::string comment =
            "Lumavex: " + quoted(std::filesystem::path(*options.touchstone).filename()) +
            (measured->at == MeasuredAt::Antenna
                 ? " measured at the antenna, at the shack end of "
                 : " measured at the shack end, at the antenna through ") +
            lineText;
        writeTouchstone(points, reference, comment, sink,
                        format == "s1p2" ? TouchstoneVersion::V2 : TouchstoneVersion::V1);
    }
    if (const Result<> finished = output.finish(); !finished) {
        return refuse(finished.problem().message);
    }
    return 0;
}

int findOverBandsOf(const Options& options, const FindJudgement& judgement,
                    std::size_t& pointsRead) {
    const bool shack = options.at && *options.at == "shack";
    const Result<Measured> measured = measuredOptions(options, shack);
    if (!measured) {
        return failed(measured.problem());
    }
    if (measured->at == MeasuredAt::Antenna && (options.length || options.through)) {
        return badUsage(std::string(options.length ? "--length" : "--through") +
                        " is the line the file was measured through: only with --at shack");
    }
    if (options.bands.empty()) {
        return badUsage("find --touchstone needs at least one --band LOW-HIGH (MHz)");
    }
    std::vector<FrequencyBand> bands;
    for (const std::string& text : options.bands) {
        const Result<FrequencyBand> band = bandOption(text);
        if (!band) {
            return failed(band.problem());
        }
        bands.push_back(*band);
    }

    Result<AppState> opened = openedWorkingSet(options, false);
    if (!opened) {
        return failed(opened.problem());
    }
    AppState& state = *opened;
    if (!cableDataValid(state.cable)) {
        return refuse(kInvalidCableData);
    }
    // The lengths of the working set's sweep, checked as the window checks them.
    const CalculationRequest request = prepareCalculation(state, untouchedInputs(state));
    if (!request.sweep) {
        return refuse(request.sweep.problem().message);
    }
    const PreparedSweep& prepared = *request.sweep;
    if (const Result<> lineLengths = checkLineLengths(prepared); !lineLengths) {
        return refuse(lineLengths.problem().message);
    }
    std::optional<TwoPortLine> through;
    if (options.through) {
        Result<TwoPortLine> read = readThrough(options);
        if (!read) {
            return refuse(read.problem().message);
        }
        through = std::move(read).value();
    }
    const Result<MeasurementFile> file = readMeasurement(options);
    if (!file) {
        return refuse(file.problem().message);
    }
    pointsRead = file->points.size();
    const CableLine line = prepared.request.line;
    {
        // The antenna's impedance at every point: measured there, or taken back through the
        // measured line or the length of the cable; a point that gives no number refuses the file.
        const Result<std::vector<TransformedPoint>> carried =
            through ? throughLine(*through, *file, measured->at)
                    : Result<std::vector<TransformedPoint>>(transformMeasurement(
                          line, file->points, measured->at, measured->lengthM));
        if (!carried) {
            return refuse(carried.problem().message);
        }
        if (const Result<> numbers = checkTransformedPoints(*carried, *options.touchstone);
            !numbers) {
            return refuse("ERROR: " + numbers.problem().message);
        }
    }
    // The bands' points, and their edges between two points, carried the same way.
    const FeedPointCarrier carry = through ? carrierThrough(*through, measured->at)
                                           : carrierAlong(line, measured->at, measured->lengthM);
    const MeasuredBands measuredBands(line, {file->points, file->referenceOhms}, carry, bands);
    if (const std::optional<BandPastFile> past = measuredBands.pastFile()) {
        return refuse("ERROR: " +
                      bandPastFileText(options.bands[static_cast<std::size_t>(past->band)], *past));
    }
    // Points of a negative resistance at the feed point are left out, and said; a band left
    // without a point cannot be judged.
    const std::string lineText =
        through
            ? "the line measured in " + quoted(std::filesystem::path(*options.through).filename())
            : lengthOfCableText(measured->lengthM, state.cable.name);
    const MeasuredThrough carriedThrough{measured->at, lineText};
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const MeasuredBands::Count& count = measuredBands.counts()[b];
        if (count.judged == 0) {
            return refuse("ERROR: " + bandNegativeText(options.bands[b], count, carriedThrough));
        }
    }
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const MeasuredBands::Count& count = measuredBands.counts()[b];
        if (count.negative > 0) {
            std::cerr << "warning: " << bandNegativeText(options.bands[b], count, carriedThrough)
                      << '\n';
        }
    }
    std::optional<StationRange> station;
    std::string info = judgement.info;
    if (judgement.station) {
        Result<StationRange> rated = withCableRating(*judgement.station, state.cable);
        if (!rated) {
            return failed(rated.problem());
        }
        station = *rated;
        info = judgement.withTolerance(stationInfo(*station));
    }
    // Each cable of a tolerance box takes a measurement made at the shack back to the feed point
    // its own way (through a measured line, the same for all), and gives its bands' points.
    const FeedPointsOn feedPointsOn = [&file, &measured, &through, &carry,
                                       &bands](const CableLine& onCable) {
        const FeedPointCarrier onCableCarry =
            through ? carry : carrierAlong(onCable, measured->at, measured->lengthM);
        return MeasuredBands(onCable, {file->points, file->referenceOhms}, onCableCarry, bands)
            .judgedFeedPoints();
    };
    // What the runs depend on besides the file, as find over the slots says it.
    if (const std::optional<std::string> warning = lossFieldWarning(state.cable)) {
        std::cerr << *warning << '\n';
    }
    if (!options.quiet) {
        std::cerr << "info: cable '" << state.cable.name << "', " << info << '\n';
    }
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    const double startM = prepared.request.startM;
    const double stepM = prepared.request.stepM;
    const std::size_t rows = prepared.rows;
    std::string text;
    {
        // Every length over every point of the bands may take a while: a person at a terminal
        // sees how far it has come, and Ctrl+C ends it with nothing written.
        ProgressLine progress(rows, "lengths judged");
        const SweepControl control = progress.control();
        if (judgement.robust && station) {
            std::optional<ToleranceRuns<StationInterval>> runs =
                findToleranceIntervals(StationTolerance::forBands(line, feedPointsOn, bands,
                                                                  *station, judgement.tolerance),
                                       startM, stepM, rows, control);
            orderStationIntervals(runs->robust, judgement.order);
            const std::string header = stationIntervalsHeader(unit, *station);
            text = judgement.nominalColumns ? withNominalColumns(header, unit) : header;
            appendStationIntervalRows(text, runs->robust, *station, unit,
                                      judgement.nominalColumns ? &runs->nominal : nullptr);
        } else if (judgement.robust) {
            std::optional<ToleranceRuns<GoodInterval>> runs = findToleranceIntervals(
                RangeTolerance::forBands(line, feedPointsOn, bands, judgement.range,
                                         judgement.tolerance),
                startM, stepM, rows, control);
            orderGoodIntervals(runs->robust, judgement.order, judgement.range.form);
            const std::string header = goodIntervalsHeader(unit);
            text = judgement.nominalColumns ? withNominalColumns(header, unit) : header;
            appendGoodIntervalRows(text, runs->robust, unit,
                                   judgement.nominalColumns ? &runs->nominal : nullptr);
        } else if (station) {
            std::optional<std::vector<StationInterval>> runs = findStationIntervals(
                StationJudge::forBands(line, measuredBands.judgedFeedPoints(), bands, *station),
                startM, stepM, rows, control);
            orderStationIntervals(*runs, judgement.order);
            text = stationIntervalsHeader(unit, *station);
            appendStationIntervalRows(text, *runs, *station, unit);
        } else {
            std::optional<std::vector<GoodInterval>> runs =
                findGoodIntervals(measuredBands, startM, stepM, rows, judgement.range, control);
            orderGoodIntervals(*runs, judgement.order, judgement.range.form);
            text = goodIntervalsHeader(unit);
            appendGoodIntervalRows(text, *runs, unit);
        }
    }
    if (!printToStandardOutput(text)) {
        return 1;
    }
    return 0;
}

}  // namespace

}  // namespace lumavex::cli
