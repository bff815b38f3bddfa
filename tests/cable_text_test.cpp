#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumavex/format/CableText.h"

namespace lumavex {
namespace {

TEST(CableText, RecordsHaveFourSignificantDigitsInPlainDecimals) {
    const struct {
        CableLine cable;
        const char* record;
    } cases[] = {
        {{50.0, 0.66, 0.5901, 0.0055}, "X;50;0.66;0.5901;0.0055;0"},
        {{49.99996, 0.659996, 1.23456, 0.000123456, kSpeedOfLight, 0.25},
         "X;50;0.66;1.235;0.0001235;0.25"},
        {{395.04, 0.90249, 0.0, 1.2e-9, kSpeedOfLight, 12.3456}, "X;395;0.9025;0;0;12.35"},
        {{1234.56, 1.0, 7.5e-8, 0.0, kSpeedOfLight, 0.0}, "X;1235;1;0.0000001;0;0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cableRecordText("X", c.cable), c.record);
    }
}

TEST(CableText, AKnownLoadsRecordSaysItsLossIsRough) {
    MeasuredCable measured;
    measured.way = CableWay::KnownLoad;
    measured.lengthM = 12.5;
    measured.points.resize(2);
    measured.points[0].frequencyHz = 1.8e6;
    measured.points[1].frequencyHz = 29.7e6;
    const FittedCable fitted{{}, 0.2149, 0.00251};
    EXPECT_EQ(fitSummaryText(measured, fitted),
              "loss within 21.5 %, VF within 0.3 %; the loss only rough, Z0 was assumed");
    CableSource source{CableWay::KnownLoad, {"far 200.s1p"}, 200.0, "", 52.5, "2025-03-14"};
    EXPECT_EQ(cableSourceComments(source, measured, fitted),
              (std::vector<std::string>{
                  " Measured 2025-03-14: far 200.s1p into 200 ohm, Z0 assumed Zo 52.5 ohm, 12.5 "
                  "m, 1.8 to 29.7 MHz (2 points)",
                  " Fitted: loss within 21.5 %, VF within 0.3 %; the loss only rough, Z0 was "
                  "assumed"}));
}

}  // namespace
}  // namespace lumavex
