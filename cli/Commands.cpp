#include "Commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <functional>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "CableCommands.h"
#include "Output.h"
#include "StationOptions.h"
#include "ToleranceOptions.h"
#include "TouchstoneCommands.h"
#include "Warnings.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldReading.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/files/FolderFiles.h"
#include "lumavex/files/ProfileLines.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/format/FrequencyInfo.h"
#include "lumavex/format/Report.h"
#include "lumavex/format/Table.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex::cli {

Result<double> positiveOption(std::string_view name, const std::string& text,
                              std::string_view range) {
    Result<double> value = numberOption(name, text);
    if (value && !(*value > 0.0)) {
        return usageProblem(std::string(name) + " needs " + std::string(range) + ", not '" + text +
                            "'");
    }
    return value;
}

Result<double> referenceOption(const Options& options) {
    if (!options.reference) {
        return kDefaultReferenceOhms;
    }
    return positiveOption("--reference", *options.reference, "a resistance above 0 ohms");
}

namespace {

// A number as the messages show it: the shortest text that reads back to the same value.
std::string numberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The problem with the working set options that can be seen without the folder, if any.
Result<> checkWorkingSetOptions(const Options& options) {
    if (const Result<std::vector<SlotOption>> slots = slotOptions(options); !slots) {
        return slots.problem();
    }
    const struct {
        const char* name;
        const std::optional<std::string>& text;
    } lengths[] = {{"--start", options.start}, {"--step", options.step}, {"--stop", options.stop}};
    for (const auto& length : lengths) {
        if (length.text) {
            if (const Result<double> value = numberOption(length.name, *length.text); !value) {
                return value.problem();
            }
        }
    }
    return {};
}

// Up to three names of the catalogue closest to `name` (by edit distance, ignoring case; the
// earlier of equally close ones first), for the message about a name it does not hold.
std::vector<std::string> closestCables(const AppState& stored, std::string_view name) {
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    const auto distance = [&lower](std::string_view a, std::string_view b) {
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) {
            row[j] = j;
        }
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                const std::size_t above = row[j];
                const bool same = lower(static_cast<unsigned char>(a[i - 1])) ==
                                  lower(static_cast<unsigned char>(b[j - 1]));
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (std::int32_t i = 0; i < stored.cableCount(); ++i) {
        std::string candidate = cableNameAt(stored, i);
        ranked.emplace_back(distance(name, candidate), std::move(candidate));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> closest;
    for (auto& entry : ranked) {
        if (closest.size() == 3) {
            break;
        }
        if (std::find(closest.begin(), closest.end(), entry.second) == closest.end()) {
            closest.push_back(std::move(entry.second));
        }
    }
    return closest;
}

// The working set of DIR as the window holds it when it opens there, before it shows anything:
// QARNITH.INI over the defaults (the defaults alone with --no-ini) and the catalogue, with the
// working set options laid over it as if QARNITH.INI had said the same (they were checked by
// checkWorkingSetOptions). With `warn`, prints the warnings about it.
Result<AppState> openWorkingSet(const Options& options, bool warn) {
    // Each of the folder's files is read once, for the checks, the warnings and the state.
    const FolderFiles files = readFolder(options.dir);
    if (Result<> usable = checkFolder(files, !options.noIni); !usable) {
        return usable.problem();
    }
    if (files.keptCopy) {
        std::cerr << "warning: " << *files.keptCopy << '\n';
    }
    AppState stored;
    startUp(stored, files, !options.noIni);
    std::optional<std::string> cableSelText;
    if (options.cable) {
        std::int32_t found = -1;
        TextList::Reader records(stored.cableLines);
        for (std::int32_t i = 0; i < stored.cableCount() && found < 0; ++i) {
            const std::string_view record = records.next();
            if (cableNameOf(record) == *options.cable) {
                found = i;
            }
        }
        if (found < 0) {
            std::string problem = "--cable '" + *options.cable + "': no such cable in " +
                                  quoted(options.dir / kCatalogueFileName);
            const std::vector<std::string> closest = closestCables(stored, *options.cable);
            for (std::size_t i = 0; i < closest.size(); ++i) {
                problem += (i == 0 ? "; the closest: '" : ", '") + closest[i] + "'";
            }
            return usageProblem(std::move(problem));
        }
        stored.cableSel = found;
    } else if (!options.noIni) {
        ProfileLines ini;
        std::string text;
        if (files.configuration) {
            ini.readText(*files.configuration);
            if (ini.getString("Cable_Sel", text)) {
                cableSelText = text;
            }
        }
    }
    const Result<std::vector<SlotOption>> slots = slotOptions(options);
    for (const SlotOption& slot : *slots) {
        storeSlotText(stored.freqText[slot.index], slot.frequency, kFrequencySlotChars);
        storeSlotText(stored.loadText[slot.index], slot.load, kLoadSlotChars);
    }
    const struct {
        const std::optional<std::string>& option;
        std::string AppState::*text;
    } lengths[] = {{options.start, &AppState::startText},
                   {options.step, &AppState::stepText},
                   {options.stop, &AppState::stopText}};
    for (const auto& length : lengths) {
        if (length.option) {
            stored.*length.text = *length.option;
        }
    }
    if (warn) {
        for (const auto& warnings : {cableWarnings(stored, cableSelText), slotWarnings(stored)}) {
            for (const std::string& warning : warnings) {
                std::cerr << warning << '\n';
            }
        }
    }
    return stored;
}

// The state of a window that opened on `stored` and was not touched.
AppState openedOn(AppState stored) {
    prepareWindowState(stored);
    parseCableRecord(stored, static_cast<std::int64_t>(stored.cableSel) + 1);
    return stored;
}

// A Calculate's problem as a terminal shows it: the sign between the numbers of a sweep too
// large for the memory is the UTF-8 one.
std::string terminalText(const Problem& problem) {
    std::string message = problem.message;
    if (problem.kind == ProblemKind::NotEnoughMemory) {
        if (const std::size_t times = message.find('\xD7'); times != std::string::npos) {
            message.replace(times, 1, "\xC3\x97");
        }
    }
    return message;
}

// What a command writes of the sweep: the text (the report when empty), and the words that
// follow the cable's name on the info: line (what else the output depends on), when it has one.
// Made once the working set is open, as a tuner's limit may be the cable's.
struct SweepOutput {
    std::optional<std::string> info;
    SweepText text;
};
using SweepOutputOf = std::function<Result<SweepOutput>(const AppState& state)>;

// Runs the sweep of the working set as the untouched window would, through the one Calculate,
// and writes what `outputOf` makes of it to the output; --quiet leaves the info: line out.
int calculateInto(const Options& options, Output::Kind kind, const std::filesystem::path& path,
                  const SweepOutputOf& outputOf) {
    Result<AppState> opened = openedWorkingSet(options, true);
    if (!opened) {
        return failed(opened.problem());
    }
    AppState& state = *opened;
    Result<SweepOutput> made = outputOf(state);
    if (!made) {
        return failed(made.problem());
    }
    const std::optional<std::string>& info = made->info;
    CalculationRequest request = prepareCalculation(state, untouchedInputs(state));
    // The table and the length finder take the lengths as a real line's; the report any.
    if (request.sweep && made->text) {
        if (const Result<> lengths = checkLineLengths(*request.sweep); !lengths) {
            return refuse(lengths.problem().message);
        }
    }
    if (request.sweep) {
        if (const std::optional<std::string> warning = lossFieldWarning(state.cable)) {
            std::cerr << *warning << '\n';
        }
        if (info && !options.quiet) {
            std::cerr << "info: cable '" << state.cable.name << "', " << *info << '\n';
        }
    }
    request.text = std::move(made->text);
    Output output(kind, path);
    if (const Result<CompactSweep> done = runCalculation(std::move(request), &output); !done) {
        return refuse(terminalText(done.problem()));
    }
    return 0;
}

// The same for an output that does not depend on the working set.
int calculateInto(const Options& options, Output::Kind kind, const std::filesystem::path& path,
                  const std::optional<std::string>& info, SweepText text = {}) {
    return calculateInto(options, kind, path, [&info, &text](const AppState&) {
        return Result<SweepOutput>(SweepOutput{info, std::move(text)});
    });
}

// The tuner's range the options of find give, or the problem with them.
Result<TunerRange> tunerRange(const Options& options) {
    const bool swrForm = options.reference || options.maxSwr;
    const bool boxForm = options.rMin || options.rMax || options.xMax;
    if (swrForm && boxForm) {
        return usageProblem(
            "the range is either --reference and --max-swr or --r-min, --r-max and --x-max");
    }
    if (!boxForm) {
        const Result<double> reference = referenceOption(options);
        if (!reference) {
            return reference.problem();
        }
        double maxSwr = TunerRange().maxSwr;
        if (options.maxSwr) {
            const Result<double> given =
                positiveOption("--max-swr", *options.maxSwr, "a number above 0");
            if (!given) {
                return given.problem();
            }
            if (!(*given > 1.0)) {
                return usageProblem("--max-swr needs an SWR above 1, not '" + *options.maxSwr +
                                    "'");
            }
            maxSwr = *given;
        }
        return TunerRange::swr(*reference, maxSwr);
    }
    if (!options.rMin || !options.rMax || !options.xMax) {
        return usageProblem("the box range needs all of --r-min, --r-max and --x-max");
    }
    double box[3] = {};
    const struct {
        const char* name;
        const std::string& text;
    } parts[] = {
        {"--r-min", *options.rMin}, {"--r-max", *options.rMax}, {"--x-max", *options.xMax}};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        const Result<double> value =
            positiveOption(parts[i].name, parts[i].text, "a number above 0");
        if (!value) {
            return value.problem();
        }
        box[i] = *value;
    }
    if (!(box[0] < box[1])) {
        return usageProblem("--r-min must be below --r-max");
    }
    return TunerRange::box(box[0], box[1], box[2]);
}

// The --balun ratio, 1 without the option.
Result<double> balunOption(const Options& options) {
    if (!options.balun) {
        return 1.0;
    }
    return positiveOption("--balun", *options.balun, "a ratio above 0");
}

// With --tuner the tuner is the range: the SWR and box ranges' options have no place beside it.
Result<> noRangeBesideTuner(const Options& options) {
    const struct {
        const char* name;
        const std::optional<std::string>& text;
    } ranges[] = {{"--max-swr", options.maxSwr},
                  {"--reference", options.reference},
                  {"--r-min", options.rMin},
                  {"--r-max", options.rMax},
                  {"--x-max", options.xMax}};
    for (const auto& range : ranges) {
        if (range.text) {
            return usageProblem(
                "--tuner and " + std::string(range.name) + " are two ranges: give one of them" +
                (&range.text == &options.reference ? " (a tuner's is --tuner-reference)" : ""));
        }
    }
    return {};
}

// --max-loss in dB, 0 or more; nothing without it.
Result<std::optional<double>> maxLossOption(const Options& options) {
    if (!options.maxLoss) {
        return std::optional<double>();
    }
    const Result<double> loss = numberOption("--max-loss", *options.maxLoss);
    if (!loss) {
        return loss.problem();
    }
    if (!(*loss >= 0.0)) {
        return usageProblem("--max-loss needs a loss of 0 dB or more, not '" + *options.maxLoss +
                            "'");
    }
    return std::optional<double>(*loss);
}

// --sort: the order of the runs (a station's, by length or loss alone); nothing without it.
Result<std::optional<RunOrder>> sortOption(const Options& options, bool station) {
    if (!options.sort) {
        return std::optional<RunOrder>();
    }
    constexpr struct {
        std::string_view name;
        RunOrder order;
    } kOrders[] = {
        {"length", RunOrder::Length}, {"margin", RunOrder::Margin}, {"loss", RunOrder::Loss}};
    const auto* found =
        std::find_if(std::begin(kOrders), std::end(kOrders),
                     [&options](const auto& entry) { return entry.name == *options.sort; });
    // A station's runs are judged by their loss alone: it has no margin.
    if (station && (found == std::end(kOrders) || found->order == RunOrder::Margin)) {
        return usageProblem("--sort needs length or loss with --tuner, not '" + *options.sort +
                            "'");
    }
    if (found == std::end(kOrders)) {
        return usageProblem("--sort needs length, margin or loss, not '" + *options.sort + "'");
    }
    return std::optional<RunOrder>(found->order);
}

// What find judges by: the range or the station, with the balun and the loss limit, and the
// order of the runs.
Result<FindJudgement> findJudgement(const Options& options) {
    Result<std::optional<StationOptions>> station = stationOptions(options);
    if (!station) {
        return station.problem();
    }
    FindJudgement request;
    if (*station) {
        if (const Result<> alone = noRangeBesideTuner(options); !alone) {
            return alone.problem();
        }
        request.station = std::move(*station);
    } else {
        Result<TunerRange> range = tunerRange(options);
        if (!range) {
            return range.problem();
        }
        request.range = *range;
    }
    const Result<double> ratio = balunOption(options);
    if (!ratio) {
        return ratio.problem();
    }
    request.range.balunRatio = *ratio;
    if (request.station) {
        request.station->station.balunRatio = *ratio;
    }
    const Result<std::optional<double>> loss = maxLossOption(options);
    if (!loss) {
        return loss.problem();
    }
    if (*loss) {
        request.range.maxLossDb = **loss;
        if (request.station) {
            request.station->station.maxLossDb = **loss;
        }
    }
    const Result<std::optional<RunOrder>> order = sortOption(options, request.station.has_value());
    if (!order) {
        return order.problem();
    }
    if (*order) {
        request.order = **order;
    }
    const Result<CableTolerance> tolerance = toleranceOptions(options);
    if (!tolerance) {
        return tolerance.problem();
    }
    request.tolerance = *tolerance;
    request.robust = tolerance->any() || options.toleranceReport;
    request.nominalColumns = options.toleranceReport;
    if (!request.station) {
        const TunerRange& range = request.range;
        request.info = range.form == TunerRange::Form::Swr
                           ? "reference " + numberText(range.referenceOhms) +
                                 " ohms, SWR at most " + numberText(range.maxSwr)
                           : "R from " + numberText(range.rMin) + " to " + numberText(range.rMax) +
                                 " ohms, |X| at most " + numberText(range.xMax) + " ohms";
        request.info = request.withTolerance(std::move(request.info));
    }
    return request;
}

std::string unexpected(const std::string& operand) {
    return "unexpected argument " + operand;
}

constexpr std::string_view kMeasurementOptionsAre =
    "--at, --length, --through and --band are for find with --touchstone";

// report: the sweep as the report, to DIR/Z_QARNITH_RESULT.TXT or --output.
int report(const Options& options) {
    if (!options.operands.empty()) {
        return badUsage(unexpected(options.operands.front()));
    }
    const auto [kind, path] =
        outputOf(options.output, Output::Kind::OwnReport, options.dir / kReportFileName);
    return calculateInto(options, kind, path, std::nullopt);
}

// table: the sweep as CSV, to standard output or --output.
int table(const Options& options) {
    if (!options.operands.empty()) {
        return badUsage(unexpected(options.operands.front()));
    }
    const Result<double> given = referenceOption(options);
    if (!given) {
        return failed(given.problem());
    }
    const double reference = *given;
    Result<std::optional<StationOptions>> tuner = stationOptions(options);
    if (!tuner) {
        return failed(tuner.problem());
    }
    std::optional<StationRange> station;
    if (*tuner) {
        const Result<double> ratio = balunOption(options);
        if (!ratio) {
            return failed(ratio.problem());
        }
        station = (*tuner)->station;
        station->balunRatio = *ratio;
    } else if (options.balun) {
        return badUsage("--balun is for table only with --tuner");
    }
    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    std::string info = "reference " + numberText(reference) + " ohms";
    if (station) {
        info += ", " + stationInfo(*station);
    }
    return calculateInto(
        options, kind, path, info,
        [reference, unit, station](const PreparedSweep& prepared, const TextSink& sink,
                                   const SweepControl& control) {
            return writeTable(prepared.request, prepared.rows, reference, sink, unit, control,
                              station);
        });
}

// find: the runs of good lengths for a tuner's range, to standard output.
int find(const Options& options) {
    if (!options.operands.empty()) {
        return badUsage(unexpected(options.operands.front()));
    }
    const Result<FindJudgement> request = findJudgement(options);
    if (!request) {
        return failed(request.problem());
    }
    if (options.touchstone) {
        return findOverBands(options, *request);
    }
    if (anyMeasurementOption(options)) {
        return badUsage(kMeasurementOptionsAre);
    }
    const FindJudgement& judgement = *request;
    const TunerRange& range = judgement.range;
    const RunOrder order = judgement.order;
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    if (judgement.station) {
        const StationOptions& tuner = *judgement.station;
        return calculateInto(
            options, Output::Kind::StandardOutput, {},
            [&tuner, &judgement, order, unit](const AppState& state) -> Result<SweepOutput> {
                const Result<StationRange> rated = withCableRating(tuner, state.cable);
                if (!rated) {
                    return rated.problem();
                }
                const StationRange station = *rated;
                return SweepOutput{
                    judgement.withTolerance(stationInfo(station)),
                    [station, judgement, order, unit](const PreparedSweep& prepared,
                                                      const TextSink& sink,
                                                      const SweepControl& control) {
                        if (judgement.robust) {
                            return writeToleranceIntervals(prepared.request, prepared.rows, station,
                                                           judgement.tolerance, sink, order, unit,
                                                           judgement.nominalColumns, control);
                        }
                        return writeStationIntervals(prepared.request, prepared.rows, station, sink,
                                                     order, unit, control);
                    }};
            });
    }
    return calculateInto(
        options, Output::Kind::StandardOutput, {}, judgement.info,
        [range, judgement, order, unit](const PreparedSweep& prepared, const TextSink& sink,
                                        const SweepControl& control) {
            if (judgement.robust) {
                return writeToleranceIntervals(prepared.request, prepared.rows, range,
                                               judgement.tolerance, sink, order, unit,
                                               judgement.nominalColumns, control);
            }
            return writeGoodIntervals(prepared.request, prepared.rows, range, sink, order, unit);
        });
}

// info: the information text for a frequency as typed.
int info(const Options& options) {
    const std::size_t operands = options.operands.size();
    if (operands != 1) {
        return badUsage(operands == 0 ? "info needs a FREQUENCY" : unexpected(options.operands[1]));
    }
    if (options.operands.front().empty()) {
        return badUsage("the FREQUENCY is empty");
    }
    const Result<AppState> opened = openedWorkingSet(options, false);
    if (!opened) {
        return failed(opened.problem());
    }
    const AppState& state = *opened;
    const std::optional<FrequencyInfo> text =
        frequencyInfo(options.operands.front(), state.cable.velocityFactor, state.dipoleFactor,
                      kSpeedOfLight, cableLoss(state.cable));
    for (const std::optional<std::string>& warning :
         {lossFieldWarning(state.cable), frequencyWarning(options.operands.front())}) {
        if (warning) {
            std::cerr << *warning << '\n';
        }
    }
    if (!text) {
        return 0;  // an empty field shows no box
    }
    if (text->isError) {
        return refuse(text->text);
    }
    return printToStandardOutput(text->text) ? 0 : 1;
}

// The commands by name. A new command is one function above and one line here (and its lines
// in the usage and help texts).
constexpr struct {
    std::string_view name;
    int (*run)(const Options&);
} kCommands[] = {
    {"report", report}, {"table", table},         {"find", find},
    {"info", info},     {"transform", transform}, {"characterize", characterize},
};

}  // namespace

Result<AppState> openedWorkingSet(const Options& options, bool warn) {
    if (Result<> checked = checkWorkingSetOptions(options); !checked) {
        return checked.problem();
    }
    Result<AppState> stored = openWorkingSet(options, warn);
    if (!stored) {
        return stored;
    }
    return openedOn(std::move(stored).value());
}

int runCommand(const Options& options) {
    const auto* command =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&options](const auto& entry) { return entry.name == options.command; });
    if (command == std::end(kCommands)) {
        return badUsage(options.command.empty() ? "no command"
                                                : "unknown command " + options.command);
    }
    if (const Result<> taken = checkOptionsTaken(options); !taken) {
        return failed(taken.problem());
    }
    return command->run(options);
}

}  // namespace lumavex::cli
