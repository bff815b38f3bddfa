#include <gtest/gtest.h>

#include <string_view>

#include "lumavex/fields/NumberText.h"

namespace lumavex {
namespace {

// Everything the options and the measurement files call a number, and the reasons for what is
// not one; the callers put their own words (an option's name, a file's line) before the reason.
TEST(ReadNumber, TakesAWholeDecimalNumberAndNamesWhyAnythingElseIsNot) {
    const struct {
        std::string_view text;
        double value;
        std::string_view reason;  // empty: read
    } cases[] = {
        {"50", 50.0, ""},
        {"+7.5", 7.5, ""},
        {"-0.5e1", -5.0, ""},
        {"1e-320", 1e-320, ""},
        {"", 0.0, "not a number"},
        {"+", 0.0, "not a number"},
        {"+-5", 0.0, "not a number"},
        {"0x10", 0.0, "not a number"},
        {"50 ", 0.0, "not a number"},
        {"1,5", 0.0, "not a number (use a point)"},
        {"1e999", 0.0, "beyond the range of numbers"},
        {"nan", 0.0, "NaN is not a value"},
        {"-inf", 0.0, "infinity is not a value"},
    };
    for (const auto& c : cases) {
        const Result<double> read = readNumber(c.text);
        if (c.reason.empty()) {
            ASSERT_TRUE(read.ok()) << c.text;
            EXPECT_EQ(*read, c.value) << c.text;
        } else {
            ASSERT_FALSE(read.ok()) << c.text;
            EXPECT_EQ(read.problem().kind, ProblemKind::BadValue) << c.text;
            EXPECT_EQ(read.problem().reason, c.reason) << c.text;
        }
    }
}

}  // namespace
}  // namespace lumavex
