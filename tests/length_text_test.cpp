#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lumavex/format/LengthText.h"

namespace lumavex {
namespace {

// A read-out's length takes the decimals the sweep is written in, no idle ones and no fewer than
// its rows need.
TEST(SweepLengthText, TakesTheDecimalsOfStartAndStep) {
    struct Case {
        double metres, startM, stepM;
        LengthUnit unit;
        const char* text;
    };
    const Case cases[] = {
        {30.0, 5.0, 1.0, LengthUnit::Metres, "30"},      // whole metres: no decimals
        {30.0, 5.0, 0.02, LengthUnit::Metres, "30.00"},  // the step's two
        {30.02, 5.0, 0.02, LengthUnit::Metres, "30.02"},
        {1.75, 1.7, 0.05, LengthUnit::Metres, "1.75"},  // the more of Start's and Step's
        {2.5, 2.5, 1.0, LengthUnit::Metres, "2.5"},     // Start's one
        {40.05, 1.0, 0.001, LengthUnit::Metres, "40.050"},
        {30.0, 5.0, 0.02, LengthUnit::Feet, "98.43"},       // feet: two decimals
        {30.0, 5.0, 1.0, LengthUnit::Feet, "98.43"},        // never fewer
        {30.0, 5.0, 0.001, LengthUnit::Feet, "98.425"},     // a step of 0.0033 ft needs three
        {0.5334, 0.0, 0.0001, LengthUnit::Feet, "1.7500"},  // the exact feet of the decimal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sweepLengthText(c.metres, c.startM, c.stepM, c.unit), c.text)
            << c.metres << " m from " << c.startM << " by " << c.stepM;
    }
}

TEST(SweepLengthText, AStepWithoutAShortDecimalGetsFourDecimals) {
    EXPECT_EQ(sweepLengthText(1.0 / 3.0, 0.0, 1.0 / 3.0, LengthUnit::Metres), "0.3333");
    EXPECT_EQ(
        sweepLengthText(2.0, 0.0, std::numeric_limits<double>::quiet_NaN(), LengthUnit::Metres),
        "2.0000");
    EXPECT_EQ(sweepLengthText(2.0, 0.0, 0.0, LengthUnit::Feet), "6.56");
}

}  // namespace
}  // namespace lumavex
