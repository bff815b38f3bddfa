#include "lumavex/line/Smith.h"

#include <cmath>

namespace lumavex {

std::complex<double> reflectionCoefficient(std::complex<double> z, double referenceOhms) {
    if (std::isinf(z.real()) || std::isinf(z.imag())) {
        return 1.0;
    }
    return (z - referenceOhms) / (z + referenceOhms);
}

ChartPoint smithPoint(std::complex<double> gamma) {
    return {gamma.real(), gamma.imag()};
}

ChartCircle resistanceCircle(double r) {
    return {{r / (1.0 + r), 0.0}, 1.0 / (1.0 + r)};
}

ChartCircle reactanceCircle(double x) {
    return {{1.0, 1.0 / x}, 1.0 / std::abs(x)};
}

std::vector<ChartPoint> smithPath(std::span<const LinePoint> points, double referenceOhms) {
    std::vector<ChartPoint> path;
    path.reserve(points.size());
    for (const LinePoint& point : points) {
        path.push_back(smithPoint(reflectionCoefficient({point.zinR, point.zinX}, referenceOhms)));
    }
    return path;
}

std::vector<double> standingWaveRatios(std::span<const LinePoint> points, double referenceOhms,
                                       double balunRatio) {
    std::vector<double> swr;
    swr.reserve(points.size());
    for (const LinePoint& point : points) {
        swr.push_back(
            standingWaveRatioThrough({point.zinR, point.zinX}, referenceOhms, balunRatio));
    }
    return swr;
}

double standingWaveRatioThrough(std::complex<double> z, double referenceOhms, double balunRatio) {
    double r = z.real();
    double x = z.imag();
    if (balunRatio != 1.0) {
        r /= balunRatio;
        x /= balunRatio;
    }
    return standingWaveRatio({r, x}, referenceOhms);
}

ChartCircle swrCircle(double swr, double swrReferenceOhms, double chartReferenceOhms) {
    const double low = reflectionCoefficient(swrReferenceOhms / swr, chartReferenceOhms).real();
    const double high = reflectionCoefficient(swrReferenceOhms * swr, chartReferenceOhms).real();
    return {{(low + high) / 2.0, 0.0}, (high - low) / 2.0};
}

ChartRegion boxRegion(double rMin, double rMax, double xMax, double referenceOhms) {
    const double x = xMax / referenceOhms;
    return {resistanceCircle(rMin / referenceOhms),
            {resistanceCircle(rMax / referenceOhms), reactanceCircle(x), reactanceCircle(-x)}};
}

}  // namespace lumavex
