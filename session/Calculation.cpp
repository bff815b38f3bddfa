#include "lumavex/session/Calculation.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <new>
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

std::atomic<bool> sweepAllocationFault{false};

// Whether the line's constants can be computed with at every loaded slot: Z0 and gamma finite,
// and Zo VF c, on which the line's capacitance rests, not beyond the range of a double. Loss
// fields of 1e308 or a velocity factor of 1e-320 pass the catalogue's checks but not these.
bool lineConstantsFinite(const SweepRequest& request) {
    const CableLine& line = request.line;
    if (!std::isfinite(line.zo * line.velocityFactor * line.speedOfLight)) {
        return false;
    }
    const auto finite = [](std::complex<double> z) {
        return std::isfinite(z.real()) && std::isfinite(z.imag());
    };
    for (const std::optional<SlotLoad>& load : request.loads) {
        if (load) {
            const LineAtFrequency constants = lineAtFrequency(line, load->frequencyHz);
            if (!finite(constants.z0) || !finite(constants.gamma)) {
                return false;
            }
        }
    }
    return true;
}

CalculationStatus calculate(AppState& state, const FieldInputs& inputs,
                            const std::filesystem::path& reportFile, SweepResult* keep,
                            WriteFault fault) {
    std::error_code ignored;
    std::filesystem::remove(reportFile, ignored);

    PreparedSweep prepared;
    const CalculationStatus status = prepareCalculation(state, inputs, prepared);
    if (!status.completed()) {
        return status;
    }

    // The views that need the line model's numbers get them from the same sweep.
    SweepResult result;
    ReportFileWriter file(reportFile, fault);
    if (!file.opened()) {
        return {CalculationResult::ReportNotWritten, std::string(kFileOpen)};
    }
    // The first write that fails ends the sweep: nothing after it could reach the report.
    struct WriteStopped {};
    bool written = false;
    try {
        if (keep != nullptr) {
            result = emptySweepResult(prepared.request, prepared.rows);
        }
        written = writeReport(
            reportHeader(state), prepared.request, prepared.rows,
            [&file](std::string_view text) {
                if (!file.write(text)) {
                    throw WriteStopped{};
                }
                return true;
            },
            [&](const SweepBlock& block) {
                if (sweepAllocationFault.load()) {
                    throw std::bad_alloc();
                }
                if (keep != nullptr) {
                    appendToResult(result, block);
                }
            },
            keep != nullptr);
    } catch (const WriteStopped&) {
        written = false;
    } catch (const std::bad_alloc&) {
        // What the sweep had made is given back before anything else is asked of the memory;
        // the unfinished report goes with its writer.
        result = SweepResult();
        return {CalculationResult::NotEnoughMemory,
                notEnoughMemoryMessage(prepared.rows, loadedSlots(prepared.request))};
    }
    if (const Result<> finished = written ? file.finish() : Result<>(file.problem()); !finished) {
        return {CalculationResult::ReportNotWritten, finished.problem().messageOr(kFileOpen)};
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
        return {CalculationResult::ParameterMissing, std::string(kParameterMissing)};
    }
    state.cableSel = inputs.cableSelection;
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    readBackFields(state, inputs.slotTexts);

    if (!cableDataValid(state.cable)) {
        return {CalculationResult::InvalidCableData, std::string(kInvalidCableData)};
    }
    const double startM = decimalValue(state.startText);
    const double stepM = decimalValue(state.stepText);
    const double stopM = decimalValue(state.stopText);
    const std::optional<std::size_t> rows = countSweepRows(startM, stopM, stepM);
    if (!rows) {
        return {CalculationResult::TooManyLengths, std::string(kTooManyLengths)};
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
    if (!lineConstantsFinite(request)) {
        return {CalculationResult::InvalidCableData, std::string(kInvalidCableData)};
    }
    request.startM = startM;
    request.stepM = stepM;
    request.stopM = stopM;
    prepared.rows = *rows;
    return {};
}

CalculationStatus runCalculation(AppState& state, const FieldInputs& inputs,
                                 const std::filesystem::path& reportFile, SweepResult* keep,
                                 WriteFault fault) {
    return calculate(state, inputs, reportFile, keep, fault);
}

std::string notEnoughMemoryMessage(std::size_t rows, int slots, std::string_view times) {
    std::string message = "Not enough memory for this sweep (" + std::to_string(rows) + " rows ";
    message += times;
    message += " " + std::to_string(slots) + " slots)";
    return message;
}

int loadedSlots(const SweepRequest& request) {
    int slots = 0;
    for (const std::optional<SlotLoad>& load : request.loads) {
        slots += load ? 1 : 0;
    }
    return slots;
}

void failSweepAllocationsForTesting(bool fail) {
    sweepAllocationFault.store(fail);
}

CalculationOutcome runCalculationJob(CalculationJob job, const SweepControl& control) {
    CalculationOutcome outcome;
    const PreparedSweep& prepared = job.prepared;
    if (job.keepSweep) {
        outcome.sweep = CompactSweep(prepared.request, prepared.rows);
    }
    const auto cancelled = [&outcome] {
        outcome = CalculationOutcome{};
        outcome.status = {CalculationResult::Cancelled, std::string(kCancelled)};
        return std::move(outcome);
    };
    if (job.reportFile.empty()) {
        // The impedances are kept on the sweep's workers, the loss in row order.
        if (job.keepSweep && !runSweep(
                                 prepared.request, prepared.rows, {.line = true},
                                 [&outcome](SweepBlock& block) { outcome.sweep.fill(block); },
                                 [&outcome](SweepBlock& block) {
                                     if (sweepAllocationFault.load()) {
                                         throw std::bad_alloc();
                                     }
                                     outcome.sweep.keepLoss(block);
                                 },
                                 kSweepBlockRows, control)) {
            return cancelled();
        }
        return outcome;
    }

    // The report has no name until it is complete: whatever is at its name (a link planted by
    // another user included) is replaced by the rename, never written through.
    ReportFileWriter file(job.reportFile);
    if (!file.opened()) {
        outcome.status = {CalculationResult::ReportNotWritten, std::string(kFileOpen)};
        return outcome;
    }
    // The first write that fails ends the sweep: nothing after it could reach the report.
    struct WriteStopped {};
    bool written = false;
    try {
        written = writeReport(
            job.header, prepared.request, prepared.rows,
            [&file](std::string_view text) {
                if (!file.write(text)) {
                    throw WriteStopped{};
                }
                return true;
            },
            [&outcome, &job](const SweepBlock& block) {
                if (sweepAllocationFault.load()) {
                    throw std::bad_alloc();
                }
                if (job.keepSweep) {
                    outcome.sweep.append(block);
                }
            },
            job.keepSweep, control);
    } catch (const WriteStopped&) {
        written = false;
    } catch (const std::bad_alloc&) {
        // What the sweep had made is given back; the unfinished report goes with its writer.
        outcome = CalculationOutcome{};
        outcome.status = {CalculationResult::NotEnoughMemory,
                          notEnoughMemoryMessage(prepared.rows, loadedSlots(prepared.request))};
        return outcome;
    }
    if (control.stop.stop_requested()) {
        return cancelled();  // the unfinished report goes with its writer
    }
    if (const Result<> finished = written ? file.finish() : Result<>(file.problem()); !finished) {
        outcome.sweep = CompactSweep();
        outcome.status = {CalculationResult::ReportNotWritten,
                          finished.problem().messageOr(kFileOpen)};
    }
    return outcome;
}

}  // namespace lumavex
