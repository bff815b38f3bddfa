#include <gtest/gtest.h>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/TextList.h"

namespace lumavex {
namespace {

TEST(AppState, StartsWithTheDefaultWorkingSet) {
    const AppState state;
    EXPECT_EQ(state.winX, 660);
    EXPECT_EQ(state.winY, 191);
    EXPECT_EQ(state.winW, 600);
    EXPECT_EQ(state.winH, 646);
    const std::array<std::string, kSlotCount> frequencies{
        "  3.700", "  7.100", " 10.120", " 14.250", " 18.120", " 21.275", " 24.930", " 28.500"};
    EXPECT_EQ(state.freqText, frequencies);
    EXPECT_EQ(state.loadText[0], "10000+j10000");
    for (int i = 1; i < kSlotCount; ++i) {
        EXPECT_EQ(state.loadText[i], "") << "slot " << i + 1;
    }
    EXPECT_EQ(state.cableSel, 0);
    EXPECT_EQ(state.cable.name, "Wireman Ladder Line 553");
    EXPECT_EQ(state.cable.zoText, "450");
    EXPECT_EQ(state.cable.vfText, "0.91");
    EXPECT_EQ(state.cable.velocityFactor, 0.91);
    EXPECT_EQ(state.startText, "1.0");
    EXPECT_EQ(state.stopText, "15.0");
    EXPECT_EQ(state.stepText, "0.05");
    EXPECT_EQ(state.dipoleFactor, 143);
    EXPECT_EQ(kSpeedOfLight, 299792500.0);
    EXPECT_EQ(state.cableCount(), 0);
}

TEST(TextList, TextAtCountsFromOneAndClampsBelow) {
    TextList list;
    EXPECT_EQ(list.textAt(1), "");
    EXPECT_EQ(list.textAt(0), "");
    EXPECT_EQ(list.textAt(-1), "");

    list.appendText("one");
    list.appendText("");
    list.appendText("three");
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.textAt(1), "one");
    EXPECT_EQ(list.textAt(2), "");
    EXPECT_EQ(list.textAt(3), "three");
    EXPECT_EQ(list.textAt(4), "");
    EXPECT_EQ(list.textAt(0), "one");
    EXPECT_EQ(list.textAt(-1), "one");
    EXPECT_EQ(list.textAt(INT64_MIN), "one");
    EXPECT_EQ(list.textAt(INT64_MAX), "");
}

TEST(TextList, ClearingReplacesRatherThanExtends) {
    TextList list;
    list.appendText("first run");
    list.clearTextList();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.textAt(1), "");
    list.appendText("second run");
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.textAt(1), "second run");
}

TEST(AppState, SlotTextsAreCutToTheirCapacity) {
    std::string slot;
    storeSlotText(slot, "123456789012345678", kLoadSlotChars);
    EXPECT_EQ(slot, "123456789012345");
    storeSlotText(slot, "short", kFrequencySlotChars);
    EXPECT_EQ(slot, "short");
}

}  // namespace
}  // namespace lumavex
