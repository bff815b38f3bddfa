#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <vector>

#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"
#include "lumavex/sweep/CableView.h"
#include "lumavex/sweep/FrequencyView.h"

namespace lumavex {
namespace {

constexpr CableLine kRg58{50.0, 0.66, 1.4166, 0.01604, kSpeedOfLight};

// A measurement of an antenna near resonance from 6 to 8 MHz.
std::vector<ImpedancePoint> antenna(std::size_t points) {
    std::vector<ImpedancePoint> measured;
    for (std::size_t i = 0; i < points; ++i) {
        const double f = 6e6 + 2e6 * static_cast<double>(i) / static_cast<double>(points - 1);
        measured.push_back({f, {40.0 + 1e-6 * (f - 6e6), 1e-4 * (f - 7e6)}});
    }
    return measured;
}

// Every number of a few points, in both directions: few enough that each curve keeps them all.
TEST(FrequencyView, EveryPointIsCarriedAndJudgedAgainstTheReference) {
    const std::vector<ImpedancePoint> measured = antenna(9);
    for (const MeasuredAt at : {MeasuredAt::Antenna, MeasuredAt::Shack}) {
        const FrequencyView view = makeFrequencyView(kRg58, measured, at, 12.5, 75.0, 64);
        const std::vector<TransformedPoint> expected =
            transformMeasurement(kRg58, measured, at, 12.5);
        ASSERT_EQ(view.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TransformedPoint& point = expected[i];
            EXPECT_EQ(view.points[i].result, point.result);
            EXPECT_EQ(view.megahertz[i], point.frequencyHz / 1e6);
            // Each impedance's own SWR: the line changes the result's.
            EXPECT_EQ(view.measuredSwr[i], standingWaveRatio(point.measured, 75.0));
            EXPECT_EQ(view.resultSwr[i], standingWaveRatio(point.result, 75.0));
            EXPECT_NE(view.resultSwr[i], view.measuredSwr[i]);
            const ChartPoint result = smithPoint(reflectionCoefficient(point.result, 75.0));
            EXPECT_EQ(view.path(FrequencyPath::Result)[i].x, result.x);
            EXPECT_EQ(view.path(FrequencyPath::Result)[i].y, result.y);
            EXPECT_EQ(view.path(FrequencyPath::Measured)[i].x,
                      smithPoint(reflectionCoefficient(point.measured, 75.0)).x);
        }
        const struct {
            FrequencyCurve curve;
            double (*value)(const FrequencyView&, std::size_t);
        } curves[] = {
            {FrequencyCurve::MeasuredResistance,
             [](const FrequencyView& v, std::size_t i) { return v.points[i].measured.real(); }},
            {FrequencyCurve::MeasuredReactance,
             [](const FrequencyView& v, std::size_t i) { return v.points[i].measured.imag(); }},
            {FrequencyCurve::ResultResistance,
             [](const FrequencyView& v, std::size_t i) { return v.points[i].result.real(); }},
            {FrequencyCurve::ResultReactance,
             [](const FrequencyView& v, std::size_t i) { return v.points[i].result.imag(); }},
            {FrequencyCurve::MeasuredSwr,
             [](const FrequencyView& v, std::size_t i) { return v.measuredSwr[i]; }},
            {FrequencyCurve::ResultSwr,
             [](const FrequencyView& v, std::size_t i) { return v.resultSwr[i]; }},
            {FrequencyCurve::TotalLoss,
             [](const FrequencyView& v, std::size_t i) { return v.points[i].totalLossDb; }},
            {FrequencyCurve::MeasuredMagnitude,
             [](const FrequencyView& v, std::size_t i) { return std::abs(v.points[i].measured); }},
            {FrequencyCurve::ResultMagnitude,
             [](const FrequencyView& v, std::size_t i) { return std::abs(v.points[i].result); }},
        };
        for (const auto& [curve, value] : curves) {
            const DecimatedSeries& drawn = view.curve(curve);
            ASSERT_EQ(drawn.samples.size(), view.size()) << static_cast<int>(curve);
            for (std::size_t i = 0; i < view.size(); ++i) {
                EXPECT_EQ(drawn.samples[i].row, i);
                EXPECT_EQ(drawn.samples[i].value, value(view, i)) << static_cast<int>(curve);
            }
        }
    }
}

// A large file is drawn from a few points a column that keep its peaks; an open circuit's SWR is
// drawn at the top of what the view shows.
TEST(FrequencyView, ALargeFileKeepsItsPeaksAndAnOpenIsDrawnAtTheTop) {
    std::vector<ImpedancePoint> measured = antenna(100'001);
    measured[31'415].impedance = {1e9, 0.0};
    const FrequencyView view =
        makeFrequencyView(kRg58, measured, MeasuredAt::Antenna, 0.0, 50.0, 100);
    for (const DecimatedSeries& curve : view.curves) {
        EXPECT_LE(curve.samples.size(), std::size_t{400});
    }
    const DecimatedSeries& r = view.curve(FrequencyCurve::MeasuredResistance);
    EXPECT_TRUE(
        std::ranges::any_of(r.samples, [](const ChartSample& s) { return s.row == 31'415; }));
    EXPECT_EQ(r.high, kDrawnImpedanceLimits.high);
    EXPECT_EQ(view.curve(FrequencyCurve::MeasuredSwr).high, kDrawnSwrLimits.high);
}

// A zoomed view thins only its span, so a short span of a large file shows every point of it.
TEST(FrequencyView, ASpanIsThinnedOnItsOwn) {
    const std::vector<ImpedancePoint> measured = antenna(100'001);
    const FrequencyView view =
        makeFrequencyView(kRg58, measured, MeasuredAt::Antenna, 5.0, 50.0, 100);
    const RowSpan span{50'000, 50'040};
    const DecimatedSeries r = view.thinnedCurve(FrequencyCurve::ResultResistance, span, 100);
    ASSERT_EQ(r.samples.size(), 40u);
    for (std::size_t k = 0; k < r.samples.size(); ++k) {
        EXPECT_EQ(r.samples[k].row, span.begin + k);
        EXPECT_EQ(r.samples[k].value, view.points[span.begin + k].result.real());
    }
    // A span past the end is cut to the file.
    EXPECT_EQ(
        view.thinnedCurve(FrequencyCurve::TotalLoss, RowSpan{100'000, 200'000}, 10).samples.size(),
        1u);
}

TEST(FrequencyView, AFileWithoutPointsDrawsNothing) {
    const FrequencyView view = makeFrequencyView(kRg58, {}, MeasuredAt::Shack, 10.0, 50.0, 100);
    EXPECT_EQ(view.size(), 0u);
    EXPECT_TRUE(view.path(FrequencyPath::Result).empty());
    for (const DecimatedSeries& curve : view.curves) {
        EXPECT_TRUE(curve.samples.empty());
    }
}

// A measured line beside a record: the model's numbers at each measured frequency, every point
// kept when there are few, and a velocity factor no line has drawn at the edge.
TEST(CableView, TheMeasurementIsDrawnBesideTheRecordsModel) {
    const CableLine record{52.0, 0.7, 1.0, 0.01, kSpeedOfLight};
    MeasuredCable measured;
    for (int i = 1; i <= 6; ++i) {
        const double f = 5e6 * i;
        measured.points.push_back(cablePoint(lineAtFrequency(kRg58, f), f, kSpeedOfLight));
    }
    measured.points[2].velocityFactor = 7.0;  // noise near a resonance, say
    const CableView view = makeCableView(measured, record, 64);
    ASSERT_EQ(view.size(), 6u);
    for (std::size_t i = 0; i < view.size(); ++i) {
        const double f = measured.points[i].frequencyHz;
        EXPECT_EQ(view.megahertz[i], f / 1e6);
        EXPECT_EQ(view.model[i].matchedLossPer100m, matchedLossPer100m(record, f / 1e6));
        EXPECT_EQ(view.model[i].z0, lineAtFrequency(record, f).z0);
        for (const CableCurve curve : {CableCurve::MeasuredLoss, CableCurve::ModelZ0Reactance}) {
            ASSERT_EQ(view.curve(curve).samples.size(), 6u);
            EXPECT_EQ(view.curve(curve).samples[i].row, i);
        }
        EXPECT_EQ(view.curve(CableCurve::MeasuredLoss).samples[i].value,
                  measured.points[i].matchedLossPer100m);
        EXPECT_EQ(view.curve(CableCurve::ModelZ0Reactance).samples[i].value,
                  view.model[i].z0.imag());
    }
    EXPECT_EQ(view.curve(CableCurve::MeasuredVelocityFactor).samples[2].value,
              kDrawnVelocityLimits.high);
}

}  // namespace
}  // namespace lumavex
