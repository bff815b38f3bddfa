#include <gtest/gtest.h>

#include "calc/Report.h"
#include "test_folder.h"

namespace lumavex {
namespace {

AppState workedExample() {
    AppState state;
    state.loadText = {"10000+j10000", "50-j25", "-", "-", "-", "-", "-", "-"};
    for (const char* length : {"5.000", "5.500", "6.000", "6.500"}) {
        state.lengthColumn.appendText(length);
    }
    for (const char* z : {"65-j1050", "54-j938", "45-j844", "39-j764"}) {
        state.resultColumns[0].appendText(z);
    }
    for (const char* z : {"94+j418", "110+j491", "134+j577", "169+j681"}) {
        state.resultColumns[1].appendText(z);
    }
    return state;
}

std::string padded(std::string line, std::size_t width) {
    line.resize(width, ' ');
    return line;
}

TEST(ResultReport, WritesTheWorkedExampleByteForByte) {
    const std::string expected =
        "KELDRIX Transmission-Line-Calculator\r\n"
        "\r\n"
        "Cable : Wireman Ladder Line 553 / 450 Ohm / VF=0.91\r\n"
        "\r\n" +
        padded(
            "Frequencies : 3.700        7.100        10.120       14.250       18.120       "
            "21.275       24.930       28.500",
            118) +
        "\r\n" +
        padded(
            "Ant.-Imp.   : 10000+j10000 50-j25       -            -            -            -"
            "            -            -",
            118) +
        "\r\n\r\nCable-Length\r\n" + padded(" 5.000        65-j1050     94+j418", 105) + "\r\n" +
        padded(" 5.500        54-j938      110+j491", 105) + "\r\n" +
        padded(" 6.000        45-j844      134+j577", 105) + "\r\n" +
        padded(" 6.500        39-j764      169+j681", 105) + "\r\n";

    TestFolder folder;
    const auto file = folder.path() / kReportFileName;
    ASSERT_TRUE(writeResultReport(workedExample(), file));
    EXPECT_EQ(readBytes(file), expected);
}

TEST(ResultReport, LaysOutColumnsForEmptyAndFilledSlots) {
    AppState state;
    state.cable = {};
    state.cable.name = state.cable.zoText = state.cable.vfText = "";
    const std::string header = resultReportText(state);
    EXPECT_NE(header.find("\r\nCable :  /  Ohm / VF=\r\n"), std::string::npos)
        << "an empty cable record leaves the fixed pieces alone";
    EXPECT_TRUE(header.ends_with("\r\n\r\nCable-Length\r\n")) << "no row: header lines only";

    state.lengthColumn.appendText("100.000");
    state.resultColumns[7].appendText("1+j2");
    std::string text = resultReportText(state);
    EXPECT_TRUE(text.ends_with("\r\n100.000        " + std::string(7 * 13, ' ') +
                               padded("1+j2", 13) + "\r\n"))
        << "only slot 8: seven fillers; a 7-character length shifts the row";

    state.resultColumns[7].clearTextList();
    state.resultColumns[6].appendText(" \t1+j2\r ");
    text = resultReportText(state);
    EXPECT_TRUE(text.ends_with("        " + std::string(6 * 13, ' ') + padded("1+j2", 13) + "\r\n"))
        << "slot 8 empty: the row ends with slot 7's padded cell";
}

TEST(ResultReport, AFolderThatDoesNotExistIsAFailure) {
    TestFolder folder;
    EXPECT_FALSE(writeResultReport(AppState{}, folder.path() / "nowhere" / kReportFileName));
    EXPECT_FALSE(writeResultReport(AppState{}, folder.path())) << "a folder is not a file";
}

}  // namespace
}  // namespace lumavex
