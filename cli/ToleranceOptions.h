// The tolerances of the cable (--vf-tolerance, --loss-tolerance, --length-tolerance), read for
// find and transform.

#pragma once

#include <string>

#include "Options.h"
#include "lumavex/line/Problem.h"
#include "lumavex/sweep/Tolerance.h"

namespace lumavex::cli {

// The tolerances the options give, each 0 when not given. Bad usage names the option: a number
// below 0, not finite, a VF tolerance of 100 % or more, a loss tolerance above 100 %.
Result<CableTolerance> toleranceOptions(const Options& options);

// Whether any tolerance option was given (even as 0), or --tolerance-report.
bool anyToleranceOption(const Options& options);

// The tolerances above 0 in the words of the info: line: "tolerances VF 3 %, loss 10 %,
// length 0.1 m"; empty without one.
std::string toleranceInfo(const CableTolerance& tolerance);

}  // namespace lumavex::cli
