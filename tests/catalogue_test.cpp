#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lumavex/files/CableCatalogue.h"
#include "test_folder.h"

namespace lumavex {
namespace {

AppState withCatalogue(std::string_view bytes) {
    TestFolder folder;
    AppState state;
    loadCableCatalogue(state, folder.write("QARNITH_TL.TXT", bytes));
    return state;
}

TEST(CableCatalogue, ReadsRecordsAndSkipsComments) {
    AppState state = withCatalogue(
        "; cable catalogue: name;Zo;VF\r\n"
        "Wireman Ladder Line 553;450;0.91\r\n"
        "Example Coax 50;50;0.66\r\n"
        "\r\n"
        "  ; not a comment\n"
        "Example Twin Lead 300;300;0.82");
    ASSERT_EQ(state.cableLines.count(), 5u);
    parseCableRecord(state, 2);
    EXPECT_EQ(state.cable.name, "Example Coax 50");
    EXPECT_EQ(state.cable.zoText, "50");
    EXPECT_EQ(state.cable.vfText, "0.66");
    EXPECT_EQ(state.cable.velocityFactor, 0.66);
    parseCableRecord(state, 3);
    EXPECT_EQ(state.cable.name, "") << "an empty line is a record";
    EXPECT_EQ(state.cable.velocityFactor, 0.0);
    parseCableRecord(state, 4);
    EXPECT_EQ(state.cable.name, "  ");
}

TEST(CableCatalogue, SplitsRecordsAsTheSeparatorsFall) {
    const struct {
        const char* record;
        const char* name;
        const char* zo;
        const char* vf;
        double velocityFactor;
    } cases[] = {
        {"  Coax;50; 0.66", "  Coax", "50", " 0.66", 0.66},
        {"Coax;50;0,66", "Coax", "50", "0,66", 0.0},
        {"Coax;50;0.66;extra", "Coax", "50", "0.66", 0.66},
        {"Coax;;0.66", "Coax", "", "0.66", 0.66},
        {"Coax;50;", "Coax", "50", "", 0.0},
        {"Coax;50", "Coax", "50", "Coax", 0.0},  // the VF search starts again at the front
        {"0.5 Coax;50", "0.5 Coax", "50", "0.5 Coax", 0.5},
        {"Coax", "Coax", "Coax", "Coax", 0.0},
    };
    for (const auto& c : cases) {
        AppState state = withCatalogue(c.record);
        parseCableRecord(state, 1);
        EXPECT_EQ(state.cable.name, c.name) << c.record;
        EXPECT_EQ(state.cable.zoText, c.zo) << c.record;
        EXPECT_EQ(state.cable.vfText, c.vf) << c.record;
        EXPECT_EQ(state.cable.velocityFactor, c.velocityFactor) << c.record;
    }
}

TEST(CableCatalogue, PositionsOutsideTheListGiveFirstOrEmptyRecords) {
    AppState state = withCatalogue("A;1;0.5\nB;2;0.6\n");
    parseCableRecord(state, 0);  // a selection of -1
    EXPECT_EQ(state.cable.name, "A");
    parseCableRecord(state, 3);
    EXPECT_EQ(state.cable.name, "");
    EXPECT_EQ(state.cable.zoText, "");
    EXPECT_FALSE(cableDataValid(state.cable));

    state.cableSel = 1;
    EXPECT_EQ(listSelection(state), 1);
    state.cableSel = 2;
    EXPECT_EQ(listSelection(state), -1);
    state.cableSel = -1;
    EXPECT_EQ(listSelection(state), -1);
}

TEST(CableCatalogue, LongLinesBecomeSeveralRecords) {
    AppState state = withCatalogue(std::string(1200, 'x') + "\n" + std::string(997, 'y') + "\nZ");
    ASSERT_EQ(state.cableLines.count(), 5u);
    EXPECT_EQ(state.cableLines.textAt(1).size(), 997u);
    EXPECT_EQ(state.cableLines.textAt(2).size(), 203u);
    EXPECT_EQ(state.cableLines.textAt(3).size(), 997u);
    EXPECT_EQ(state.cableLines.textAt(4), "") << "the line end of a full piece is a record";
    EXPECT_EQ(state.cableLines.textAt(5), "Z");
}

TEST(CableCatalogue, MissingOrCommentOnlyFilesGiveAnEmptyList) {
    TestFolder folder;
    AppState state;
    EXPECT_FALSE(loadCableCatalogue(state, folder.path() / "QARNITH_TL.TXT"));
    EXPECT_FALSE(loadCableCatalogue(state, folder.write("c.txt", ";only\n;comments\n")));
    EXPECT_TRUE(state.cableLines.empty());
}

bool recordValid(std::string_view record) {
    AppState state = withCatalogue(record);
    parseCableRecord(state, 1);
    return cableDataValid(state.cable);
}

TEST(CableCatalogue, CableDataMustBeFiniteAndAboveZero) {
    const struct {
        const char* record;
        bool valid;
    } cases[] = {
        {"Coax;450;0.91", true}, {"Coax;50 Ohm;0.66", true}, {"Coax;;0.66", false},
        {"Coax;50;0", false},    {"Coax;-50;0.66", false},   {"Coax;inf;0.66", false},
        {"Coax;50;-0.5", false}, {"Coax;nan;0.5", false},    {"Coax;1e999;0.5", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordValid(c.record), c.valid) << c.record;
    }
}

// Loss fields never refuse a cable: one that is not a number of 0 or more (a note, as older
// catalogues have there) leaves the cable without loss and is kept to be named.
TEST(CableCatalogue, LossFieldsFollowTheVelocityFactor) {
    const struct {
        const char* record;
        double k1, k2, k0;
        bool given;
        const char* notUnderstood;
        const char* why;
    } cases[] = {
        {"RG-213;50;0.66;0.5497;0.0074", 0.5497, 0.0074, 0, true, "", "both loss fields"},
        {"RG-58;50;0.66;1.4;0.016;0.25", 1.4, 0.016, 0.25, true, "", "all three loss fields"},
        {"RG-58;50;0.66;;;0.25", 0, 0, 0.25, true, "", "a DC term alone"},
        {"RG-58;50;0.66;1.4;0.016;  ", 1.4, 0.016, 0, true, "", "k0 of spaces only counts as 0"},
        {"RG-213;50;0.66", 0, 0, 0, false, "", "three fields: no loss data"},
        {"RG-213;50;0.66;", 0, 0, 0, false, "", "an empty k1"},
        {"RG-213;50;0.66;  ;0.0074", 0, 0.0074, 0, true, "", "k1 of spaces only counts as 0"},
        {"RG-213;50;0.66;0.55", 0.55, 0, 0, true, "", "k2 absent"},
        {"RG-213;50;0.66;0.55;0.007;0.1;note;more", 0.55, 0.007, 0.1, true, "",
         "fields after the sixth are ignored"},
        {"RG-213;50;0.66; 0.55 dB;1e-2x", 0.55, 0.01, 0, true, "", "the leading number counts"},
        {"RG-213;50;0.66;0x1p-1", 0.5, 0, 0, true, "", "strtod reads hexadecimal too"},
        {"RG-213;50;0.66;0;0;0", 0, 0, 0, true, "", "explicit zeros: lossless"},
        {"RG-213;50;0.66;Belden 8267", 0, 0, 0, false, "Belden 8267", "a note after VF"},
        {"RG-213;50;0.66;0.5;-0.1", 0, 0, 0, false, "-0.1", "a negative k2 drops k1 too"},
        {"RG-213;50;0.66;0.5;0.1;-1;x", 0, 0, 0, false, "-1", "a negative k0"},
        {"RG-213;50;0.66;inf;abc", 0, 0, 0, false, "inf", "the first field not understood"},
        {"RG-213;50;0.66;1e999", 0, 0, 0, false, "1e999", "k1 beyond the double range"},
        {"RG-213;50;0.66;nan", 0, 0, 0, false, "nan", "a NaN k1"},
        {"RG-213;50;0.66;.", 0, 0, 0, false, ".", "a lone point is no number"},
    };
    for (const auto& c : cases) {
        const CableRecord cable = parseCableRecord(std::string_view(c.record));
        EXPECT_TRUE(cableDataValid(cable)) << c.why;
        EXPECT_EQ(cable.k1, c.k1) << c.why;
        EXPECT_EQ(cable.k2, c.k2) << c.why;
        EXPECT_EQ(cable.k0, c.k0) << c.why;
        EXPECT_EQ(cable.lossGiven, c.given) << c.why;
        EXPECT_EQ(cable.lossNotUnderstood, c.notUnderstood) << c.why;
    }
    // Parsing the next record starts from lossless again.
    AppState state = withCatalogue("A;50;0.66;1;abc;2\nB;50;0.66\n");
    parseCableRecord(state, 1);
    EXPECT_EQ(state.cable.lossNotUnderstood, "abc");
    parseCableRecord(state, 2);
    EXPECT_EQ(state.cable.lossNotUnderstood, "");
    EXPECT_FALSE(state.cable.lossGiven);
}

// The seventh field is the voltage rating, in volts peak; what older catalogues put there (a
// note) leaves the cable without one, and the loss fields read as they always did.
TEST(CableCatalogue, TheSeventhFieldIsTheVoltageRating) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* record;
        double rating;
        double k1;
        const char* why;
    } cases[] = {
        {"RG-213;50;0.66;0.5585;0.006142;0;5233", 5233, 0.5585, "a rating after k0"},
        {"RG-213;50;0.66;0.5585;;;5233", 5233, 0.5585, "after empty loss fields"},
        {"RG-213;50;0.66;abc;1;2;5233", 5233, 0, "beside a loss field not understood"},
        {"RG-213;50;0.66;0.5;0;0;2500 V;note", 2500, 0.5, "its leading number; more ignored"},
        {"RG-213;50;0.66;0.5;0;0;Belden 8267", kNone, 0.5, "an older catalogue's note"},
        {"RG-213;50;0.66;0.5;0;0;", kNone, 0.5, "an empty seventh field"},
        {"RG-213;50;0.66;0.5;0;0;0", kNone, 0.5, "a rating of 0"},
        {"RG-213;50;0.66;0.5;0;0;-100", kNone, 0.5, "a negative rating"},
        {"RG-213;50;0.66;0.5;0;0;inf", kNone, 0.5, "an infinite rating"},
        {"RG-213;50;0.66;0.5;5233", kNone, 0.5, "five fields: the fifth is k2"},
        {"RG-213;50;0.66", kNone, 0, "three fields"},
    };
    for (const auto& c : cases) {
        const CableRecord cable = parseCableRecord(std::string_view(c.record));
        if (std::isnan(c.rating)) {
            EXPECT_TRUE(std::isnan(cable.voltageRating)) << c.why << ": " << cable.voltageRating;
        } else {
            EXPECT_EQ(cable.voltageRating, c.rating) << c.why;
        }
        EXPECT_EQ(cable.k1, c.k1) << c.why;
    }
}

// A record added at the end keeps every byte before it and the file's own line ends, and a name
// the catalogue holds, or cannot hold, is refused with nothing written.
TEST(CableCatalogue, ARecordAddedAtTheEndLeavesTheRestAsItWas) {
    const std::vector<std::string> comments{" Measured: a.s2p\nB;1;1", " Fitted"};
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"; list\r\nA;50;0.66\r\n",
         "; list\r\nA;50;0.66\r\n; Measured: a.s2p?B;1;1\r\n; Fitted\r\nNew;75;0.8\r\n"},
        {"A;50;0.66\nB;75;0.8",
         "A;50;0.66\nB;75;0.8\n; Measured: a.s2p?B;1;1\n; Fitted\nNew;75;0.8\n"},
        {nullptr, "; Measured: a.s2p?B;1;1\r\n; Fitted\r\nNew;75;0.8\r\n"},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        const std::filesystem::path path = folder.path() / "QARNITH_TL.TXT";
        if (c.before != nullptr) {
            folder.write("QARNITH_TL.TXT", c.before);
        }
        const Result<> added = appendCableRecord(path, "New;75;0.8", comments);
        ASSERT_TRUE(added) << added.problem().message;
        EXPECT_EQ(readBytes(path), c.after);
        AppState state = withCatalogue(readBytes(path));
        EXPECT_EQ(state.cableLines.textAt(static_cast<std::int64_t>(state.cableCount())),
                  "New;75;0.8");
    }

    TestFolder folder;
    const std::string before = "A;50;0.66\r\nB b;75;0.8\r\n";
    const std::filesystem::path path = folder.write("QARNITH_TL.TXT", before);
    for (const char* record : {"B b;50;0.66", ";B;50", "", " B;50;0.66", "B\rC;50;0.66"}) {
        const Result<> refused = appendCableRecord(path, record, comments);
        ASSERT_FALSE(refused) << record;
        EXPECT_EQ(refused.problem().kind, ProblemKind::BadValue) << record;
    }
    EXPECT_EQ(appendCableRecord(path, "B b;50;0.66", {}).problem().message,
              "the catalogue " + path.string() + " already holds a cable named 'B b'");
    EXPECT_FALSE(appendCableRecord(path, std::string(kCableNameChars + 1, 'x') + ";50;0.66", {}));
    EXPECT_TRUE(appendCableRecord(path, std::string(kCableNameChars, 'x') + ";50;0.66", {},
                                  WriteFault::WriteData)
                    .problem()
                    .message.starts_with("ERROR: File write: "));
    EXPECT_EQ(readBytes(path), before);
}

}  // namespace
}  // namespace lumavex
