#include <gtest/gtest.h>

#include "lumavex/files/CableCatalogue.h"
#include "lumavex/format/FrequencyInfo.h"

namespace lumavex {
namespace {

std::string infoText(std::string_view field) {
    const auto info = frequencyInfo(field, 0.91, 143, 299792500.0);
    return info ? info->text : "(no box)";
}

TEST(FrequencyInfo, ShowsTheWorkedExample) {
    const std::string expected =
        "Wavelength [m] \t: 21.038\n"
        "Lambda/2 [m] \t: 10.519 (el. 9.572)\n"
        "Lambda/4 [m] \t: 5.259 (el. 4.786)\n"
        "Dipole   [m] \t: 10.035 (5.017)\n";
    EXPECT_EQ(infoText(" 14.250"), expected);
    EXPECT_EQ(infoText("14.25"), expected);
    EXPECT_EQ(infoText("abc"), expected) << "an unreadable text counts as 14.250 MHz";
}

TEST(FrequencyInfo, WritesEveryValueWithThreeDecimals) {
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"  3.700",
         "Wavelength [m] \t: 81.025\nLambda/2 [m] \t: 40.512 (el. 36.866)\n"
         "Lambda/4 [m] \t: 20.256 (el. 18.433)\nDipole   [m] \t: 38.648 (19.324)\n"},
        {" 28.500",
         "Wavelength [m] \t: 10.519\nLambda/2 [m] \t: 5.259 (el. 4.786)\n"
         "Lambda/4 [m] \t: 2.629 (el. 2.393)\nDipole   [m] \t: 5.017 (2.508)\n"},
        {"0.5",
         "Wavelength [m] \t: 599.585\nLambda/2 [m] \t: 299.792 (el. 272.811)\n"
         "Lambda/4 [m] \t: 149.896 (el. 136.405)\nDipole   [m] \t: 286.000 (143.000)\n"},
        {"999.999",
         "Wavelength [m] \t: 0.299\nLambda/2 [m] \t: 0.149 (el. 0.136)\n"
         "Lambda/4 [m] \t: 0.074 (el. 0.068)\nDipole   [m] \t: 0.143 (0.071)\n"},
        {"7",
         "Wavelength [m] \t: 42.827\nLambda/2 [m] \t: 21.413 (el. 19.486)\n"
         "Lambda/4 [m] \t: 10.706 (el. 9.743)\nDipole   [m] \t: 20.428 (10.214)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(infoText(c.field), c.text) << c.field;
    }
}

TEST(FrequencyInfo, RefusesFrequenciesNotAboveZeroAndIgnoresEmptyFields) {
    EXPECT_EQ(frequencyInfo("", 0.91, 143, 299792500.0), std::nullopt);
    for (const char* field : {".", "0.000", "-", "-5", "-0.001"}) {
        const auto info = frequencyInfo(field, 0.91, 143, 299792500.0);
        ASSERT_TRUE(info) << field;
        EXPECT_TRUE(info->isError) << field;
        EXPECT_EQ(info->text, "ERROR: Frequency must be above 0") << field;
    }
    EXPECT_EQ(infoText("14.250000"), infoText(" 14.250")) << "only seven characters count";
}

CableLoss lossOf(std::string_view record) {
    return cableLoss(parseCableRecord(record));
}

TEST(FrequencyInfo, ACableWithLossDataAddsItsMatchedLoss) {
    // RG-213 at 14.25 MHz: the line model gives 2.1702 dB per 100 m, a little under the
    // catalogue's 0.5497 * sqrt(14.25) + 0.0074 * 14.25 = 2.1805.
    const CableLoss rg213 = lossOf("RG-213/U;50;0.66;0.5497;0.0074");
    const auto info = frequencyInfo(" 14.250", 0.66, 143, 299792500.0, rg213);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->text.ends_with(")\nLoss [dB/100 m] \t: 2.170 (matched)\n")) << info->text;
    for (const char* record : {"Coax;50;0.66", "Coax;50;0.66;0;0", "Coax;50;0.66;note"}) {
        EXPECT_EQ(
            frequencyInfo(" 14.250", 0.66, 143, 299792500.0, lossOf(record))->text.find("Loss"),
            std::string::npos)
            << record;
    }
}

TEST(CableLossText, NamesTheLossAtTheFirstLoadedSlot) {
    SlotTexts fields;
    fields.freq = {" 3.7", "14.25", "21", "", "", "", "", ""};
    fields.load = {"", " 50-j25", "", "", "", "", "", ""};
    const CableLoss rg213 = lossOf("RG-213/U;50;0.66;0.5497;0.0074");
    EXPECT_EQ(cableLossText(rg213, fields), "2.17 dB/100 m at 14.250 MHz");
    // 100 ft are 30.48 m: 2.1698 dB/100 m is 0.6614 dB/100 ft.
    EXPECT_EQ(cableLossText(rg213, fields, LengthUnit::Feet), "0.66 dB/100 ft at 14.250 MHz");
    fields.load[1].clear();
    EXPECT_EQ(cableLossText(rg213, fields), "1.07 dB/100 m at 3.700 MHz")
        << "no load anywhere: the first frequency";
    fields.freq = {};
    EXPECT_EQ(cableLossText(rg213, fields), "loss k1 0.5497, k2 0.0074") << "no frequency at all";
    EXPECT_EQ(cableLossText(lossOf("RG-58;50;0.66;1.4;0.016;0.25"), fields),
              "loss k1 1.4, k2 0.016, k0 0.25");
}

TEST(CableLossText, SaysWhatTheRecordGives) {
    const struct {
        const char* record;
        const char* text;
        bool toolTip;
    } cases[] = {
        {"Ladder;450;0.91", "no loss data", false},
        {"Ladder;450;0.91;", "no loss data", false},
        {"Ladder;450;0.91;  ;", "no loss data", false},
        {"Ladder;450;0.91;0", "lossless", false},
        {"Ladder;450;0.91;0;0;0", "lossless", false},
        {"RG-213;50;0.66;Belden 8267", "loss data not understood: 'Belden 8267'", true},
        {"RG-213;50;0.66;0.5;-0.1", "loss data not understood: '-0.1'", true},
        {"RG-213;50;0.66;0.5;0.1; inf", "loss data not understood: ' inf'", true},
    };
    for (const auto& c : cases) {
        const CableLoss loss = lossOf(c.record);
        EXPECT_EQ(cableLossText(loss, " 14.25"), c.text) << c.record;
        EXPECT_EQ(cableLossToolTip(loss).empty(), !c.toolTip) << c.record;
    }
}

}  // namespace
}  // namespace lumavex
