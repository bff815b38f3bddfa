#include "Commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Output.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldReading.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/format/FrequencyInfo.h"
#include "lumavex/format/Report.h"
#include "lumavex/format/Table.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex::cli {

namespace {

// The checks every command makes of its folder before anything else, with messages that name
// the file. Nothing when the folder can be worked in.
std::optional<std::string> folderProblem(const std::filesystem::path& dir) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        return "ERROR: Folder not found: " + quoted(dir);
    }
    const std::filesystem::path catalogue = dir / kCatalogueFileName;
    if (!std::filesystem::is_regular_file(catalogue, error) || !readTextFile(catalogue)) {
        return "ERROR: No cable catalogue: " + quoted(catalogue);
    }
    const std::filesystem::path ini = dir / kConfigFileName;
    if (std::filesystem::exists(ini, error) &&
        (!std::filesystem::is_regular_file(ini, error) || !readTextFile(ini))) {
        return "ERROR: Cannot read " + quoted(ini);
    }
    return std::nullopt;
}

// Where the slot texts QARNITH.INI holds are not read as they are written (a frequency replaced
// by the fallback, a load read as other numbers), one warning per slot on standard error. The
// calculation still goes on with what the rules give, as the window's would.
// A loss field the catalogue record gives but that is not a number of 0 or more: the cable is
// computed without loss, which the user should know. The sign is written as its UTF-8 bytes so
// that no compiler's execution character set changes it.
void warnAboutLossField(const CableRecord& cable) {
    if (!cable.lossNotUnderstood.empty()) {
        std::cerr << "warning: cable '" << cable.name << "': loss field '"
                  << cable.lossNotUnderstood
                  << "' is not a number \xE2\x89\xA5 0; computed without loss\n";
    }
}

void warnAboutMisreadSlots(const std::filesystem::path& dir) {
    AppState stored;
    startUp(stored, dir);
    const SlotTexts shown = shownSlotTexts(stored);
    for (int i = 0; i < kSlotCount; ++i) {
        const SlotReading reading = slotReading(shown.freq[i], shown.load[i]);
        const struct {
            const char* what;
            const std::string& typed;
            const FieldReading& field;
        } fields[] = {{"frequency", shown.freq[i], reading.frequency},
                      {"load", shown.load[i], reading.load}};
        for (const auto& field : fields) {
            if (field.field.asTyped()) {
                continue;
            }
            std::string note = readingNoteText(field.field);
            if (!note.empty()) {
                note.front() =
                    static_cast<char>(std::tolower(static_cast<unsigned char>(note.front())));
            }
            std::cerr << "warning: F" << i + 1 << ' ' << field.what << " '" << field.typed
                      << "': " << note << '\n';
        }
    }
}

// Runs the sweep of DIR as the untouched window would and hands it to `write`, which sends its
// text to the sink it is given.
template <typename Write>
int calculateInto(const Options& options, Output::Kind kind, const std::filesystem::path& path,
                  Write&& write) {
    if (const std::optional<std::string> problem = folderProblem(options.dir)) {
        return refuse(*problem);
    }
    if (kind == Output::Kind::OwnReport) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);  // a refusal must not leave an old report
    }
    warnAboutMisreadSlots(options.dir);
    AppState state = openedIn(options.dir);
    PreparedSweep prepared;
    const CalculationStatus status = prepareCalculation(state, untouchedInputs(state), prepared);
    if (!status.completed()) {
        return refuse(status.message);
    }
    warnAboutLossField(state.cable);

    Output output(kind, path);
    if (!output.opened()) {
        return refuse(output.failure());
    }
    const bool written =
        write(state, prepared, [&output](std::string_view text) { return output.write(text); });
    if (!output.finish(written)) {
        return refuse(output.failure());
    }
    return 0;
}

// A resistance in ohms as an option gives it: a whole decimal number above 0.
std::optional<double> ohmsValue(const std::string& text) {
    if (text.empty() || !beginsWithNumber(text)) {
        return std::nullopt;
    }
    const double value = decimalValue(text);
    if (!std::isfinite(value) || !(value > 0.0)) {
        return std::nullopt;
    }
    return value;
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
        const std::optional<double> number = ohmsValue(*text);
        if (!number) {
            problem = std::string(name) + " needs a number above 0, not '" + *text + "'";
        }
        return number;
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

std::string unexpected(const std::string& operand) {
    return "unexpected argument " + operand;
}

// report: the sweep as the report, to DIR/Z_QARNITH_RESULT.TXT or --output.
int report(const Options& options) {
    if (!options.operands.empty() || options.reference || options.anyFindOption()) {
        return badUsage(!options.operands.empty() ? unexpected(options.operands.front())
                        : options.reference       ? "--reference is for table and find"
                                                  : "the range options are for find");
    }
    const auto [kind, path] =
        outputOf(options.output, Output::Kind::OwnReport, options.dir / kReportFileName);
    return calculateInto(
        options, kind, path,
        [](const AppState& state, const PreparedSweep& prepared, const TextSink& sink) {
            return writeReport(reportHeader(state), prepared.request, prepared.rows, sink);
        });
}

// table: the sweep as CSV, to standard output or --output.
int table(const Options& options) {
    if (!options.operands.empty() || options.anyFindOption()) {
        return badUsage(!options.operands.empty() ? unexpected(options.operands.front())
                                                  : "the range options are for find");
    }
    double reference = kDefaultReferenceOhms;
    if (options.reference) {
        const std::optional<double> value = ohmsValue(*options.reference);
        if (!value) {
            return badUsage("--reference needs a resistance above 0 ohms, not '" +
                            *options.reference + "'");
        }
        reference = *value;
    }
    const auto [kind, path] = outputOf(options.output, Output::Kind::StandardOutput, {});
    return calculateInto(
        options, kind, path,
        [reference](const AppState&, const PreparedSweep& prepared, const TextSink& sink) {
            return writeTable(prepared.request, prepared.rows, reference, sink);
        });
}

// find: the runs of good lengths for a tuner's range, to standard output.
int find(const Options& options) {
    if (!options.operands.empty() || options.output) {
        return badUsage(!options.operands.empty()
                            ? unexpected(options.operands.front())
                            : "find writes to standard output; --output is for report and table");
    }
    std::string problem;
    const std::optional<TunerRange> range = tunerRange(options, problem);
    if (!range) {
        return badUsage(problem);
    }
    return calculateInto(
        options, Output::Kind::StandardOutput, {},
        [&range](const AppState&, const PreparedSweep& prepared, const TextSink& sink) {
            return writeGoodIntervals(prepared.request, prepared.rows, *range, sink);
        });
}

// info: the information text for a frequency as typed.
int info(const Options& options) {
    const std::size_t operands = options.operands.size();
    if (operands != 1 || options.output || options.reference || options.anyFindOption()) {
        return badUsage(operands == 0  ? "info needs a FREQUENCY"
                        : operands > 1 ? unexpected(options.operands[1])
                                       : "info takes only --dir");
    }
    if (options.operands.front().empty()) {
        return badUsage("the FREQUENCY is empty");
    }
    if (const std::optional<std::string> problem = folderProblem(options.dir)) {
        return refuse(*problem);
    }
    const AppState state = openedIn(options.dir);
    const std::optional<FrequencyInfo> text =
        frequencyInfo(options.operands.front(), state.cable.velocityFactor, state.dipoleFactor,
                      kSpeedOfLight, cableLoss(state.cable));
    warnAboutLossField(state.cable);
    if (!text) {
        return 0;  // an empty field shows no box
    }
    if (text->isError) {
        return refuse(text->text);
    }
    std::cout << text->text;
    return 0;
}

// The commands by name. A new command is one function above and one line here (and its lines
// in the usage and help texts).
constexpr struct {
    std::string_view name;
    int (*run)(const Options&);
} kCommands[] = {
    {"report", report},
    {"table", table},
    {"find", find},
    {"info", info},
};

}  // namespace

int runCommand(const Options& options) {
    const auto* command =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&options](const auto& entry) { return entry.name == options.command; });
    if (command == std::end(kCommands)) {
        return badUsage(options.command.empty() ? "no command"
                                                : "unknown command " + options.command);
    }
    return command->run(options);
}

}  // namespace lumavex::cli
