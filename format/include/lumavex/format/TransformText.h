#pragma once

#include <complex>
#include <span>
#include <string>
#include <string_view>

#include "lumavex/format/Report.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/line/Problem.h"
#include "lumavex/sweep/Tolerance.h"

// A measurement carried along the line, as text: comma-separated values in the manner of the
// sweep's table (lines ending in LF, numbers as the shortest text that reads back), or a
// one-port Touchstone file of the result that other programs open.

namespace lumavex {

inline constexpr std::string_view kTransformHeader =
    "frequency_mhz,measured_r_ohm,measured_x_ohm,result_r_ohm,result_x_ohm,swr_measured,"
    "swr_result,total_loss_db\n";

// A measurement whose every point has a number at the other end of the line; the first point
// without one (a part that is not a number, where no finite or infinite impedance comes out)
// refused by name, so that no wrong value is written for it: "<file>: the point at <f> MHz gives
// no number at the other end of the line".
Result<> checkTransformedPoints(std::span<const TransformedPoint> points, std::string_view file);

// One line per point: the SWR of the measured and the resulting impedance against
// `referenceOhms`, and the line's total loss. The SWR of an impedance of negative resistance, and
// the loss where the feed point's is negative (or is no number), are empty fields.
void appendTransformRows(std::string& out, std::span<const TransformedPoint> points,
                         double referenceOhms);

// With tolerances each line goes on with the result's least and most resistance and reactance
// over the box (transformSpreads): how well the other end is known.
inline constexpr std::string_view kSpreadColumns =
    ",result_r_min_ohm,result_r_max_ohm,result_x_min_ohm,result_x_max_ohm";

// The header and every row, to `sink` in pieces, with the spread columns when `spreads` (one per
// point) are given. False when the sink failed.
bool writeTransformTable(std::span<const TransformedPoint> points, double referenceOhms,
                         const TextSink& sink, std::span<const ResultSpread> spreads = {});

// The revision of the Touchstone format a file is written in: 1.1, the option line and the data
// alone, which every program reads; or 2.0, which adds [Version], [Number of Ports],
// [Number of Frequencies], [Network Data] and [End] around them.
enum class TouchstoneVersion { V1, V2 };

// A Touchstone one-port file's start: each line of `comment` as a "! " line, then the option
// line "# MHz S RI R <referenceOhms>"; in version 2.0 between [Version] 2.0 and the keywords of a
// one-port file of `points` frequencies, up to [Network Data].
std::string touchstoneHeader(double referenceOhms, std::string_view comment,
                             TouchstoneVersion version = TouchstoneVersion::V1,
                             std::size_t points = 0);

// One data line: the frequency in MHz and S11 = (Z - R) / (Z + R) as real and imaginary part.
// An infinite impedance is written as an open circuit, S11 = 1 (checkTransformedPoints keeps
// a point that is no number away).
void appendTouchstonePoint(std::string& out, double frequencyHz, std::complex<double> impedance,
                           double referenceOhms);

// The header and the result of every point, to `sink` in pieces (and [End] in version 2.0).
// False when the sink failed.
bool writeTouchstone(std::span<const TransformedPoint> points, double referenceOhms,
                     std::string_view comment, const TextSink& sink,
                     TouchstoneVersion version = TouchstoneVersion::V1);

}  // namespace lumavex
