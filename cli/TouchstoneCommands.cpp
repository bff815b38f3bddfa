#include "TouchstoneCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Output.h"
#include "Warnings.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Touchstone.h"
#include "lumavex/format/Table.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/sweep/MeasuredBands.h"

namespace lumavex::cli {

namespace {

// A plain decimal number (sign, digits, point, exponent) and nothing else.
std::optional<double> plainNumber(std::string_view text) {
    if (text.size() > 1 && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

struct Measured {
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
};

// --at and --length, as both commands take them; a problem is bad usage.
std::optional<Measured> measuredOptions(const Options& options, bool lengthRequired,
                                        std::string& problem) {
    Measured out;
    if (!options.at) {
        problem = "--at antenna or --at shack is needed with a measurement";
        return std::nullopt;
    }
    if (*options.at == "antenna") {
        out.at = MeasuredAt::Antenna;
    } else if (*options.at == "shack") {
        out.at = MeasuredAt::Shack;
    } else {
        problem = "--at needs antenna or shack, not '" + *options.at + "'";
        return std::nullopt;
    }
    if (!options.length) {
        if (lengthRequired) {
            problem = "--length M is needed: the length of the line in metres";
            return std::nullopt;
        }
        return out;
    }
    const std::optional<double> length = plainNumber(*options.length);
    if (!length || *length < 0.0) {
        problem = "--length needs a length of 0 or more metres, not '" + *options.length + "'";
        return std::nullopt;
    }
    out.lengthM = *length;
    return out;
}

// The measurement file; the refusal's message begins "ERROR: ".
Result<TouchstoneData> readMeasurement(const Options& options) {
    Result<TouchstoneData> file = loadTouchstone(std::filesystem::path(*options.touchstone));
    if (!file) {
        Problem problem = file.problem();
        problem.message = "ERROR: " + problem.message;
        return problem;
    }
    return file;
}

// A band as LOW-HIGH in MHz.
std::optional<FrequencyBand> bandValue(std::string_view text) {
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<double> low = plainNumber(text.substr(0, dash));
    const std::optional<double> high = plainNumber(text.substr(dash + 1));
    if (!low || !high || *low < 0.0 || !(*low <= *high)) {
        return std::nullopt;
    }
    return FrequencyBand{*low * 1e6, *high * 1e6};
}

}  // namespace

bool anyMeasurementOption(const Options& options) {
    return options.touchstone || options.at || options.length || options.format ||
           !options.bands.empty();
}

int transform(const Options& options) {
    if (!options.operands.empty()) {
        return badUsage("unexpected argument " + options.operands.front());
    }
    if (!options.touchstone) {
        return badUsage("transform needs --touchstone FILE");
    }
    std::string problem;
    const std::optional<Measured> measured = measuredOptions(options, true, problem);
    if (!measured) {
        return badUsage(problem);
    }
    const std::string format = options.format.value_or("csv");
    if (format != "csv" && format != "s1p") {
        return badUsage("--format needs csv or s1p, not '" + format + "'");
    }
    double reference = kDefaultReferenceOhms;
    if (options.reference) {
        const std::optional<double> value =
            positiveOption("--reference", *options.reference, "a resistance above 0 ohms", problem);
        if (!value) {
            return badUsage(problem);
        }
        reference = *value;
    }

    AppState state;
    if (const int status = openedWorkingSet(options, state, false); status != 0) {
        return status;
    }
    if (!cableDataValid(state.cable)) {
        return refuse(kInvalidCableData);
    }
    const Result<TouchstoneData> file = readMeasurement(options);
    if (!file) {
        return refuse(file.problem().message);
    }
    const std::vector<TransformedPoint> points =
        transformMeasurement(cableLine(state.cable), file->points, measured->at, measured->lengthM);

    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    Output output(kind, path);
    if (const Result<> opened = output.open(); !opened) {
        return refuse(opened.problem().message);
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
        writeTouchstone(points, reference, comment, sink);
    }
    if (const Result<> finished = output.finish(); !finished) {
        return refuse(finished.problem().message);
    }
    return 0;
}

int findOverBands(const Options& options, const TunerRange& range, RunOrder order,
                  const std::string& info) {
    std::string problem;
    const bool shack = options.at && *options.at == "shack";
    const std::optional<Measured> measured = measuredOptions(options, shack, problem);
    if (!measured) {
        return badUsage(problem);
    }
    if (measured->at == MeasuredAt::Antenna && options.length) {
        return badUsage("--length is the line the file was measured through: only with --at shack");
    }
    if (options.bands.empty()) {
        return badUsage("find --touchstone needs at least one --band LOW-HIGH (MHz)");
    }
    std::vector<FrequencyBand> bands;
    for (const std::string& text : options.bands) {
        const std::optional<FrequencyBand> band = bandValue(text);
        if (!band) {
            return badUsage("--band needs LOW-HIGH in MHz, LOW not above HIGH, not '" + text + "'");
        }
        bands.push_back(*band);
    }

    AppState state;
    if (const int status = openedWorkingSet(options, state, false); status != 0) {
        return status;
    }
    if (!cableDataValid(state.cable)) {
        return refuse(kInvalidCableData);
    }
    // The lengths of the working set's sweep, checked as the window checks them.
    const CalculationRequest request = prepareCalculation(state, untouchedInputs(state));
    if (!request.sweep) {
        return refuse(request.sweep.problem().message);
    }
    const PreparedSweep& prepared = *request.sweep;
    const Result<TouchstoneData> file = readMeasurement(options);
    if (!file) {
        return refuse(file.problem().message);
    }
    const CableLine line = prepared.request.line;
    std::vector<ImpedancePoint> feedPoints;
    feedPoints.reserve(file->points.size());
    for (const TransformedPoint& point :
         transformMeasurement(line, file->points, measured->at, measured->lengthM)) {
        feedPoints.push_back({point.frequencyHz, point.feedPoint});
    }
    const MeasuredBands measuredBands(line, feedPoints, bands);
    if (const int empty = measuredBands.emptyBand(); empty != kNoSlot) {
        return refuse("ERROR: --band " + options.bands[static_cast<std::size_t>(empty)] +
                      " holds no point of " + quoted(std::filesystem::path(*options.touchstone)));
    }
    // What the runs depend on besides the file, as find over the slots says it.
    if (const std::optional<std::string> warning = lossFieldWarning(state.cable)) {
        std::cerr << *warning << '\n';
    }
    if (!options.quiet) {
        std::cerr << "info: cable '" << state.cable.name << "', " << info << '\n';
    }
    const std::vector<double> lengths =
        sweepLengths(prepared.request.startM, prepared.request.stepM, prepared.rows);
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    std::string text = goodIntervalsHeader(unit);
    std::vector<GoodInterval> runs = findGoodIntervals(measuredBands, lengths, range);
    orderGoodIntervals(runs, order, range.form);
    appendGoodIntervalRows(text, runs, unit);
    if (!printToStandardOutput(text)) {
        return 1;
    }
    return 0;
}

}  // namespace lumavex::cli
