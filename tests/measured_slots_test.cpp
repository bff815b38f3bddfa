// A measurement read at the slots' frequencies: linear interpolation between the two points
// around a frequency, the whole-ohm load a field takes, and which slots have a frequency to
// read it at.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/ImpedanceText.h"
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

TEST(MeasuredSlots, InterpolatesRAndXBetweenTheTwoNearestPoints) {
    const struct {
        double hz;
        std::optional<Z> expected;
    } cases[] = {
        {7.0e6, Z{40.0, -20.0}},      // the first point itself
        {7.3e6, Z{100.0, 50.0}},      // the last point itself
        {7.1e6, Z{60.0, 10.0}},       // a point inside
        {7.05e6, Z{50.0, -5.0}},      // halfway between the first two
        {7.15e6, Z{70.0, 20.0}},      // a quarter of the wider gap: its own two points only
        {6.999e6, std::nullopt},      // below the file
        {7.3000001e6, std::nullopt},  // above it
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const std::optional<Z> z = interpolateImpedance(kPoints, c.hz);
        ASSERT_EQ(z.has_value(), c.expected.has_value());
        if (z) {
            EXPECT_NEAR(z->real(), c.expected->real(), 1e-9);
            EXPECT_NEAR(z->imag(), c.expected->imag(), 1e-9);
        }
    }
    // A file of one point answers at that frequency alone; an empty one nowhere.
    const std::vector<ImpedancePoint> one = {{14e6, {50.0, 5.0}}};
    EXPECT_EQ(interpolateImpedance(one, 14e6), (Z{50.0, 5.0}));
    EXPECT_FALSE(interpolateImpedance(one, 14.001e6));
    EXPECT_FALSE(interpolateImpedance({}, 14e6));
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
        const std::vector<ImpedancePoint> flat = {{1e6, c.at}, {2e6, c.at}};
        const MeasuredSlotLoad load = measuredSlotLoad(flat, 1.5e6);
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_EQ(load.resistance, c.r);
        EXPECT_EQ(load.reactance, c.x);
    }
    EXPECT_EQ(measuredSlotLoad(kPoints, 7.4e6).outcome, Outcome::OutsideFile);
    const MeasuredSlotLoad between = measuredSlotLoad(kPoints, 7.05e6);
    EXPECT_EQ(impedanceFieldText({between.resistance, between.reactance}), "50-j5");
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
