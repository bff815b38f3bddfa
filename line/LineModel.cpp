#include "lumavex/line/LineModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lumavex {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A = 100 dB/Np: the dB per 100 m of one neper per metre, which turns the catalogue's factors
// into the model's attenuation.
constexpr double kDbPer100mPerNeperPerMetre = 100.0 * kDecibelsPerNeper;

// cosh(x) and sinh(x) of x = gamma l, written as e^(s x) / 2 times `even` and s times `odd`,
// with s the sign of Re(x) and E = e^(-2 s x):
//   even = 1 + E,   odd = 1 - E,   |E| <= 1.
// The scale e^(s x) cancels from Zin and leaves only e^(2 |Re x|) in the power ratio, which goes
// into decibels as dB/Np |Re x|. So a lossy line of any length gives finite numbers, where cosh
// and sinh overflow beyond about 710 Np and their ratio becomes inf / inf.
// Each part is a sum of two terms of the same sign (with u = Im(-s x), E = e^p e^(2 j u),
// p = -2 |Re x| and e^p - 1 from expm1), so neither loses digits where it is small: `odd` on a
// short line, `even` on a lossless line near a quarter wave.
struct Waves {
    std::complex<double> even;
    std::complex<double> odd;
    double sign;           // s
    double attenuationNp;  // |Re x|
};

Waves waves(std::complex<double> x) {
    const double sign = x.real() < 0.0 ? -1.0 : 1.0;
    const double attenuation = std::abs(x.real());
    const double expMinusOne = std::expm1(-2.0 * attenuation);
    const double decay = 1.0 + expMinusOne;
    const double u = -sign * x.imag();
    const double sinU = std::sin(u);
    const double cosU = std::cos(u);
    const double twiceDecay = 2.0 * decay;
    const double crossTerm = twiceDecay * sinU * cosU;
    return {{twiceDecay * cosU * cosU - expMinusOne, crossTerm},
            {twiceDecay * sinU * sinU - expMinusOne, -crossTerm},
            sign,
            attenuation};
}

// The line evaluated once for one load and length:
//   v = ZL even + s Z0 odd      (V_in over the scale),
//   n = Z0 even + s ZL odd      (Z0 I_in over the scale),
//   w = v conj(n) Z0.
// Then Zin = Z0 v / n = w / |n|^2 and Re(V_in conj(I_in)) = scale^2 Re(w) / |Z0|^2, so both
// results come from w without a complex division.
//
// w and |n|^2 hold the square of the load's size, which overflows once a part of the load (or of
// Z0) passes about 1e153 ohm. Beyond kScaleAbove (or below kScaleBelow) the load and Z0 are first
// multiplied by a power of two that brings their largest part near 1, which changes no digit;
// Zin is then Z0 (v / n) by a complex division, and the loss is worked out in logarithms of the
// scaled parts, so that every finite load gives its finite numbers.
constexpr double kScaleAbove = 0x1p200;
constexpr double kScaleBelow = 0x1p-200;

struct Evaluation {
    std::complex<double> w;
    double currentNorm = 0.0;  // |n|^2
    double attenuationNp = 0.0;
    // The scaled evaluation: v, n and the load and Z0 they were worked out with, each 2^-scale
    // times its true value. Only where `scaled`.
    bool scaled = false;
    std::complex<double> v;
    std::complex<double> n;
    std::complex<double> load;
    std::complex<double> z0;
};

Evaluation evaluate(const LineAtFrequency& line, const std::complex<double>& load, double lengthM) {
    const Waves e = waves(line.gamma * lengthM);
    const double largest = std::max({std::abs(load.real()), std::abs(load.imag()),
                                     std::abs(line.z0.real()), std::abs(line.z0.imag())});
    if (!(largest >= kScaleAbove || largest <= kScaleBelow) || !std::isfinite(largest)) {
        const std::complex<double> v = load * e.even + e.sign * (line.z0 * e.odd);
        const std::complex<double> n = line.z0 * e.even + e.sign * (load * e.odd);
        Evaluation ev;
        ev.w = v * std::conj(n) * line.z0;
        ev.currentNorm = std::norm(n);
        ev.attenuationNp = e.attenuationNp;
        return ev;
    }
    int exponent = 0;
    std::frexp(largest, &exponent);
    const double scale = std::ldexp(1.0, -exponent);
    Evaluation ev;
    ev.attenuationNp = e.attenuationNp;
    ev.scaled = true;
    ev.load = load * scale;
    ev.z0 = line.z0 * scale;
    ev.v = ev.load * e.even + e.sign * (ev.z0 * e.odd);
    ev.n = ev.z0 * e.even + e.sign * (ev.load * e.odd);
    return ev;
}

std::complex<double> impedanceOf(const LineAtFrequency& line, const Evaluation& ev) {
    if (ev.scaled) {
        if (ev.n == std::complex<double>{}) {
            return {kInfinity, kInfinity};
        }
        return line.z0 * (ev.v / ev.n);
    }
    if (ev.currentNorm == 0.0) {
        return {kInfinity, kInfinity};
    }
    return ev.w / ev.currentNorm;
}

// `lossless` (Re(gamma l) exactly 0) gives 0 rather than the rounding residue of log10 near 1.
double totalLossOf(const LineAtFrequency& line, const std::complex<double>& load,
                   const Evaluation& ev, bool lossless) {
    if (load.real() == 0.0) {
        return kInfinity;
    }
    if (lossless) {
        return 0.0;
    }
    if (ev.scaled) {
        // The same ratio, Re(v conj(n) Z0) / (4 |Z0|^2 Re(ZL)), of the scaled parts: the scale
        // cancels, and each factor is taken in logarithms so that none overflows or vanishes.
        const double power = (ev.v * std::conj(ev.n) * ev.z0).real();
        const double loadResistance = ev.load.real();
        if ((power < 0.0) != (loadResistance < 0.0) || power == 0.0) {
            return 10.0 * std::log10(power / loadResistance);  // NaN or -inf, as the ratio gives
        }
        return kDecibelsPerNeper * ev.attenuationNp +
               10.0 * (std::log10(std::abs(power)) - std::log10(4.0) -
                       2.0 * std::log10(std::abs(ev.z0)) - std::log10(std::abs(loadResistance)));
    }
    const double ratio = ev.w.real() / (4.0 * std::norm(line.z0) * load.real());
    return kDecibelsPerNeper * ev.attenuationNp + 10.0 * std::log10(ratio);
}

bool noLine(const LineAtFrequency& line, double lengthM) {
    return lengthM == 0.0 || line.gamma == std::complex<double>{};
}

}  // namespace

std::complex<double> internalImpedance(const CableLine& line, double frequencyHz) {
    // Rhf = 2 Zo k1 sqrt(fMHz) / A: the skin-effect resistance.
    const double skin =
        2.0 * line.zo * line.k1 * std::sqrt(frequencyHz / 1e6) / kDbPer100mPerNeperPerMetre;
    if (line.k0 == 0.0) {
        // Under skin effect the internal reactance equals the resistance (Wheeler's rule).
        return {skin, skin};
    }
    // Rdc = 2 Zo k0 / A: the loop resistance; Zint = sqrt(Rdc^2 + 2j Rhf^2), principal root.
    const double dc = 2.0 * line.zo * line.k0 / kDbPer100mPerNeperPerMetre;
    return std::sqrt(std::complex<double>{dc * dc, 2.0 * skin * skin});
}

LineAtFrequency lineAtFrequency(const CableLine& line, double frequencyHz) {
    const double zo = line.zo;
    if (frequencyHz == 0.0) {
        return {{zo, 0.0}, {0.0, 0.0}};
    }
    const double w = 2.0 * std::numbers::pi * frequencyHz;
    const double velocity = line.velocityFactor * line.speedOfLight;
    if (!line.hasLoss()) {
        return {{zo, 0.0}, {0.0, w / velocity}};
    }
    const double frequencyMHz = frequencyHz / 1e6;
    const double inductance = zo / velocity;           // L = Zo / (VF c)
    const double capacitance = 1.0 / (zo * velocity);  // C = 1 / (Zo VF c)
    const double conductance =
        2.0 * line.k2 * frequencyMHz / (kDbPer100mPerNeperPerMetre * zo);  // G
    // Z' = Zint + j w L,   Y' = G + j w C
    const std::complex<double> series =
        internalImpedance(line, frequencyHz) + std::complex<double>{0.0, w * inductance};
    const std::complex<double> shunt{conductance, w * capacitance};
    // Z0 = sqrt(Z' / Y'),   gamma = sqrt(Z' Y')
    return {std::sqrt(series / shunt), std::sqrt(series * shunt)};
}

double matchedLossPer100m(const CableLine& line, double frequencyMHz) {
    return matchedLossDb(lineAtFrequency(line, frequencyMHz * 1e6), 100.0);
}

std::complex<double> loadImpedance(std::int32_t resistance, std::int32_t reactance) {
    const double r = resistance == kLoadSentinel ? kInfiniteLoad : resistance;
    double x = reactance;
    if (reactance == kLoadSentinel) {
        x = kInfiniteLoad;
    } else if (reactance == -kLoadSentinel) {
        x = -kInfiniteLoad;
    }
    return {r, x};
}

std::complex<double> inputImpedance(const LineAtFrequency& line, std::complex<double> load,
                                    double lengthM) {
    if (noLine(line, lengthM)) {
        return load;
    }
    return impedanceOf(line, evaluate(line, load, lengthM));
}

std::complex<double> throughBalun(std::complex<double> zin, double ratio) {
    if (ratio == 1.0) {
        return zin;
    }
    return {zin.real() / ratio, zin.imag() / ratio};
}

namespace {

// Where the SWR's difference form loses more than a few of its digits: an SWR above about 3e7.
constexpr double kSwrCancellation = 0x1p-24;

}  // namespace

double standingWaveRatio(std::complex<double> z, double reference) {
    // (1 + |G|) / (1 - |G|) with G = (z - r) / (z + r), multiplied through by |z + r|: no
    // division before the last one, so a load on a round ratio gives that ratio exactly (500 or
    // 5 ohm against 50: (550 + 450) / (550 - 450) = 10).
    if (!(z.real() > 0.0)) {
        return kInfinity;
    }
    const double sum = std::abs(z + reference);
    const double difference = std::abs(z - reference);
    const double denominator = sum - difference;
    if (!(denominator > sum * kSwrCancellation)) {
        // |z| far above or below the reference: sum - difference has lost its digits (or is 0).
        // With |z + r|^2 - |z - r|^2 = 4 r Re(z), the ratio is (sum + difference)^2 / (4 r Re(z)),
        // worked out for z and r both divided by a power of two that brings the larger near 1
        // (which leaves the ratio as it is), in two factors, so that nothing overflows on the way.
        const double largest = std::max({std::abs(z.real()), std::abs(z.imag()), reference});
        if (!std::isfinite(largest)) {
            return kInfinity;  // a part that is infinite or not a number
        }
        int exponent = 0;
        std::frexp(largest, &exponent);
        const double scale = std::ldexp(1.0, -exponent);
        const std::complex<double> scaled = z * scale;
        const double scaledReference = reference * scale;
        const double half = std::abs(scaled + scaledReference) / 2.0 +
                            std::abs(scaled - scaledReference) / 2.0;
        return (half / scaledReference) * (half / scaled.real());
    }
    return (sum + difference) / denominator;
}

// The SWR S of z against r is below a bound B exactly where |G|^2 = d^2 / s^2, with d = |z - r|
// and s = |z + r|, is below g^2, g = (B - 1) / (B + 1): the check d^2 <= g^2 (1 - 1e-5) s^2 needs
// only products and sums. d^2 and s^2 come out within 4 units in the last place of their true
// values (sums of squares of the exact parts, with s^2 kept between 2^-500 and 2^500, so that
// nothing overflows and a d^2 too small to keep its digits counts for nothing beside it), the
// threshold within 10: a z that passes has |G| at least 4.99e-6 g under g, and since
// d ln S / d|G| = 2 / (1 - |G|^2) >= 2, ln S lies at least 9.98e-6 g (4.9e-9 at the lowest
// bound) under ln B. standingWaveRatio's own result lies within (2 S + 5) units of S (its
// difference s - d cancels), under 4.5e-10 of it up to the highest bound: it is below B as well.
SwrBound::SwrBound(double reference, double bound) : reference_(reference) {
    if (!(bound >= kCertainSwrBoundLow && bound <= kCertainSwrBoundHigh) ||
        !(reference > 0.0 && std::isfinite(reference))) {
        return;
    }
    const double g = (bound - 1.0) / (bound + 1.0);
    gammaSquared_ = g * g * (1.0 - 1e-5);
}

bool SwrBound::certainlyBelow(std::complex<double> z) const {
    const double resistance = z.real();
    if (!(resistance > 0.0)) {
        return false;  // an infinite SWR, or not a number
    }
    const double sum = resistance + reference_;
    const double difference = resistance - reference_;
    const double reactance2 = z.imag() * z.imag();
    const double s2 = sum * sum + reactance2;
    const double d2 = difference * difference + reactance2;
    return s2 >= 0x1p-500 && s2 <= 0x1p500 && d2 <= gammaSquared_ * s2;
}

double matchedLossDb(const LineAtFrequency& line, double lengthM) {
    return kDecibelsPerNeper * line.gamma.real() * lengthM;
}

double totalLossDb(const LineAtFrequency& line, std::complex<double> load, double lengthM) {
    if (noLine(line, lengthM)) {
        return totalLossOf(line, load, {}, true);
    }
    const bool lossless = line.gamma.real() == 0.0;
    return totalLossOf(line, load, evaluate(line, load, lengthM), lossless);
}

LinePoint lineQuantities(const LineAtFrequency& line, const std::complex<double>& load,
                         double lengthM) {
    const double matched = matchedLossDb(line, lengthM);
    if (noLine(line, lengthM)) {
        return {load.real(), load.imag(), matched, totalLossOf(line, load, {}, true)};
    }
    const Evaluation ev = evaluate(line, load, lengthM);
    const std::complex<double> zin = impedanceOf(line, ev);
    const bool lossless = line.gamma.real() == 0.0;
    return {zin.real(), zin.imag(), matched, totalLossOf(line, load, ev, lossless)};
}

}  // namespace lumavex
