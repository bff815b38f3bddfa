// Files nobody should write but somebody will: huge, binary, with endless lines. Each goes
// through start-up, Calculate and the exit save as the window runs them, and must come out
// with the documented result. How long they take is measured in bench/, not checked here.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/files/FolderFiles.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace lumavex {
namespace {

// Opens the window in a folder and presses Calculate before anything is touched.
struct OpenedWindow {
    explicit OpenedWindow(const std::filesystem::path& folder)
        : state(openedIn(folder)), folder_(folder) {}

    // Whether Calculate completed, else the kind of its refusal, with its message in `errors`.
    std::optional<ProblemKind> calculate(WriteFault fault = WriteFault::None) {
        ReportFile report(folder_ / "Z_QARNITH_RESULT.TXT", fault);
        const Result<CompactSweep> result =
            runCalculation(prepareCalculation(state, untouchedInputs(state)), &report);
        errors.clear();
        if (!result) {
            errors.push_back(result.problem().message);
            return result.problem().kind;
        }
        return std::nullopt;
    }

    AppState state;
    std::vector<std::string> errors;

  private:
    std::filesystem::path folder_;
};

std::string reportOf(const TestFolder& folder) {
    return readBytes(folder.path() / "Z_QARNITH_RESULT.TXT");
}

// A working set far larger than any real one is refused whole, naming its size; the defaults
// stand in for it and the exit save replaces it with the working set.
TEST(HostileFiles, AFiftyMegabyteConfigurationIsRefusedAndReplacedAtExit) {
    TestFolder folder;
    std::string ini;
    ini.reserve(51u << 20);
    for (int i = 0; ini.size() < (50u << 20); ++i) {
        ini += "Unused_" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    }
    ini += "Cable_Stop=1.4\r\nF1_IMP=75+j10\r\n";
    const std::filesystem::path file = folder.write("QARNITH.INI", ini);
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");

    const FolderFiles files = readFolder(folder.path());
    EXPECT_EQ(
        startUpProblems(files),
        std::vector<std::string>{"ERROR: File too large: " + file.string() + " has " +
                                 std::to_string(ini.size()) + " bytes, at most 8388608 are read"});
    OpenedWindow window(folder.path());
    EXPECT_EQ(configurationText(window.state), configurationText(openedIn(TestFolder().path())));
    EXPECT_EQ(window.calculate(), std::nullopt);

    ASSERT_TRUE(saveOnExit(window.state, folder.path()));
    AppState reread;
    ASSERT_TRUE(loadConfiguration(reread, file));
    EXPECT_EQ(configurationText(reread), configurationText(window.state));
}

#ifndef _WIN32
// A named pipe or a device as QARNITH.INI or the catalogue is refused at once, never opened for
// a read that would wait or never end; the window and the headless tool name the same file.
TEST(HostileFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
    const std::filesystem::path ini = folder.path() / "QARNITH.INI";
    ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0);
    FolderFiles files = readFolder(folder.path());
    EXPECT_EQ(startUpProblems(files),
              std::vector<std::string>{"ERROR: Cannot read " + ini.string()});
    EXPECT_EQ(checkFolder(files).problem().message, "ERROR: Cannot read " + ini.string());
    EXPECT_EQ(openedIn(files).cableCount(), 1) << "the catalogue is still read";

    std::filesystem::remove(ini);
    const std::filesystem::path catalogue = folder.path() / "QARNITH_TL.TXT";
    std::filesystem::remove(catalogue);
    std::filesystem::create_symlink("/dev/zero", catalogue);
    files = readFolder(folder.path());
    EXPECT_EQ(checkFolder(files).problem().message,
              "ERROR: No cable catalogue: " + catalogue.string());
}
#endif

TEST(HostileFiles, NulBytesAndEndlessLinesInTheConfigurationLoseNoOtherKey) {
    TestFolder folder;
    std::string ini;
    ini += std::string("F2=7.2\0F3=99", 12) + "\n";  // a NUL ends what the line says
    ini += "Junk=" + std::string(100'000, 'x') + "\n";
    ini += std::string(100'000, '\0') + "\n";
    ini += "F1_IMP=" + std::string(100'000, '9') + "\n";  // cut to the load slot
    ini += "Cable_Step=" + std::string(99'990, ' ') + "\n";
    ini += "F4=21.2\n";
    folder.write("QARNITH.INI", ini);
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");

    OpenedWindow window(folder.path());
    EXPECT_EQ(window.state.freqText[1], "  7.200");
    EXPECT_EQ(window.state.freqText[2], AppState{}.freqText[2]) << "F3 stood behind the NUL";
    EXPECT_EQ(window.state.freqText[3], " 21.200");
    EXPECT_EQ(window.state.loadText[0], std::string(15, '9'));
    EXPECT_EQ(window.state.stepText, AppState{}.stepText) << "a blank value is no value";
    EXPECT_EQ(window.calculate(), std::nullopt);
    EXPECT_NE(reportOf(folder).find("99999"), std::string::npos) << "the huge load clamps";
}

TEST(HostileFiles, AHundredThousandCablesListAndSelectTheLast) {
    TestFolder folder;
    std::string catalogue;
    for (int i = 1; i <= 100'000; ++i) {
        catalogue +=
            "Cable " + std::to_string(i) + ";" + std::to_string(50 + i % 400) + ";0.66\r\n";
    }
    folder.write("QARNITH_TL.TXT", catalogue);
    folder.write("QARNITH.INI", "Cable_Sel=99999\n");

    OpenedWindow window(folder.path());
    EXPECT_EQ(window.state.cableCount(), 100'000);
    EXPECT_EQ(window.state.cable.name, "Cable 100000");
    EXPECT_EQ(window.calculate(), std::nullopt);
    EXPECT_NE(reportOf(folder).find("Cable 100000 / 50 Ohm / VF=0.66"), std::string::npos);
}

TEST(HostileFiles, RecordsOfFiveThousandCharactersBecomePiecesOf997) {
    TestFolder folder;
    const std::string name(4'990, 'N');  // five whole pieces of 997 and "NNNNN;75;0.8"
    std::string catalogue;
    for (int i = 0; i < 1'000; ++i) {
        catalogue += name + ";75;0.8\n";
    }
    folder.write("QARNITH_TL.TXT", catalogue);

    for (const auto& [selection, valid] : {std::pair{4, false}, std::pair{5, true}}) {
        folder.write("QARNITH.INI", "Cable_Sel=" + std::to_string(selection) + "\n");
        OpenedWindow window(folder.path());
        EXPECT_EQ(window.state.cableCount(), 6'000);
        EXPECT_EQ(window.calculate(),
                  valid ? std::nullopt : std::optional(ProblemKind::InvalidCableData))
            << "entry " << selection;
        if (valid) {
            EXPECT_EQ(window.state.cable.name, "NNNNN");
            EXPECT_EQ(window.state.cable.zoText, "75");
        } else {
            EXPECT_EQ(window.errors, std::vector<std::string>{"ERROR: Invalid cable data"});
        }
    }
}

TEST(HostileFiles, SweepsThatWouldNotEndAreRefusedAtOnce) {
    const struct {
        const char* start;
        const char* step;
        const char* stop;
    } cases[] = {
        {"1.0", "0", "15.0"},  {"1.0", "-0.05", "15.0"}, {"1.0", "1e-300", "15.0"},
        {"1.0", "inf", "inf"}, {"1.0", "0.05", "1e999"}, {"-1e99", "0.05", "15.0"},
        {"0", "1e-9", "100"},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
        folder.write("Z_QARNITH_RESULT.TXT", "previous");
        folder.write("QARNITH.INI", std::string("Cable_Start=") + c.start +
                                        "\nCable_Step=" + c.step + "\nCable_Stop=" + c.stop + "\n");
        OpenedWindow window(folder.path());
        EXPECT_EQ(window.calculate(), ProblemKind::TooManyLengths) << c.step;
        EXPECT_EQ(window.errors, std::vector<std::string>{"ERROR: Too many cable lengths"});
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT"));
    }
}

TEST(HostileFiles, ANanStepMakesAReportWithoutRows) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
    folder.write("QARNITH.INI", "Cable_Step=nan\n");
    OpenedWindow window(folder.path());
    EXPECT_EQ(window.calculate(), std::nullopt)
        << "the bound Step + Stop is NaN, which no length reaches";
    const std::optional<std::string> report = readTextFile(folder.path() / "Z_QARNITH_RESULT.TXT");
    ASSERT_TRUE(report.has_value());
    const std::size_t head = report->find("Cable-Length");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(report->find_first_not_of("\r\n", head + 12), std::string::npos)
        << "the head, and no row after it";
}

// Cables whose numbers pass the catalogue's checks but make the line's constants overflow: the
// report would show 0+j0 for what is not a number.
TEST(HostileFiles, CablesWithoutFiniteLineConstantsAreInvalid) {
    for (const char* cable : {"C;50;0.66;1e308;1e308", "C;50;1e-320", "C;1e308;0.66"}) {
        TestFolder folder;
        folder.write("QARNITH_TL.TXT", std::string(cable) + "\n");
        OpenedWindow window(folder.path());
        EXPECT_EQ(window.calculate(), std::optional(ProblemKind::InvalidCableData)) << cable;
        EXPECT_EQ(window.errors, std::vector<std::string>{"ERROR: Invalid cable data"}) << cable;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT")) << cable;
    }
}

// Calculate as the window runs it, attacked: a link planted at the report's name before it is
// written, and a sweep whose memory runs out half-way.
TEST(HostileFiles, CalculateNeitherFollowsAPlantedLinkNorLeavesHalfAReport) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
    const std::filesystem::path decoy = folder.write("Z_QARNITH_RESULT.TXT.decoy", "notes");
    OpenedWindow window(folder.path());
    EXPECT_EQ(window.calculate(WriteFault::PlantLink), std::nullopt);
    EXPECT_EQ(readBytes(decoy), "notes");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "Z_QARNITH_RESULT.TXT"));
    EXPECT_NE(reportOf(folder).find("Coax"), std::string::npos);

    const AppState typed = window.state;
    failSweepAllocationsForTesting(true);
    const std::optional<ProblemKind> result = window.calculate();
    failSweepAllocationsForTesting(false);
    EXPECT_EQ(result, ProblemKind::NotEnoughMemory);
    EXPECT_EQ(window.errors,
              std::vector<std::string>{"Not enough memory for this sweep (281 rows \xD7 1 slots)"});
    EXPECT_EQ(configurationText(window.state), configurationText(typed)) << "nothing typed is lost";
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"QARNITH_TL.TXT", "Z_QARNITH_RESULT.TXT.decoy"}))
        << "no temporary file is left";
}

}  // namespace
}  // namespace lumavex
