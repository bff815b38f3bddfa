#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "lumavex/fields/AppState.h"
#include "lumavex/sweep/Sweep.h"

// The result report: a title, the cable, the eight frequencies and loads, then one row per cable
// length with a 13-character column per slot. Every line ends in CR LF. The report is a view of
// the sweep's numbers: each cell is the computed impedance cut to whole ohms.

namespace lumavex {

inline constexpr std::string_view kReportFileName = "Z_QARNITH_RESULT.TXT";

// The texts the report's head shows, as the state holds them.
struct ReportHeader {
    std::string cableName;
    std::string zoText;
    std::string vfText;
    std::array<std::string, kSlotCount> freqText;
    std::array<std::string, kSlotCount> loadText;
};

ReportHeader reportHeader(const AppState& state);

// The head of the report, up to and including the "Cable-Length" line.
std::string reportHeaderText(const ReportHeader& header);

// Appends the rows of a block: the length right-aligned in six characters, eight spaces, then a
// cell of 13 characters for every slot with a load (the last slot's cell is left out when it has
// none). Reads the block's reported impedances.
void appendReportRows(std::string& out, const SweepBlock& block);

// The text of one cell, as the state's result columns keep it.
std::string_view reportCellText(ReportImpedance z, char (&buffer)[kResultBufferChars]);

// Where the report's bytes go; false when they could not be written.
using TextSink = std::function<bool(std::string_view)>;

// Sweeps and writes the whole report to `sink`, block by block (the rows are formatted on the
// sweep's workers). `inOrder`, when given, also sees every block in row order; with `lineValues`
// the blocks carry the line model's numbers as well. False when the sink failed; the sweep then
// stops writing but still runs to its end. `control` can stop the sweep: the report is then cut
// off, and the caller must not keep it.
bool writeReport(const ReportHeader& header, const SweepRequest& request, std::size_t rows,
                 const TextSink& sink, const std::function<void(const SweepBlock&)>& inOrder = {},
                 bool lineValues = false, const SweepControl& control = {});

}  // namespace lumavex
