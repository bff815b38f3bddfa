#include "lumavex/session/Calculation.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <stop_token>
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

Problem refusal(ProblemKind kind, std::string_view message) {
    return failure(kind, std::string(message));
}

// The sink as the sweep's text sees it: the first write that fails stops the sweep, through a
// stop of its own beside the caller's.
class StoppingSink {
  public:
    StoppingSink(ReportSink& sink, const SweepControl& control)
        : sink_(sink),
          follow_(control.stop, [this] { stop_.request_stop(); }),
          control_{stop_.get_token(), control.progress} {}

    TextSink text() {
        return [this](std::string_view text) {
            if (sweepAllocationFault.load()) {
                throw std::bad_alloc();
            }
            if (!sink_.write(text)) {
                stop_.request_stop();
                return false;
            }
            return true;
        };
    }
    const SweepControl& control() const { return control_; }

  private:
    ReportSink& sink_;
    std::stop_source stop_;
    std::stop_callback<std::function<void()>> follow_;
    SweepControl control_;
};

// The sweep of a plot without a report: the impedances are kept on the sweep's workers, the
// loss in row order. False when it was stopped.
bool keepSweep(const PreparedSweep& prepared, CompactSweep& kept, const SweepControl& control) {
    return runSweep(
        prepared.request, prepared.rows, {.line = true},
        [&kept](SweepBlock& block) { kept.fill(block); },
        [&kept](SweepBlock& block) {
            if (sweepAllocationFault.load()) {
                throw std::bad_alloc();
            }
            kept.keepLoss(block);
        },
        kSweepBlockRows, control);
}

}  // namespace

FieldInputs untouchedInputs(const AppState& state) {
    return {shownSweepTexts(state), listSelection(state), shownSlotTexts(state)};
}

CableLine cableLine(const CableRecord& cable) {
    return {cable.zo, cable.velocityFactor, cable.k1, cable.k2, kSpeedOfLight, cable.k0};
}

CalculationRequest prepareCalculation(AppState& state, const FieldInputs& inputs) {
    const auto refused = [&state](ProblemKind kind, std::string_view message) {
        return CalculationRequest{refusal(kind, message), reportHeader(state), false, {}};
    };
    readSweepTexts(state, inputs.sweep);
    if (state.startText.empty() || state.stepText.empty() || state.stopText.empty()) {
        return refused(ProblemKind::ParameterMissing, kParameterMissing);
    }
    state.cableSel = inputs.cableSelection;
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    readBackFields(state, inputs.slotTexts);

    if (!cableDataValid(state.cable)) {
        return refused(ProblemKind::InvalidCableData, kInvalidCableData);
    }
    const double startM = decimalValue(state.startText);
    const double stepM = decimalValue(state.stepText);
    const double stopM = decimalValue(state.stopText);
    const std::optional<std::size_t> rows = countSweepRows(startM, stopM, stepM);
    if (!rows) {
        return refused(ProblemKind::TooManyLengths, kTooManyLengths);
    }

    PreparedSweep prepared;
    SweepRequest& request = prepared.request;
    request.line = cableLine(state.cable);
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& load = state.loadText[i];
        if (!load.empty() && load.front() == '-') {
            continue;  // an empty slot: its column stays empty
        }
        const Impedance z = parseImpedanceText(load);
        request.loads[i] = SlotLoad{z.resistance, z.reactance, frequencyHertz(state.freqText[i])};
    }
    if (!lineConstantsFinite(request)) {
        return refused(ProblemKind::InvalidCableData, kInvalidCableData);
    }
    request.startM = startM;
    request.stepM = stepM;
    request.stopM = stopM;
    prepared.rows = *rows;
    return {std::move(prepared), reportHeader(state), false, {}};
}

Result<> checkLineLengths(const PreparedSweep& prepared) {
    // The lengths only grow (countSweepRows): the first is the least. -0 is 0.
    if (!(prepared.request.startM < 0.0)) {
        return {};
    }
    char start[32];
    const auto written = std::to_chars(start, start + sizeof start, prepared.request.startM);
    return failure(ProblemKind::NegativeLength, std::string(kLengthBelowZero) +
                                                    ": the sweep starts at " +
                                                    std::string(start, written.ptr) + " m");
}

std::string notEnoughMemoryMessage(std::size_t rows, int slots) {
    return "Not enough memory for this sweep (" + std::to_string(rows) + " rows \xD7 " +
           std::to_string(slots) + " slots)";
}

std::string notEnoughMemoryForMeasurement(std::size_t points) {
    std::string message = "Not enough memory for this measurement";
    if (points > 0) {
        message += " (" + std::to_string(points) + " points)";
    }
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

ReportFile::ReportFile(std::filesystem::path path, WriteFault fault)
    : path_(std::move(path)), fault_(fault) {}

Result<> ReportFile::open() {
    // The report has no name until it is complete: whatever is at its name (a link planted by
    // another user included) is replaced by the rename, never written through.
    writer_.emplace(
        path_,
        WriteOptions{
            .links = TargetLinks::Replace, .fault = fault_, .anonymous = true, .durable = false});
    if (!writer_->ok()) {
        Problem problem = writer_->problem();
        problem.message = kFileOpen;
        return problem;
    }
    return {};
}

bool ReportFile::write(std::string_view text) {
    return writer_ && writer_->write(text);
}

Result<> ReportFile::finish() {
    if (!writer_) {
        return refusal(ProblemKind::Refused, kFileOpen);
    }
    if (Result<> committed = writer_->commit(); !committed) {
        Problem problem = committed.problem();
        problem.message = problem.messageOr(kFileOpen);
        return problem;
    }
    return {};
}

void ReportFile::discard() {
    writer_.reset();  // an unfinished report goes with its writer
    std::error_code error;
    if (std::filesystem::symlink_status(path_, error).type() !=
        std::filesystem::file_type::directory) {
        std::filesystem::remove(path_, error);
    }
}

Result<CompactSweep> runCalculation(CalculationRequest request, ReportSink* sink,
                                    const SweepControl& control) {
    const auto failed = [sink](Problem problem) {
        if (sink != nullptr) {
            sink->discard();
        }
        return problem;
    };
    if (!request.sweep) {
        return failed(request.sweep.problem());
    }
    const PreparedSweep& prepared = *request.sweep;
    const auto cancelled = [] { return refusal(ProblemKind::Cancelled, kCancelled); };
    try {
        CompactSweep kept;
        if (request.keepSweep) {
            kept = CompactSweep(prepared.request, prepared.rows);
        }
        if (sink == nullptr) {
            if (request.keepSweep && !keepSweep(prepared, kept, control)) {
                return cancelled();
            }
            return kept;
        }
        if (Result<> opened = sink->open(); !opened) {
            return failed(opened.problem());
        }
        StoppingSink stopping(*sink, control);
        if (request.text) {
            request.text(prepared, stopping.text(), stopping.control());
        } else {
            const auto keep = [&kept, &request](const SweepBlock& block) {
                if (request.keepSweep) {
                    kept.append(block);
                }
            };
            writeReport(request.header, prepared.request, prepared.rows, stopping.text(), keep,
                        request.keepSweep, stopping.control());
        }
        if (control.stop.stop_requested()) {
            return cancelled();  // the unfinished text goes with its sink
        }
        if (Result<> finished = sink->finish(); !finished) {
            return failed(finished.problem());
        }
        return kept;
    } catch (const std::bad_alloc&) {
        // What the sweep had made is given back (the kept numbers went with the stack) before
        // anything else is asked of the memory.
        return failed(
            refusal(ProblemKind::NotEnoughMemory,
                    notEnoughMemoryMessage(prepared.rows, loadedSlots(prepared.request))));
    }
}

}  // namespace lumavex
