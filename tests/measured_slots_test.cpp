// A measurement read at the slots' frequencies: the reflection coefficient interpolated between
// the two points around a frequency, the whole-ohm load a field takes and how far rounding moves
// it, and which slots have a frequency to read it at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/sweep/MeasuredSlots.h"

namespace lumavex {
namespace {

using Z = std::complex<double>;
using Outcome = MeasuredSlotLoad::Outcome;

const std::vector<ImpedancePoint> kPoints = {
    {7.0e6, {40.0, -20.0}},
    {7.1e6, {60.0, 10.0}},
    {7.3e6, {100.0, 50.0}},
};

// The impedance of Γ interpolated between two impedances against R, worked out here on its own.
Z gammaBetween(Z a, Z b, double t, double r) {
    const Z ga = (a - r) / (a + r);
    const Z gb = (b - r) / (b + r);
    const Z g = ga + t * (gb - ga);
    return r * (1.0 + g) / (1.0 - g);
}

TEST(MeasuredSlots, InterpolatesTheReflectionCoefficientBetweenTheTwoNearestPoints) {
    const struct {
        double hz;
        double reference;
        std::optional<Z> expected;
    } cases[] = {
        {7.0e6, 50.0, Z{40.0, -20.0}},  // the first point itself
        {7.3e6, 50.0, Z{100.0, 50.0}},  // the last point itself
        {7.1e6, 75.0, Z{60.0, 10.0}},   // a point inside, whatever the reference
        {7.05e6, 50.0, gammaBetween({40.0, -20.0}, {60.0, 10.0}, 0.5, 50.0)},
        {7.05e6, 75.0, gammaBetween({40.0, -20.0}, {60.0, 10.0}, 0.5, 75.0)},
        {7.15e6, 50.0, gammaBetween({60.0, 10.0}, {100.0, 50.0}, 0.25, 50.0)},
        {6.999e6, 50.0, std::nullopt},      // below the file
        {7.3000001e6, 50.0, std::nullopt},  // above it
        {std::nan(""), 50.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const std::optional<Z> z = interpolateImpedance({kPoints, c.reference}, c.hz);
        ASSERT_EQ(z.has_value(), c.expected.has_value());
        if (z) {
            EXPECT_NEAR(z->real(), c.expected->real(), 1e-9);
            EXPECT_NEAR(z->imag(), c.expected->imag(), 1e-9);
        }
    }
    // Halfway between a match and an open circuit's neighbour in Γ is not halfway in R: R and X
    // interpolated would give 2525 ohm, Γ gives what lies halfway along the chart.
    const std::vector<ImpedancePoint> steep = {{1e6, {50.0, 0.0}}, {2e6, {5000.0, 0.0}}};
    EXPECT_NEAR(interpolateImpedance({steep, 50.0}, 1.5e6)->real(), 146.12, 0.01);
    // A file of one point answers at that frequency alone; an empty one nowhere.
    const std::vector<ImpedancePoint> one = {{14e6, {50.0, 5.0}}};
    EXPECT_EQ(interpolateImpedance({one, 50.0}, 14e6), (Z{50.0, 5.0}));
    EXPECT_FALSE(interpolateImpedance({one, 50.0}, 14.001e6));
    EXPECT_FALSE(interpolateImpedance({{}, 50.0}, 14e6));
}

// A sweep on a real loop's grid (data/loop-feedpoint.s1p, 10 kHz steps from 1.8 to 30 MHz) thinned
// to every 29th point: the dropped points are found again within 5 % at the 95th percentile.
TEST(MeasuredSlots, AThinnedSweepGivesBackTheDroppedPoints) {
    const Result<MeasurementFile> loop = loadMeasurementFile(LUMAVEX_SAMPLE_LOOP);
    ASSERT_TRUE(loop.ok()) << loop.problem().message;
    ASSERT_EQ(loop->points.size(), 2821u);
    std::vector<ImpedancePoint> kept;
    for (std::size_t i = 0; i < loop->points.size(); i += 29) {
        kept.push_back(loop->points[i]);
    }
    std::vector<double> errors;
    for (std::size_t i = 0; i <= 29 * (kept.size() - 1); ++i) {
        if (i % 29 != 0) {
            const ImpedancePoint& dropped = loop->points[i];
            const std::optional<Z> z =
                interpolateImpedance({kept, loop->referenceOhms}, dropped.frequencyHz);
            ASSERT_TRUE(z);
            errors.push_back(std::abs(*z - dropped.impedance) / std::abs(dropped.impedance));
        }
    }
    std::sort(errors.begin(), errors.end());
    const double p95 = errors[errors.size() * 95 / 100];
    EXPECT_LT(p95, 0.05);
    // R and X interpolated each on its own would miss it, at about 7 %.
    EXPECT_GT(p95, 0.03);
}

TEST(MeasuredSlots, AMeasurementAtTheShackIsCarriedToTheFeedPointAfterInterpolating) {
    const CableLine rg213{50.0, 0.66, 0.5585, 0.006142, 299792500.0};
    const OnePortMeasurement measured{kPoints, 50.0};
    const Z at = *interpolateImpedance(measured, 7.2e6);
    EXPECT_EQ(feedPointAt(rg213, measured, MeasuredAt::Antenna, 20.0, 7.2e6), at);
    const Z feed = *feedPointAt(rg213, measured, MeasuredAt::Shack, 20.0, 7.2e6);
    EXPECT_EQ(feed, transformPoint(rg213, {7.2e6, at}, MeasuredAt::Shack, 20.0).feedPoint);
    EXPECT_FALSE(feedPointAt(rg213, measured, MeasuredAt::Shack, 20.0, 7.4e6));
}

// Through a line measured as a two-port (made here of the same cable): the same feed point, and
// nothing beyond the line's points.
TEST(MeasuredSlots, AMeasurementThroughAMeasuredLineIsCarriedThroughIt) {
    const CableLine rg213{50.0, 0.66, 0.5585, 0.006142, 299792500.0};
    const OnePortMeasurement measured{kPoints, 50.0};
    std::vector<TwoPortPoint> points;
    for (const double f : {7.0e6, 7.2e6, 7.25e6}) {
        points.push_back(scatteringFromAbcd(lineAbcd(lineAtFrequency(rg213, f), 20.0), 50.0, f));
    }
    const Result<TwoPortLine> line = twoPortLine(points, 50.0);
    ASSERT_TRUE(line.ok());
    const Z cable = *feedPointAt(rg213, measured, MeasuredAt::Shack, 20.0, 7.2e6);
    const Z through = *feedPointThrough(*line, measured, MeasuredAt::Shack, 7.2e6);
    EXPECT_LT(std::abs(through - cable), 1e-9 * std::abs(cable));
    EXPECT_EQ(feedPointThrough(*line, measured, MeasuredAt::Antenna, 7.2e6),
              interpolateImpedance(measured, 7.2e6));
    EXPECT_FALSE(feedPointThrough(*line, measured, MeasuredAt::Shack, 7.28e6));
}

TEST(MeasuredSlots, RoundsToTheWholeOhmsAFieldHolds) {
    const struct {
        Z at;
        Outcome outcome;
        std::int32_t r;
        std::int32_t x;
    } cases[] = {
        {{49.5, -10.5}, Outcome::Filled, 50, -11},  // halves away from 0
        {{49.49, 10.49}, Outcome::Filled, 49, 10},
        {{-0.4, 0.2}, Outcome::Filled, 0, 0},         // a little below 0 still rounds to 0 ohms
        {{-0.5, 3.0}, Outcome::NotAFieldLoad, 0, 0},  // a negative R: the field would skip it
        {{99998.4, -99998.4}, Outcome::Filled, 99998, -99998},
        {{99998.5, 0.0}, Outcome::NotAFieldLoad, 0, 0},  // 99999 would read as infinite
        {{50.0, -99999.0}, Outcome::NotAFieldLoad, 0, 0},
        {{std::nan(""), 0.0}, Outcome::NotAFieldLoad, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at);
        const MeasuredSlotLoad load = measuredSlotLoad(c.at);
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_EQ(load.resistance, c.r);
        EXPECT_EQ(load.reactance, c.x);
    }
    EXPECT_EQ(measuredSlotLoad(std::nullopt).outcome, Outcome::OutsideFile);
    EXPECT_EQ(impedanceFieldText({measuredSlotLoad(Z{50.2, -4.6}).resistance,
                                  measuredSlotLoad(Z{50.2, -4.6}).reactance}),
              "50-j5");
}

TEST(MeasuredSlots, SaysHowFarRoundingMovesTheLoad) {
    const struct {
        Z at;
        double shift;
    } cases[] = {
        {{1.563, -19.982}, 0.437 / 1.563},              // R moves by 28 %, |Z| by 2 %
        {{0.4, 30.0}, 1.0},                             // R of 0: the loss would be infinite
        {{300.0, 0.4}, 0.4 / std::abs(Z{300.0, 0.4})},  // X's 0.4 ohm hardly moves Z
        {{49.6, 10.0}, 0.4 / 49.6},
        {{50.0, 0.0}, 0.0},
        {{-0.3, 5.0}, std::numeric_limits<double>::infinity()},  // a sign lost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at);
        const MeasuredSlotLoad load = measuredSlotLoad(c.at);
        ASSERT_EQ(load.outcome, Outcome::Filled);
        if (std::isinf(c.shift)) {
            EXPECT_EQ(load.roundingShift, c.shift);
        } else {
            EXPECT_NEAR(load.roundingShift, c.shift, 1e-12 * c.shift);
        }
    }
    EXPECT_LE(measuredSlotLoad(Z{49.6, 10.0}).roundingShift, kRoundingNoted);
    EXPECT_GT(measuredSlotLoad(Z{1.563, -19.982}).roundingShift, kRoundingNoted);
}

TEST(MeasuredSlots, LoadedSlotsHaveTheFrequencyCalculateReads) {
    SlotTexts fields;
    fields.freq = {"7.05", "14,2abc", "", "21.2", "28.5", "3.6", "18.1", "10.1"};
    fields.load = {"50+j5", "1", "75", "", "-50-j20", " ", "0+j0", "50"};
    const std::array<std::optional<std::int32_t>, kSlotCount> expected = {
        7050000,       // as typed
        14250000,      // a frequency the rules cannot read is computed at 14.250 MHz
        0,             // a load beside no frequency is computed at 0 MHz
        std::nullopt,  // no load
        std::nullopt,  // a load beginning with '-' is skipped
        std::nullopt,  // spaces only
        18100000,      // a load of 0 ohms is a load
        10100000,
    };
    const auto frequencies = loadedSlotFrequencies(fields);
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(frequencies[i], expected[i]) << "slot " << i + 1;
    }
}

}  // namespace
}  // namespace lumavex
