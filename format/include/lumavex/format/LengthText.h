#pragma once

#include <string>

#include "lumavex/line/LengthUnit.h"

// Lengths as the plot window and its exports show them, in metres or in feet. The numbers are in
// the C locale, as every number of the program.

namespace lumavex {

// A length of a list, without its symbol: in metres the shortest of ten significant digits, as
// the headless tool's table gives the sweep's lengths ("32", "29.5", "6.25"); in feet two
// decimals ("104.99"), since a length in metres is rarely a round number of feet.
std::string lengthText(double metres, LengthUnit unit);

// A length to four decimals, without its symbol: "32.0000" (m) or "104.9869" (ft).
std::string preciseLengthText(double metres, LengthUnit unit);

// The title of a length axis: "Length [m]" or "Length [ft]".
std::string lengthAxisTitle(LengthUnit unit);

// A sweep of lengths from `firstM` to `lastM` by `stepM`: "1 to 14 m in steps of 1.3 m"; a sweep
// of one length is "5 m".
std::string sweepLengthsText(double firstM, double lastM, double stepM, LengthUnit unit);

}  // namespace lumavex
