#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/format/Report.h"
#include "lumavex/line/Problem.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"

// The Calculate command, one path for every caller: the window (Calculate and Plot, on a worker
// thread for a large sweep), the headless tool (report, table and find), the tests, the
// benchmarks and the fuzz targets.
//
//   controls' texts --prepareCalculation--> CalculationRequest --runCalculation--> Result
//        (the caller's thread, changes the state)     (any thread, reads and writes no state)
//
// prepareCalculation brings what the controls hold into the state and checks it; runCalculation
// sweeps, writes the text to the caller's sink and keeps the sweep for a plot. What happens to
// the report on each outcome is decided in runCalculation alone: see there.

namespace lumavex {

// Shown where the result of a stopped calculation would have been.
inline constexpr std::string_view kCancelled = "Cancelled";

// "Not enough memory for this sweep (N rows \xD7 M slots)", in the program's single-byte text.
std::string notEnoughMemoryMessage(std::size_t rows, int slots);

// "Not enough memory for this measurement (N points)", or without the number while the file is
// still being read (0).
std::string notEnoughMemoryForMeasurement(std::size_t points);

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
    bool operator==(const FieldInputs&) const = default;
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

// Whether every length of the sweep is a line: none below 0 m. What takes the sweep's numbers as
// a real line's (the plot and its tuner panel, Save Table, the table, the length finder, and the
// station and tolerance work to come) asks this first; the report takes any sweep, as it always
// has. The problem is NegativeLength, "ERROR: Cable length below 0 m: the sweep starts at
// <Start> m".
Result<> checkLineLengths(const PreparedSweep& prepared);

// A text made of a sweep, written to `sink` (false when the sink failed); `control` stops it.
using SweepText =
    std::function<bool(const PreparedSweep&, const TextSink& sink, const SweepControl& control)>;

// One Calculate, with everything it needs held by value.
struct CalculationRequest {
    // The checked sweep, or why Calculate refuses it: ParameterMissing, InvalidCableData or
    // TooManyLengths, each with its message.
    Result<PreparedSweep> sweep;
    ReportHeader header;
    // Keep the sweep in compact form, for a plot: of the report's sweep, or without a sink.
    bool keepSweep = false;
    // The text written to the sink: the report when empty, else another view of the same sweep
    // (the headless tool's table and length finder).
    SweepText text;
};

// Brings the controls' texts into the state in the order Calculate always has (the sweep texts,
// the check for an empty one, then the cable and the slots), checks the cable and the sweep and
// builds the request. A cable whose line constants are not finite at a loaded slot's frequency
// (or whose Zo VF c overflows) is invalid. The report's head is taken from the state as the
// controls have left it.
CalculationRequest prepareCalculation(AppState& state, const FieldInputs& inputs);

// Where a Calculate's text goes: the program's own report, a file the user named, a stream.
// runCalculation tells it when the text begins, when it is whole and when nothing of this
// calculation may stay; what that means for its target is the sink's.
class ReportSink {
  public:
    virtual ~ReportSink() = default;

    // Ready to take the text, or why not. Asked once the request is checked, before the sweep.
    virtual Result<> open() = 0;
    // Adds text; false once the text can no longer be written.
    virtual bool write(std::string_view text) = 0;
    // The text is whole: puts it where it goes. The problem when it, or a write, failed.
    virtual Result<> finish() = 0;
    // The calculation was refused or failed: nothing of it stays, and a previous report of the
    // program's own is removed with it. (A stopped calculation gets none of these: its sink goes
    // with whatever it had begun, and the target stays as it was.)
    virtual void discard() = 0;
};

// The program's own report at `path`, as the window and the headless tool write it. It is
// written without a name and put in place whole, so a link or file planted at its name meanwhile
// is replaced, never followed, and a report that could not be written whole never appears. A
// report that cannot be created is "ERROR: File open"; one whose writing failed names the file
// and the reason. Discarding it removes the previous report, unless that is a folder (which a
// report cannot replace). `fault` plants a failure, for tests.
class ReportFile final : public ReportSink {
  public:
    explicit ReportFile(std::filesystem::path path, WriteFault fault = WriteFault::None);

    Result<> open() override;
    bool write(std::string_view text) override;
    Result<> finish() override;
    void discard() override;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    WriteFault fault_;
    std::optional<ReplacingWriter> writer_;
};

// Runs a Calculate: sweeps, writes the request's text to `sink` (none: no text, as for Plot) and
// keeps the sweep when the request asks for it. Returns the kept sweep (empty unless kept), or
// the problem:
//   refused (the request's problem)  the sink is discarded: no report, not even the previous one
//   the sink cannot be opened        the same
//   NotEnoughMemory                  the same; the sweep's numbers are given back first
//   a write or the finish failed     the same
//   Cancelled (`control` stopped it) the sink is neither finished nor discarded: the previous
//                                    report stays as it was, and nothing is kept
// The first write that fails ends the sweep: nothing after it could reach the text. Everything
// the request needs is in it, so this can run on any thread.
Result<CompactSweep> runCalculation(CalculationRequest request, ReportSink* sink,
                                    const SweepControl& control = {});

}  // namespace lumavex
