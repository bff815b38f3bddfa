#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/line/TwoPort.h"

// Measurements of a line made by the line model itself, with or without an analyser's noise.

namespace lumavex {

// `count` frequencies from `lowHz` to `highHz` in equal steps, as an analyser sweeps.
inline std::vector<double> sweptFrequencies(double lowHz, double highHz, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(count == 1 ? lowHz : lowHz + (highHz - lowHz) * i / (count - 1));
    }
    return out;
}

// Complex noise of standard deviation `sigma` in each part, the same on every platform: a
// fixed 64-bit generator (SplitMix64) through the Box-Muller transform.
class AnalyserNoise {
  public:
    explicit AnalyserNoise(double sigma, std::uint64_t seed = 36) : sigma_(sigma), state_(seed) {}

    std::complex<double> operator()() {
        const double u1 = uniform();
        const double u2 = uniform();
        const double radius = sigma_ * std::sqrt(-2.0 * std::log(u1));
        return std::polar(radius, 2.0 * std::numbers::pi * u2);
    }

    // A reflection coefficient at `reference` read with noise, as an impedance again.
    std::complex<double> impedance(std::complex<double> z, double reference) {
        const std::complex<double> s = (z - reference) / (z + reference) + (*this)();
        return reference * (1.0 + s) / (1.0 - s);
    }

  private:
    double uniform() {  // in (0, 1]
        state_ += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 1.0) / 9007199254740992.0;
    }

    double sigma_;
    std::uint64_t state_;
};

struct OpenAndShort {
    std::vector<ImpedancePoint> open;
    std::vector<ImpedancePoint> shorted;
};

// Zoc = Z0 coth(gamma l), Zsc = Z0 tanh(gamma l), read at `reference` with `noise` (0 for none).
inline OpenAndShort openAndShortOf(const CableLine& cable, double lengthM,
                                   const std::vector<double>& frequencies, double noise = 0.0,
                                   double reference = 50.0) {
    AnalyserNoise n(noise);
    OpenAndShort out;
    for (const double f : frequencies) {
        const LineAtFrequency at = lineAtFrequency(cable, f);
        const std::complex<double> t = std::tanh(at.gamma * lengthM);
        std::complex<double> zoc = at.z0 / t;
        std::complex<double> zsc = at.z0 * t;
        if (noise > 0.0) {
            zoc = n.impedance(zoc, reference);
            zsc = n.impedance(zsc, reference);
        }
        out.open.push_back({f, zoc});
        out.shorted.push_back({f, zsc});
    }
    return out;
}

// The line's scattering parameters at `reference`, with `noise` on each (0 for none); with
// `halfFile` S12 and S22 are written as 0, as a NanoVNA does.
inline std::vector<TwoPortPoint> twoPortOf(const CableLine& cable, double lengthM,
                                           const std::vector<double>& frequencies,
                                           double noise = 0.0, bool halfFile = false,
                                           double reference = 50.0) {
    AnalyserNoise n(noise, 37);
    std::vector<TwoPortPoint> out;
    for (const double f : frequencies) {
        TwoPortPoint p =
            scatteringFromAbcd(lineAbcd(lineAtFrequency(cable, f), lengthM), reference, f);
        if (noise > 0.0) {
            p.s11 += n();
            p.s21 += n();
            p.s12 += n();
            p.s22 += n();
        }
        if (halfFile) {
            p.s12 = {};
            p.s22 = {};
        }
        out.push_back(p);
    }
    return out;
}

// The impedance at the input of the line into `load`, with `noise` at `reference`.
inline std::vector<ImpedancePoint> inputOf(const CableLine& cable, double lengthM,
                                           std::complex<double> load,
                                           const std::vector<double>& frequencies,
                                           double noise = 0.0, double reference = 50.0) {
    AnalyserNoise n(noise, 38);
    std::vector<ImpedancePoint> out;
    for (const double f : frequencies) {
        std::complex<double> z = inputImpedance(lineAtFrequency(cable, f), load, lengthM);
        if (noise > 0.0) {
            z = n.impedance(z, reference);
        }
        out.push_back({f, z});
    }
    return out;
}

}  // namespace lumavex
