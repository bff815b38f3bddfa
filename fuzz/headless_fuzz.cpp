// The whole headless path on a hostile folder: a fuzzed QARNITH.INI and cable catalogue, the
// window opened and left untouched, Calculate, the report, and the save at exit, as lumavex-cli
// report runs them. A calculation either refuses with exactly one message and leaves no report,
// or writes one row per length with a well-formed result for every slot that has a load; the
// configuration file is never touched by it; and what the exit saves reads back the same.
//
// Input: the QARNITH.INI bytes, then the separator line, then the catalogue bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/format/Report.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "lumavex/sweep/Sweep.h"

namespace {

using namespace lumavex;
using fuzz::check;

constexpr std::string_view kSeparator = "\n<<QARNITH_TL.TXT>>\n";

// Sweeps up to the row limit are allowed, but a million rows take seconds; inputs that would
// make more rows than this are left out so that the fuzzer keeps its pace. The refusal beyond the
// limit is still exercised, since counting to it takes milliseconds.
constexpr std::size_t kRowsPerInput = 1000;

constexpr std::size_t kReportHeaderLines = 8;

std::string_view messageOf(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::ParameterMissing:
            return kParameterMissing;
        case ProblemKind::InvalidCableData:
            return kInvalidCableData;
        case ProblemKind::TooManyLengths:
            return kTooManyLengths;
        case ProblemKind::Refused:
            return kFileOpen;
        default:
            return {};
    }
}

// The cells of a row. A cell of 13 characters or more gets no padding, so it runs into the next
// one; only a negative resistance beyond the ceiling makes one that long (a passive result is at
// most 12 characters), so a new cell begins where a '-' follows a digit without being the "-j"
// of a reactance.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(' ', pos)) != std::string_view::npos) {
        std::size_t end = std::min(line.find(' ', pos), line.size());
        for (std::size_t i = pos + 1; i + 1 < end; ++i) {
            if (line[i] == '-' && line[i - 1] >= '0' && line[i - 1] <= '9' && line[i + 1] != 'j') {
                end = i;
                break;
            }
        }
        found.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return found;
}

// One row per length: the length, then the result of every computed slot, in slot order.
void checkReport(const AppState& state, std::string_view report, std::size_t rows) {
    check(report.starts_with(reportHeaderText(reportHeader(state))),
          "the file begins with the report's head");
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = report.find("\r\n", start)) != std::string_view::npos;
         start = end + 2) {
        lines.push_back(report.substr(start, end - start));
    }
    check(start == report.size(), "the report ends with a line end");
    check(lines.size() == kReportHeaderLines + rows, "eight header lines, then one line a row");
    for (const std::string_view line : lines) {
        check(line.find_first_of("\r\n") == std::string_view::npos,
              "every line ends in CR LF and holds no other line end", line);
    }

    int loaded = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        loaded += state.loadText[i].starts_with('-') ? 0 : 1;
    }
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string_view line = lines[kReportHeaderLines + row];
        const std::vector<std::string_view> cells = words(line);
        check(cells.size() == static_cast<std::size_t>(loaded) + 1,
              "a row shows its length and one result for each slot with a load", line);
        const std::string_view length = cells.front();
        check(fuzz::isThreeDecimalText(length), "a length has three decimals", length);
        for (std::size_t cell = 1; cell < cells.size(); ++cell) {
            const std::string_view result = cells[cell];
            // A lossy line swept over a negative length gives power back, so its input
            // resistance may come out below zero, beyond the ceiling too; every other result is
            // passive.
            const bool mayBeActive =
                (state.cable.k1 != 0.0 || state.cable.k2 != 0.0 || state.cable.k0 != 0.0) &&
                length.starts_with('-');
            check(fuzz::isResultText(result, mayBeActive), "a result is R+jX within the ceiling",
                  result);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    const std::size_t split = bytes.find(kSeparator);
    const std::string_view ini = bytes.substr(0, split);
    const std::string_view catalogue = split == std::string_view::npos
                                           ? std::string_view()
                                           : bytes.substr(split + kSeparator.size());

    const std::filesystem::path folder = fuzz::ScratchFolder::path() / "work";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::filesystem::path iniFile = folder / kConfigFileName;
    fuzz::ScratchFolder::writeFile(iniFile, ini);
    fuzz::ScratchFolder::writeFile(folder / kCatalogueFileName, catalogue);
    const std::filesystem::path report = folder / kReportFileName;

    AppState state = openedIn(folder);

    const SweepTexts sweep = shownSweepTexts(state);
    const std::optional<std::size_t> rows = countSweepRows(
        decimalValue(sweep.start), decimalValue(sweep.stop), decimalValue(sweep.step));
    if (rows && *rows > kRowsPerInput) {
        return 0;
    }

    ReportFile file(report);
    const Result<CompactSweep> result =
        runCalculation(prepareCalculation(state, untouchedInputs(state)), &file);
    check(fuzz::ScratchFolder::read(iniFile) == ini, "a calculation never writes QARNITH.INI");
    if (result) {
        check(std::filesystem::exists(report), "a report is written");
        check(rows.has_value(), "the sweep makes the rows it counted");
        checkReport(state, fuzz::ScratchFolder::read(report), *rows);
    } else {
        const Problem& problem = result.problem();
        check(problem.message == messageOf(problem.kind), "a refusal gives exactly its message",
              problem.message);
        check(problem.kind != ProblemKind::TooManyLengths || !rows,
              "only a sweep beyond the limit is too large");
        check(!std::filesystem::exists(report), "a refusal leaves no report");
    }
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& frequency = state.freqText[i];
        check(frequency.starts_with('-') || (frequency.size() == 7 && frequency[3] == '.'),
              "a frequency read back is canonical or empty", frequency);
    }

    // Leaving with Exit saves the working set; loading it again gives the same.
    check(saveOnExit(state, folder), "the exit save succeeds");
    AppState reloaded;
    check(loadConfiguration(reloaded, iniFile), "the saved file loads");
    check(configurationText(reloaded) == configurationText(state),
          "a saved configuration reads back the same", configurationText(state));
    return 0;
}
