#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "lumavex/cable/CableMeasurement.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/sweep/Thinning.h"

// What the window draws of a measured feed line: its Z0, matched loss and velocity factor over
// the measurement's frequencies beside the fitted record's line model at the same frequencies,
// each curve thinned for the screen. The view turns them into series and text and computes
// nothing itself.

namespace lumavex {

// The curves over frequency, in the order of CableView::curves: each quantity measured, then by
// the fitted record.
enum class CableCurve : std::size_t {
    MeasuredZ0Resistance,
    MeasuredZ0Reactance,
    ModelZ0Resistance,
    ModelZ0Reactance,
    MeasuredLoss,
    ModelLoss,
    MeasuredVelocityFactor,
    ModelVelocityFactor,
};
inline constexpr std::size_t kCableCurves = 8;

// A velocity factor drawn beyond these is drawn at the edge: a noisy point near DC may read far
// off, and no line is faster than light by more than its noise.
inline constexpr ValueLimits kDrawnVelocityLimits{0.0, 1.5};

struct CableView {
    std::vector<CablePoint> measured;
    std::vector<CablePoint> model;  // the record's line model at each measured frequency
    std::vector<double> megahertz;
    std::array<DecimatedSeries, kCableCurves> curves;

    std::size_t size() const { return measured.size(); }
    const DecimatedSeries& curve(CableCurve which) const {
        return curves[static_cast<std::size_t>(which)];
    }
};

// The measured line's points beside `record`'s model, for views of up to `columns` columns.
CableView makeCableView(const MeasuredCable& measured, const CableLine& record,
                        std::size_t columns);

}  // namespace lumavex
