#include "calc/Calculation.h"

#include <system_error>

#include "calc/Messages.h"
#include "calc/Report.h"
#include "calc/Sweep.h"
#include "store/CableCatalogue.h"

namespace lumavex {

namespace {

void clearResults(AppState& state) {
    state.lengthColumn.clearTextList();
    for (TextList& column : state.resultColumns) {
        column.clearTextList();
    }
}

CalculationResult refuse(AppState& state, CalculationHost& host, CalculationResult result,
                         std::string_view message) {
    clearResults(state);
    host.showError(message);
    return result;
}

CalculationResult calculate(AppState& state, CalculationHost& host, const ReportTarget& report) {
    std::error_code ignored;
    if (report.stream == nullptr) {
        std::filesystem::remove(report.file, ignored);
    }
    clearResults(state);

    readSweepTexts(state, host.sweepFieldTexts());
    if (state.startText.empty() || state.stepText.empty() || state.stopText.empty()) {
        return refuse(state, host, CalculationResult::ParameterMissing, kParameterMissing);
    }
    state.cableSel = host.cableListSelection();
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    readBackFields(state, host.slotFieldTexts());

    if (!cableDataValid(state.cable)) {
        return refuse(state, host, CalculationResult::InvalidCableData, kInvalidCableData);
    }
    const std::optional<std::size_t> rows = countSweepRows(state.startM, state.stopM, state.stepM);
    if (!rows) {
        return refuse(state, host, CalculationResult::TooManyLengths, kTooManyLengths);
    }
    runLengthSweep(state, *rows);

    const bool written = report.stream != nullptr ? writeResultReport(state, report.stream)
                                                  : writeResultReport(state, report.file);
    if (!written) {
        if (report.stream == nullptr) {
            std::filesystem::remove(report.file, ignored);  // a cut-off report must not pass
        }
        host.showError(kFileOpen);
        return CalculationResult::ReportNotWritten;
    }
    host.reportWritten(report.file);
    return CalculationResult::Completed;
}

}  // namespace

CalculationResult runCalculation(AppState& state, CalculationHost& host,
                                 const ReportTarget& report) {
    if (state.busy) {
        return CalculationResult::Busy;
    }
    state.busy = true;
    struct BusyGuard {
        bool& busy;
        ~BusyGuard() { busy = false; }
    } guard{state.busy};
    return calculate(state, host, report);
}

}  // namespace lumavex
