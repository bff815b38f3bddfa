#include "lumavex/sweep/MeasuredSlots.h"

#include <algorithm>
#include <cmath>

namespace lumavex {

std::optional<std::complex<double>> interpolateImpedance(std::span<const ImpedancePoint> points,
                                                         double frequencyHz) {
    if (points.empty() || std::isnan(frequencyHz)) {
        return std::nullopt;
    }
    const auto above = std::lower_bound(
        points.begin(), points.end(), frequencyHz,
        [](const ImpedancePoint& point, double f) { return point.frequencyHz < f; });
    if (above == points.end()) {
        return std::nullopt;
    }
    if (above->frequencyHz == frequencyHz) {
        return above->impedance;
    }
    if (above == points.begin()) {
        return std::nullopt;
    }
    const ImpedancePoint& below = *(above - 1);
    const double t = (frequencyHz - below.frequencyHz) / (above->frequencyHz - below.frequencyHz);
    return below.impedance + t * (above->impedance - below.impedance);
}

MeasuredSlotLoad measuredSlotLoad(std::span<const ImpedancePoint> points, double frequencyHz) {
    MeasuredSlotLoad out;
    const std::optional<std::complex<double>> z = interpolateImpedance(points, frequencyHz);
    if (!z) {
        return out;
    }
    out.impedance = *z;
    const double r = std::round(z->real());
    const double x = std::round(z->imag());
    // The comparisons are false for NaN, so an impedance that is not a number is no load either.
    const bool fits = r >= 0.0 && r <= kMaxFieldLoadOhms && std::abs(x) <= kMaxFieldLoadOhms;
    if (!fits) {
        out.outcome = MeasuredSlotLoad::Outcome::NotAFieldLoad;
        return out;
    }
    out.outcome = MeasuredSlotLoad::Outcome::Filled;
    out.resistance = static_cast<std::int32_t>(r);
    out.reactance = static_cast<std::int32_t>(x);
    return out;
}

}  // namespace lumavex
