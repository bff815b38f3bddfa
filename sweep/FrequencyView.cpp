#include "lumavex/sweep/FrequencyView.h"

#include <utility>

namespace lumavex {

FrequencyView makeFrequencyView(const CableLine& cable, std::span<const ImpedancePoint> points,
                                MeasuredAt at, double lengthM, double referenceOhms,
                                std::size_t columns) {
    return makeFrequencyView(transformMeasurement(cable, points, at, lengthM), referenceOhms,
                             columns);
}

FrequencyView makeFrequencyView(std::vector<TransformedPoint> points, double referenceOhms,
                                std::size_t columns) {
    FrequencyView view;
    view.points = std::move(points);
    const std::size_t n = view.points.size();
    view.feedPoints.reserve(n);
    view.megahertz.reserve(n);
    view.measuredSwr.reserve(n);
    view.resultSwr.reserve(n);
    // R and X of both impedances, and the loss, in the order of FrequencyCurve.
    std::array<std::vector<double>, 5> values;
    for (std::vector<double>& column : values) {
        column.reserve(n);
    }
    for (std::vector<ChartPoint>& path : view.paths) {
        path.reserve(n);
    }
    for (const TransformedPoint& point : view.points) {
        view.feedPoints.push_back({point.frequencyHz, point.feedPoint});
        view.megahertz.push_back(point.frequencyHz / 1e6);
        view.measuredSwr.push_back(standingWaveRatio(point.measured, referenceOhms));
        view.resultSwr.push_back(standingWaveRatio(point.result, referenceOhms));
        values[0].push_back(point.measured.real());
        values[1].push_back(point.measured.imag());
        values[2].push_back(point.result.real());
        values[3].push_back(point.result.imag());
        values[4].push_back(point.totalLossDb);
        view.paths[0].push_back(smithPoint(reflectionCoefficient(point.measured, referenceOhms)));
        view.paths[1].push_back(smithPoint(reflectionCoefficient(point.result, referenceOhms)));
    }
    const ColumnSplit split = splitColumns(view.megahertz, columns);
    for (std::size_t i = 0; i < 4; ++i) {
        view.curves[i] = decimateColumns(split, values[i], kDrawnImpedanceLimits);
    }
    const auto index = [](FrequencyCurve curve) { return static_cast<std::size_t>(curve); };
    view.curves[index(FrequencyCurve::MeasuredSwr)] =
        decimateColumns(split, view.measuredSwr, kDrawnSwrLimits);
    view.curves[index(FrequencyCurve::ResultSwr)] =
        decimateColumns(split, view.resultSwr, kDrawnSwrLimits);
    view.curves[index(FrequencyCurve::TotalLoss)] =
        decimateColumns(split, values[4], kDrawnLossLimits);
    return view;
}

}  // namespace lumavex
