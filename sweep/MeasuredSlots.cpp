#include "lumavex/sweep/MeasuredSlots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumavex/line/Smith.h"

namespace lumavex {

std::optional<std::complex<double>> interpolateImpedance(const OnePortMeasurement& measured,
                                                         double frequencyHz) {
    const std::span<const ImpedancePoint> points = measured.points;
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
    const double r = measured.referenceOhms;
    const std::complex<double> from = reflectionCoefficient(below.impedance, r);
    const std::complex<double> to = reflectionCoefficient(above->impedance, r);
    return impedanceOfReflection(from + t * (to - from), r);
}

std::optional<std::complex<double>> feedPointAt(const CableLine& cable,
                                                const OnePortMeasurement& measured, MeasuredAt at,
                                                double lengthM, double frequencyHz) {
    const std::optional<std::complex<double>> z = interpolateImpedance(measured, frequencyHz);
    if (!z || at == MeasuredAt::Antenna) {
        return z;
    }
    return transformPoint(cable, {frequencyHz, *z}, at, lengthM).feedPoint;
}

std::optional<std::complex<double>> feedPointThrough(const TwoPortLine& line,
                                                     const OnePortMeasurement& measured,
                                                     MeasuredAt at, double frequencyHz) {
    const std::optional<std::complex<double>> z = interpolateImpedance(measured, frequencyHz);
    if (!z || at == MeasuredAt::Antenna) {
        return z;
    }
    const ImpedancePoint point{frequencyHz, *z};
    const Result<std::vector<TransformedPoint>> carried =
        transformThroughLine(line, {&point, 1}, at);
    if (!carried) {
        return std::nullopt;
    }
    return carried->front().feedPoint;
}

MeasuredSlotLoad measuredSlotLoad(std::optional<std::complex<double>> feedPoint) {
    MeasuredSlotLoad out;
    if (!feedPoint) {
        return out;
    }
    const std::complex<double> z = *feedPoint;
    out.impedance = z;
    const double r = std::round(z.real());
    const double x = std::round(z.imag());
    // The comparisons are false for NaN, so an impedance that is not a number is no load either.
    const bool fits = r >= 0.0 && r <= kMaxFieldLoadOhms && std::abs(x) <= kMaxFieldLoadOhms;
    if (!fits) {
        out.outcome = MeasuredSlotLoad::Outcome::NotAFieldLoad;
        return out;
    }
    out.outcome = MeasuredSlotLoad::Outcome::Filled;
    out.resistance = static_cast<std::int32_t>(r);
    out.reactance = static_cast<std::int32_t>(x);
    const double movedR = std::abs(r - z.real());
    const double shiftR = movedR == 0.0    ? 0.0
                          : z.real() > 0.0 ? movedR / z.real()
                                           : std::numeric_limits<double>::infinity();
    const double size = std::abs(z);
    const double shiftX = size > 0.0 ? std::abs(x - z.imag()) / size : 0.0;
    out.roundingShift = std::max(shiftR, shiftX);
    return out;
}

}  // namespace lumavex
