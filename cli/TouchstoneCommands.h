// The commands of lumavex-cli that work on a measurement file: transform, and find over bands.

#pragma once

#include <string>

#include "Options.h"
#include "StationOptions.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex::cli {

// Whether any option of a measurement was given (--touchstone, --at, --length, --band,
// --format): find takes --at, --length and --band only with --touchstone.
bool anyMeasurementOption(const Options& options);

// transform: the measurement taken along the line, as CSV or a one-port Touchstone file.
int transform(const Options& options);

// What find judges the lengths by: a range (an SWR limit or a box) or, with --tuner, a station;
// the order of the runs; and for a range, the words that follow the cable's name on the info:
// line (a station's are made once its cable is known).
struct FindJudgement {
    TunerRange range;
    std::optional<StationOptions> station;
    RunOrder order = RunOrder::Length;
    std::string info;
    // The cable's tolerances; with any of them above 0, or with --tolerance-report, the runs are
    // the robust ones (nominalColumns: with the nominal run beside each).
    CableTolerance tolerance;
    bool robust = false;
    bool nominalColumns = false;

    // What the info: line says after the range or station: the tolerances, if any.
    std::string withTolerance(std::string words) const;
};

// find --touchstone: the runs of good lengths judged over bands of the measurement, as find over
// the slots judges them.
int findOverBands(const Options& options, const FindJudgement& judgement);

}  // namespace lumavex::cli
