#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/format/Report.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"

// The Calculate command: from what the window's controls hold to the sweep's request, the
// numbers and the report. The window and the headless tool each hand in their own controls'
// texts and get a status back; turning a refusal into a message box is the window's.

namespace lumavex {

enum class CalculationResult {
    Completed,
    ParameterMissing,  // Start, Step or Stop is empty
    InvalidCableData,  // the cable's Zo, velocity factor or loss fields cannot be computed with
    TooManyLengths,    // the sweep would not end or would exceed the row limit
    ReportNotWritten,  // the report file could not be created or written
    NotEnoughMemory,   // the sweep's numbers did not fit into memory; nothing was written
    Cancelled,         // stopped before its end: nothing was written or kept
};

// Shown where the result of a stopped calculation would have been.
inline constexpr std::string_view kCancelled = "Cancelled";

struct CalculationStatus {
    CalculationResult result = CalculationResult::Completed;
    std::string message;  // empty when completed
    bool completed() const { return result == CalculationResult::Completed; }
};

// "Not enough memory for this sweep (N rows × M slots)", with `times` for the sign between the
// numbers: "\xD7" in the program's single-byte texts, "\xC3\x97" for a UTF-8 terminal.
std::string notEnoughMemoryMessage(std::size_t rows, int slots, std::string_view times = "\xD7");

// The number of loaded slots of a request.
int loadedSlots(const SweepRequest& request);

// Where a calculation can be made to fail on purpose, for tests: an allocation of the sweep
// fails once the report has begun, as it does when the sweep is too large for the memory.
void failSweepAllocationsForTesting(bool fail);

// What the controls hold when Calculate is pressed.
struct FieldInputs {
    SweepTexts sweep;
    std::int32_t cableSelection = -1;
    SlotTexts slotTexts;
};

// The controls of a window that has just opened and was not touched: what the headless tool
// calculates with.
FieldInputs untouchedInputs(const AppState& state);

// The line model of a parsed catalogue record.
CableLine cableLine(const CableRecord& cable);

// A checked request and its number of rows.
struct PreparedSweep {
    SweepRequest request;
    std::size_t rows = 0;
};

// Brings the controls' texts into the state in the order Calculate always has (the sweep texts,
// the check for an empty one, then the cable and the slots), checks the cable and the sweep and
// builds the request. A cable whose line constants are not finite at a loaded slot's frequency
// (or whose Zo VF c overflows) is invalid.
CalculationStatus prepareCalculation(AppState& state, const FieldInputs& inputs,
                                     PreparedSweep& prepared);

// The whole command as the window and the headless tool run it: deletes the previous report,
// prepares, sweeps and writes `reportFile`. On a refusal no report exists. `keep`, when given,
// receives the sweep's line-model numbers for the views that need them. The report is written
// without a name and put in place under `reportFile` when it is complete, so a link or file that
// appears at that name meanwhile is replaced, never followed (`fault` plants one, for tests). A
// sweep too large for the memory is refused as NotEnoughMemory.
CalculationStatus runCalculation(AppState& state, const FieldInputs& inputs,
                                 const std::filesystem::path& reportFile,
                                 SweepResult* keep = nullptr, WriteFault fault = WriteFault::None);

// A prepared calculation as the window runs it on a worker thread: everything it needs is held by
// value, so the window's state is neither read nor changed while it runs.
struct CalculationJob {
    PreparedSweep prepared;
    ReportHeader header;
    std::filesystem::path reportFile;  // empty: no report is written (Plot)
    bool keepSweep = false;            // keep the sweep in compact form for a plot
};

struct CalculationOutcome {
    CalculationStatus status;
    CompactSweep sweep;  // with keepSweep, when completed
};

// Runs a job: sweeps, writes the report when the job names one and keeps what it asks for. The
// new report replaces the previous one only when it is complete, so a stopped job leaves the
// previous report as it was (and the outcome Cancelled, with nothing kept). A report that could not
// be written is removed, as runCalculation does. A report name that is no regular file (a link,
// say) is removed first, as runCalculation does, so the report is never written through a link.
CalculationOutcome runCalculationJob(CalculationJob job, const SweepControl& control);

}  // namespace lumavex
