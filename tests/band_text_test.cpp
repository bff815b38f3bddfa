// Bands as the user types them, for --band and the plot window's Bands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumavex/fields/BandText.h"

namespace lumavex {
namespace {

TEST(BandText, ReadsLowHighInMegahertzOrSaysWhy) {
    const struct {
        const char* text;
        double lowHz;
        double highHz;
        const char* reason;  // nullptr: read
    } cases[] = {
        {"7.0-7.2", 7.0e6, 7.2e6, nullptr},
        {"3.6-3.6", 3.6e6, 3.6e6, nullptr},  // one frequency
        {"0-1e3", 0.0, 1e9, nullptr},
        {"7.2-7", 0, 0, "needs LOW-HIGH in MHz, LOW not above HIGH"},
        {"-1-2", 0, 0, "needs LOW-HIGH in MHz, LOW not above HIGH"},
        {"7", 0, 0, "needs LOW-HIGH in MHz, LOW not above HIGH"},
        {"", 0, 0, "needs LOW-HIGH in MHz, LOW not above HIGH"},
        {"7,0-7,2", 0, 0, "not a number (use a point)"},
        {"7-x", 0, 0, "not a number"},
        {"1-1e308", 0, 0, "beyond the range of numbers"},
    };
    for (const auto& c : cases) {
        const Result<FrequencyBand> band = readBand(c.text);
        if (c.reason == nullptr) {
            ASSERT_TRUE(band.ok()) << c.text << ": " << band.problem().reason;
            EXPECT_EQ(band->lowHz, c.lowHz) << c.text;
            EXPECT_EQ(band->highHz, c.highHz) << c.text;
        } else {
            ASSERT_FALSE(band.ok()) << c.text;
            EXPECT_EQ(band.problem().reason, c.reason) << c.text;
        }
    }
}

TEST(BandText, SeveralBandsKeepTheirTextsAndTheFirstBadOneRefusesThemAll) {
    const Result<TypedBands> three = readBands("  3.5-3.8 7.0-7.2;14-14.35 ");
    ASSERT_TRUE(three.ok()) << three.problem().message;
    EXPECT_EQ(three->texts, (std::vector<std::string_view>{"3.5-3.8", "7.0-7.2", "14-14.35"}));
    ASSERT_EQ(three->bands.size(), 3u);
    EXPECT_EQ(three->bands[2].highHz, 14.35e6);
    EXPECT_EQ(readBands("3.5-3.8 7,0-7,2").problem().message,
              "Band '7,0-7,2': not a number (use a point)");
    EXPECT_EQ(readBands(" ; ").problem().message,
              "Type the bands as LOW-HIGH in MHz, such as 7.0-7.2");
}

}  // namespace
}  // namespace lumavex
