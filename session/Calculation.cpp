#include "lumavex/session/Calculation.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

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

CalculationOutcome runCalculationJob(CalculationJob job, const SweepControl& control) {
    CalculationOutcome outcome;
    const PreparedSweep& prepared = job.prepared;
    if (job.keepSweep) {
        outcome.sweep = emptySweepResult(prepared.request, prepared.rows);
    }
    const auto cancelled = [&outcome] {
        outcome = CalculationOutcome{};
        outcome.status = {CalculationResult::Cancelled, kCancelled};
        return std::move(outcome);
    };
    if (job.reportFile.empty()) {
        if (job.keepSweep &&
            !runSweep(
                prepared.request, prepared.rows, {.line = true}, {},
                [&outcome](SweepBlock& block) { appendToResult(outcome.sweep, block); },
                kSweepBlockRows, control)) {
            return cancelled();
        }
        return outcome;
    }

    std::error_code ignored;
    if (!std::filesystem::is_regular_file(
            std::filesystem::symlink_status(job.reportFile, ignored))) {
        std::filesystem::remove(job.reportFile, ignored);
    }
    std::optional<ReplacingWriter> file(std::in_place, job.reportFile);
    if (!file->ok()) {
        // A report the writer will not replace (a read-only one) goes, as it always has.
        file.reset();
        std::filesystem::remove(job.reportFile, ignored);
        file.emplace(job.reportFile);
    }
    const bool written = writeReport(
        job.header, prepared.request, prepared.rows,
        [&file](std::string_view text) { return file->write(text); },
        job.keepSweep
            ? [&outcome](const SweepBlock& block) { appendToResult(outcome.sweep, block); }
            : std::function<void(const SweepBlock&)>{},
        job.keepSweep, control);
    if (control.stop.stop_requested()) {
        file.reset();  // the unfinished report goes with its temporary file
        return cancelled();
    }
    if (!written || !file->commit()) {
        file.reset();
        std::filesystem::remove(job.reportFile, ignored);  // a cut-off report must not pass
        outcome.status = {CalculationResult::ReportNotWritten, kFileOpen};
    }
    return outcome;
}

}  // namespace lumavex
