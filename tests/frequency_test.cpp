#include <gtest/gtest.h>

#include "lumavex/fields/FrequencyText.h"
#include "named_rows.h"

namespace lumavex {
namespace {

using F = FrequencyFault;

struct NormaliseCase {
    const char* input;
    const char* output;
    FrequencyFault fault;
    const char* why;
};

const NormaliseCase kNormaliseCases[] = {
    {"", "", F::None, "empty stays empty"},
    {"-", "-", F::None, "the empty-slot placeholder"},
    {"-5", "-5", F::None, "anything beginning with a minus"},
    {" -", " 14.250", F::NotDigits, "a minus after spaces is an invalid character"},
    {"14.25", " 14.250", F::None, "one zero appended"},
    {"14.250", " 14.250", F::None, ""},
    {" 14.250", " 14.250", F::None, "canonical stays canonical"},
    {"  14.25 ", " 14.250", F::None, "spaces on both sides"},
    {"14", " 14.000", F::None, "no point"},
    {"7", "  7.000", F::None, ""},
    {"142", "142.000", F::None, ""},
    {"999", "999.000", F::None, ""},
    {"1425", " 14.250", F::TooManyMegahertzDigits, "four digits without point"},
    {"1000", " 14.250", F::TooManyMegahertzDigits, ""},
    {"14.", " 14.000", F::None, ""},
    {"1234.", " 14.250", F::TooManyMegahertzDigits, "four characters before the point"},
    {"1234.5", " 14.250", F::TooManyMegahertzDigits, ""},
    {"007.1", "  7.100", F::None, "leading zeros removed"},
    {"0123.4", "123.400", F::None, "zero removed before the length test"},
    {"0001234", " 14.250", F::TooManyMegahertzDigits, ""},
    {"0.5", "   .500", F::None, "zero before the point removed too"},
    {".5", "   .500", F::None, ""},
    {".", "   .000", F::None, ""},
    {"0.000", "   .000", F::None, ""},
    {"0", " 14.250", F::NoDigits, "empty after the zeros"},
    {"000", " 14.250", F::NoDigits, ""},
    {"  0  ", " 14.250", F::NoDigits, ""},
    {"   ", " 14.250", F::NoDigits, "spaces only"},
    {"7.10", "  7.100", F::None, ""},
    {"7.1000", " 14.250", F::TooManyDecimals, "four decimals are rejected, not cut"},
    {"14.2500", " 14.250", F::TooManyDecimals, ""},
    {"123.456", "123.456", F::None, ""},
    {"999.999", "999.999", F::None, "highest frequency"},
    {"14,250", " 14.250", F::NotDigits, "comma"},
    {"14 .25", " 14.250", F::NotDigits, "space inside"},
    {"+14.25", " 14.250", F::NotDigits, "sign"},
    {"\t14.25", " 14.250", F::NotDigits, "only spaces are stripped"},
    {"1.2.3", " 14.250", F::NotDigits, "two points"},
    {"1e3", " 14.250", F::NotDigits, "letter"},
    {" 0 7", " 14.250", F::NotDigits, "a space survives inside"},
};

// Each row is its own test, named by its input and why it matters.
class NormalizeFrequencyText : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormalizeFrequencyText, FollowsTheCanonicalFormAndIsIdempotent) {
    const NormaliseCase& c = GetParam();
    std::string text = c.input;
    EXPECT_EQ(normalizeFrequencyText(text), c.fault);
    EXPECT_EQ(text, c.output) << c.why;

    std::string twice = text;
    normalizeFrequencyText(twice);
    EXPECT_EQ(twice, text) << "a second pass changes nothing";
    EXPECT_TRUE(text.empty() || text.front() == '-' || text.size() == 7) << text;
}

INSTANTIATE_TEST_SUITE_P(Rows, NormalizeFrequencyText, testing::ValuesIn(kNormaliseCases),
                         [](const testing::TestParamInfo<NormaliseCase>& row) {
                             return rowName(row.index, std::string("in ") + row.param.input + " " +
                                                           row.param.why);
                         });

TEST(AlignFrequencyText, PadsToSevenOnly) {
    std::string empty;
    EXPECT_EQ(alignFrequencyText(empty), "       ");
    std::string seven = "123.456";
    EXPECT_EQ(alignFrequencyText(seven), "123.456");
    std::string longer = "12345678";
    EXPECT_EQ(alignFrequencyText(longer), "12345678");
    std::string shorter = "7.1";
    EXPECT_EQ(alignFrequencyText(shorter), "    7.1");
}

}  // namespace
}  // namespace lumavex
