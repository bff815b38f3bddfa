#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/sweep/Tolerance.h"

// What the measurement view draws of a measurement carried along the feed line: the numbers over
// the file's frequencies, the curves thinned for the screen and both impedances' paths on the
// Smith chart. The view turns them into series and text and computes nothing itself.

namespace lumavex {

// The curves over frequency, in the order of FrequencyView::curves.
enum class FrequencyCurve : std::size_t {
    MeasuredResistance,
    MeasuredReactance,
    ResultResistance,
    ResultReactance,
    MeasuredSwr,
    ResultSwr,
    TotalLoss,
    MeasuredMagnitude,  // |Z|, for a logarithmic axis
    ResultMagnitude,
    // The result's least and most R and X over the cable's tolerances (empty without them).
    ResultResistanceLeast,
    ResultResistanceMost,
    ResultReactanceLeast,
    ResultReactanceMost,
};
inline constexpr std::size_t kFrequencyCurves = 13;

// What the views draw of |Z| on a logarithmic axis: beyond it a value is drawn at the edge.
inline constexpr ValueLimits kDrawnMagnitudeLimits{0.01, 1e5};

// The measured impedance and the one at the other end of the line on the Smith chart.
enum class FrequencyPath : std::size_t { Measured, Result };

struct FrequencyView {
    std::vector<TransformedPoint> points;  // transformMeasurement's, one for each of the file's
    std::vector<double> megahertz;
    // Against the view's reference, of the measured impedance and of the result.
    std::vector<double> measuredSwr;
    std::vector<double> resultSwr;
    // With the cable's tolerances, how far each point's result moves over them (transformSpreads);
    // empty without.
    std::vector<ResultSpread> spread;
    // Each curve thinned to a few points a column, at most `columns` columns over the band; a
    // sample's row is the point's index.
    std::array<DecimatedSeries, kFrequencyCurves> curves;
    // Each point's place on the Smith chart against the reference, for both impedances.
    std::array<std::vector<ChartPoint>, 2> paths;

    std::size_t size() const { return points.size(); }
    // A curve's value at a point, before it is drawn at the edge of what the views can draw.
    double curveValue(FrequencyCurve which, std::size_t point) const;
    // A curve over the points of `rows` (a zoomed view's span) thinned to `columns` columns, as
    // `curves` holds it over the whole band; a sample's row is the point's index.
    DecimatedSeries thinnedCurve(FrequencyCurve which, RowSpan rows, std::size_t columns) const;
    const DecimatedSeries& curve(FrequencyCurve which) const {
        return curves[static_cast<std::size_t>(which)];
    }
    const std::vector<ChartPoint>& path(FrequencyPath which) const {
        return paths[static_cast<std::size_t>(which)];
    }
};

// The measurement `points` (ascending in frequency) measured `at` one end of `lengthM` metres of
// `cable`, against `referenceOhms` (above 0), for views of up to `columns` columns; with a
// `tolerance`, the result's spread over it too.
FrequencyView makeFrequencyView(const CableLine& cable, std::span<const ImpedancePoint> points,
                                MeasuredAt at, double lengthM, double referenceOhms,
                                std::size_t columns, const CableTolerance& tolerance = {});

// The same for points already carried along a line (through a measured two-port, say).
FrequencyView makeFrequencyView(std::vector<TransformedPoint> points, double referenceOhms,
                                std::size_t columns);

}  // namespace lumavex
