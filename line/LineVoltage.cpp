#include "lumavex/line/LineVoltage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace lumavex {

namespace {

using Complex = std::complex<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The reflected wave at `distanceFromInputM` over the forward one: G e^(-2 gamma z), z from the
// load.
Complex reflectedOverForward(const LineWave& w, double distanceFromInputM) {
    const double z = w.lengthM - distanceFromInputM;
    return w.reflection * std::exp(-2.0 * w.line.gamma * z);
}

// |V(z)|^2 / a^2 (or |I(z) Z0|^2 / a^2 with phi + pi) as a function of z from the load:
//   g(z) = E(z) + k cos(2 beta z - phi),   E(z) = e^(-2 alpha (l - z)) + rho^2 e^(-2 alpha (l +
//   z)), k = 2 rho e^(-2 alpha l),
// with its first and second derivatives, from one exponential and one sine and cosine.
struct Oscillation {
    double alpha;
    double beta;
    double rho;
    double phi;
    double length;
    double k;              // 2 rho e^(-2 alpha l)
    double reflectedTerm;  // rho^2 e^(-4 alpha l): the second part of E is reflectedTerm / first

    Oscillation(double a, double b, double r, double p, double l)
        : alpha(a),
          beta(b),
          rho(r),
          phi(p),
          length(l),
          k(2.0 * r * std::exp(-2.0 * a * l)),
          reflectedTerm(r * r * std::exp(-4.0 * a * l)) {}

    struct Local {
        double value;
        double slope;
        double curvature;
    };

    // The two parts of E at z; straight from their exponentials where the first underflows.
    void envelopeParts(double z, double& forward, double& reflected) const {
        forward = std::exp(-2.0 * alpha * (length - z));
        reflected = forward > 1e-150 ? reflectedTerm / forward
                                     : rho * rho * std::exp(-2.0 * alpha * (length + z));
    }
    double envelope(double z) const {
        double forward = 0.0;
        double reflected = 0.0;
        envelopeParts(z, forward, reflected);
        return forward + reflected;
    }
    double value(double z) const { return envelope(z) + k * std::cos(2.0 * beta * z - phi); }
    Local at(double z) const {
        double forward = 0.0;
        double reflected = 0.0;
        envelopeParts(z, forward, reflected);
        const double phase = 2.0 * beta * z - phi;
        const double c = std::cos(phase);
        const double s = std::sin(phase);
        return {forward + reflected + k * c,
                2.0 * alpha * (forward - reflected) - 2.0 * beta * k * s,
                4.0 * alpha * alpha * (forward + reflected) - 4.0 * beta * beta * k * c};
    }
};

struct Best {
    double value;
    double z;
};

// Keeps `z` when it is higher, or as high and nearer the input (larger z).
void consider(Best& best, double value, double z) {
    if (value > best.value || (value == best.value && z > best.z)) {
        best = {value, z};
    }
}

// Newton's steps from the crest towards the half period's one maximum: where it lies, or nothing
// when the steps leave the half period or g is not concave where they go.
std::optional<double> newtonMaximum(const Oscillation& o, double crest, double low, double high) {
    double z = crest;
    for (int iteration = 0; iteration < 40; ++iteration) {
        const Oscillation::Local g = o.at(z);
        if (!(g.curvature < 0.0)) {
            break;
        }
        const double step = -g.slope / g.curvature;
        z += step;
        if (!(z > low && z < high)) {
            break;
        }
        // Converged: the step is below 1e-13 of the half period, or of what z's digits can show.
        if (std::abs(step) <= 1e-13 * (high - low) + 4.0 * kEpsilon * std::abs(z)) {
            return z;
        }
    }
    return std::nullopt;
}

// A scan of [from, to], then golden section around its highest point; both go to `best`.
void scannedMaximum(const Oscillation& o, double from, double to, Best& best) {
    constexpr int kSamples = 64;
    const double spacing = (to - from) / kSamples;
    double top = from;
    double topValue = o.value(from);
    for (int s = 1; s <= kSamples; ++s) {
        const double at = from + s * spacing;
        const double v = o.value(at);
        if (v > topValue) {
            top = at;
            topValue = v;
        }
    }
    double a = std::max(from, top - spacing);
    double b = std::min(to, top + spacing);
    constexpr double kGolden = 0.6180339887498949;
    double c = b - kGolden * (b - a);
    double d = a + kGolden * (b - a);
    double fc = o.value(c);
    double fd = o.value(d);
    // 80 steps of 0.618 take the bracket far below 1e-13 of the half period, also where the
    // positions' digits cannot get there.
    for (int step = 0; step < 80 && b - a > 1e-13 * (to - from); ++step) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kGolden * (b - a);
            fc = o.value(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kGolden * (b - a);
            fd = o.value(d);
        }
    }
    consider(best, topValue, top);
    consider(best, o.value(0.5 * (a + b)), 0.5 * (a + b));
}

// The one local maximum of g on the half period [low, high] around a crest, if it has one and
// it lies on the line: Newton's method from the crest, or where g is not concave enough for
// that, a scan and golden section.
void halfPeriodMaximum(const Oscillation& o, double crest, double low, double high, Best& best) {
    // E is convex, so on the half period it is at most its larger end, and g at most that plus
    // k: a half period that cannot beat the best so far is passed over.
    const double lowEnvelope = o.envelope(std::max(low, 0.0));
    const double highEnvelope = o.envelope(std::min(high, o.length));
    if (std::max(lowEnvelope, highEnvelope) + o.k <= best.value) {
        return;
    }
    if (const std::optional<double> z = newtonMaximum(o, crest, low, high)) {
        if (*z >= 0.0 && *z <= o.length) {
            consider(best, o.value(*z), *z);
        }
        return;  // the half period's one maximum, on the line or beyond its end
    }
    // g'' >= 4 alpha^2 min E - 4 beta^2 k: where that is 0 or more g is convex on the half period
    // and has no maximum inside it. E is least where e^(4 alpha z) = rho^2.
    const double envelopeLowest = std::clamp(std::log(o.rho) / (2.0 * o.alpha), low, high);
    if (4.0 * o.alpha * o.alpha * o.envelope(envelopeLowest) >= 4.0 * o.beta * o.beta * o.k) {
        return;
    }
    // A scan of the part on the line, then golden section around its highest point.
    const double from = std::max(low, 0.0);
    const double to = std::min(high, o.length);
    if (!(to > from)) {
        return;
    }
    scannedMaximum(o, from, to, best);
}

// The highest g on [0, l] and where it lies (see the header).
Best highest(const Oscillation& o) {
    const double l = o.length;
    Best best{o.value(0.0), 0.0};
    consider(best, o.value(l), l);
    if (!(o.beta > 0.0) || !(l > 0.0) || o.rho == 0.0) {
        return best;  // no oscillation: the envelope is convex and highest at an end
    }
    const double period = kPi / o.beta;  // lambda / 2 in z
    // The crests, where cos(2 beta z - phi) = 1: z_k = (phi + 2 pi k) / (2 beta).
    const auto crest = [&](double k) { return (o.phi + 2.0 * kPi * k) / (2.0 * o.beta); };
    if (o.alpha == 0.0) {
        // Lossless: every crest is (1 + rho)^2; take the one nearest the input.
        const double k = std::floor((2.0 * o.beta * l - o.phi) / (2.0 * kPi));
        const double z = crest(k);
        if (z >= 0.0 && z <= l) {
            consider(best, (1.0 + o.rho) * (1.0 + o.rho), z);
        }
        return best;
    }
    // Within half a wavelength of the input, then of the load, each crest's half period from the
    // input's side.
    const double windows[2][2] = {{std::max(0.0, l - period), l}, {0.0, std::min(period, l)}};
    for (const auto& window : windows) {
        if (std::max(o.envelope(window[0]), o.envelope(window[1])) + o.k <= best.value) {
            continue;  // the window cannot reach the best so far
        }
        const double first = std::floor((2.0 * o.beta * window[0] - o.phi) / (2.0 * kPi) - 0.25);
        const double last = std::ceil((2.0 * o.beta * window[1] - o.phi) / (2.0 * kPi) + 0.25);
        for (double k = last; k >= first; k -= 1.0) {
            const double z = crest(k);
            const double low = z - 0.25 * period;
            const double high = z + 0.25 * period;
            if (high < window[0] || low > window[1]) {
                continue;
            }
            halfPeriodMaximum(o, z, low, high, best);
        }
    }
    return best;
}

// |z| by its parts; std::abs goes through hypot, which the sweep's millions of points need not.
double magnitude(Complex z) {
    return std::sqrt(z.real() * z.real() + z.imag() * z.imag());
}

Oscillation oscillationOf(const LineWave& w, double phaseShift) {
    return {w.line.gamma.real(), w.line.gamma.imag(), magnitude(w.reflection),
            std::arg(w.reflection) + phaseShift, w.lengthM};
}

LinePeak peakOf(const LineWave& w, const Oscillation& o, double scale) {
    const Best b = highest(o);
    if (!(scale < kInfinity)) {
        return {kInfinity, w.lengthM - b.z};  // the line takes no power: no finite voltage
    }
    return {scale * std::sqrt(b.value), w.lengthM - b.z};
}

}  // namespace

LineWave lineWave(const LineAtFrequency& line, std::complex<double> load, double lengthM,
                  double powerWatts) {
    LineWave w{line, lengthM, (load - line.z0) / (load + line.z0), 0.0};
    if (load.real() == 0.0 && line.gamma.real() == 0.0) {
        w.amplitude = kInfinity;  // no power can go anywhere
        return w;
    }
    // The power into the input for a forward wave of 1 V there.
    const Complex back = reflectedOverForward(w, 0.0);
    const double unitPower = 0.5 * ((1.0 + back) * std::conj((1.0 - back) / line.z0)).real();
    w.amplitude = unitPower > 0.0 ? std::sqrt(powerWatts / unitPower) : kInfinity;
    return w;
}

std::complex<double> voltageAt(const LineWave& wave, double distanceFromInputM) {
    const Complex forward = std::exp(-wave.line.gamma * distanceFromInputM);
    return wave.amplitude * forward * (1.0 + reflectedOverForward(wave, distanceFromInputM));
}

std::complex<double> currentAt(const LineWave& wave, double distanceFromInputM) {
    const Complex forward = std::exp(-wave.line.gamma * distanceFromInputM);
    return wave.amplitude * forward * (1.0 - reflectedOverForward(wave, distanceFromInputM)) /
           wave.line.z0;
}

std::complex<double> impedanceAt(const LineWave& wave, double distanceFromInputM) {
    const Complex back = reflectedOverForward(wave, distanceFromInputM);
    return wave.line.z0 * (1.0 + back) / (1.0 - back);
}

LinePeak highestVoltage(const LineWave& wave) {
    return peakOf(wave, oscillationOf(wave, 0.0), wave.amplitude);
}

LinePeak highestCurrent(const LineWave& wave) {
    return peakOf(wave, oscillationOf(wave, kPi), wave.amplitude / magnitude(wave.line.z0));
}

LineStress lineStress(const LineAtFrequency& line, std::complex<double> load, double lengthM,
                      double powerWatts) {
    const LineWave w = lineWave(line, load, lengthM, powerWatts);
    LineStress s;
    s.voltage = highestVoltage(w);
    s.current = highestCurrent(w);
    // At the input the forward wave is a and the reflected one a G e^(-2 gamma l); at the load
    // they are a e^(-gamma l) and a e^(-gamma l) G.
    const Complex back = reflectedOverForward(w, 0.0);
    s.inputVolts = w.amplitude * magnitude(1.0 + back);
    s.inputAmps = w.amplitude * magnitude(1.0 - back) / magnitude(line.z0);
    const Complex forwardAtLoad = w.amplitude * std::exp(-line.gamma * lengthM);
    const Complex loadV = forwardAtLoad * (1.0 + w.reflection);
    const Complex loadI = forwardAtLoad * (1.0 - w.reflection) / line.z0;
    s.loadVolts = magnitude(loadV);
    s.loadAmps = magnitude(loadI);
    s.loadWatts = 0.5 * (loadV * std::conj(loadI)).real();
    return s;
}

std::vector<LineSample> sampleLine(const LineWave& wave, std::size_t count) {
    count = std::max<std::size_t>(count, 2);
    std::vector<LineSample> samples;
    samples.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        // The last position is the length itself, not a sum of steps short of it.
        const double d =
            k + 1 == count ? wave.lengthM
                           : wave.lengthM * static_cast<double>(k) / static_cast<double>(count - 1);
        const std::complex<double> v = voltageAt(wave, d);
        const std::complex<double> i = currentAt(wave, d);
        samples.push_back({d, std::abs(v), std::abs(i), v / i});
    }
    return samples;
}

}  // namespace lumavex
