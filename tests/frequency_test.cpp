#include <gtest/gtest.h>

#include "fields/FrequencyText.h"

namespace lumavex {
namespace {

struct NormaliseCase {
    const char* input;
    const char* output;
    const char* why;
};

const NormaliseCase kNormaliseCases[] = {
    {"", "", "empty stays empty"},
    {"-", "-", "the empty-slot placeholder"},
    {"-5", "-5", "anything beginning with a minus"},
    {" -", " 14.250", "a minus after spaces is an invalid character"},
    {"14.25", " 14.250", "one zero appended"},
    {"14.250", " 14.250", ""},
    {" 14.250", " 14.250", "canonical stays canonical"},
    {"  14.25 ", " 14.250", "spaces on both sides"},
    {"14", " 14.000", "no point"},
    {"7", "  7.000", ""},
    {"142", "142.000", ""},
    {"999", "999.000", ""},
    {"1425", " 14.250", "four digits without point"},
    {"1000", " 14.250", ""},
    {"14.", " 14.000", ""},
    {"1234.", " 14.250", "four characters before the point"},
    {"1234.5", " 14.250", ""},
    {"007.1", "  7.100", "leading zeros removed"},
    {"0123.4", "123.400", "zero removed before the length test"},
    {"0001234", " 14.250", ""},
    {"0.5", "   .500", "zero before the point removed too"},
    {".5", "   .500", ""},
    {".", "   .000", ""},
    {"0.000", "   .000", ""},
    {"0", " 14.250", "empty after the zeros"},
    {"000", " 14.250", ""},
    {"  0  ", " 14.250", ""},
    {"   ", " 14.250", "spaces only"},
    {"7.10", "  7.100", ""},
    {"7.1000", " 14.250", "four decimals are rejected, not cut"},
    {"14.2500", " 14.250", ""},
    {"123.456", "123.456", ""},
    {"999.999", "999.999", "highest frequency"},
    {"14,250", " 14.250", "comma"},
    {"14 .25", " 14.250", "space inside"},
    {"+14.25", " 14.250", "sign"},
    {"\t14.25", " 14.250", "only spaces are stripped"},
    {"1.2.3", " 14.250", "two points"},
    {"1e3", " 14.250", "letter"},
    {" 0 7", " 14.250", "a space survives inside"},
};

TEST(NormalizeFrequencyText, FollowsTheCanonicalForm) {
    for (const NormaliseCase& c : kNormaliseCases) {
        std::string text = c.input;
        normalizeFrequencyText(text);
        EXPECT_EQ(text, c.output) << "input '" << c.input << "': " << c.why;
    }
}

TEST(NormalizeFrequencyText, IsIdempotent) {
    for (const NormaliseCase& c : kNormaliseCases) {
        std::string once = c.input;
        normalizeFrequencyText(once);
        std::string twice = once;
        normalizeFrequencyText(twice);
        EXPECT_EQ(twice, once) << "input '" << c.input << "'";
        EXPECT_TRUE(once.empty() || once.front() == '-' || once.size() == 7) << once;
    }
}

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
