// The commands of lumavex-cli that work on a measurement file: transform, and find over bands.

#pragma once

#include <string>

#include "Options.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex::cli {

// Whether any option of a measurement was given (--touchstone, --at, --length, --band,
// --format): find takes --at, --length and --band only with --touchstone.
bool anyMeasurementOption(const Options& options);

// transform: the measurement taken along the line, as CSV or a one-port Touchstone file.
int transform(const Options& options);

// find --touchstone: the runs of good lengths judged over bands of the measurement, in `order`;
// `info` (the range) follows the cable's name on the info: line, as find over the slots has it.
int findOverBands(const Options& options, const TunerRange& range, RunOrder order,
                  const std::string& info);

}  // namespace lumavex::cli
