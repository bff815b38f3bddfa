#include <gtest/gtest.h>

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/files/Configuration.h"
#include "test_folder.h"

namespace lumavex {
namespace {

const char* const kDefaultFile =
    "[WINDOW*******************]\r\n"
    "Win_X=660\r\nWin_Y=191\r\nWin_W=600\r\nWin_H=646\r\n"
    "[FREQS/IMPEDANCES*********]\r\n"
    "F1=  3.700\r\nF2=  7.100\r\nF3= 10.120\r\nF4= 14.250\r\n"
    "F5= 18.120\r\nF6= 21.275\r\nF7= 24.930\r\nF8= 28.500\r\n"
    "F1_IMP=10000+j10000\r\nF2_IMP=-\r\nF3_IMP=-\r\nF4_IMP=-\r\n"
    "F5_IMP=-\r\nF6_IMP=-\r\nF7_IMP=-\r\nF8_IMP=-\r\n"
    "[CABLE********************]\r\n"
    "Cable_Sel=0\r\nCable_Start=1.0\r\nCable_Stop=15.0\r\nCable_Step=0.05\r\nDipole_F=143\r\n";

TEST(Configuration, SavesTheDefaultsAsTheTwentyEightLines) {
    AppState state;
    readBackFields(state, shownSlotTexts(state));  // what leaving the untouched window stores
    TestFolder folder;
    const auto file = folder.path() / kConfigFileName;
    ASSERT_TRUE(saveConfiguration(state, file));
    EXPECT_EQ(readBytes(file), kDefaultFile);
}

TEST(Configuration, ASavedStateReadsBackTheSame) {
    AppState saved;
    saved.winX = -12;
    saved.winH = 2000;
    saved.freqText = {"-", "  7.100", "999.999", "   .500", "-", "-", "-", " 14.250"};
    saved.loadText = {"50-j25", "-", "0+j99999", "75", "123456789012345", "-", "-", "1-j1"};
    saved.cableSel = -1;
    saved.startText = "0";
    saved.stopText = " 2.5 ";
    saved.stepText = "0,01";
    saved.dipoleFactor = -5;

    TestFolder folder;
    const auto file = folder.path() / kConfigFileName;
    ASSERT_TRUE(saveConfiguration(saved, file));
    AppState loaded;
    ASSERT_TRUE(loadConfiguration(loaded, file));
    EXPECT_EQ(configurationText(loaded), configurationText(saved));
    EXPECT_EQ(loaded.stopText, " 2.5 ");
}

TEST(Configuration, LoadsOnlyWhatTheFileHolds) {
    TestFolder folder;
    AppState state;
    ASSERT_TRUE(loadConfiguration(state, folder.write("a.ini", "F3= 7.050\n")));
    AppState defaults;
    defaults.freqText[2] = " 7.050";
    EXPECT_EQ(configurationText(state), configurationText(defaults));

    ASSERT_TRUE(loadConfiguration(
        state, folder.write("b.ini", "F2_IMP=\nF3_IMP=-\n[X]\nwin_x=100\nCable_Sel=-1\n")));
    EXPECT_EQ(state.loadText[1], "") << "an empty value leaves the slot";
    EXPECT_EQ(state.loadText[2], "-");
    EXPECT_EQ(state.winX, 100);
    EXPECT_EQ(state.cableSel, -1);

    EXPECT_FALSE(loadConfiguration(state, folder.path() / "missing.ini"));
    EXPECT_EQ(state.winX, 100);
}

TEST(Configuration, LongValuesAreCutToTheirSlots) {
    TestFolder folder;
    AppState state;
    const std::string longValue(5000, '7');
    ASSERT_TRUE(loadConfiguration(
        state, folder.write("long.ini", "F1=123456789\nF1_IMP=" + longValue +
                                            "\nCable_Start=" + std::string(300, '1') + "\n")));
    EXPECT_EQ(state.freqText[0], "1234567");
    EXPECT_EQ(state.loadText[0], std::string(15, '7'));
    EXPECT_EQ(state.startText, std::string(300, '1')) << "the sweep texts grow as needed";
}

TEST(Configuration, AFailedSaveKeepsThePreviousFile) {
    TestFolder folder;
    const auto file = folder.write(std::string(kConfigFileName), kDefaultFile);
    AppState changed;
    changed.winX = 1;
    for (const WriteFault fault :
         {WriteFault::CreateTemporary, WriteFault::WriteData, WriteFault::Interrupted}) {
        EXPECT_FALSE(saveConfiguration(changed, file, fault));
        EXPECT_EQ(readBytes(file), kDefaultFile);
    }
    EXPECT_FALSE(saveConfiguration(changed, folder.path() / "missing" / "QARNITH.INI"));
    const auto directory = folder.path() / "taken";
    std::filesystem::create_directory(directory);
    EXPECT_FALSE(saveConfiguration(changed, directory)) << "the target is a folder";
    EXPECT_TRUE(std::filesystem::is_directory(directory));

    std::size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        leftovers += entry.path().filename().string().starts_with("QARNITH.INI.tmp") ? 1 : 0;
    }
#ifdef _WIN32
    EXPECT_EQ(leftovers, 1u) << "only the interrupted save leaves its temporary file";
#else
    EXPECT_EQ(leftovers, 0u) << "an interrupted save's temporary file had no name";
#endif
}

}  // namespace
}  // namespace lumavex
