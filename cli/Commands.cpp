#include "Commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Output.h"
#include "TouchstoneCommands.h"
#include "Warnings.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldReading.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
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

std::optional<double> positiveOption(const char* name, const std::string& text,
                                     std::string_view range, std::string& problem) {
    const std::optional<double> value = numberOption(name, text, problem);
    if (value && !(*value > 0.0)) {
        problem = std::string(name) + " needs " + std::string(range) + ", not '" + text + "'";
        return std::nullopt;
    }
    return value;
}

namespace {

// A number as the messages show it: the shortest text that reads back to the same value.
std::string numberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The problem with the working set options that can be seen without the folder, if any.
std::optional<std::string> workingSetProblem(const Options& options) {
    std::string problem;
    if (!slotOptions(options, problem)) {
        return problem;
    }
    const struct {
        const char* name;
        const std::optional<std::string>& text;
    } lengths[] = {{"--start", options.start}, {"--step", options.step}, {"--stop", options.stop}};
    for (const auto& length : lengths) {
        if (length.text && !numberOption(length.name, *length.text, problem)) {
            return problem;
        }
    }
    return std::nullopt;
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
// working set options laid over it as if QARNITH.INI had said the same. 0 when `stored` is
// ready, else the exit code, the message printed. With `warn`, prints the warnings about it.
int openWorkingSet(const Options& options, AppState& stored, bool warn) {
    // Each of the folder's files is read once, for the checks, the warnings and the state.
    const FolderFiles files = readFolder(options.dir);
    if (const Result<> usable = checkFolder(files, !options.noIni); !usable) {
        return refuse(usable.problem().message);
    }
    startUp(stored, files, !options.noIni);
    std::optional<std::string> cableSelText;
    if (options.cable) {
        std::int32_t found = -1;
        TextList::Reader records(stored.cableLines);
        for (std::int32_t i = 0; i < stored.cableCount() && found < 0; ++i) {
            const std::string_view record = records.next();
            if (record.substr(0, record.find(';')) == *options.cable) {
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
            return badUsage(problem);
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
    std::string ignored;  // read before, in workingSetProblem
    const std::vector<SlotOption> slots =
        slotOptions(options, ignored).value_or(std::vector<SlotOption>{});
    for (const SlotOption& slot : slots) {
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
    return 0;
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

// Runs the sweep of the working set as the untouched window would, through the one Calculate,
// and writes `text` of it (the report when empty) to the output. `info`, when given, follows the
// cable's name on the info: line (what else the output depends on); --quiet leaves that line
// out.
int calculateInto(const Options& options, Output::Kind kind, const std::filesystem::path& path,
                  const std::optional<std::string>& info, SweepText text = {}) {
    if (const std::optional<std::string> problem = workingSetProblem(options)) {
        return badUsage(*problem);
    }
    AppState stored;
    if (const int status = openWorkingSet(options, stored, true); status != 0) {
        return status;
    }
    AppState state = openedOn(std::move(stored));
    CalculationRequest request = prepareCalculation(state, untouchedInputs(state));
    if (request.sweep) {
        if (const std::optional<std::string> warning = lossFieldWarning(state.cable)) {
            std::cerr << *warning << '\n';
        }
        if (info && !options.quiet) {
            std::cerr << "info: cable '" << state.cable.name << "', " << *info << '\n';
        }
    }
    request.text = std::move(text);
    Output output(kind, path);
    if (const Result<CompactSweep> done = runCalculation(std::move(request), &output); !done) {
        return refuse(terminalText(done.problem()));
    }
    return 0;
}

// The tuner's range the options of find give, or the problem with them.
std::optional<TunerRange> tunerRange(const Options& options, std::string& problem) {
    const bool swrForm = options.reference || options.maxSwr;
    const bool boxForm = options.rMin || options.rMax || options.xMax;
    if (swrForm && boxForm) {
        problem = "the range is either --reference and --max-swr or --r-min, --r-max and --x-max";
        return std::nullopt;
    }
    // Each value a number above 0; nothing when it is not, with the problem set.
    const auto value = [&problem](const char* name, const std::optional<std::string>& text,
                                  double fallback) -> std::optional<double> {
        if (!text) {
            return fallback;
        }
        return positiveOption(name, *text, "a number above 0", problem);
    };
    if (!boxForm) {
        const TunerRange defaults;
        const std::optional<double> reference =
            value("--reference", options.reference, defaults.referenceOhms);
        const std::optional<double> maxSwr = value("--max-swr", options.maxSwr, defaults.maxSwr);
        if (!reference || !maxSwr) {
            return std::nullopt;
        }
        if (!(*maxSwr > 1.0)) {
            problem = "--max-swr needs an SWR above 1, not '" + *options.maxSwr + "'";
            return std::nullopt;
        }
        return TunerRange::swr(*reference, *maxSwr);
    }
    if (!options.rMin || !options.rMax || !options.xMax) {
        problem = "the box range needs all of --r-min, --r-max and --x-max";
        return std::nullopt;
    }
    const std::optional<double> rMin = value("--r-min", options.rMin, 0.0);
    const std::optional<double> rMax = value("--r-max", options.rMax, 0.0);
    const std::optional<double> xMax = value("--x-max", options.xMax, 0.0);
    if (!rMin || !rMax || !xMax) {
        return std::nullopt;
    }
    if (!(*rMin < *rMax)) {
        problem = "--r-min must be below --r-max";
        return std::nullopt;
    }
    return TunerRange::box(*rMin, *rMax, *xMax);
}

// The limits and the order find takes besides the range: the balun, the loss limit and the
// order of the runs, into `range` and `order`; false with the problem set when one is not
// usable.
bool findLimits(const Options& options, TunerRange& range, RunOrder& order, std::string& problem) {
    if (options.balun) {
        const std::optional<double> ratio =
            positiveOption("--balun", *options.balun, "a ratio above 0", problem);
        if (!ratio) {
            return false;
        }
        range.balunRatio = *ratio;
    }
    if (options.maxLoss) {
        const std::string& text = *options.maxLoss;
        const double value =
            text.empty() || !beginsWithNumber(text) ? std::nan("") : decimalValue(text);
        if (!std::isfinite(value) || !(value >= 0.0)) {
            problem = "--max-loss needs a loss of 0 dB or more, not '" + text + "'";
            return false;
        }
        range.maxLossDb = value;
    }
    if (options.sort) {
        constexpr struct {
            std::string_view name;
            RunOrder order;
        } kOrders[] = {
            {"length", RunOrder::Length}, {"margin", RunOrder::Margin}, {"loss", RunOrder::Loss}};
        const auto* found =
            std::find_if(std::begin(kOrders), std::end(kOrders),
                         [&options](const auto& entry) { return entry.name == *options.sort; });
        if (found == std::end(kOrders)) {
            problem = "--sort needs length, margin or loss, not '" + *options.sort + "'";
            return false;
        }
        order = found->order;
    }
    return true;
}

std::string unexpected(const std::string& operand) {
    return "unexpected argument " + operand;
}

constexpr std::string_view kMeasurementOptionsAre =
    "--at, --length and --band are for find with --touchstone";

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
    double reference = kDefaultReferenceOhms;
    if (options.reference) {
        std::string problem;
        const std::optional<double> value =
            positiveOption("--reference", *options.reference, "a resistance above 0 ohms", problem);
        if (!value) {
            return badUsage(problem);
        }
        reference = *value;
    }
    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    return calculateInto(options, kind, path, "reference " + numberText(reference) + " ohms",
                         [reference, unit](const PreparedSweep& prepared, const TextSink& sink,
                                           const SweepControl& control) {
                             return writeTable(prepared.request, prepared.rows, reference, sink,
                                               unit, control);
                         });
}

// find: the runs of good lengths for a tuner's range, to standard output.
int find(const Options& options) {
    if (!options.operands.empty()) {
        return badUsage(unexpected(options.operands.front()));
    }
    std::string problem;
    std::optional<TunerRange> range = tunerRange(options, problem);
    RunOrder order = RunOrder::Length;
    if (!range || !findLimits(options, *range, order, problem)) {
        return badUsage(problem);
    }
    const std::string info = range->form == TunerRange::Form::Swr
                                 ? "reference " + numberText(range->referenceOhms) +
                                       " ohms, SWR at most " + numberText(range->maxSwr)
                                 : "R from " + numberText(range->rMin) + " to " +
                                       numberText(range->rMax) + " ohms, |X| at most " +
                                       numberText(range->xMax) + " ohms";
    if (options.touchstone) {
        return findOverBands(options, *range, order, info);
    }
    if (anyMeasurementOption(options)) {
        return badUsage(kMeasurementOptionsAre);
    }
    const LengthUnit unit = options.feet ? LengthUnit::Feet : LengthUnit::Metres;
    return calculateInto(options, Output::Kind::StandardOutput, {}, info,
                         [range = *range, order, unit](const PreparedSweep& prepared,
                                                       const TextSink& sink, const SweepControl&) {
                             return writeGoodIntervals(prepared.request, prepared.rows, range, sink,
                                                       order, unit);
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
    if (const std::optional<std::string> problem = workingSetProblem(options)) {
        return badUsage(*problem);
    }
    AppState stored;
    if (const int status = openWorkingSet(options, stored, false); status != 0) {
        return status;
    }
    const AppState state = openedOn(std::move(stored));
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
    {"report", report}, {"table", table}, {"find", find}, {"info", info}, {"transform", transform},
};

}  // namespace

int openedWorkingSet(const Options& options, AppState& state, bool warn) {
    if (const std::optional<std::string> problem = workingSetProblem(options)) {
        return badUsage(*problem);
    }
    AppState stored;
    if (const int status = openWorkingSet(options, stored, warn); status != 0) {
        return status;
    }
    state = openedOn(std::move(stored));
    return 0;
}

int runCommand(const Options& options) {
    const auto* command =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&options](const auto& entry) { return entry.name == options.command; });
    if (command == std::end(kCommands)) {
        return badUsage(options.command.empty() ? "no command"
                                                : "unknown command " + options.command);
    }
    if (const std::optional<std::string> problem = optionNotTaken(options)) {
        return badUsage(*problem);
    }
    return command->run(options);
}

}  // namespace lumavex::cli
