#include "TouchstoneCommands.h"

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Output.h"
#include "Warnings.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/NumberText.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/Table.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/StationRange.h"

namespace lumavex::cli {

namespace {

struct Measured {
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
};

// --at and --length, as both commands take them; a problem is bad usage.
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
    if (!options.length) {
        if (lengthRequired) {
            return usageProblem("--length M is needed: the length of the line in metres");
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

// A band as --band gives it, LOW-HIGH in MHz.
Result<FrequencyBand> bandOption(const std::string& text) {
    const Problem notABand =
        usageProblem("--band needs LOW-HIGH in MHz, LOW not above HIGH, not '" + text + "'");
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        return notABand;
    }
    double edges[2] = {};
    const std::string parts[] = {text.substr(0, dash), text.substr(dash + 1)};
    for (std::size_t i = 0; i < 2; ++i) {
        const Result<double> edge = readNumber(parts[i]);
        if (!edge) {
            return usageProblem("--band '" + text + "': " + edge.problem().reason);
        }
        edges[i] = *edge;
    }
    if (edges[0] < 0.0 || !(edges[0] <= edges[1])) {
        return notABand;
    }
    return FrequencyBand{edges[0] * 1e6, edges[1] * 1e6};
}

}  // namespace

bool anyMeasurementOption(const Options& options) {
    return options.touchstone || options.at || options.length || options.format ||
           !options.bands.empty();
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
    const std::vector<TransformedPoint> points =
        transformMeasurement(cableLine(state.cable), file->points, measured->at, measured->lengthM);
    if (const Result<> numbers = checkTransformedPoints(points, *options.touchstone); !numbers) {
        return refuse("ERROR: " + numbers.problem().message);
    }

    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    Output output(kind, path);
    if (const Result<> ready = output.open(); !ready) {
        return refuse(ready.problem().message);
    }
    // A write the output refuses is named when the output is finished.
    const TextSink sink = [&output](std::string_view text) { return output.write(text); };
    if (format == "csv") {
        writeTransformTable(points, reference, sink);
    } else {
        std::string lengthText;
        appendShortest(lengthText, measured->lengthM);
        const std::string comment =
            "Lumavex: " + quoted(std::filesystem::path(*options.touchstone).filename()) +
            (measured->at == MeasuredAt::Antenna
                 ? " measured at the antenna, at the shack end of "
                 : " measured at the shack end, at the antenna through ") +
            lengthText + " m of " + state.cable.name;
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
    if (measured->at == MeasuredAt::Antenna && options.length) {
        return badUsage("--length is the line the file was measured through: only with --at shack");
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
    const Result<MeasurementFile> file = readMeasurement(options);
    if (!file) {
        return refuse(file.problem().message);
    }
    pointsRead = file->points.size();
    const CableLine line = prepared.request.line;
    const std::vector<TransformedPoint> transformed =
        transformMeasurement(line, file->points, measured->at, measured->lengthM);
    if (const Result<> numbers = checkTransformedPoints(transformed, *options.touchstone);
        !numbers) {
        return refuse("ERROR: " + numbers.problem().message);
    }
    std::vector<ImpedancePoint> feedPoints;
    feedPoints.reserve(transformed.size());
    for (const TransformedPoint& point : transformed) {
        feedPoints.push_back({point.frequencyHz, point.feedPoint});
    }
    const MeasuredBands measuredBands(line, feedPoints, bands);
    if (const int empty = measuredBands.emptyBand(); empty != kNoSlot) {
        return refuse("ERROR: --band " + options.bands[static_cast<std::size_t>(empty)] +
                      " holds no point of " + quoted(std::filesystem::path(*options.touchstone)));
    }
    std::optional<StationRange> station;
    std::string info = judgement.info;
    if (judgement.station) {
        Result<StationRange> rated = withCableRating(*judgement.station, state.cable);
        if (!rated) {
            return failed(rated.problem());
        }
        station = *rated;
        info = stationInfo(*station);
    }
    // What the runs depend on besides the file, as find over the slots says it.
    if (const std::optional<std::string> warning = lossFieldWarning(state.cable)) {
        std::cerr << *warning << '\n';
    }
    if (!options.quiet) {
        std::cerr << "info: cable '" << state.cable.name << "', " << info << '\n';
    }
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    std::string text;
    if (station) {
        std::optional<std::vector<StationInterval>> runs =
            findStationIntervals(StationJudge::forBands(line, feedPoints, bands, *station),
                                 prepared.request.startM, prepared.request.stepM, prepared.rows);
        orderStationIntervals(*runs, judgement.order);
        text = stationIntervalsHeader(unit, *station);
        appendStationIntervalRows(text, *runs, *station, unit);
    } else {
        const std::vector<double> lengths =
            sweepLengths(prepared.request.startM, prepared.request.stepM, prepared.rows);
        text = goodIntervalsHeader(unit);
        std::vector<GoodInterval> runs = findGoodIntervals(measuredBands, lengths, judgement.range);
        orderGoodIntervals(runs, judgement.order, judgement.range.form);
        appendGoodIntervalRows(text, runs, unit);
    }
    if (!printToStandardOutput(text)) {
        return 1;
    }
    return 0;
}

}  // namespace

}  // namespace lumavex::cli
