#include "lumavex/cable/TwoPortLine.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace lumavex {

namespace {

using Complex = std::complex<double>;

bool finite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Two frequencies that differ only by the rounding of a unit conversion (MHz or GHz to Hz).
bool sameFrequency(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::abs(b);
}

AbcdMatrix product(const AbcdMatrix& x, const AbcdMatrix& y) {
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
            x.c * y.b + x.d * y.d};
}

AbcdMatrix uniformLine(Complex z0, Complex theta) {
    const Complex ch = std::cosh(theta);
    const Complex sh = std::sinh(theta);
    return {ch, z0 * sh, sh / z0, ch};
}

AbcdMatrix blend(const AbcdMatrix& x, const AbcdMatrix& y, double u) {
    return {(1.0 - u) * x.a + u * y.a, (1.0 - u) * x.b + u * y.b, (1.0 - u) * x.c + u * y.c,
            (1.0 - u) * x.d + u * y.d};
}

// A chain matrix as a uniform line of impedance z0 over theta = gamma l, followed by what the
// two-port adds to such a line (`rest`, the unit matrix for a uniform line).
struct LineForm {
    Complex z0;
    Complex wave;  // e^(-theta)
    AbcdMatrix rest;
};

LineForm lineForm(const AbcdMatrix& m) {
    const Complex z0 = std::sqrt(m.b / m.c);
    const Complex wave = 0.5 * (m.a + m.d) - 0.5 * (m.b / z0 + m.c * z0);
    const Complex theta = -std::log(wave);
    const Complex ch = std::cosh(theta);
    const Complex sh = std::sinh(theta);
    const AbcdMatrix inverse{ch, -z0 * sh, -sh / z0, ch};  // the uniform line's, det 1
    return {z0, wave, product(inverse, m)};
}

bool finite(const LineForm& f) {
    return finite(f.z0) && finite(f.wave) && f.z0 != Complex{} && f.wave != Complex{} &&
           finite(f.rest.a) && finite(f.rest.b) && finite(f.rest.c) && finite(f.rest.d);
}

// The chain matrix the fraction u of the way from `low` to `high`: Z0 and gamma l linear in
// frequency, gamma l's phase advancing the shorter way between the two, and the rest element by
// element. A two-port that is no line at all (a bare connection, B = C = 0) is interpolated
// element by element.
AbcdMatrix interpolated(const AbcdMatrix& low, const AbcdMatrix& high, double u) {
    const LineForm a = lineForm(low);
    const LineForm b = lineForm(high);
    if (!finite(a) || !finite(b)) {
        return blend(low, high, u);
    }
    const Complex thetaLow = -std::log(a.wave);
    const Complex thetaHigh = thetaLow - std::log(b.wave / a.wave);
    return product(uniformLine((1.0 - u) * a.z0 + u * b.z0, thetaLow + u * (thetaHigh - thetaLow)),
                   blend(a.rest, b.rest, u));
}

}  // namespace

Result<TwoPortLine> twoPortLine(std::span<const TwoPortPoint> points, double referenceOhms) {
    if (!(referenceOhms > 0.0) || !std::isfinite(referenceOhms)) {
        return failure(ProblemKind::BadValue,
                       "the two-port's reference resistance must be above 0 ohm");
    }
    std::vector<double> frequencies;
    frequencies.reserve(points.size());
    for (const TwoPortPoint& p : points) {
        frequencies.push_back(p.frequencyHz);
    }
    if (std::optional<Problem> problem = risingFrequenciesProblem(frequencies, "the two-port")) {
        return *problem;
    }
    TwoPortLine line{{points.begin(), points.end()}, referenceOhms, false};
    line.symmetryAssumed = std::all_of(points.begin(), points.end(), [](const TwoPortPoint& p) {
        return p.s12 == Complex{} && p.s22 == Complex{};
    });
    for (TwoPortPoint& p : line.points) {
        if (line.symmetryAssumed) {
            p.s12 = p.s21;
            p.s22 = p.s11;
        }
        const std::string at = " at " + refusalFrequency(p.frequencyHz);
        if (!finite(p.s11) || !finite(p.s21) || !finite(p.s12) || !finite(p.s22)) {
            return failure(ProblemKind::BadValue,
                           "the two-port's parameters are not finite numbers" + at);
        }
        const double largest =
            std::max({std::abs(p.s11), std::abs(p.s21), std::abs(p.s12), std::abs(p.s22)});
        if (largest > 1.0 + kPassiveTolerance) {
            return failure(ProblemKind::NotPassive, "the two-port gives out more than it receives" +
                                                        at + " (|S| = " + refusalNumber(largest) +
                                                        ")");
        }
        if (std::abs(p.s21) < kMinimumCarrier) {
            return failure(ProblemKind::NoTransmission,
                           "the two-port passes almost nothing" + at +
                               " (|S21| = " + refusalNumber(std::abs(p.s21)) + ", under " +
                               refusalNumber(kMinimumCarrier) + ")");
        }
    }
    return line;
}

Result<TwoPortPoint> twoPortLineAt(const TwoPortLine& line, double frequencyHz) {
    const std::vector<TwoPortPoint>& points = line.points;
    const auto above =
        std::upper_bound(points.begin(), points.end(), frequencyHz,
                         [](double f, const TwoPortPoint& p) { return f < p.frequencyHz; });
    // A point of the file itself, or one that differs only by rounding, is taken as it is.
    if (above != points.begin() && sameFrequency(frequencyHz, (above - 1)->frequencyHz)) {
        return *(above - 1);
    }
    if (above != points.end() && sameFrequency(frequencyHz, above->frequencyHz)) {
        return *above;
    }
    if (above == points.begin() || above == points.end() || !std::isfinite(frequencyHz)) {
        return failure(ProblemKind::OutsideBand,
                       refusalFrequency(frequencyHz) + " lies outside the line's points (" +
                           refusalFrequency(points.front().frequencyHz) + " to " +
                           refusalFrequency(points.back().frequencyHz) + ")");
    }
    const TwoPortPoint& low = *(above - 1);
    const TwoPortPoint& high = *above;
    const double u = (frequencyHz - low.frequencyHz) / (high.frequencyHz - low.frequencyHz);
    const double r = line.referenceOhms;
    return scatteringFromAbcd(
        interpolated(abcdFromScattering(low, r), abcdFromScattering(high, r), u), r, frequencyHz);
}

Result<std::vector<TransformedPoint>> transformThroughLine(const TwoPortLine& line,
                                                           std::span<const ImpedancePoint> points,
                                                           MeasuredAt at) {
    std::vector<TransformedPoint> out;
    out.reserve(points.size());
    for (const ImpedancePoint& point : points) {
        const Result<TwoPortPoint> s = twoPortLineAt(line, point.frequencyHz);
        if (!s.ok()) {
            Problem outside = s.problem();
            outside.message = "the measurement's " + outside.message;
            return outside;
        }
        const AbcdMatrix m = abcdFromScattering(*s, line.referenceOhms);
        TransformedPoint t;
        t.frequencyHz = point.frequencyHz;
        t.measured = point.impedance;
        if (at == MeasuredAt::Antenna) {
            t.result = inputThroughAbcd(m, point.impedance);
            t.feedPoint = point.impedance;
        } else {
            t.result = loadThroughAbcd(m, point.impedance);
            t.feedPoint = t.result;
        }
        t.totalLossDb = totalLossThroughAbcd(m, t.feedPoint);
        out.push_back(t);
    }
    return out;
}

}  // namespace lumavex
