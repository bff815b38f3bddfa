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

CalculationStatus calculate(AppState& state, const FieldInputs& inputs,
                            const std::filesystem::path& reportFile, SweepResult* keep) {
    std::error_code ignored;
    std::filesystem::remove(reportFile, ignored);

    PreparedSweep prepared;
    const CalculationStatus status = prepareCalculation(state, inputs, prepared);
    if (!status.completed()) {
        return status;
    }

    // The views that need the line model's numbers get them from the same sweep.
    SweepResult result;
    if (keep != nullptr) {
        result = emptySweepResult(prepared.request, prepared.rows);
    }
    ReportFileWriter file(reportFile);
    const bool written = writeReport(
        reportHeader(state), prepared.request, prepared.rows,
        [&file](std::string_view text) { return file.write(text); },
        keep != nullptr ? [&result](const SweepBlock& block) { appendToResult(result, block); }
                        : std::function<void(const SweepBlock&)>{},
        keep != nullptr);
    if (!file.finish(written)) {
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

CableLine cableLine(const CableRecord& cable) {
    return {cable.zo, cable.velocityFactor, cable.k1, cable.k2, kSpeedOfLight, cable.k0};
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
    const double startM = decimalValue(state.startText);
    const double stepM = decimalValue(state.stepText);
    const double stopM = decimalValue(state.stopText);
    const std::optional<std::size_t> rows = countSweepRows(startM, stopM, stepM);
    if (!rows) {
        return {CalculationResult::TooManyLengths, kTooManyLengths};
    }

    SweepRequest& request = prepared.request;
    request.line = cableLine(state.cable);
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& load = state.loadText[i];
        request.loads[i].reset();
        if (!load.empty() && load.front() == '-') {
            continue;  // an empty slot: its column stays empty
        }
        const Impedance z = parseImpedanceText(load);
        request.loads[i] = SlotLoad{z.resistance, z.reactance, frequencyHertz(state.freqText[i])};
    }
    request.startM = startM;
    request.stepM = stepM;
    request.stopM = stopM;
    prepared.rows = *rows;
    return {};
}

CalculationStatus runCalculation(AppState& state, const FieldInputs& inputs,
                                 const std::filesystem::path& reportFile, SweepResult* keep) {
    return calculate(state, inputs, reportFile, keep);
}

}  // namespace lumavex
