#include "lumavex/line/Smith.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumavex {

std::complex<double> reflectionCoefficient(std::complex<double> z, std::complex<double> reference) {
    if (std::isinf(z.real()) || std::isinf(z.imag())) {
        return 1.0;
    }
    return (z - reference) / (z + reference);
}

std::complex<double> reflectionCoefficient(std::complex<double> z, double referenceOhms) {
    return reflectionCoefficient(z, std::complex<double>(referenceOhms, 0.0));
}

std::complex<double> impedanceOfReflection(std::complex<double> gamma, double referenceOhms) {
    return referenceOhms * (1.0 + gamma) / (1.0 - gamma);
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

ChartPoint lineChartPoint(const LineAtFrequency& line, std::complex<double> load,
                          double referenceOhms, double lengthM) {
    return smithPoint(reflectionCoefficient(inputImpedance(line, load, lengthM), referenceOhms));
}

namespace {

// Halvings of one piece of a path at most: 2^-30 of a piece is far below a pixel.
constexpr int kMaxHalvings = 30;

double chordSquared(ChartPoint a, ChartPoint b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool isFinitePoint(ChartPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// |Γ| against the line's own Z0 at a length: the radius of the circle (or the spiral's turn)
// the path runs on in the chart of Z0.
double magnitudeAgainstZ0(const LineAtFrequency& line, std::complex<double> load, double lengthM) {
    return std::abs(reflectionCoefficient(inputImpedance(line, load, lengthM), line.z0));
}

struct PathRefiner {
    const LineAtFrequency& line;
    std::complex<double> load;
    double referenceOhms;
    double maxChordSquared;
    std::size_t budget;
    std::vector<PathSample>& out;

    PathSample sampleAt(double lengthM) const {
        return {lengthM, lineChartPoint(line, load, referenceOhms, lengthM)};
    }

    // Adds the points strictly between `a` and `b` until no chord is longer than maxChord.
    void refine(const PathSample& a, const PathSample& b, int halvings) {
        if (budget == 0 || halvings >= kMaxHalvings ||
            chordSquared(a.point, b.point) <= maxChordSquared) {
            return;
        }
        const PathSample middle = sampleAt((a.lengthM + b.lengthM) / 2.0);
        if (!isFinitePoint(middle.point)) {
            return;
        }
        refine(a, middle, halvings + 1);
        if (budget == 0) {
            return;
        }
        out.push_back(middle);
        --budget;
        refine(middle, b, halvings + 1);
    }
};

}  // namespace

void appendPathBetween(const LineAtFrequency& line, std::complex<double> load, double referenceOhms,
                       PathSample from, PathSample to, double maxChord, std::size_t maxPoints,
                       std::vector<PathSample>& out) {
    LinePath(line, load, referenceOhms).appendBetween(from, to, maxChord, maxPoints, out);
}

LinePath::LinePath(const LineAtFrequency& line, std::complex<double> load, double referenceOhms)
    : line_(line), load_(load), referenceOhms_(referenceOhms) {
    // The quarter turns of Γ against Z0 per metre, counted on the chart of the reference: the
    // map from one chart to the other stretches an arc by at most `stretch_`.
    const double a = std::abs(reflectionCoefficient(line.z0, referenceOhms));
    stretch_ = (1.0 + a) / std::max(1e-12, 1.0 - a);
    quarterTurnsPerMetre_ = 2.0 * std::abs(line.gamma.imag()) * stretch_ / (std::numbers::pi / 2.0);
}

void LinePath::appendBetween(PathSample from, PathSample to, double maxChord, std::size_t maxPoints,
                             std::vector<PathSample>& out) const {
    if (maxPoints == 0 || !(maxChord > 0.0) || !isFinitePoint(from.point) ||
        !isFinitePoint(to.point)) {
        return;
    }
    const double quarterTurns = quarterTurnsPerMetre_ * std::abs(to.lengthM - from.lengthM);
    const bool shortChord = chordSquared(from.point, to.point) <= maxChord * maxChord;
    if (!std::isfinite(quarterTurns) || (quarterTurns <= 1.0 && shortChord)) {
        return;
    }
    const LineAtFrequency& line = line_;
    const std::complex<double> load = load_;
    const double referenceOhms = referenceOhms_;
    const double stretch = stretch_;
    std::size_t pieces = 1;
    if (quarterTurns > 1.0) {
        // A path whose whole turn fits in a chord needs no cut: a load near Z0.
        const double radius = std::max(magnitudeAgainstZ0(line, load, from.lengthM),
                                       magnitudeAgainstZ0(line, load, to.lengthM));
        if (2.0 * radius * stretch > maxChord) {
            pieces = static_cast<std::size_t>(
                std::min(std::ceil(quarterTurns), static_cast<double>(maxPoints) + 1.0));
        } else if (shortChord) {
            return;
        }
    }
    PathRefiner refiner{line, load, referenceOhms, maxChord * maxChord, maxPoints, out};
    PathSample previous = from;
    for (std::size_t k = 1; k <= pieces; ++k) {
        const PathSample next =
            k == pieces ? to
                        : refiner.sampleAt(from.lengthM + (to.lengthM - from.lengthM) *
                                                              static_cast<double>(k) /
                                                              static_cast<double>(pieces));
        if (!isFinitePoint(next.point)) {
            continue;
        }
        refiner.refine(previous, next, 0);
        if (k < pieces && refiner.budget > 0) {
            out.push_back(next);
            --refiner.budget;
        }
        previous = next;
    }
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
    return standingWaveRatio(throughBalun(z, balunRatio), referenceOhms);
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
