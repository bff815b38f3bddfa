#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "lumavex/line/LineModel.h"
#include "lumavex/line/LineVoltage.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kC = 299792500.0;

const CableLine kLadder{450.0, 0.91, 0.0, 0.0, kC};
const CableLine kLadder553{395.0, 0.902, 0.1911, 0.0, kC};
const CableLine kRg58{50.0, 0.66, 1.4166, 0.01604, kC};
const CableLine kRg58WithDc{50.0, 0.66, 1.4166, 0.01604, kC, 0.25};

struct Case {
    const char* what;
    CableLine cable;
    double frequencyHz;
    double lengthM;
    Complex load;
};

const Case kCases[] = {
    {"lossless ladder line into a doublet", kLadder, 3.6e6, 20.0, {60.0, -450.0}},
    {"lossless ladder line, matched", kLadder, 7.1e6, 33.0, {450.0, 0.0}},
    {"lossless, shorter than a crest", kLadder, 1.83e6, 3.0, {3000.0, 2000.0}},
    {"ladder line 553 into a high impedance", kLadder553, 14.2e6, 31.5, {10000.0, 10000.0}},
    {"RG-58 into 12-j345", kRg58, 3.6e6, 30.0, {12.0, -345.0}},
    {"RG-58, long, at 50 MHz", kRg58, 50.1e6, 100.0, {25.0, 25.0}},
    {"RG-58 with a DC term, very low frequency", kRg58WithDc, 0.05e6, 300.0, {5.0, 40.0}},
    {"RG-58 at 10 GHz: half waves of 10 mm, 10 m away", kRg58, 10e9, 10.0, {25.0, 40.0}},
    {"RG-58 into an open end", kRg58, 28.5e6, 12.3, {300000000.0, 0.0}},
    {"RG-58 into a short", kRg58, 10.1e6, 7.0, {0.0, 0.0}},
};

// The power into the line sets the input's peak voltage, sqrt(2 P |Zin|^2 / Rin), with Zin the
// line model's; the antenna gets the power less the line's total loss; and the wave is the
// telegrapher equations' V(z) = V_L (cosh gamma z + (Z0 / ZL) sinh gamma z) up to its scale.
TEST(LineVoltage, FollowsTheLineModel) {
    const double power = 1000.0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const LineAtFrequency at = lineAtFrequency(c.cable, c.frequencyHz);
        const Complex zin = inputImpedance(at, c.load, c.lengthM);
        const LineStress s = lineStress(at, c.load, c.lengthM, power);
        EXPECT_NEAR(s.inputVolts / std::sqrt(2.0 * power * std::norm(zin) / zin.real()), 1.0, 1e-9);
        EXPECT_NEAR(s.loadWatts / power, std::pow(10.0, -totalLossDb(at, c.load, c.lengthM) / 10.0),
                    1e-9);

        const LineWave w = lineWave(at, c.load, c.lengthM, power);
        const Complex loadV = voltageAt(w, c.lengthM);
        for (const double z : {0.0, 0.1 * c.lengthM, 0.55 * c.lengthM, c.lengthM}) {
            const Complex gz = at.gamma * z;
            // V(z) over the load's current I_L = V_L / ZL: ZL cosh(gamma z) + Z0 sinh(gamma z).
            const Complex shape = c.load * std::cosh(gz) + at.z0 * std::sinh(gz);
            const Complex v = voltageAt(w, c.lengthM - z);
            const Complex loadI = currentAt(w, c.lengthM);
            EXPECT_NEAR(std::abs(v / loadI - shape), 0.0, 1e-9 * std::abs(shape) + 1e-9);
            EXPECT_NEAR(std::abs(loadV / loadI - c.load), 0.0, 1e-9 * std::abs(c.load) + 1e-9);
            const Complex rest = inputImpedance(at, c.load, z);
            EXPECT_NEAR(std::abs(impedanceAt(w, c.lengthM - z) - rest), 0.0,
                        1e-9 * std::abs(rest) + 1e-9);
        }
    }
}

// Half a wavelength of lossless line brings every voltage back.
TEST(LineVoltage, LosslessHalfWaveRepeats) {
    const double f = 7.1e6;
    const double halfWave = 0.5 * kLadder.velocityFactor * kC / f;
    const LineWave w =
        lineWave(lineAtFrequency(kLadder, f), Complex(75.0, 300.0), 3.0 * halfWave + 1.7, 100.0);
    for (const double d : {0.0, 0.4, 2.3, 9.0}) {
        EXPECT_NEAR(std::abs(voltageAt(w, d + halfWave)), std::abs(voltageAt(w, d)),
                    1e-9 * std::abs(voltageAt(w, d)));
        EXPECT_NEAR(std::abs(currentAt(w, d + 2.0 * halfWave)), std::abs(currentAt(w, d)),
                    1e-9 * std::abs(currentAt(w, d)));
    }
}

// The highest voltage and current are no lower than any point of a fine scan of the line, and
// are the values at the place they give. Matched and lossless, the voltage is the same all along
// (sqrt(2 P Z0)) and the place is the input.
TEST(LineVoltage, HighestValuesAndWhereTheyLie) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double power = 1500.0;
    for (int n = 0; n < 120; ++n) {
        const Case& base = kCases[n % std::size(kCases)];
        const double length = base.lengthM * (0.2 + 2.0 * unit(random));
        const LineAtFrequency at = lineAtFrequency(base.cable, base.frequencyHz);
        const LineWave w = lineWave(at, base.load, length, power);
        SCOPED_TRACE(::testing::Message() << base.what << ", " << length << " m");
        const LinePeak v = highestVoltage(w);
        const LinePeak i = highestCurrent(w);
        ASSERT_GE(v.distanceFromInputM, 0.0);
        ASSERT_LE(v.distanceFromInputM, length);
        EXPECT_NEAR(v.value, std::abs(voltageAt(w, v.distanceFromInputM)), 1e-9 * v.value);
        EXPECT_NEAR(i.value, std::abs(currentAt(w, i.distanceFromInputM)), 1e-9 * i.value);
        constexpr int kSteps = 20000;
        double scanV = 0.0;
        double scanI = 0.0;
        for (int k = 0; k <= kSteps; ++k) {
            const double d = length * k / kSteps;
            scanV = std::max(scanV, std::abs(voltageAt(w, d)));
            scanI = std::max(scanI, std::abs(currentAt(w, d)));
        }
        EXPECT_GE(v.value, scanV * (1.0 - 1e-12));
        EXPECT_GE(i.value, scanI * (1.0 - 1e-12));
    }

    const LineWave matched =
        lineWave(lineAtFrequency(kLadder, 7.1e6), Complex(450.0, 0.0), 33.0, power);
    const LinePeak v = highestVoltage(matched);
    EXPECT_NEAR(v.value, std::sqrt(2.0 * power * 450.0), 1e-9 * v.value);
    EXPECT_EQ(v.distanceFromInputM, 0.0);
}

}  // namespace
}  // namespace lumavex

namespace lumavex {
namespace {

// The samples a view draws: from the input to the load, each the wave's own values there, and
// never above the highest values, which they come close to.
TEST(LineVoltage, SamplesRunFromTheInputToTheLoad) {
    const CableLine cable{395.0, 0.902, 0.1583, 0.0, kSpeedOfLight, 0.7416};
    const LineAtFrequency line = lineAtFrequency(cable, 7.1e6);
    const std::complex<double> load(7713.0, 11191.0);
    const LineWave wave = lineWave(line, load, 31.5, 1500.0);
    const std::vector<LineSample> samples = sampleLine(wave, 2001);
    ASSERT_EQ(samples.size(), 2001u);
    EXPECT_EQ(samples.front().distanceFromInputM, 0.0);
    EXPECT_EQ(samples.back().distanceFromInputM, 31.5);
    const std::complex<double> zin = inputImpedance(line, load, 31.5);
    EXPECT_NEAR(std::abs(samples.front().impedance - zin), 0.0, 1e-9 * std::abs(zin));
    EXPECT_NEAR(std::abs(samples.back().impedance - load), 0.0, 1e-9 * std::abs(load));
    const LinePeak highest = highestVoltage(wave);
    double top = 0.0;
    for (const LineSample& sample : samples) {
        EXPECT_LE(sample.volts, highest.value * (1.0 + 1e-12));
        top = std::max(top, sample.volts);
    }
    EXPECT_GT(top, highest.value * 0.999);
}

}  // namespace
}  // namespace lumavex
