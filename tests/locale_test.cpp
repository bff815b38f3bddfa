// The numbers the program reads and writes use the full stop, whatever locale the process runs
// in. A desktop session in Germany gives the process a decimal comma; this test runs the number
// conversions under such a locale (built into the test folder by the test set-up).

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/format/FrequencyInfo.h"
#include "lumavex/line/LineTransform.h"
#include "test_folder.h"

namespace lumavex {
namespace {

class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the comma-decimal locale is missing (LOCPATH=" << std::getenv("LOCPATH") << ")";
        std::locale::global(std::locale("de_DE.UTF-8"));
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale must really write a decimal comma";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
};

TEST_F(CommaLocale, NumbersStillUseTheFullStop) {
    EXPECT_EQ(decimalValue("0.91"), 0.91);
    EXPECT_EQ(decimalValue("1,5"), 1.0);
    EXPECT_EQ(formatThreeDecimals(21.038070175438598), "21.038");
    EXPECT_EQ(formatThreeDecimals(1e6), "1000000.000");
    EXPECT_EQ(transformImpedance(50, -25, " 14.250", 2.5, {450.0, 0.91, 299792500.0}), "94+j421");

    AppState state;

    TestFolder folder;
    loadCableCatalogue(state, folder.write("QARNITH_TL.TXT", "Coax;50.5;0.66\n"));
    parseCableRecord(state, 1);
    EXPECT_EQ(state.cable.velocityFactor, 0.66);
    EXPECT_EQ(state.cable.zo, 50.5);

    const auto info = frequencyInfo("14.25", 0.91, 143, 299792500.0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->text.substr(0, 24), "Wavelength [m] \t: 21.038");

    state.winX = -1234567;
    ASSERT_TRUE(saveConfiguration(state, folder.path() / "c.ini"));
    EXPECT_NE(readBytes(folder.path() / "c.ini").find("Win_X=-1234567\r\n"), std::string::npos)
        << "no digit grouping either";
}

}  // namespace
}  // namespace lumavex
