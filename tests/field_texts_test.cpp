#include <gtest/gtest.h>

#include "lumavex/fields/FieldTexts.h"

namespace lumavex {
namespace {

TEST(FieldTexts, PlaceholderSlotsShowEmptyAndEmptyFieldsReadBackAsPlaceholder) {
    AppState state;
    state.freqText[1] = "-";
    state.loadText[2] = "-5+j3";
    const SlotTexts shown = shownSlotTexts(state);
    EXPECT_EQ(shown.freq[0], "  3.700");
    EXPECT_EQ(shown.freq[1], "");
    EXPECT_EQ(shown.load[0], "10000+j10000");
    EXPECT_EQ(shown.load[1], "") << "an empty default load shows empty";
    EXPECT_EQ(shown.load[2], "") << "a load typed with a leading minus shows empty";

    readBackFields(state, shown);
    EXPECT_EQ(state.freqText[0], "  3.700");
    EXPECT_EQ(state.freqText[1], "-");
    EXPECT_EQ(state.loadText[0], "10000+j10000");
    for (int i = 1; i < kSlotCount; ++i) {
        EXPECT_EQ(state.loadText[i], "-") << "slot " << i + 1;
    }
}

TEST(FieldTexts, ReadBackCutsTrimsAndNormalises) {
    AppState state;
    SlotTexts fields;
    fields.freq[0] = " 7.1 ";
    fields.freq[1] = "14.2501";      // seven characters: four decimals, rejected
    fields.freq[2] = "  3.7000000";  // cut to "  3.700" before it is trimmed
    fields.freq[3] = "   ";
    fields.load[0] = "  50-j25  ";
    fields.load[1] = "123456789012345";  // a long load from a file is read back as 12
    fields.load[2] = "-";
    readBackFields(state, fields);
    EXPECT_EQ(state.freqText[0], "  7.100");
    EXPECT_EQ(state.freqText[1], " 14.250");
    EXPECT_EQ(state.freqText[2], "  3.700");
    EXPECT_EQ(state.freqText[3], "-");
    EXPECT_EQ(state.loadText[0], "50-j25");
    EXPECT_EQ(state.loadText[1], "123456789012");
    EXPECT_EQ(state.loadText[2], "-");
    EXPECT_EQ(state.loadText[3], "-");
}

TEST(FieldTexts, SweepTextsAreReadWhole) {
    AppState state;
    readSweepTexts(state, {"1,5", "abc", ""});
    EXPECT_EQ(state.startText, "1,5");
    EXPECT_EQ(state.stepText, "abc");
    EXPECT_EQ(state.stopText, "");
    readSweepTexts(state, {"123456789", " 2.5e1", "-0"});
    EXPECT_EQ(state.startText, "123456789") << "the typing limit does not cut";
    EXPECT_EQ(state.stepText, " 2.5e1");
}

}  // namespace
}  // namespace lumavex
