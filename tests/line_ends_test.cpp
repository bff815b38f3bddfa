#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "lumavex/line/LineEnds.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kC = 299792500.0;

double relativeError(Complex actual, Complex expected) {
    return std::abs(actual - expected) / std::abs(expected);
}

TEST(Measurement, ShackThenAntennaReturnsTheImpedances) {
    const CableLine cables[] = {
        {450.0, 0.91, 0.0, 0.0, kC},        // lossless ladder line
        {50.0, 0.66, 1.4166, 0.01604, kC},  // RG-58
        {395.0, 0.902, 0.1911, 0.0, kC},    // Wireman 553
        {75.0, 0.82, 0.0, 0.02, kC},        // dielectric loss only
    };
    const Complex loads[] = {{50.0, 0.0},    {70.0, 19.0},     {7713.0, 11191.0},
                             {12.5, -340.0}, {2567.0, 4290.0}, {0.5, 0.0}};
    for (const CableLine& cable : cables) {
        for (const double f : {1.83e6, 3.7e6, 7.1e6, 14.2e6, 28.5e6}) {
            for (const double length : {0.0, 0.37, 4.572, 20.0, 33.3}) {
                for (const Complex load : loads) {
                    const ImpedancePoint atAntenna{f, load};
                    const TransformedPoint shack =
                        transformPoint(cable, atAntenna, MeasuredAt::Antenna, length);
                    const TransformedPoint back =
                        transformPoint(cable, {f, shack.result}, MeasuredAt::Shack, length);
                    EXPECT_LT(relativeError(back.result, load), 1e-9)
                        << cable.zo << " ohm, " << f << " Hz, " << length << " m, " << load;
                    EXPECT_EQ(shack.feedPoint, load);
                    EXPECT_EQ(back.feedPoint, back.result);
                    // Both directions report the loss of the same line with the same load.
                    EXPECT_NEAR(back.totalLossDb, shack.totalLossDb,
                                1e-9 * (1.0 + shack.totalLossDb));
                }
            }
        }
    }
}

TEST(Measurement, KnownLoadThroughKnownLineDeembedsToTheLoad) {
    // A line given by its constants, and the input impedance of a load through it from the
    // telegrapher equations' general solution (V, I at the input for 1 A in the load).
    const LineAtFrequency line{{50.7, -0.9}, {0.0021, 0.0801}};
    for (const Complex load : {Complex(100.0, 100.0), Complex(3.0, -40.0), Complex(900.0, 0.0)}) {
        for (const double length : {4.572, 30.0}) {
            const Complex gl = line.gamma * length;
            const Complex v = load * std::cosh(gl) + line.z0 * std::sinh(gl);
            const Complex i = std::cosh(gl) + load / line.z0 * std::sinh(gl);
            EXPECT_LT(relativeError(feedPointImpedance(line, v / i, length), load), 1e-12)
                << load << ", " << length << " m";
        }
    }

    // A lossless quarter wave inverts the load about Zo: 450^2 / ZL at the shack.
    const CableLine ladder{450.0, 0.91, 0.0, 0.0, kC};
    const double f = 14.2e6;
    const double quarter = 0.91 * kC / f / 4.0;
    for (const Complex load : {Complex(70.0, 19.0), Complex(2567.0, 4290.0), Complex(450.0, 0.0)}) {
        const Complex measured = 450.0 * 450.0 / load;
        const TransformedPoint point =
            transformPoint(ladder, {f, measured}, MeasuredAt::Shack, quarter);
        EXPECT_LT(relativeError(point.result, load), 1e-9) << load;
        EXPECT_EQ(point.totalLossDb, 0.0);
    }
}

TEST(Measurement, WholeMeasurementKeepsItsOrder) {
    const CableLine rg58{50.0, 0.66, 1.4166, 0.01604, kC};
    const std::vector<ImpedancePoint> points{
        {3.5e6, {40.0, -20.0}}, {3.6e6, {45.0, -5.0}}, {3.8e6, {60.0, 30.0}}};
    const std::vector<TransformedPoint> out =
        transformMeasurement(rg58, points, MeasuredAt::Shack, 12.0);
    ASSERT_EQ(out.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TransformedPoint one = transformPoint(rg58, points[i], MeasuredAt::Shack, 12.0);
        EXPECT_EQ(out[i].frequencyHz, points[i].frequencyHz);
        EXPECT_EQ(out[i].measured, points[i].impedance);
        EXPECT_EQ(out[i].result, one.result);
        EXPECT_EQ(out[i].totalLossDb, one.totalLossDb);
        EXPECT_GT(out[i].totalLossDb, 0.0);
    }
}

}  // namespace
}  // namespace lumavex
