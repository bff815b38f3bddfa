#include "lumavex/session/Calculation.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/TextFile.h"

namespace lumavex {

namespace {

void clearResults(AppState& state) {
    state.lengthColumn.clearTextList();
    for (TextList& column : state.resultColumns) {
        column.clearTextList();
    }
}

// Appends a block's lengths and cells to the state's columns, as the window keeps them.
void appendToColumns(AppState& state, const SweepBlock& block) {
    std::string length;
    char cell[kResultBufferChars];
    for (std::size_t k = 0; k < block.lengths.size(); ++k) {
        length.clear();
        appendThreeDecimals(length, block.lengths[k]);
        state.lengthColumn.appendText(length);
        for (int i = 0; i < kSlotCount; ++i) {
            if (!block.reported[i].empty()) {
                state.resultColumns[i].appendText(reportCellText(block.reported[i][k], cell));
            }
        }
    }
}

CalculationStatus calculate(AppState& state, const FieldInputs& inputs,
                            const std::filesystem::path& reportFile, SweepResult* keep) {
    std::error_code ignored;
    std::filesystem::remove(reportFile, ignored);
    clearResults(state);

    PreparedSweep prepared;
    const CalculationStatus status = prepareCalculation(state, inputs, prepared);
    if (!status.completed()) {
        return status;
    }

    // A usual result text has at most 13 characters and a usual length text at most 10; longer
    // ones only make a column grow once more.
    state.lengthColumn.reserve(prepared.rows, 10);
    for (int i = 0; i < kSlotCount; ++i) {
        if (prepared.request.loads[i]) {
            state.resultColumns[i].reserve(prepared.rows, 13);
        }
    }
    // The views that need the line model's numbers get them from the same sweep.
    SweepResult result;
    if (keep != nullptr) {
        result = emptySweepResult(prepared.request, prepared.rows);
    }
    FileHandle file = openFile(reportFile, "wb");
    const bool written = writeReport(
        reportHeader(state), prepared.request, prepared.rows,
        [&file](std::string_view text) {
            return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
        },
        [&](const SweepBlock& block) {
            appendToColumns(state, block);
            if (keep != nullptr) {
                appendToResult(result, block);
            }
        },
        keep != nullptr);
    const bool closed = file && std::fclose(file.release()) == 0;
    if (!written || !closed) {
        std::filesystem::remove(reportFile, ignored);  // a cut-off report must not pass
        return {CalculationResult::ReportNotWritten, kFileOpen};
    }
    if (keep != nullptr) {
        *keep = std::move(result);
    }
    return {};
}

}  // namespace

FieldInputs untouchedInputs(const AppState& state) {
    return {shownSweepTexts(state), listSelection(state), shownSlotTexts(state)};
}

CableLine cableLine(const CableRecord& cable, double speedOfLight) {
    return {cable.zo, cable.velocityFactor, cable.k1, cable.k2, speedOfLight, cable.k0};
}

CalculationStatus prepareCalculation(AppState& state, const FieldInputs& inputs,
                                     PreparedSweep& prepared) {
    readSweepTexts(state, inputs.sweep);
    if (state.startText.empty() || state.stepText.empty() || state.stopText.empty()) {
        return {CalculationResult::ParameterMissing, kParameterMissing};
    }
    state.cableSel = inputs.cableSelection;
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    readBackFields(state, inputs.slotTexts);

    if (!cableDataValid(state.cable)) {
        return {CalculationResult::InvalidCableData, kInvalidCableData};
    }
    const std::optional<std::size_t> rows = countSweepRows(state.startM, state.stopM, state.stepM);
    if (!rows) {
        return {CalculationResult::TooManyLengths, kTooManyLengths};
    }

    SweepRequest& request = prepared.request;
    request.line = cableLine(state.cable, state.speedOfLight);
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& load = state.loadText[i];
        request.loads[i].reset();
        if (!load.empty() && load.front() == '-') {
            continue;  // an empty slot: its column stays empty
        }
        const Impedance z = parseImpedanceText(load);
        request.loads[i] = SlotLoad{z.resistance, z.reactance, frequencyHertz(state.freqText[i])};
    }
    request.startM = state.startM;
    request.stepM = state.stepM;
    request.stopM = state.stopM;
    prepared.rows = *rows;
    return {};
}

CalculationStatus runCalculation(AppState& state, const FieldInputs& inputs,
                                 const std::filesystem::path& reportFile, SweepResult* keep) {
    if (state.busy) {
        return {CalculationResult::Busy, {}};
    }
    state.busy = true;
    struct BusyGuard {
        bool& busy;
        ~BusyGuard() { busy = false; }
    } guard{state.busy};
    return calculate(state, inputs, reportFile, keep);
}

}  // namespace lumavex
