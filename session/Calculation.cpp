#include "lumavex/session/Calculation.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/TextFile.h"

namespace lumavex {

namespace {

std::atomic<bool> sweepAllocationFault{false};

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
                            const std::filesystem::path& reportFile, SweepResult* keep,
                            WriteFault fault) {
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
    // The report has no name until it is complete: a file or link that appears at its name in the
    // meantime is replaced by the rename, never written through.
    ReplacingWriter file(
        reportFile,
        WriteOptions{
            .links = TargetLinks::Replace, .fault = fault, .anonymous = true, .durable = false});
    if (!file.ok()) {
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
                appendToColumns(state, block);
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
        clearResults(state);
        return {CalculationResult::NotEnoughMemory,
                notEnoughMemoryMessage(prepared.rows, loadedSlots(prepared.request))};
    }
    if (!written || !file.commit()) {
        clearResults(state);
        const FileProblem& problem = file.problem();
        return {CalculationResult::ReportNotWritten, problem.kind == FileProblem::Kind::Write
                                                         ? fileProblemMessage(problem)
                                                         : std::string(kFileOpen)};
    }
    if (keep != nullptr) {
        *keep = std::move(result);
    }
    return {};
}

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
        return {CalculationResult::ParameterMissing, std::string(kParameterMissing)};
    }
    state.cableSel = inputs.cableSelection;
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    readBackFields(state, inputs.slotTexts);

    if (!cableDataValid(state.cable)) {
        return {CalculationResult::InvalidCableData, std::string(kInvalidCableData)};
    }
    const std::optional<std::size_t> rows = countSweepRows(state.startM, state.stopM, state.stepM);
    if (!rows) {
        return {CalculationResult::TooManyLengths, std::string(kTooManyLengths)};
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
    if (!lineConstantsFinite(request)) {
        return {CalculationResult::InvalidCableData, std::string(kInvalidCableData)};
    }
    request.startM = state.startM;
    request.stepM = state.stepM;
    request.stopM = state.stopM;
    prepared.rows = *rows;
    return {};
}

CalculationStatus runCalculation(AppState& state, const FieldInputs& inputs,
                                 const std::filesystem::path& reportFile, SweepResult* keep,
                                 WriteFault fault) {
    if (state.busy) {
        return {CalculationResult::Busy, {}};
    }
    state.busy = true;
    struct BusyGuard {
        bool& busy;
        ~BusyGuard() { busy = false; }
    } guard{state.busy};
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

}  // namespace lumavex
