#include "lumavex/sweep/FrequencyView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumavex {

namespace {

bool spreadCurve(FrequencyCurve which) {
    return which >= FrequencyCurve::ResultResistanceLeast;
}

}  // namespace

FrequencyView makeFrequencyView(const CableLine& cable, std::span<const ImpedancePoint> points,
                                MeasuredAt at, double lengthM, double referenceOhms,
                                std::size_t columns, const CableTolerance& tolerance) {
    FrequencyView view =
        makeFrequencyView(transformMeasurement(cable, points, at, lengthM), referenceOhms, columns);
    if (tolerance.any()) {
        view.spread = transformSpreads(cable, points, at, lengthM, tolerance);
        for (std::size_t c = 0; c < kFrequencyCurves; ++c) {
            if (spreadCurve(static_cast<FrequencyCurve>(c))) {
                view.curves[c] = view.thinnedCurve(static_cast<FrequencyCurve>(c),
                                                   RowSpan{0, view.size()}, columns);
            }
        }
    }
    return view;
}

FrequencyView makeFrequencyView(std::vector<TransformedPoint> points, double referenceOhms,
                                std::size_t columns) {
    FrequencyView view;
    view.points = std::move(points);
    const std::size_t n = view.points.size();
    view.megahertz.reserve(n);
    view.measuredSwr.reserve(n);
    view.resultSwr.reserve(n);
    for (std::vector<ChartPoint>& path : view.paths) {
        path.reserve(n);
    }
    for (const TransformedPoint& point : view.points) {
        view.megahertz.push_back(point.frequencyHz / 1e6);
        view.measuredSwr.push_back(standingWaveRatio(point.measured, referenceOhms));
        view.resultSwr.push_back(standingWaveRatio(point.result, referenceOhms));
        view.paths[0].push_back(smithPoint(reflectionCoefficient(point.measured, referenceOhms)));
        view.paths[1].push_back(smithPoint(reflectionCoefficient(point.result, referenceOhms)));
    }
    // Every curve over the whole band.
    for (std::size_t c = 0; c < kFrequencyCurves; ++c) {
        view.curves[c] = view.thinnedCurve(static_cast<FrequencyCurve>(c), RowSpan{0, n}, columns);
    }
    return view;
}

namespace {

ValueLimits drawnLimitsOf(FrequencyCurve which) {
    switch (which) {
        case FrequencyCurve::MeasuredSwr:
        case FrequencyCurve::ResultSwr:
            return kDrawnSwrLimits;
        case FrequencyCurve::TotalLoss:
            return kDrawnLossLimits;
        case FrequencyCurve::MeasuredMagnitude:
        case FrequencyCurve::ResultMagnitude:
            return kDrawnMagnitudeLimits;
        default:
            return kDrawnImpedanceLimits;
    }
}

}  // namespace

double FrequencyView::curveValue(FrequencyCurve which, std::size_t point) const {
    const TransformedPoint& at = points[point];
    switch (which) {
        case FrequencyCurve::MeasuredResistance:
            return at.measured.real();
        case FrequencyCurve::MeasuredReactance:
            return at.measured.imag();
        case FrequencyCurve::ResultResistance:
            return at.result.real();
        case FrequencyCurve::ResultReactance:
            return at.result.imag();
        case FrequencyCurve::MeasuredSwr:
            return measuredSwr[point];
        case FrequencyCurve::ResultSwr:
            return resultSwr[point];
        case FrequencyCurve::TotalLoss:
            return at.totalLossDb;
        case FrequencyCurve::MeasuredMagnitude:
            return std::abs(at.measured);
        case FrequencyCurve::ResultMagnitude:
            return std::abs(at.result);
        case FrequencyCurve::ResultResistanceLeast:
            return spread[point].rMinOhm;
        case FrequencyCurve::ResultResistanceMost:
            return spread[point].rMaxOhm;
        case FrequencyCurve::ResultReactanceLeast:
            return spread[point].xMinOhm;
        case FrequencyCurve::ResultReactanceMost:
            return spread[point].xMaxOhm;
    }
    return 0.0;
}

DecimatedSeries FrequencyView::thinnedCurve(FrequencyCurve which, RowSpan rows,
                                            std::size_t columns) const {
    if (spreadCurve(which) && spread.size() != size()) {
        return {};
    }
    const std::size_t end = std::min(rows.end, size());
    const std::size_t begin = std::min(rows.begin, end);
    const std::span<const double> xs(megahertz.data() + begin, end - begin);
    const ColumnSplit split = splitColumns(xs, columns);
    const auto value = [this, which, begin](std::size_t row) {
        return curveValue(which, begin + row);
    };
    DecimatedSeries series = decimateColumnsBy(split, value, value, drawnLimitsOf(which));
    for (ChartSample& sample : series.samples) {
        sample.row += begin;
    }
    return series;
}

}  // namespace lumavex
