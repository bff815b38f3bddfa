// The options of a tuner that the line ends in (--tuner and its parts, --power and the voltage
// limits), read for table and find.

#pragma once

#include <optional>
#include <string>

#include "Options.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/line/Problem.h"
#include "lumavex/sweep/StationRange.h"

namespace lumavex::cli {

// What the options say of the station. The balun and the loss limit are read with the range
// options of find, not here.
struct StationOptions {
    StationRange station;
    // --max-line-volts rating: the line's limit is the cable's voltage rating, known only once
    // the working set is open (withCableRating).
    bool lineVoltsFromRating = false;
};

// The station the options give, or nothing without --tuner. Bad usage names the option: an
// unknown network, a Q of 0 or less, a range whose minimum is not below its maximum, a negative
// power, a voltage limit without --power, or a tuner option without --tuner.
Result<std::optional<StationOptions>> stationOptions(const Options& options);

// The station with the cable's rating as the line's voltage limit when the options ask for it;
// bad usage when the cable has none.
Result<StationRange> withCableRating(const StationOptions& options, const CableRecord& cable);

// The station in the words of the info: line: "T tuner against 50 ohms, C 10-500 pF,
// L 0.1-25 uH, QL 100, QC 1000, at 1500 W".
std::string stationInfo(const StationRange& station);

}  // namespace lumavex::cli
