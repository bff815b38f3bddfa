#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/cable/CableFit.h"
#include "lumavex/cable/CableMeasurement.h"
#include "lumavex/format/Report.h"

// A measured feed line as text: its constants over frequency as comma-separated values (lines
// ending in LF, numbers as the shortest text that reads back), the catalogue record fitted to
// them and the lines that say where a record came from.

namespace lumavex {

inline constexpr std::string_view kCableHeader =
    "frequency_mhz,z0_r_ohm,z0_x_ohm,matched_loss_db_per_100m,velocity_factor\n";

// One line per point, in the order of kCableHeader.
void appendCableRows(std::string& out, std::span<const CablePoint> points);

// The header and every row, to `sink` in pieces. False when the sink failed.
bool writeCableTable(std::span<const CablePoint> points, const TextSink& sink);

// The catalogue record of `cable` under `name`: "name;Zo;VF;k1;k2;k0", each number with four
// significant digits in plain decimals (no exponent, no idle zeros; a k under 5e-8 is 0). A fitted
// record has no voltage rating, so the record has six fields.
std::string cableRecordText(std::string_view name, const CableLine& cable);

// "loss within 2.1 %, VF within 0.3 %": the fit's worst relative errors, one decimal each.
std::string fitErrorsText(const FittedCable& fitted);

// What the fit says beside its record: fitErrorsText, and for a known load that its loss is only
// rough.
std::string fitSummaryText(const MeasuredCable& measured, const FittedCable& fitted);

// Said of a two-port file whose S12 and S22 were all 0 (`file` names it).
std::string symmetryAssumedText(std::string_view file);

// Said of a known load's result: the loss is only rough, the velocity factor good.
inline constexpr std::string_view kRoughLossText =
    "the loss is only rough: Z0 was assumed, and an error in it moves the loss by tens of per "
    "cent on a mismatched load; the velocity factor is good";

// Where a fitted record came from, for the comment lines above it in the catalogue.
struct CableSource {
    CableWay way = CableWay::TwoPort;
    // The files' names as the comment gives them: the open and the short, the two-port, or the
    // known load's file.
    std::vector<std::string> files;
    double loadOhms = 0.0;  // known load: its resistance
    // Known load: the catalogue cable whose Z0 was assumed, or (empty) a real Zo of assumedZo.
    std::string assumedCable;
    double assumedZo = 0.0;
    std::string date;  // "2025-03-14"
};

// The comment lines (without the leading ';') that name the files, the way, the length, the band,
// the date and the fit's errors.
std::vector<std::string> cableSourceComments(const CableSource& source,
                                             const MeasuredCable& measured,
                                             const FittedCable& fitted);

// Today's date on this computer's clock, "2025-03-14".
std::string todaysDate();

}  // namespace lumavex
