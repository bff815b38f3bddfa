#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "app/AppState.h"
#include "fields/FieldTexts.h"

// The Calculate command from the moment the user asks for it to the written report. What the
// window contributes (its field texts, its cable selection, its message box and the viewer)
// comes through a CalculationHost, so the window and the headless tool run the same steps.

namespace lumavex {

class CalculationHost {
  public:
    virtual ~CalculationHost() = default;
    virtual SweepTexts sweepFieldTexts() = 0;
    virtual std::int32_t cableListSelection() = 0;
    virtual SlotTexts slotFieldTexts() = 0;
    // An error message; the calculation is still marked busy while it shows.
    virtual void showError(std::string_view message) = 0;
    // The report is complete and closed.
    virtual void reportWritten(const std::filesystem::path& reportPath) = 0;
};

// Where the report goes: a file, replaced by every calculation, or an open stream.
struct ReportTarget {
    std::filesystem::path file;
    std::FILE* stream = nullptr;
};

enum class CalculationResult {
    Completed,
    Busy,              // another calculation is running; nothing happened
    ParameterMissing,  // Start, Step or Stop is empty
    InvalidCableData,  // the cable's Zo or velocity factor is not a number above 0
    TooManyLengths,    // the sweep would not end or would exceed the row limit
    ReportNotWritten,  // the report file could not be created or written
};

// Runs the whole command: clears the previous results and deletes the previous report, reads the
// fields, checks them, sweeps and writes the report. Every refusal shows its message through the
// host and leaves the columns empty.
CalculationResult runCalculation(AppState& state, CalculationHost& host,
                                 const ReportTarget& report);

}  // namespace lumavex
