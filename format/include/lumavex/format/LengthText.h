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

// A length of a sweep from `startM` in steps of `stepM`, without its symbol, with as many
// decimals as the sweep's rows need and no idle ones: in metres those that Start and Step are
// written with ("30" for a sweep in steps of 1 m, "30.25" and "30.00" in steps of 0.25 m), in
// feet two, or as many as a step finer than a hundredth of a foot needs. Four decimals for a
// Start or Step with no short decimal.
std::string sweepLengthText(double metres, double startM, double stepM, LengthUnit unit);

// The title of a length axis: "Length [m]" or "Length [ft]".
std::string lengthAxisTitle(LengthUnit unit);

// A sweep of lengths from `firstM` to `lastM` by `stepM`: "1 to 14 m in steps of 1.3 m"; a sweep
// of one length is "5 m".
std::string sweepLengthsText(double firstM, double lastM, double stepM, LengthUnit unit);

}  // namespace lumavex
