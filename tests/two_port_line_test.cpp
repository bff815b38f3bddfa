#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "lumavex/cable/TwoPortLine.h"
#include "model_line.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kC = 299792500.0;

double relativeError(Complex actual, Complex expected) {
    return std::abs(actual - expected) / std::abs(expected);
}

// A measurement of loads that wander over the Smith chart.
std::vector<ImpedancePoint> measurementAt(const std::vector<double>& frequencies) {
    std::vector<ImpedancePoint> out;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double t = static_cast<double>(i);
        out.push_back({frequencies[i], {30.0 + 20.0 * t, 150.0 * std::sin(0.7 * t) - 40.0}});
    }
    return out;
}

TEST(TwoPortLine, ThroughTheLinesTwoPortIsThroughTheCableAndLength) {
    const struct {
        CableLine cable;
        double lengthM;
    } lines[] = {
        {{50.0, 0.66, 1.4166, 0.01604, kC}, 30.0},
        {{395.0, 0.902, 0.1911, 0.0, kC}, 20.0},
        {{75.0, 0.82, 0.0, 0.02, kC, 0.3}, 4.572},
        {{450.0, 0.91, 0.0, 0.0, kC}, 12.0},
    };
    const std::vector<double> band = sweptFrequencies(1.8e6, 29.7e6, 23);
    const std::vector<ImpedancePoint> measured = measurementAt(band);
    for (const auto& l : lines) {
        for (const bool halfFile : {false, true}) {
            const Result<TwoPortLine> line =
                twoPortLine(twoPortOf(l.cable, l.lengthM, band, 0.0, halfFile), 50.0);
            ASSERT_TRUE(line.ok()) << line.problem().message;
            EXPECT_EQ(line->symmetryAssumed, halfFile);
            for (const MeasuredAt at : {MeasuredAt::Shack, MeasuredAt::Antenna}) {
                const Result<std::vector<TransformedPoint>> through =
                    transformThroughLine(*line, measured, at);
                ASSERT_TRUE(through.ok()) << through.problem().message;
                const std::vector<TransformedPoint> expected =
                    transformMeasurement(l.cable, measured, at, l.lengthM);
                ASSERT_EQ(through->size(), expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const TransformedPoint& got = (*through)[i];
                    EXPECT_EQ(got.frequencyHz, expected[i].frequencyHz);
                    EXPECT_EQ(got.measured, expected[i].measured);
                    EXPECT_LT(relativeError(got.result, expected[i].result), 1e-9)
                        << l.cable.zo << " ohm, point " << i;
                    EXPECT_LT(relativeError(got.feedPoint, expected[i].feedPoint), 1e-9);
                    // A load with negative resistance has a loss that is not a number either way.
                    if (std::isnan(expected[i].totalLossDb)) {
                        EXPECT_TRUE(std::isnan(got.totalLossDb));
                    } else {
                        EXPECT_NEAR(got.totalLossDb, expected[i].totalLossDb, 1e-9);
                    }
                }
            }
        }
    }
}

TEST(TwoPortLine, BetweenItsPointsTheLineIsInterpolated) {
    // A lossless line at its own Zo: S21 turns in proportion to the frequency at constant
    // magnitude, which the interpolation carries exactly, even 2.4 rad apart.
    const CableLine matched{50.0, 0.66, 0.0, 0.0, kC};
    const Result<TwoPortLine> coarse =
        twoPortLine(twoPortOf(matched, 10.0, sweptFrequencies(1e6, 31e6, 7)), 50.0);
    ASSERT_TRUE(coarse.ok());
    const std::vector<double> between = sweptFrequencies(1.3e6, 30.7e6, 40);
    const std::vector<ImpedancePoint> measured = measurementAt(between);
    const Result<std::vector<TransformedPoint>> through =
        transformThroughLine(*coarse, measured, MeasuredAt::Shack);
    ASSERT_TRUE(through.ok());
    const std::vector<TransformedPoint> expected =
        transformMeasurement(matched, measured, MeasuredAt::Shack, 10.0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_LT(relativeError((*through)[i].result, expected[i].result), 1e-9) << i;
    }

    // RG-58 as an analyser sweeps it, 101 points over HF: between its points within 1e-4.
    const CableLine rg58{50.0, 0.66, 1.4166, 0.01604, kC};
    const Result<TwoPortLine> swept =
        twoPortLine(twoPortOf(rg58, 10.0, sweptFrequencies(1e6, 31e6, 101)), 50.0);
    ASSERT_TRUE(swept.ok());
    const Result<std::vector<TransformedPoint>> lossy =
        transformThroughLine(*swept, measured, MeasuredAt::Shack);
    ASSERT_TRUE(lossy.ok());
    const std::vector<TransformedPoint> lossyExpected =
        transformMeasurement(rg58, measured, MeasuredAt::Shack, 10.0);
    for (std::size_t i = 0; i < lossyExpected.size(); ++i) {
        EXPECT_LT(relativeError((*lossy)[i].result, lossyExpected[i].result), 1e-4) << i;
    }
}

TEST(TwoPortLine, FrequenciesOutsideTheLinesPointsAreRefused) {
    const Result<TwoPortLine> line = twoPortLine(
        twoPortOf({50.0, 0.66, 1.4166, 0.01604, kC}, 10.0, sweptFrequencies(3e6, 15e6, 13)), 50.0);
    ASSERT_TRUE(line.ok());
    // The first and last points themselves, also as a unit conversion rounds them.
    EXPECT_TRUE(twoPortLineAt(*line, 3e6).ok());
    EXPECT_TRUE(twoPortLineAt(*line, 15e6 * (1.0 + 1e-12)).ok());
    for (const double f : {2.99e6, 15.01e6, 0.0}) {
        const Result<std::vector<TransformedPoint>> through = transformThroughLine(
            *line, std::vector<ImpedancePoint>{{7e6, {50.0, 0.0}}, {f, {50.0, 0.0}}},
            MeasuredAt::Shack);
        ASSERT_FALSE(through.ok()) << f;
        EXPECT_EQ(through.problem().kind, ProblemKind::OutsideBand);
        EXPECT_NE(through.problem().message.find("outside the line's points (3 MHz to 15 MHz)"),
                  std::string::npos)
            << through.problem().message;
    }
}

}  // namespace
}  // namespace lumavex
