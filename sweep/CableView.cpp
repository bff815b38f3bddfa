#include "lumavex/sweep/CableView.h"

namespace lumavex {

CableView makeCableView(const MeasuredCable& measured, const CableLine& record,
                        std::size_t columns) {
    CableView view;
    view.measured = measured.points;
    const std::size_t n = view.measured.size();
    view.model.reserve(n);
    view.megahertz.reserve(n);
    // Each quantity in the order of CableCurve.
    std::array<std::vector<double>, kCableCurves> values;
    for (std::vector<double>& column : values) {
        column.reserve(n);
    }
    for (const CablePoint& point : view.measured) {
        const double f = point.frequencyHz;
        const CablePoint& model =
            view.model.emplace_back(cablePoint(lineAtFrequency(record, f), f, record.speedOfLight));
        view.megahertz.push_back(f / 1e6);
        const double row[kCableCurves] = {
            point.z0.real(),      point.z0.imag(),          model.z0.real(),
            model.z0.imag(),      point.matchedLossPer100m, model.matchedLossPer100m,
            point.velocityFactor, model.velocityFactor,
        };
        for (std::size_t i = 0; i < kCableCurves; ++i) {
            values[i].push_back(row[i]);
        }
    }
    const ColumnSplit split = splitColumns(view.megahertz, columns);
    for (std::size_t i = 0; i < kCableCurves; ++i) {
        const ValueLimits limits = i < 4   ? kDrawnImpedanceLimits
                                   : i < 6 ? kDrawnLossLimits
                                           : kDrawnVelocityLimits;
        view.curves[i] = decimateColumns(split, values[i], limits);
    }
    return view;
}

}  // namespace lumavex
