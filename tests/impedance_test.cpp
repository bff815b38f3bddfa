#include <gtest/gtest.h>

#include "lumavex/fields/ImpedanceText.h"
#include "named_rows.h"

namespace lumavex {
namespace {

struct ParseCase {
    const char* text;
    std::int32_t resistance;
    std::int32_t reactance;
    const char* note;
};

const ParseCase kParseCases[] = {
    {"10000+j10000", 10000, 10000, ""},
    {"50+j25", 50, 25, ""},
    {"50-j25", 50, -25, ""},
    {"50+J25", 50, 25, "uppercase J"},
    {"50+25", 50, 25, "the letter is optional"},
    {"50", 50, 0, "no sign: all of it is R"},
    {"j25", 25, 0, "the j is removed and the rest is R"},
    {"50+j", 50, 0, ""},
    {"+j25", 0, 25, "nothing before the sign"},
    {"+50+j25", 0, 50, "the first plus is the split"},
    {"50 +j25", 50, 25, "space before the sign"},
    {"50+ j25", 50, 0, "space after the sign"},
    {"50 - j25", 50, 0, ""},
    {"50+j-25", 50, -25, "the minus wins"},
    {"50-j+25", 50, 0, "reactance part -+25"},
    {"50+jj25", 50, 0, "only the first j is removed"},
    {"50+jJ25", 50, 25, "one j and one J are removed"},
    {"50+j25x", 50, 25, "copying stops at x"},
    {"5e2+j3", 5, 3, "digits end at the letter"},
    {"abc", 0, 0, ""},
    {"", 0, 0, ""},
    {"99999+j0", 99999, 0, ""},
    {"0-j99999", 0, -99999, ""},
    {"12345-j12345", 12345, -12345, ""},
    {"1-j123456", 1, -123456, "longest reactance part: seven characters"},
    {"1-j1234567", 1, -123456, "a longer reactance part is read from seven characters"},
    {"123456789012", 2147483647, 0, "clamped to the 32-bit range"},
};

// Each row is its own test, named by its text and note.
class ParseImpedanceText : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseImpedanceText, SplitsResistanceAndReactance) {
    const ParseCase& c = GetParam();
    const Impedance z = parseImpedanceText(c.text);
    EXPECT_EQ(z.resistance, c.resistance) << "'" << c.text << "' " << c.note;
    EXPECT_EQ(z.reactance, c.reactance) << "'" << c.text << "' " << c.note;
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseImpedanceText, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& row) {
                             return rowName(row.index, std::string("text ") + row.param.text + " " +
                                                           row.param.note);
                         });

TEST(CopyUntil, CopiesUpToTheDelimiterAndTakesABadStartAsZero) {
    std::string out;
    EXPECT_EQ(copyUntil("Coax;50;0.66", 0, out, ';'), 4u);
    EXPECT_EQ(out, "Coax");
    EXPECT_EQ(copyUntil("Coax;50;0.66", 5, out, ';'), 7u);
    EXPECT_EQ(out, "50");
    EXPECT_EQ(copyUntil("Coax;50;0.66", 8, out, ';'), 12u);
    EXPECT_EQ(out, "0.66");
    EXPECT_EQ(copyUntil("abc", 3, out, ';'), 3u) << "a start at the end";
    EXPECT_EQ(out, "");
    EXPECT_EQ(copyUntil("abc", 4, out, ';'), 3u) << "a start beyond the end copies from 0";
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(copyUntil("abc", -2, out, ';'), 3u);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(copyUntil(";abc", 0, out, ';'), 0u) << "the delimiter first";
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace lumavex
