#pragma once

#include <string>
#include <string_view>

#include "calc/Report.h"
#include "calc/Sweep.h"

// The sweep as a table for spreadsheets and scripts: comma-separated values, one line per length
// and loaded slot, lines ending in LF, numbers in the C locale as the shortest text that reads
// back to the same double ("inf" for an infinite one). Every value comes from the line model,
// for lossless cables too.

namespace lumavex {

inline constexpr std::string_view kTableHeader =
    "length_m,slot,frequency_mhz,load_r_ohm,load_x_ohm,zin_r_ohm,zin_x_ohm,swr_input,swr_load,"
    "swr_reference,matched_loss_db,total_loss_db\n";

// The resistance the SWR is given against by default: what a transceiver or tuner expects.
inline constexpr double kDefaultReferenceOhms = 50.0;

// Appends a double as the shortest text that reads back to it.
void appendShortest(std::string& out, double value);

// Appends the table lines of a block (which must carry the line-model numbers).
void appendTableRows(std::string& out, const SweepRequest& request, double referenceOhms,
                     const SweepBlock& block);

// Sweeps and writes the whole table, header first, to `sink`. False when the sink failed.
bool writeTable(const SweepRequest& request, std::size_t rows, double referenceOhms,
                const TextSink& sink);

}  // namespace lumavex
