// The commands of lumavex-cli that work on a measurement file: transform, and find over bands.

#pragma once

#include "Options.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex::cli {

// Whether any option of a measurement was given (--touchstone, --at, --length, --cable, --band,
// --format); the commands that take none refuse them.
bool anyMeasurementOption(const Options& options);

// transform: the measurement taken along the line, as CSV or a one-port Touchstone file.
int transform(const Options& options);

// find --touchstone: the runs of good lengths judged over bands of the measurement, in `order`.
int findOverBands(const Options& options, const TunerRange& range, RunOrder order);

}  // namespace lumavex::cli
