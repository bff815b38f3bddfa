// lumavex-cli as a whole process: exit codes, where the report goes, the worked example and the
// length finder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_folder.h"

namespace {

const std::filesystem::path kWorkedExample =
    std::filesystem::path(LUMAVEX_TEST_DATA) / "worked-example";

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Messages and the information text as written to the console: on Windows the C runtime ends
// text lines with CR LF, which this turns back into LF. The report itself is written in binary.
std::string consoleText(std::string text) {
#ifdef _WIN32
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
#endif
    return text;
}

// Runs the tool; standard error is always console text.
CliRun runCli(const TestFolder& folder, const std::string& arguments) {
    const auto out = folder.path() / "stdout.txt";
    const auto err = folder.path() / "stderr.txt";
    const std::string command = std::string("\"") + LUMAVEX_CLI + "\" " + arguments + " >\"" +
                                out.string() + "\" 2>\"" + err.string() + "\"";
#ifdef _WIN32
    // cmd.exe takes the outermost quotes off a command line with quoted parts, and its status
    // is the program's exit code itself.
    const int exitCode = std::system(("\"" + command + "\"").c_str());
#else
    const int status = std::system(command.c_str());
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    CliRun run{exitCode, readBytes(out), consoleText(readBytes(err))};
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

// A catalogue with a note after VF, as older catalogues have: each cable computes as its first
// three fields alone, byte for byte, and the program says so on standard error.
TEST(Cli, ANoteAfterTheVelocityFactorIsWarnedAboutAndComputedWithoutLoss) {
    TestFolder folder;
    copyWorkedExample(folder);
    const std::string catalogue = readBytes(kWorkedExample / "QARNITH_TL.TXT");
    std::string noted;
    for (std::size_t start = 0, end; (end = catalogue.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = catalogue.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        noted += line.starts_with(';') ? line + "\n" : line + ";Belden 8267\n";
    }
    folder.write("QARNITH_TL.TXT", noted);
    const CliRun run = runCli(folder, "report --output - " + dirOption(folder));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, readBytes(kWorkedExample / "expected-report.txt"));
    EXPECT_EQ(run.err,
              "warning: cable 'Wireman Ladder Line 553': loss field 'Belden 8267' is not a number "
              "\xE2\x89\xA5 0; computed without loss\n");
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
        EXPECT_EQ(consoleText(run.err), c.message);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT"));
    }
}

TEST(Cli, InfoPrintsTheBoxText) {
    TestFolder folder;
    copyWorkedExample(folder);
    const CliRun run = runCli(folder, "info " + dirOption(folder) + " 14.25");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(consoleText(run.out),
              "Wavelength [m] \t: 21.038\nLambda/2 [m] \t: 10.519 (el. 9.572)\n"
              "Lambda/4 [m] \t: 5.259 (el. 4.786)\nDipole   [m] \t: 10.035 (5.017)\n");

    const CliRun zero = runCli(folder, "info " + dirOption(folder) + " .");
    EXPECT_EQ(zero.exitCode, 1);
    EXPECT_EQ(consoleText(zero.err), "ERROR: Frequency must be above 0\n");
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

// Lengths in table and find are Start + k Step, printed shortest: 54.25, not the
// 54.249999999999055 that adding 0.05 again and again gives. The rows are the report's.
TEST(Cli, TableAndFindLengthsAreStartPlusKSteps) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
    folder.write("QARNITH.INI",
                 "F1=14.25\nF1_IMP=50\nCable_Start=1.0\nCable_Stop=54.25\n"
                 "Cable_Step=0.05\n");
    const CliRun table = runCli(folder, "table " + dirOption(folder));
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("\n54.25,1,"), std::string::npos);
    EXPECT_EQ(table.out.find("54.2499"), std::string::npos);
    std::size_t rows = 0;
    for (const char c : table.out) {
        rows += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(rows, 1u + 1067u) << "the header and the report's 1067 rows";

    // A matched load on its own Zo: every length is good, from the first row to the last.
    const std::size_t lastRow = table.out.rfind('\n', table.out.size() - 2) + 1;
    const std::string lastLength =
        table.out.substr(lastRow, table.out.find(',', lastRow) - lastRow);
    const CliRun find = runCli(folder, "find " + dirOption(folder));
    ASSERT_EQ(find.exitCode, 0) << find.err;
    EXPECT_NE(find.out.find("\n1," + lastLength + ",1,1,"), std::string::npos) << find.out;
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

TEST(Cli, TableWritesOneLinePerLengthAndLoadedSlot) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "RG-213/U;50;0.66;0.5497;0.0074\n");
    folder.write("QARNITH.INI",
                 "F1=14.25\nF1_IMP=50\nF2=-\nF2_IMP=-\nF3=3.8\nF3_IMP=100+j100\n"
                 "Cable_Start=0\nCable_Stop=4.5\nCable_Step=4.572\n");
    const CliRun run = runCli(folder, "table --reference 75 " + dirOption(folder));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(run.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 5u) << "the header, then lengths 0 and 4.572 for slots 1 and 3";
    EXPECT_EQ(lines[0],
              "length_m,slot,frequency_mhz,load_r_ohm,load_x_ohm,zin_r_ohm,zin_x_ohm,swr_input,"
              "swr_load,swr_reference,matched_loss_db,total_loss_db");
    EXPECT_TRUE(lines[1].starts_with("0,1,14.25,50,0,50,0,1,1,1.5,0,0"))
        << lines[1] << ": at 0 m the load itself, SWR 1.5 against 75 exactly";
    EXPECT_TRUE(lines[2].starts_with("0,3,3.8,100,100,100,100,")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("4.572,1,14.25,50,0,")) << lines[3];
    // 15 ft of RG-213 at 3.8 MHz into 100+j100: about 0.05 dB matched, 0.02 dB in total.
    const std::string& last = lines[4];
    const std::size_t total = last.rfind(',');
    const std::size_t matched = last.rfind(',', total - 1);
    EXPECT_NEAR(std::stod(last.substr(matched + 1, total - matched - 1)), 0.050, 0.001) << last;
    EXPECT_NEAR(std::stod(last.substr(total + 1)), 0.022, 0.001) << last;

    EXPECT_EQ(runCli(folder, "table --reference 0 " + dirOption(folder)).exitCode, 2);
    EXPECT_EQ(runCli(folder, "table --reference inf " + dirOption(folder)).exitCode, 2);
}

TEST(Cli, AnOutputTheUserNamedIsReplacedWholeOrNotAtAll) {
    TestFolder folder;
    copyWorkedExample(folder);
    const auto named = folder.path() / "named.txt";
    folder.write("named.txt", "keep me");
    folder.write("QARNITH.INI", "Cable_Step=abc\n");  // a Step of 0: refused
    for (const char* command : {"report", "table"}) {
        const CliRun run = runCli(folder, std::string(command) + " --output \"" + named.string() +
                                              "\" " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(readBytes(named), "keep me") << command << ": a refusal leaves the file";
    }

    std::filesystem::copy_file(kWorkedExample / "QARNITH.INI", folder.path() / "QARNITH.INI",
                               std::filesystem::copy_options::overwrite_existing);
    const auto folderTarget = folder.path() / "a-folder";
    std::filesystem::create_directory(folderTarget);
    const CliRun run =
        runCli(folder, "report --output \"" + folderTarget.string() + "\" " + dirOption(folder));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: File open: " + folderTarget.string() + " is a folder\n");
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
    EXPECT_EQ(
        runCli(folder, "report --output \"" + named.string() + "\" " + dirOption(folder)).exitCode,
        0);
    EXPECT_EQ(readBytes(named), readBytes(kWorkedExample / "expected-report.txt"));
}

TEST(Cli, MessagesNameTheFileOrArgument) {
    TestFolder folder;
    const auto dir = folder.path();
    const auto missing = dir / "missing";
    std::filesystem::create_directory(dir / "no-catalogue");
    std::filesystem::create_directories(dir / "catalogue-folder" / "QARNITH_TL.TXT");
    std::filesystem::create_directories(dir / "ini-folder" / "QARNITH.INI");
    std::ofstream(dir / "ini-folder" / "QARNITH_TL.TXT") << "Coax;50;0.66\n";
    std::ofstream(dir / "a-file") << "x";
    const struct {
        std::string arguments;
        int exitCode;
        std::string err;  // the first line of standard error
    } cases[] = {
        {"report --dir \"" + missing.string() + "\"", 1,
         "ERROR: Folder not found: " + missing.string()},
        {"table --dir \"" + (dir / "a-file").string() + "\"", 1,
         "ERROR: Folder not found: " + (dir / "a-file").string()},
        {"report --dir \"" + (dir / "no-catalogue").string() + "\"", 1,
         "ERROR: No cable catalogue: " + (dir / "no-catalogue" / "QARNITH_TL.TXT").string()},
        {"info --dir \"" + (dir / "catalogue-folder").string() + "\" 14.2", 1,
         "ERROR: No cable catalogue: " + (dir / "catalogue-folder" / "QARNITH_TL.TXT").string()},
        {"report --dir \"" + (dir / "ini-folder").string() + "\"", 1,
         "ERROR: Cannot read " + (dir / "ini-folder" / "QARNITH.INI").string()},
        {"report --foo", 2, "lumavex-cli: unknown option --foo"},
        {"report --dir", 2, "lumavex-cli: missing value for --dir"},
        {"info \"\"", 2, "lumavex-cli: the FREQUENCY is empty"},
        {"report -- --dir", 2, "lumavex-cli: unexpected argument --dir"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << c.arguments;
    }
    const CliRun help = runCli(folder, "--help");
    EXPECT_NE(help.out.find("QARNITH.INI"), std::string::npos);
    EXPECT_NE(help.out.find("QARNITH_TL.TXT"), std::string::npos);
}

TEST(Cli, SlotsReadOtherThanWrittenAreWarnedAboutAndTheReportStaysTheSame) {
    TestFolder folder;
    copyWorkedExample(folder);
    std::string ini = readBytes(kWorkedExample / "QARNITH.INI");
    const CliRun plain = runCli(folder, "report --output - " + dirOption(folder));
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.err, "");
    folder.write("QARNITH.INI", ini + "F3=14,2\nF3_IMP=j50\n");
    const CliRun warned = runCli(folder, "report --output - " + dirOption(folder));
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_NE(warned.err.find("warning: F3 frequency '14,2': "), std::string::npos) << warned.err;
    EXPECT_NE(warned.err.find("14.250 MHz will be used"), std::string::npos) << warned.err;
    EXPECT_NE(warned.err.find("warning: F3 load 'j50': read as 50+j0"), std::string::npos)
        << warned.err;
    folder.write("QARNITH.INI", ini + "F3= 14.250\nF3_IMP=50+j0\n");
    const CliRun canonical = runCli(folder, "report --output - " + dirOption(folder));
    EXPECT_EQ(canonical.err, "");
    const auto rows = [](const std::string& report) {
        return report.substr(report.find("Cable-Length"));
    };
    EXPECT_EQ(rows(warned.out), rows(canonical.out))
        << "the same results as for what the rules made of it";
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
