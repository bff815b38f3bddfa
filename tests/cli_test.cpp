// lumavex-cli as a whole process: exit codes, where the report goes, the worked example and the
// length finder.

#include <gtest/gtest.h>

#include <cstdlib>

#include "test_folder.h"

namespace {

const std::filesystem::path kWorkedExample =
    std::filesystem::path(__FILE__).parent_path() / "data" / "worked-example";

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

CliRun runCli(const TestFolder& folder, const std::string& arguments) {
    const auto out = folder.path() / "stdout.txt";
    const auto err = folder.path() / "stderr.txt";
    const std::string command = std::string("\"") + LUMAVEX_CLI + "\" " + arguments + " >\"" +
                                out.string() + "\" 2>\"" + err.string() + "\"";
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

std::string dirOption(const TestFolder& folder) {
    return "--dir \"" + folder.path().string() + "\"";
}

void copyWorkedExample(const TestFolder& folder) {
    for (const char* name : {"QARNITH.INI", "QARNITH_TL.TXT"}) {
        std::filesystem::copy_file(kWorkedExample / name, folder.path() / name);
    }
}

TEST(Cli, ReportReproducesTheWorkedExample) {
    TestFolder folder;
    copyWorkedExample(folder);
    const std::string expected = readBytes(kWorkedExample / "expected-report.txt");
    ASSERT_FALSE(expected.empty());
    const std::string iniBefore = readBytes(folder.path() / "QARNITH.INI");

    const CliRun toFolder = runCli(folder, "report " + dirOption(folder));
    EXPECT_EQ(toFolder.exitCode, 0) << toFolder.err;
    EXPECT_EQ(readBytes(folder.path() / "Z_QARNITH_RESULT.TXT"), expected);

    const CliRun toStdout = runCli(folder, "report --output - " + dirOption(folder));
    EXPECT_EQ(toStdout.exitCode, 0);
    EXPECT_EQ(toStdout.out, expected);

    const auto other = folder.path() / "other.txt";
    EXPECT_EQ(
        runCli(folder, "report --output \"" + other.string() + "\" " + dirOption(folder)).exitCode,
        0);
    EXPECT_EQ(readBytes(other), expected);
    EXPECT_EQ(readBytes(folder.path() / "QARNITH.INI"), iniBefore) << "never written";
}

TEST(Cli, RefusalsPrintTheMessageAndExitWithOne) {
    const struct {
        const char* ini;
        const char* catalogue;
        const char* message;
    } cases[] = {
        {"", "", "ERROR: Invalid cable data\n"},
        {"", "Coax;50;\n", "ERROR: Invalid cable data\n"},
        {"Cable_Step=0\n", "Coax;50;0.66\n", "ERROR: Too many cable lengths\n"},
        {"Cable_Step=-0.05\n", "Coax;50;0.66\n", "ERROR: Too many cable lengths\n"},
        {"Cable_Start=0\nCable_Stop=1e999\n", "Coax;50;0.66\n", "ERROR: Too many cable lengths\n"},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        folder.write("QARNITH.INI", c.ini);
        folder.write("QARNITH_TL.TXT", c.catalogue);
        folder.write("Z_QARNITH_RESULT.TXT", "previous");
        const CliRun run = runCli(folder, "report " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 1) << c.ini << c.catalogue;
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT"));
    }
}

TEST(Cli, InfoPrintsTheBoxText) {
    TestFolder folder;
    copyWorkedExample(folder);
    const CliRun run = runCli(folder, "info " + dirOption(folder) + " 14.25");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Wavelength [m] \t: 21.038\nLambda/2 [m] \t: 10.519 (el. 9.572)\n"
              "Lambda/4 [m] \t: 5.259 (el. 4.786)\nDipole   [m] \t: 10.035 (5.017)\n");

    const CliRun zero = runCli(folder, "info " + dirOption(folder) + " .");
    EXPECT_EQ(zero.exitCode, 1);
    EXPECT_EQ(zero.err, "ERROR: Frequency must be above 0\n");
    EXPECT_EQ(runCli(folder, "info " + dirOption(folder) + " -5").exitCode, 1);
}

// One 450-ohm ladder line, slot 2 at 7.1 MHz into 50 ohm, lengths 17 to 23 m: the half wave,
// 19.21 m, lies between the rows 19 and 20 m.
void writeLadderFolder(const TestFolder& folder) {
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\nLadder;450;0.91\n");
    folder.write("QARNITH.INI",
                 "[FREQS/IMPEDANCES*********]\nF1_IMP=-\nF2_IMP=50+j0\n"
                 "[CABLE********************]\nCable_Sel=1\nCable_Start=17\nCable_Stop=22\n"
                 "Cable_Step=1\n");
}

// The field of `table`'s output in the line that begins with `prefix`.
std::string tableField(const std::string& table, const std::string& prefix, int field) {
    const std::size_t line = table.find("\n" + prefix);
    std::size_t begin = line + 1;
    for (int i = 0; i < field; ++i) {
        begin = table.find(',', begin) + 1;
    }
    return table.substr(begin, table.find_first_of(",\n", begin) - begin);
}

TEST(Cli, FindWritesTheGoodIntervals) {
    TestFolder folder;
    writeLadderFolder(folder);
    const std::string header = "from_m,to_m,best_m,worst_slot_at_best,worst_value_at_best\n";
    const CliRun table = runCli(folder, "table " + dirOption(folder));
    ASSERT_EQ(table.exitCode, 0);
    // The SWR against 50 ohm that table prints for 19 m and slot 2 (column swr_reference).
    const std::string swrAt19 = tableField(table.out, "19,2,", 9);
    ASSERT_FALSE(swrAt19.empty());

    const struct {
        const char* options;
        std::string out;
    } cases[] = {
        {"", header + "18,21,19,2," + swrAt19 + "\n"},
        {"--reference 50 --max-swr 2", header + "19,19,19,2," + swrAt19 + "\n"},
        {"--max-swr 1.3", header},
        {"--r-min 20 --r-max 500 --x-max 3000", header + "17,23,19,2,0.8998811513731303\n"},
        {"--r-min 20 --r-max 500 --x-max 10", header},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, "find " + dirOption(folder) + " " + c.options);
        EXPECT_EQ(run.exitCode, 0) << c.options << run.err;
        EXPECT_EQ(run.out, c.out) << c.options;
        EXPECT_EQ(run.err, "") << c.options;
    }
}

TEST(Cli, FindRefusesWhatReportRefusesAndBadRanges) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;\n");
    const CliRun refused = runCli(folder, "find " + dirOption(folder));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "ERROR: Invalid cable data\n");
    EXPECT_EQ(refused.out, "");

    for (const char* bad : {
             "find --max-swr 1",
             "find --max-swr 0.5",
             "find --max-swr abc",
             "find --max-swr inf",
             "find --max-swr nan",
             "find --reference 0",
             "find --reference -50",
             "find --r-min 100 --r-max 50 --x-max 10",
             "find --r-min 50 --r-max 50 --x-max 10",
             "find --r-min 0 --r-max 50 --x-max 10",
             "find --r-min 10 --r-max 50 --x-max 0",
             "find --r-min 10 --r-max 1e999 --x-max 10",
             "find --r-min 10 --r-max 50",
             "find --x-max 10",
             "find --max-swr 3 --r-min 10 --r-max 50 --x-max 10",
             "find --reference 75 --r-min 10 --r-max 50 --x-max 10",
             "find --max-swr",
             "find extra",
             "find --output -",
             "report --max-swr 3",
             "table --r-min 10",
             "info --x-max 10 14.2",
         }) {
        const CliRun run = runCli(folder, std::string(bad) + " " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("usage: "), std::string::npos) << bad;
        EXPECT_EQ(run.out, "") << bad;
    }
}

TEST(Cli, UsageHelpAndVersion) {
    TestFolder folder;
    for (const char* bad :
         {"", "frobnicate", "report extra", "info", "info 1 2", "report --dir", "report --bogus"}) {
        const CliRun run = runCli(folder, bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("usage: "), std::string::npos) << bad;
    }
    EXPECT_EQ(runCli(folder, "--help").exitCode, 0);
    const CliRun version = runCli(folder, "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("0.9.0.0"), std::string::npos);
}

}  // namespace
