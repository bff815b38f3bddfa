#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "lumavex/line/TwoPort.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kC = 299792500.0;

double relativeError(Complex actual, Complex expected) {
    return std::abs(actual - expected) / std::abs(expected);
}

TEST(TwoPort, ScatteringAndChainMatrixAreInverses) {
    // Neither reciprocal nor symmetric, so every element of each conversion is exercised.
    const AbcdMatrix general{{1.2, 0.3}, {25.0, -40.0}, {0.004, 0.011}, {0.7, -0.2}};
    for (const double reference : {50.0, 75.0, 300.0}) {
        const TwoPortPoint s = scatteringFromAbcd(general, reference, 7.1e6);
        EXPECT_EQ(s.frequencyHz, 7.1e6);
        const AbcdMatrix back = abcdFromScattering(s, reference);
        EXPECT_LT(relativeError(back.a, general.a), 1e-13) << reference;
        EXPECT_LT(relativeError(back.b, general.b), 1e-13) << reference;
        EXPECT_LT(relativeError(back.c, general.c), 1e-13) << reference;
        EXPECT_LT(relativeError(back.d, general.d), 1e-13) << reference;
    }
}

TEST(TwoPort, LineThroughItsChainMatrixIsTheLineModel) {
    const CableLine cables[] = {
        {50.0, 0.66, 1.4166, 0.01604, kC},
        {395.0, 0.902, 0.1911, 0.0, kC},
        {450.0, 0.91, 0.0, 0.0, kC},
        {50.0, 0.66, 1.4166, 0.01604, kC, 0.25},
    };
    for (const CableLine& cable : cables) {
        for (const double f : {0.5e6, 3.7e6, 28.5e6}) {
            const LineAtFrequency at = lineAtFrequency(cable, f);
            for (const double length : {0.37, 20.0, 33.3}) {
                const AbcdMatrix m = lineAbcd(at, length);
                for (const Complex load :
                     {Complex(50.0, 0.0), Complex(7713.0, 11191.0), Complex(12.5, -340.0)}) {
                    const Complex zin = inputThroughAbcd(m, load);
                    EXPECT_LT(relativeError(zin, inputImpedance(at, load, length)), 1e-11)
                        << cable.zo << " ohm, " << f << " Hz, " << length << " m, " << load;
                    EXPECT_LT(relativeError(loadThroughAbcd(m, zin), load), 1e-9);
                    EXPECT_NEAR(totalLossThroughAbcd(m, load), totalLossDb(at, load, length), 1e-9);
                }
            }
        }
    }
    EXPECT_EQ(totalLossThroughAbcd(lineAbcd(lineAtFrequency(cables[0], 1e6), 3.0), {0.0, 50.0}),
              std::numeric_limits<double>::infinity());
}

TEST(TwoPort, MatchedLosslessLineOnlyDelaysTheWave) {
    // At its own Zo a lossless line reflects nothing and passes the wave delayed by beta l.
    const CableLine cable{75.0, 0.8, 0.0, 0.0, kC};
    const double f = 14.2e6;
    const double length = 12.0;
    const double betaLength = 2.0 * std::numbers::pi * f * length / (0.8 * kC);
    const TwoPortPoint s = scatteringFromAbcd(lineAbcd(lineAtFrequency(cable, f), length), 75.0, f);
    EXPECT_LT(std::abs(s.s11), 1e-15);
    EXPECT_LT(std::abs(s.s22), 1e-15);
    EXPECT_LT(std::abs(s.s21 - std::polar(1.0, -betaLength)), 1e-14);
    EXPECT_LT(std::abs(s.s12 - s.s21), 1e-15);
}

}  // namespace
}  // namespace lumavex
