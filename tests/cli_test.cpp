// lumavex-cli as a whole process: exit codes, where the report goes, the worked example and the
// length finder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <pty.h>
#endif

#include "cli_run.h"
#include "lumavex/files/PlatformFiles.h"
#include "test_folder.h"

namespace {

const std::filesystem::path kWorkedExample =
    std::filesystem::path(LUMAVEX_TEST_DATA) / "worked-example";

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

    // A frequency the rules do not read as written is warned about, as a slot's is.
    const CliRun misread = runCli(folder, "info " + dirOption(folder) + " 14,2");
    EXPECT_EQ(misread.exitCode, 0);
    EXPECT_EQ(consoleText(misread.out), consoleText(run.out)) << "the fallback, 14.250 MHz";
    EXPECT_TRUE(misread.err.starts_with("warning: frequency '14,2': ")) << misread.err;
    EXPECT_NE(misread.err.find("14.250 MHz will be used"), std::string::npos) << misread.err;
    EXPECT_EQ(run.err, "");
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

// The fields of a CSV line.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t end = line.find(',', begin);
        fields.push_back(line.substr(begin, end - begin));
        if (end == std::string::npos) {
            return fields;
        }
        begin = end + 1;
    }
}

// The lines of a text after its header.
std::vector<std::string> bodyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = text.find('\n') + 1;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST(Cli, FindWritesTheGoodIntervals) {
    TestFolder folder;
    writeLadderFolder(folder);
    const std::string header =
        "from_m,to_m,best_m,worst_slot_at_best,worst_value_at_best,"
        "loss_slot_at_best,total_loss_db_at_best\n";
    const CliRun table = runCli(folder, "table " + dirOption(folder));
    ASSERT_EQ(table.exitCode, 0);
    // The SWR against 50 ohm that table prints for 19 m and slot 2 (column swr_reference).
    const std::string swrAt19 = tableField(table.out, "19,2,", 9);
    ASSERT_FALSE(swrAt19.empty());

    const struct {
        const char* options;
        std::string out;
    } cases[] = {
        // A lossless line loses 0 dB; a 1:1 balun and the length order are the defaults.
        {"", header + "18,21,19,2," + swrAt19 + ",2,0\n"},
        {"--balun 1 --sort length", header + "18,21,19,2," + swrAt19 + ",2,0\n"},
        {"--max-loss 0", header + "18,21,19,2," + swrAt19 + ",2,0\n"},
        {"--reference 50 --max-swr 2", header + "19,19,19,2," + swrAt19 + ",2,0\n"},
        {"--max-swr 1.3", header},
        {"--r-min 20 --r-max 500 --x-max 3000", header + "17,23,19,2,0.8998811513731303,2,0\n"},
        {"--r-min 20 --r-max 500 --x-max 10", header},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, "find --quiet " + dirOption(folder) + " " + c.options);
        EXPECT_EQ(run.exitCode, 0) << c.options << run.err;
        EXPECT_EQ(run.out, c.out) << c.options;
        EXPECT_EQ(run.err, "") << c.options;
    }

    // Through a 4:1 balun the tuner sees Zin / 4, and an SWR against 50 ohm there is one against
    // 200 ohm at the line's end: the same runs, best lengths and slots.
    const auto runs = [&](const std::string& options) {
        const CliRun run = runCli(folder, "find " + dirOption(folder) + " " + options);
        EXPECT_EQ(run.exitCode, 0) << options;
        std::vector<std::string> kept;
        for (const std::string& line : bodyLines(run.out)) {
            const std::vector<std::string> f = csvFields(line);
            kept.push_back(f[0] + ',' + f[1] + ',' + f[2] + ',' + f[3] + ',' + f[5] + ',' + f[6]);
        }
        return kept;
    };
    for (const char* maxSwr : {"5", "10", "30"}) {
        const std::vector<std::string> atTheTuner =
            runs("--balun 4 --max-swr " + std::string(maxSwr));
        EXPECT_FALSE(atTheTuner.empty()) << maxSwr;
        EXPECT_EQ(atTheTuner, runs("--reference 200 --max-swr " + std::string(maxSwr))) << maxSwr;
    }
}

// Long because it works the runs out again from the table's own lines, for each loss limit.
TEST(Cli, FindWeighsTheLossAsTheTableShowsIt) {
    // A 2 x 20 m doublet's three bands through lossy ladder line from 1 to 60 m.
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Ladder;395;0.902;0.1911;0\n");
    folder.write("QARNITH.INI",
                 "F1=3.700\nF1_IMP=70+j19\nF2=7.100\nF2_IMP=7713+j11191\nF3=14.200\n"
                 "F3_IMP=2567+j4290\nCable_Start=1\nCable_Stop=60\nCable_Step=0.25\n");
    const CliRun table = runCli(folder, "table " + dirOption(folder));
    ASSERT_EQ(table.exitCode, 0) << table.err;

    // Per length, as the table prints them: whether every slot is inside the box of R from 10 to
    // 2000 ohm and |X| up to 2000 ohm, and the highest total loss with its slot (the lowest of
    // equal ones).
    struct Row {
        std::string length;
        bool inside = true;
        double loss = -1;
        std::string lossSlot;
        std::string lossText;
    };
    std::vector<Row> rows;
    for (const std::string& line : bodyLines(table.out)) {
        const std::vector<std::string> f = csvFields(line);
        if (rows.empty() || rows.back().length != f[0]) {
            rows.push_back({f[0], true, -1, {}, {}});
        }
        Row& row = rows.back();
        const double r = std::stod(f[5]);
        const double x = std::stod(f[6]);
        row.inside = row.inside && r >= 10 && r <= 2000 && std::abs(x) <= 2000;
        if (std::stod(f[11]) > row.loss) {
            row.loss = std::stod(f[11]);
            row.lossSlot = f[1];
            row.lossText = f[11];
        }
    }
    ASSERT_EQ(rows.size(), 238u);

    for (const double maxLoss : {-1.0, 3.0, 1.0}) {
        const std::string limit = maxLoss < 0 ? "" : " --max-loss " + std::to_string(maxLoss);
        SCOPED_TRACE(limit);
        // The runs of lengths inside the box and, with a limit, within it.
        std::vector<std::string> expected;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const auto good = [&](std::size_t i) {
                return i < rows.size() && rows[i].inside &&
                       (maxLoss < 0 || rows[i].loss <= maxLoss);
            };
            if (good(k) && (k == 0 || !good(k - 1))) {
                std::size_t last = k;
                while (good(last + 1)) {
                    ++last;
                }
                expected.push_back(rows[k].length + ',' + rows[last].length);
            }
        }
        const std::string box = " --r-min 10 --r-max 2000 --x-max 2000";
        const CliRun find = runCli(folder, "find " + dirOption(folder) + box + limit);
        ASSERT_EQ(find.exitCode, 0) << find.err;
        const std::vector<std::string> lines = bodyLines(find.out);
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            const std::vector<std::string> f = csvFields(line);
            ASSERT_EQ(f.size(), 7u) << line;
            found.push_back(f[0] + ',' + f[1]);
            // The loss columns are the best length's highest total loss, as table prints it.
            const auto best = std::find_if(rows.begin(), rows.end(),
                                           [&](const Row& row) { return row.length == f[2]; });
            ASSERT_NE(best, rows.end()) << line;
            EXPECT_EQ(f[5] + ',' + f[6], best->lossSlot + ',' + best->lossText) << line;
        }
        EXPECT_EQ(found, expected);
        EXPECT_GE(found.size(), maxLoss < 0 ? 5u : 1u);

        // --sort loss: the same lines, the cheapest first.
        const CliRun sorted =
            runCli(folder, "find " + dirOption(folder) + box + limit + " --sort loss");
        ASSERT_EQ(sorted.exitCode, 0) << sorted.err;
        std::vector<std::string> byLoss = bodyLines(sorted.out);
        ASSERT_EQ(byLoss.size(), lines.size());
        for (std::size_t i = 1; i < byLoss.size(); ++i) {
            EXPECT_LE(std::stod(csvFields(byLoss[i - 1])[6]), std::stod(csvFields(byLoss[i])[6]));
        }
        std::sort(byLoss.begin(), byLoss.end());
        std::vector<std::string> plain = lines;
        std::sort(plain.begin(), plain.end());
        EXPECT_EQ(byLoss, plain);

        // --sort margin: the largest margin at the best length first.
        const CliRun byMargin =
            runCli(folder, "find " + dirOption(folder) + box + limit + " --sort margin");
        ASSERT_EQ(byMargin.exitCode, 0) << byMargin.err;
        std::vector<std::string> marginLines = bodyLines(byMargin.out);
        for (std::size_t i = 1; i < marginLines.size(); ++i) {
            EXPECT_GE(std::stod(csvFields(marginLines[i - 1])[4]),
                      std::stod(csvFields(marginLines[i])[4]));
        }
        std::sort(marginLines.begin(), marginLines.end());
        EXPECT_EQ(marginLines, plain);
    }
}

// A folder with a lossy coax and a load of 100+j100 ohm at 3.8 MHz in slot 1, and the same load
// as a measurement file.
// A sweep that reaches below 0 m is no line: the table and the length finder (over the slots and
// over a measurement's bands) refuse it; the report takes it as it always has.
TEST(Cli, LengthsBelowZeroAreRefusedWhereTheyWouldBeALine) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "RG-213/U;50;0.66;0.5497;0.0074\n");
    folder.write("QARNITH.INI", "Cable_Start=-5\nCable_Stop=3\nCable_Step=1\n");
    folder.write("load.s1p", "# MHz Z RI R 50\n3.8 2 2\n");
    const std::string dir = dirOption(folder) + " ";
    for (const std::string& command :
         std::vector<std::string>{"table", "find", "find --sort loss",
                                  "find --touchstone " + (folder.path() / "load.s1p").string() +
                                      " --at antenna --band 3.5-4"}) {
        const CliRun run = runCli(folder, command + " " + dir);
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.err, "ERROR: Cable length below 0 m: the sweep starts at -5 m\n") << command;
        EXPECT_EQ(run.out, "") << command;
    }
    const CliRun report = runCli(folder, "report --output - " + dir);
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_NE(report.out.find("-5.000"), std::string::npos) << report.out;
    EXPECT_EQ(runCli(folder, "table --start -0 " + dir).exitCode, 0) << "-0 m is 0 m";
}

void writeMeasurementFolder(const TestFolder& folder) {
    folder.write("QARNITH_TL.TXT", "RG-213/U;50;0.66;0.5497;0.0074\nLadder 450;450;0.91\n");
    folder.write("QARNITH.INI",
                 "[FREQS/IMPEDANCES*********]\nF1=3.800\nF1_IMP=100+j100\n"
                 "[CABLE********************]\nCable_Sel=0\nCable_Start=1\nCable_Stop=30\n"
                 "Cable_Step=0.5\n");
    folder.write("load.s1p", "! 100+j100 ohm\n# MHz Z RI R 50\n3.8 2 2\n");
}

TEST(Cli, TransformGivesWhatTheTableGivesAndItsFileReadsBack) {
    TestFolder folder;
    writeMeasurementFolder(folder);
    const std::string dir = dirOption(folder) + " ";
    const CliRun table = runCli(folder, "table " + dir);
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const std::string row = "5,1,3.8,100,100,";  // 5 m, slot 1

    const CliRun forward =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "load.s1p") +
                           " --at antenna --length 5");
    ASSERT_EQ(forward.exitCode, 0) << forward.err;
    EXPECT_EQ(forward.out,
              "frequency_mhz,measured_r_ohm,measured_x_ohm,result_r_ohm,result_x_ohm,"
              "swr_measured,swr_result,total_loss_db\n3.8,100,100," +
                  tableField(table.out, row, 5) + "," + tableField(table.out, row, 6) + "," +
                  tableField(table.out, row, 8) + "," + tableField(table.out, row, 9) + "," +
                  tableField(table.out, row, 11) + "\n");

    // Written as a Touchstone file and taken back from the shack end: the load again.
    const CliRun written =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "load.s1p") +
                           " --at antenna --length 5 --format s1p --output " +
                           quotedPath(folder, "shack.s1p"));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const std::string s1p = readBytes(folder.path() / "shack.s1p");
    EXPECT_NE(s1p.find("\n# MHz S RI R 50\n3.8 "), std::string::npos) << s1p;
    const CliRun back =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "shack.s1p") +
                           " --at shack --length 5 --reference 75");
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const std::string line = back.out.substr(back.out.find('\n') + 1);
    EXPECT_NEAR(std::stod(tableField("\n" + line, "3.8,", 3)), 100.0, 1e-9);
    EXPECT_NEAR(std::stod(tableField("\n" + line, "3.8,", 4)), 100.0, 1e-9);

    // Version 2.0 of the same file says the same.
    const CliRun two =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "load.s1p") +
                           " --at antenna --length 5 --format s1p2 --output " +
                           quotedPath(folder, "shack.ts"));
    ASSERT_EQ(two.exitCode, 0) << two.err;
    const std::string ts = readBytes(folder.path() / "shack.ts");
    EXPECT_NE(ts.find("\n[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n"
                      "[Number of Frequencies] 1\n[Network Data]\n3.8 "),
              std::string::npos)
        << ts;
    EXPECT_EQ(ts.substr(ts.find("[Network Data]\n")),
              s1p.substr(s1p.find("3.8 ")).insert(0, "[Network Data]\n") + "[End]\n");

    // A file read other than as written says so, and is used.
    folder.write("plain.s1p", "3800000 2 2\n");
    const CliRun plain =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "plain.s1p") +
                           " --at antenna --length 5");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.err,
              "warning: no option line: read as GHz, S, MA, R 50\n"
              "warning: 1 of 1 point has a negative resistance as measured: the analyser's "
              "calibration leaves a residue there\n");

    // Another cable by its name.
    const CliRun ladder =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "load.s1p") +
                           " --at antenna --length 5 --cable \"Ladder 450\"");
    ASSERT_EQ(ladder.exitCode, 0) << ladder.err;
    EXPECT_NE(ladder.out, forward.out);
    EXPECT_TRUE(ladder.out.ends_with(",0\n")) << ladder.out;  // a lossless line loses nothing
}

TEST(Cli, FindOverBandsOfAMeasurement) {
    TestFolder folder;
    writeMeasurementFolder(folder);
    const std::string dir = dirOption(folder) + " ";
    const std::string file = "--touchstone " + quotedPath(folder, "load.s1p") + " ";
    // One point in one band judges as the slot with the same load does, and is named alike on
    // the info: line.
    for (const char* range :
         {"--max-swr 4.2", "--r-min 20 --r-max 200 --x-max 100", "--tuner pi --power 100"}) {
        const CliRun slots = runCli(folder, "find " + dir + range);
        const CliRun bands =
            runCli(folder, "find " + dir + file + "--at antenna --band 3.8-3.8 " + range);
        ASSERT_EQ(bands.exitCode, 0) << bands.err;
        EXPECT_EQ(bands.out, slots.out) << range;
        EXPECT_EQ(bands.err, slots.err) << range;
        EXPECT_TRUE(bands.err.starts_with("info: cable '")) << bands.err;
        EXPECT_GE(std::count(bands.out.begin(), bands.out.end(), '\n'), 2) << bands.out;
    }
    // A band that reaches past the file is refused, naming both.
    for (const auto& [band, err] :
         {std::pair{"--band 3.5-3.8",
                    "ERROR: band 3.5-3.8 MHz reaches past the file's first point, 3.8 MHz\n"},
          {"--band 3.8-3.8 --band 3.8-4",
           "ERROR: band 3.8-4 MHz reaches past the file's last point, 3.8 MHz\n"}}) {
        const CliRun past = runCli(folder, "find " + dir + file + "--at antenna " + band);
        EXPECT_EQ(past.exitCode, 1);
        EXPECT_EQ(past.err, err);
        EXPECT_EQ(past.out, "");
    }
}

#ifdef __linux__
// Runs the tool with standard error on a terminal of its own (standard output to a file): what
// the terminal got, with the terminal's line ends (CR LF), and the standard output. Nothing where
// the system gives no terminal.
std::optional<CliRun> runCliOnTerminal(const TestFolder& folder,
                                       const std::vector<std::string>& arguments) {
    const std::filesystem::path out = folder.path() / "terminal-stdout.txt";
    std::vector<char*> argv{const_cast<char*>(LUMAVEX_CLI)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::execv(LUMAVEX_CLI, argv.data());
        ::_exit(127);
    }
    if (child < 0) {
        return std::nullopt;
    }
    CliRun run{-1, {}, {}};
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            run.err.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;  // EIO once the program has ended and closed its side
        }
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readBytes(out);
    return run;
}

// On a terminal, find over a measurement's bands says how far it has come on one line written
// over in place, and clears that line before it ends; its runs are those it finds elsewhere.
TEST(Cli, FindOverBandsShowsItsProgressOnATerminal) {
    TestFolder folder;
    writeMeasurementFolder(folder);
    const std::vector<std::string> arguments{"find",         "--quiet",
                                             "--dir",        folder.path().string(),
                                             "--touchstone", (folder.path() / "load.s1p").string(),
                                             "--at",         "antenna",
                                             "--band",       "3.8-3.8"};
    const std::optional<CliRun> onTerminal = runCliOnTerminal(folder, arguments);
    if (!onTerminal) {
        GTEST_SKIP() << "no terminal to be had";
    }
    const CliRun& terminal = *onTerminal;
    ASSERT_EQ(terminal.exitCode, 0) << terminal.err;
    // 60 lengths from 1 to 30.5 m: the last line says all of them, and is then spaced over.
    const std::string last = "\rprogress: 60 of 60 lengths judged";
    const std::size_t at = terminal.err.rfind(last);
    ASSERT_NE(at, std::string::npos) << terminal.err;
    EXPECT_EQ(terminal.err.substr(at + last.size()),
              "\r" + std::string(last.size() - 1, ' ') + "\r")
        << terminal.err;
    EXPECT_EQ(terminal.err.find('\n'), std::string::npos) << "nothing but the progress line";

    std::string command = "find --quiet " + dirOption(folder) + " --touchstone " +
                          quotedPath(folder, "load.s1p") + " --at antenna --band 3.8-3.8";
    const CliRun file = runCli(folder, command);
    EXPECT_EQ(file.err, "") << "no progress where standard error is a file";
    EXPECT_EQ(terminal.out, file.out);
}
#endif

// Points of negative resistance are kept, counted and named: transform leaves their SWR and loss
// empty, find leaves them out of their band.
TEST(Cli, NegativeResistancesAreSaidNotHidden) {
    TestFolder folder;
    writeMeasurementFolder(folder);
    const std::string dir = dirOption(folder) + " ";
    // -1, 50 and -0.5 ohm of resistance as measured.
    folder.write("residue.s1p", "# MHz Z RI R 50\n7.0 -0.02 1\n7.1 1 0.2\n7.2 -0.01 0.8\n");
    const std::string residue = "--touchstone " + quotedPath(folder, "residue.s1p") + " ";
    const CliRun table = runCli(folder, "transform " + dir + residue + "--at antenna --length 5");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.err,
              "warning: 2 of 3 points have a negative resistance as measured: the analyser's "
              "calibration leaves a residue there\n");
    const std::vector<std::string> rows = bodyLines(table.out);
    ASSERT_EQ(rows.size(), 3u);
    for (const std::size_t row : {0u, 2u}) {
        const std::vector<std::string> fields = csvFields(rows[row]);
        ASSERT_EQ(fields.size(), 8u) << rows[row];
        EXPECT_EQ(fields[5], "") << rows[row];  // the measured SWR
        EXPECT_EQ(fields[7], "") << rows[row];  // the loss into the antenna
    }
    EXPECT_EQ(table.out.find("inf"), std::string::npos);
    EXPECT_EQ(table.out.find("nan"), std::string::npos);

    const CliRun bands =
        runCli(folder, "find " + dir + residue + "--at antenna --band 7.0-7.2 --max-swr 1000");
    ASSERT_EQ(bands.exitCode, 0) << bands.err;
    EXPECT_TRUE(
        bands.err.starts_with("warning: band 7.0-7.2 MHz: 2 of 3 points have a negative "
                              "resistance as measured and are not judged\ninfo: "))
        << bands.err;
    const CliRun none =
        runCli(folder, "find " + dir + residue + "--at antenna --band 7.0-7.0 --max-swr 1000");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err,
              "ERROR: band 7.0-7.0 MHz: its one point has a negative resistance as "
              "measured; nothing to judge\n");

    // Measured at the shack end, taking out a cable that loses more than the real one did.
    folder.write("through.s1p", "# MHz Z RI R 50\n7.0 0.01 1\n");
    const CliRun through =
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "through.s1p") +
                           " --at shack --length 30");
    ASSERT_EQ(through.exitCode, 0) << through.err;
    EXPECT_EQ(through.err,
              "warning: 1 of 1 point has a negative resistance after taking out 30 m of "
              "RG-213/U: the cable loses less than its catalogue record, or the length is "
              "wrong\n");
}

TEST(Cli, MeasurementRefusalsAndBadUsage) {
    TestFolder folder;
    writeMeasurementFolder(folder);
    folder.write("bad.s1p", "# MHz S RI\n1 0 0\n2 0\n");
    folder.write("kept.csv", "kept");
    const std::string dir = dirOption(folder) + " ";
    const std::string load = "--touchstone " + quotedPath(folder, "load.s1p") + " ";
    const struct {
        std::string arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {"transform " + dir + "--touchstone " + quotedPath(folder, "bad.s1p") +
             " --at shack --length 3 --output " + quotedPath(folder, "kept.csv"),
         1, "ERROR: " + (folder.path() / "bad.s1p").string() + ", line 3: expected 3 numbers\n"},
        {"transform " + dir + "--touchstone " + quotedPath(folder, "none.s1p") +
             " --at shack --length 3",
         1, "ERROR: " + (folder.path() / "none.s1p").string() + ": cannot be read\n"},
#ifndef _WIN32
        {"find " + dir + "--touchstone /dev/zero --at antenna --band 7-7.2", 1,
         "ERROR: /dev/zero: not a regular file (a folder, a pipe or a device)\n"},
#endif
        {"transform " + dir + load + "--at antenna --length 3 --cable RG213", 2,
         "--cable 'RG213': no such cable in " + (folder.path() / "QARNITH_TL.TXT").string() +
             "; the closest: 'RG-213/U'"},
        {"transform " + dir + load + "--length 3", 2, "--at antenna or --at shack"},
        {"transform " + dir + load + "--at roof --length 3", 2, "--at needs antenna or shack"},
        {"transform " + dir + load + "--at shack", 2, "--length M is needed"},
        {"transform " + dir + load + "--at shack --length -1", 2, "--length needs a length"},
        {"transform " + dir + load + "--at shack --length 1,5", 2,
         "--length '1,5': not a number (use a point)"},
        {"find " + dir + load + "--at antenna --band 7,0-7,2", 2,
         "--band '7,0-7,2': not a number (use a point)"},
        {"transform " + dir + load + "--at shack --length 1 --format csv2", 2,
         "--format needs csv, s1p or s1p2, not 'csv2'"},
        {"transform " + dir + "--at shack --length 1", 2, "transform needs --touchstone FILE"},
        {"find " + dir + load + "--at shack --band 7-7.2", 2, "--length M is needed"},
        {"find " + dir + load + "--at antenna --length 3 --band 7-7.2", 2, "only with --at shack"},
        {"find " + dir + load + "--at antenna", 2, "at least one --band"},
        {"find " + dir + load + "--at antenna --band 7.2-7", 2, "--band needs LOW-HIGH"},
        {"report " + dir + load, 2, "--touchstone is for transform and find, not report"},
        {"find " + dir + "--band 7-7.2", 2, "--band are for find with --touchstone"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << run.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(run.err, c.err) << c.arguments;
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << run.err;
        }
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_EQ(readBytes(folder.path() / "kept.csv"), "kept");
}

// Lengths in table and find are Start + k Step, printed shortest: 54.25, not the
// 54.249999999999055 that adding 0.05 again and again gives. The rows are the report's.
// The doublet's three bands through rated coax and then ladder line, for the tuner's commands.
void writeDoubletFolder(const TestFolder& folder) {
    folder.write("QARNITH_TL.TXT",
                 "Ladder;395;0.902;0.1583;0;0.7416\nRated;50;0.66;0.5585;0.006142;0;5233\n");
    folder.write("QARNITH.INI",
                 "F1=3.700\nF1_IMP=70+j19\nF2=7.100\nF2_IMP=7713+j11191\nF3=14.200\n"
                 "F3_IMP=2567+j4290\nCable_Start=5\nCable_Stop=40\nCable_Step=0.25\n");
}

// find --tuner against table --tuner: a length is good where every slot has a setting, its best
// length is where the highest station loss is lowest, and the figures at it are the table's.
TEST(Cli, FindWithATunerGivesTheRunsOfItsTable) {
    TestFolder folder;
    writeDoubletFolder(folder);
    for (const char* tuner : {"--tuner t --power 1500", "--tuner l --balun 4 --power 100",
                              "--tuner pi --ql 50 --c-max 1000 --power 100"}) {
        SCOPED_TRACE(tuner);
        const CliRun table = runCli(folder, "table --quiet " + dirOption(folder) + " " + tuner);
        const CliRun find = runCli(folder, "find --quiet " + dirOption(folder) + " " + tuner);
        ASSERT_EQ(table.exitCode, 0) << table.err;
        ASSERT_EQ(find.exitCode, 0) << find.err;
        ASSERT_TRUE(table.out.starts_with(
            "length_m,slot,frequency_mhz,load_r_ohm,load_x_ohm,zin_r_ohm,zin_x_ohm,swr_input,"
            "swr_load,swr_reference,matched_loss_db,total_loss_db,tuner_form,c1_pf,l_uh,c2_pf,"
            "tuner_loss_db,station_loss_db,line_peak_volts,line_peak_amps,part_peak_volts,"
            "part_peak_amps\n"));
        ASSERT_TRUE(find.out.starts_with(
            "from_m,to_m,best_m,worst_slot_at_best,station_loss_db_at_best,"
            "tuner_loss_db_at_best,line_loss_db_at_best,line_peak_volts_at_best,"
            "part_peak_volts_at_best\n"));
        // Per length: every slot matched, and the slot with the highest station loss with its
        // three losses; the highest peaks over the slots.
        struct Row {
            std::string length;
            bool good = true;
            double worst = -1;
            std::string fields;
            double lineVolts = 0;
            double partVolts = 0;
        };
        std::vector<Row> rows;
        for (const std::string& line : bodyLines(table.out)) {
            const std::vector<std::string> f = csvFields(line);
            ASSERT_EQ(f.size(), 22u) << line;
            if (rows.empty() || rows.back().length != f[0]) {
                rows.push_back({f[0], true, -1, {}, 0, 0});
            }
            Row& row = rows.back();
            row.good = row.good && !f[12].empty();
            if (f[12].empty()) {
                EXPECT_EQ(line.substr(line.find(",,")), ",,,,,,,,,,") << line;
                continue;
            }
            EXPECT_EQ(f[15].empty(), f[12].starts_with("l-")) << "an L has no C2: " << line;
            if (std::stod(f[17]) > row.worst) {
                row.worst = std::stod(f[17]);
                row.fields = f[1] + ',' + f[17] + ',' + f[16] + ',' + f[11];
            }
            row.lineVolts = std::max(row.lineVolts, std::stod(f[18]));
            row.partVolts = std::max(row.partVolts, std::stod(f[20]));
        }
        std::string expected;
        for (std::size_t i = 0; i < rows.size();) {
            if (!rows[i].good) {
                ++i;
                continue;
            }
            std::size_t best = i;
            std::size_t last = i;
            for (; last + 1 < rows.size() && rows[last + 1].good; ++last) {
                if (rows[last + 1].worst < rows[best].worst) {
                    best = last + 1;
                }
            }
            const auto number = [](double value) {
                char buffer[32];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
                return std::string(buffer, end);
            };
            expected += rows[i].length + ',' + rows[last].length + ',' + rows[best].length + ',' +
                        rows[best].fields + ',' + number(rows[best].lineVolts) + ',' +
                        number(rows[best].partVolts) + '\n';
            i = last + 1;
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(find.out.substr(find.out.find('\n') + 1), expected);
    }
}

TEST(Cli, ATunersLimitsAndTheCablesRating) {
    TestFolder folder;
    writeDoubletFolder(folder);
    const auto find = [&](const std::string& options) {
        const CliRun run = runCli(folder, "find --quiet " + dirOption(folder) + " " + options);
        EXPECT_EQ(run.exitCode, 0) << options << run.err;
        return bodyLines(run.out);
    };
    const std::vector<std::string> all = find("--tuner t --power 1500");
    ASSERT_FALSE(all.empty());
    // Each limit keeps only lengths that keep it; a limit above everything changes nothing.
    for (const char* limit : {"--max-loss 2.5", "--max-volts 4000", "--max-line-volts 5000"}) {
        const std::vector<std::string> limited =
            find(std::string("--tuner t --power 1500 ") + limit);
        EXPECT_NE(limited, all) << limit;
        for (const std::string& line : limited) {
            const std::vector<std::string> f = csvFields(line);
            if (std::string(limit) == "--max-loss 2.5") {
                EXPECT_LE(std::stod(f[4]), 2.5) << line;
            } else {
                EXPECT_LE(std::stod(f[7]), std::string(limit).ends_with("4000") ? 4000 : 5000);
            }
        }
    }
    EXPECT_EQ(find("--tuner t --power 1500 --max-volts 1e9"), all);
    // rating: the catalogue's seventh field, 5233 V peak for the second cable.
    EXPECT_EQ(find("--cable Rated --tuner t --power 1500 --max-line-volts rating"),
              find("--cable Rated --tuner t --power 1500 --max-line-volts 5233"));
    const CliRun info =
        runCli(folder, "find " + dirOption(folder) +
                           " --cable Rated --tuner pi --power 100 --max-line-volts rating");
    EXPECT_EQ(info.err.substr(0, info.err.find('\n')),
              "info: cable 'Rated', Pi tuner against 50 ohms, C 10-500 pF, L 0.1-25 uH, QL 100, "
              "QC 1000, at 100 W, line at most 5233 V");
    // Fields after the sixth never change the report.
    const CliRun rated = runCli(folder, "report --output - --cable Rated " + dirOption(folder));
    folder.write("QARNITH_TL.TXT",
                 "Ladder;395;0.902;0.1583;0;0.7416\nRated;50;0.66;0.5585;0.006142\n");
    const CliRun unrated = runCli(folder, "report --output - --cable Rated " + dirOption(folder));
    EXPECT_EQ(rated.exitCode, 0);
    EXPECT_EQ(rated.out, unrated.out);
}

TEST(Cli, ATunersBadUsageNamesTheOption) {
    TestFolder folder;
    writeDoubletFolder(folder);
    const struct {
        const char* arguments;
        const char* problem;
    } cases[] = {
        {"find --tuner x", "--tuner needs l, t or pi, not 'x'"},
        {"find --tuner T", "--tuner needs l, t or pi, not 'T'"},
        {"find --tuner t --ql 0", "--ql needs a Q above 0 (inf for a lossless part), not '0'"},
        {"table --tuner t --qc -5", "--qc needs a Q above 0 (inf for a lossless part), not '-5'"},
        {"find --tuner t --c-min 500 --c-max 10",
         "--c-min needs to be below the maximum capacitance, not '500'"},
        {"find --tuner l --l-min 30", "--l-min needs to be below the maximum inductance, not '30'"},
        {"find --tuner l --l-max 0", "--l-max needs an inductance above 0 uH, not '0'"},
        {"find --tuner l --tuner-reference 0",
         "--tuner-reference needs a resistance above 0 ohm, not '0'"},
        {"find --tuner pi --power -1", "--power needs a power of 0 W or more, not '-1'"},
        {"find --tuner t --ql 1,5", "--ql '1,5': not a number (use a point)"},
        {"find --tuner t --max-swr 3", "--tuner and --max-swr are two ranges"},
        {"find --tuner t --r-min 10 --r-max 2000 --x-max 2000",
         "--tuner and --r-min are two ranges"},
        {"find --tuner t --reference 50",
         "--tuner and --reference are two ranges: give one of them (a tuner's is "
         "--tuner-reference)"},
        {"find --tuner t --sort margin", "--sort needs length or loss with --tuner, not 'margin'"},
        {"find --tuner t --max-volts 900", "--max-volts needs --power W"},
        {"find --tuner t --power 100 --max-line-volts 0",
         "--max-line-volts needs a voltage above 0 V, not '0'"},
        {"find --tuner t --power 100 --max-line-volts rating",
         "--max-line-volts rating: the catalogue gives no voltage rating for 'Ladder'"},
        {"find --ql 100", "--ql is for a tuner: give --tuner l, t or pi"},
        {"table --power 100", "--power is for a tuner: give --tuner l, t or pi"},
        {"table --balun 4", "--balun is for table only with --tuner"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, std::string(c.arguments) + " " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_TRUE(run.err.starts_with("lumavex-cli: " + std::string(c.problem))) << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    // Lossless parts are "inf"; the L's table has no C2.
    const CliRun lossless = runCli(folder,
                                   "table --quiet --tuner l --ql inf --qc inf --start 5 "
                                   "--stop 5 " +
                                       dirOption(folder));
    EXPECT_EQ(lossless.exitCode, 0) << lossless.err;
    EXPECT_NE(lossless.out.find(",l-out,"), std::string::npos) << lossless.out;
}

// Tolerances: of 0 the bytes of find and transform are those without them; above 0, find's runs
// lie inside its runs without them and the report names the run each came from, transform's
// spread holds the result, and bad usage names the option.
TEST(Cli, TolerancesNarrowTheRunsAndSpreadTheResult) {
    TestFolder folder;
    writeDoubletFolder(folder);
    folder.write("feed.s1p", "# MHz Z RI R 50\n7.0 40 60\n7.1 42 61\n7.2 44 62\n");
    const std::string dir = " " + dirOption(folder);
    const std::string box = "find --quiet --r-min 10 --r-max 2000 --x-max 2000";
    const std::string measurement =
        " --touchstone " + quotedPath(folder, "feed.s1p") + " --at antenna";
    const std::string zero = " --vf-tolerance 0 --loss-tolerance 0 --length-tolerance 0";
    for (const std::string& command :
         {box, std::string("find --quiet --tuner t --power 100"),
          box + measurement + " --band 7.0-7.2", "transform --length 20" + measurement}) {
        SCOPED_TRACE(command);
        const CliRun plain = runCli(folder, command + dir);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(runCli(folder, command + zero + dir).out, plain.out);
    }

    const CliRun plain = runCli(folder, box + dir);
    const CliRun robust = runCli(folder, box + " --vf-tolerance 3 --tolerance-report" + dir);
    ASSERT_EQ(robust.exitCode, 0) << robust.err;
    const std::vector<std::string> runs = bodyLines(robust.out);
    ASSERT_FALSE(runs.empty());
    const std::string header = plain.out.substr(0, plain.out.find('\n'));
    EXPECT_TRUE(robust.out.starts_with(header + ",nominal_from_m,nominal_to_m\n"));
    for (const std::string& run : runs) {
        const std::vector<std::string> fields = csvFields(run);
        ASSERT_EQ(fields.size(), 9U) << run;
        // The nominal run named is one of find's without the tolerance, and holds this one.
        bool named = false;
        for (const std::string& nominal : bodyLines(plain.out)) {
            const std::vector<std::string> nominalFields = csvFields(nominal);
            named = named || (nominalFields[0] == fields[7] && nominalFields[1] == fields[8]);
        }
        EXPECT_TRUE(named) << run;
        EXPECT_LE(std::stod(fields[7]), std::stod(fields[0])) << run;
        EXPECT_GE(std::stod(fields[8]), std::stod(fields[1])) << run;
    }
    // Without the report the same runs in the finder's columns.
    const CliRun columns = runCli(folder, box + " --vf-tolerance 3" + dir);
    EXPECT_EQ(bodyLines(columns.out).size(), runs.size());
    EXPECT_TRUE(columns.out.starts_with(header + "\n"));

    const CliRun spread =
        runCli(folder,
               "transform --length 20 --vf-tolerance 3 --length-tolerance 0.1" + measurement + dir);
    ASSERT_EQ(spread.exitCode, 0) << spread.err;
    EXPECT_TRUE(spread.out.starts_with(
        "frequency_mhz,measured_r_ohm,measured_x_ohm,result_r_ohm,result_x_ohm,swr_measured,"
        "swr_result,total_loss_db,result_r_min_ohm,result_r_max_ohm,result_x_min_ohm,"
        "result_x_max_ohm\n"));
    for (const std::string& line : bodyLines(spread.out)) {
        const std::vector<std::string> fields = csvFields(line);
        ASSERT_EQ(fields.size(), 12U) << line;
        EXPECT_LT(std::stod(fields[8]), std::stod(fields[3])) << line;
        EXPECT_GT(std::stod(fields[9]), std::stod(fields[3])) << line;
        EXPECT_LT(std::stod(fields[10]), std::stod(fields[4])) << line;
        EXPECT_GT(std::stod(fields[11]), std::stod(fields[4])) << line;
    }

    const struct {
        std::string arguments;
        const char* problem;
    } bad[] = {
        {box + " --vf-tolerance -1",
         "--vf-tolerance needs a percentage of 0 or more and below 100, not '-1'"},
        {box + " --vf-tolerance 100",
         "--vf-tolerance needs a percentage of 0 or more and below 100, not '100'"},
        {"find --tuner t --loss-tolerance -5",
         "--loss-tolerance needs a percentage from 0 to 100, not '-5'"},
        {box + " --length-tolerance -0.1",
         "--length-tolerance needs a length of 0 or more metres, not '-0.1'"},
        {"transform --length 20 --vf-tolerance 3 --format s1p" + measurement,
         "the tolerances are for transform only with --format csv"},
        {"transform --length 20 --loss-tolerance 1,5" + measurement,
         "--loss-tolerance '1,5': not a number (use a point)"},
        {"table --vf-tolerance 3", "--vf-tolerance is for find and transform, not table"},
        {"transform --length 20 --tolerance-report" + measurement,
         "--tolerance-report is for find, not transform"},
    };
    for (const auto& c : bad) {
        const CliRun run = runCli(folder, c.arguments + dir);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_TRUE(run.err.starts_with("lumavex-cli: " + std::string(c.problem))) << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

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

    // The balun, the loss limit and the order: each named when it cannot be used.
    const struct {
        const char* arguments;
        const char* named;
    } named[] = {
        {"find --balun 0", "--balun"},
        {"find --balun -4", "--balun"},
        {"find --balun inf", "--balun"},
        {"find --balun nan", "--balun"},
        {"find --balun four", "--balun"},
        {"find --max-loss -0.5", "--max-loss"},
        {"find --max-loss inf", "--max-loss"},
        {"find --max-loss nan", "--max-loss"},
        {"find --max-loss x", "--max-loss"},
        {"find --r-min 10 --r-max 50 --x-max 10 --sort best", "--sort"},
        {"find --sort LOSS", "--sort"},
        {"find --sort \"\"", "--sort"},
        {"report --balun 4", "--balun"},
        {"table --max-loss 1", "--max-loss"},
        {"table --sort loss", "--sort"},
        {"info --max-loss 3 14.2", "--max-loss"},
    };
    for (const auto& n : named) {
        const CliRun run = runCli(folder, std::string(n.arguments) + " " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 2) << n.arguments;
        EXPECT_TRUE(run.err.starts_with(std::string("lumavex-cli: ") + n.named))
            << n.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << n.arguments;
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

// --feet: the same lines with every length in feet (1 ft = 0.3048 m exactly) and its columns
// named so; the metre output stays as it was; any other command refuses it.
TEST(Cli, TableAndFindGiveLengthsInFeet) {
    TestFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
    folder.write("QARNITH.INI",
                 "F1=14.25\nF1_IMP=50\nF2=7.1\nF2_IMP=50-j25\nCable_Start=1.0\n"
                 "Cable_Stop=30.48\nCable_Step=0.5\n");
    const auto lines = [](const std::string& text) {
        std::vector<std::string> split;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            split.push_back(text.substr(start, end - start));
        }
        return split;
    };
    const CliRun metres = runCli(folder, "table --quiet " + dirOption(folder));
    const CliRun feet = runCli(folder, "table --quiet --feet " + dirOption(folder));
    ASSERT_EQ(metres.exitCode, 0) << metres.err;
    ASSERT_EQ(feet.exitCode, 0) << feet.err;
    EXPECT_TRUE(metres.out.starts_with("length_m,slot,frequency_mhz,"));
    const std::vector<std::string> inMetres = lines(metres.out);
    const std::vector<std::string> inFeet = lines(feet.out);
    ASSERT_EQ(inFeet.size(), inMetres.size());
    EXPECT_EQ(inFeet.front(), "length_ft" + inMetres.front().substr(inMetres.front().find(',')));
    // Only the length differs: 1 m is 3.2808... ft (the double nearest to 1250/381), the last
    // length 30.5 m is 100.0656... ft.
    for (std::size_t i = 1; i < inFeet.size(); ++i) {
        EXPECT_EQ(inFeet[i].substr(inFeet[i].find(',')), inMetres[i].substr(inMetres[i].find(',')))
            << inFeet[i];
    }
    EXPECT_EQ(inFeet[1], "3.2808398950131235,1,14.25,50,0,50,0,1,1,1,0,0");
    EXPECT_TRUE(inMetres.back().starts_with("30.5,2,7.1,")) << inMetres.back();
    EXPECT_TRUE(inFeet.back().starts_with("100.06561679790026,2,7.1,")) << inFeet.back();

    const CliRun find = runCli(folder, "find --quiet --max-swr 2 --feet " + dirOption(folder));
    ASSERT_EQ(find.exitCode, 0) << find.err;
    EXPECT_EQ(find.out,
              "from_ft,to_ft,best_ft,worst_slot_at_best,worst_value_at_best,loss_slot_at_best,"
              "total_loss_db_at_best\n"
              "3.2808398950131235,100.06561679790026,83.66141732283465,2,1.640388203202207,1,0\n");
    EXPECT_EQ(runCli(folder, "find --quiet --max-swr 2 " + dirOption(folder)).out,
              "from_m,to_m,best_m,worst_slot_at_best,worst_value_at_best,loss_slot_at_best,"
              "total_loss_db_at_best\n1,30.5,25.5,2,1.640388203202207,1,0\n");

    for (const char* other : {"report --feet", "info --feet 14.2",
                              "transform --feet --touchstone x.s1p --at antenna --length 1"}) {
        const CliRun run = runCli(folder, std::string(other) + " " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 2) << other;
        EXPECT_TRUE(run.err.starts_with("lumavex-cli: --feet is for table and find, not "))
            << run.err;
        EXPECT_EQ(run.out, "") << other;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT"));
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

// Long for its table: one row a bad file or argument and the message that names it.
TEST(Cli, MessagesNameTheFileOrArgument) {
    TestFolder folder;
    const auto dir = folder.path();
    const auto missing = dir / "missing";
    std::filesystem::create_directory(dir / "no-catalogue");
    std::filesystem::create_directories(dir / "catalogue-folder" / "QARNITH_TL.TXT");
    std::filesystem::create_directories(dir / "ini-folder" / "QARNITH.INI");
    std::ofstream(dir / "ini-folder" / "QARNITH_TL.TXT") << "Coax;50;0.66\n";
    std::ofstream(dir / "a-file") << "x";
    for (const char* name : {"cables", "sel-99", "sel-name"}) {
        std::filesystem::create_directory(dir / name);
        std::ofstream(dir / name / "QARNITH_TL.TXT")
            << "Ladder;450;0.91\nRG-213/U;50;0.66;0.5497;0.0074\nRG-8X;50;0.78\n";
    }
    std::ofstream(dir / "sel-99" / "QARNITH.INI") << "Cable_Sel=99\n";
    std::ofstream(dir / "sel-name" / "QARNITH.INI") << "Cable_Sel=RG-213/U\n";
    const auto in = [&dir](const char* name) { return "--dir \"" + (dir / name).string() + "\""; };
    const auto catalogue = [&dir](const char* name) {
        return (dir / name / "QARNITH_TL.TXT").string();
    };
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
        // The working set in options, and the cable named wherever it is not what it says.
        {"table " + in("cables"), 0, "info: cable 'Ladder', reference 50 ohms"},
        {"table --quiet " + in("cables"), 0, ""},
        {"find --reference 75 " + in("cables"), 0,
         "info: cable 'Ladder', reference 75 ohms, SWR at most 10"},
        {"find --r-min 10 --r-max 2000 --x-max 2000.5 --cable RG-8X " + in("cables"), 0,
         "info: cable 'RG-8X', R from 10 to 2000 ohms, |X| at most 2000.5 ohms"},
        {"table " + in("sel-99"), 0,
         "warning: Cable_Sel '99' is outside the catalogue (3 cables): the first cable, "
         "'Ladder', is used"},
        {"report " + in("sel-name"), 0,
         "warning: Cable_Sel 'RG-213/U' is not a number: the first cable, 'Ladder', is used"},
        {"report --cable Ladder " + in("sel-99"), 0, ""},
        {"report --cable rg213 " + in("cables"), 2,
         "lumavex-cli: --cable 'rg213': no such cable in " + catalogue("cables") +
             "; the closest: 'RG-213/U', 'RG-8X', 'Ladder'"},
        {"report --slot 2=14,2,50 " + in("cables"), 0,
         "warning: F2 frequency '14,2': not a frequency in MHz (only digits and one point): "
         "14.250 MHz will be used"},
        {"report --slot 9=7.1,50 " + in("cables"), 2,
         "lumavex-cli: --slot '9=7.1,50': give N=FREQ,LOAD or N=- with a slot N from 1 to 8"},
        {"report --slot 2 " + in("cables"), 2,
         "lumavex-cli: --slot '2': give N=FREQ,LOAD or N=- with a slot N from 1 to 8"},
        {"report --slot 2= " + in("cables"), 2,
         "lumavex-cli: --slot '2=': give FREQ,LOAD, or - to empty the slot"},
        // Option values read whole.
        {"table --reference 50,5 " + in("cables"), 2,
         "lumavex-cli: --reference '50,5': not a number (use a point)"},
        {"table --reference 50abc " + in("cables"), 2,
         "lumavex-cli: --reference '50abc': not a number"},
        {"table --reference 0 " + in("cables"), 2,
         "lumavex-cli: --reference needs a resistance above 0 ohms, not '0'"},
        {"find --max-swr inf " + in("cables"), 2,
         "lumavex-cli: --max-swr 'inf': infinity is not a value"},
        {"find --r-min nan --r-max 5 --x-max 5 " + in("cables"), 2,
         "lumavex-cli: --r-min 'nan': NaN is not a value"},
        {"report --start 1e999 " + in("cables"), 2,
         "lumavex-cli: --start '1e999': beyond the range of numbers"},
        {"info --stop 0x10 14.2 " + in("cables"), 2, "lumavex-cli: --stop '0x10': not a number"},
        {"find --max-swr 0.5 " + in("cables"), 2,
         "lumavex-cli: --max-swr needs an SWR above 1, not '0.5'"},
        // The same typo gets the same message from every option that takes a number.
        {"find --reference 1,5 " + in("cables"), 2,
         "lumavex-cli: --reference '1,5': not a number (use a point)"},
        {"find --max-loss 1,5 " + in("cables"), 2,
         "lumavex-cli: --max-loss '1,5': not a number (use a point)"},
        {"find --balun 1,5 " + in("cables"), 2,
         "lumavex-cli: --balun '1,5': not a number (use a point)"},
        {"find --reference 0 " + in("cables"), 2,
         "lumavex-cli: --reference needs a resistance above 0 ohms, not '0'"},
        // An output that cannot be replaced is named with the reason.
        {"report --output \"" + (missing / "r.txt").string() + "\" " + in("cables"), 1,
         "ERROR: File open: " + (missing / "r.txt").string() + ": the folder " + missing.string() +
             " does not exist"},
        {"report --output \"" + dir.string() + "\" " + in("cables"), 1,
         "ERROR: File open: " + dir.string() + " is a folder"},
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

TEST(Cli, OptionsGiveTheReportOfAFolderWhoseIniSaysTheSame) {
    TestFolder folder;
    const auto onlyCatalogue = folder.path() / "only-catalogue";
    const auto withIni = folder.path() / "with-ini";
    const auto other = folder.path() / "other-ini";
    const std::string catalogue = "Ladder;450;0.91\nRG-213/U;50;0.66;0.5497;0.0074\n";
    for (const auto& dir : {onlyCatalogue, withIni, other}) {
        std::filesystem::create_directory(dir);
        std::ofstream(dir / "QARNITH_TL.TXT", std::ios::binary) << catalogue;
    }
    std::ofstream(withIni / "QARNITH.INI", std::ios::binary)
        << "F1=28.5\r\nF1_IMP=100+j100\r\nF3=-\r\nF3_IMP=-\r\nCable_Sel=1\r\n"
           "Cable_Start=30\r\nCable_Step=1\r\nCable_Stop=30\r\n";
    std::ofstream(other / "QARNITH.INI", std::ios::binary)
        << "F1=7.1\r\nF1_IMP=50\r\nF3=14.2\r\nF3_IMP=50-j25\r\nCable_Sel=0\r\n"
           "Cable_Start=1\r\nCable_Step=0.5\r\nCable_Stop=9\r\n";
    const std::string options =
        "--cable RG-213/U --slot 3=7.1,50 --slot 1=28.5,100+j100 --slot 3=- --start 30 --step 1 "
        "--stop 30";
    const auto report = [&folder](const std::filesystem::path& dir, const std::string& args) {
        return runCli(folder, "report --output - --dir \"" + dir.string() + "\" " + args);
    };

    const CliRun fromIni = report(withIni, "");
    ASSERT_EQ(fromIni.exitCode, 0) << fromIni.err;
    ASSERT_NE(fromIni.out.find("RG-213/U"), std::string::npos);
    for (const CliRun& run : {report(onlyCatalogue, "--no-ini " + options),
                              report(other, "--no-ini " + options), report(other, options)}) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, fromIni.out);
    }

    // The rows of 30 and 31 m: the sweep runs on to Stop + Step.
    const CliRun table = runCli(folder,
                                "table --no-ini --cable RG-213/U --slot 1=28.5,100+j100 --start 30 "
                                "--step 1 --stop 30 --dir \"" +
                                    onlyCatalogue.string() + "\"");
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.err, "info: cable 'RG-213/U', reference 50 ohms\n");
    EXPECT_NE(table.out.find("\n30,1,28.5,100,100,"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\n31,1,28.5,100,100,"), std::string::npos) << table.out;
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 3) << table.out;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(onlyCatalogue),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing written beside the catalogue";

    // --no-ini does not read QARNITH.INI at all, not even to refuse it.
    std::filesystem::create_directory(onlyCatalogue / "QARNITH.INI");
    EXPECT_EQ(report(onlyCatalogue, "").exitCode, 1);
    EXPECT_EQ(report(onlyCatalogue, "--no-ini " + options).out, fromIni.out);
}

#ifndef _WIN32
TEST(Cli, AnOutputThatIsADeviceOrANamedPipeIsWrittenToDirectly) {
    TestFolder folder;
    copyWorkedExample(folder);
    const std::string expected = readBytes(kWorkedExample / "expected-report.txt");
    const CliRun toNull = runCli(folder, "report --output /dev/null " + dirOption(folder));
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;

    const auto pipe = folder.path() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&pipe, &received] { received = readBytes(pipe); });
    const CliRun toPipe =
        runCli(folder, "report --output \"" + pipe.string() + "\" " + dirOption(folder));
    // A tool that never opened the pipe leaves the reader waiting for a writer: be that writer,
    // so that the failure shows instead of a test that never ends.
    if (const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) {
        close(writer);
    }
    reader.join();
    EXPECT_EQ(toPipe.exitCode, 0) << toPipe.err;
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    // A full device takes the bytes into its buffer and refuses them when it is closed: named
    // with the system's reason, for a command's output and for --help and --version alike.
    const CliRun toFull = runCli(folder, "table --quiet --output /dev/full " + dirOption(folder));
    EXPECT_EQ(toFull.exitCode, 1);
    EXPECT_EQ(toFull.err,
              "ERROR: File write: /dev/full: " + lumavex::platform::errorText(ENOSPC) + "\n");
    for (const char* text : {"--help", "--version"}) {
        const std::string command = std::string("\"") + LUMAVEX_CLI + "\" " + text +
                                    " >/dev/full 2>\"" + (folder.path() / "err").string() + "\"";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
        EXPECT_EQ(readBytes(folder.path() / "err"), "ERROR: File write: standard output: " +
                                                        lumavex::platform::errorText(ENOSPC) + "\n")
            << text;
    }
}
#endif

// One rule for an option a command does not use: bad usage, naming the option, the commands that
// take it and the command given.
TEST(Cli, EveryCommandRefusesTheOptionsItDoesNotTake) {
    TestFolder folder;
    copyWorkedExample(folder);
    const struct {
        const char* arguments;
        const char* problem;
    } cases[] = {
        {"report --quiet", "--quiet is for table and find, not report"},
        {"info --feet 14.2", "--feet is for table and find, not info"},
        {"report --reference 75", "--reference is for table, find and transform, not report"},
        {"info --output x.txt 14.2",
         "--output is for report, table, transform and characterize, not info"},
        {"find --output x.txt",
         "--output is for report, table, transform and characterize, not find"},
        {"table --max-swr 2", "--max-swr is for find, not table"},
        {"transform --balun 4 --touchstone x.s1p --at antenna --length 1",
         "--balun is for table and find, not transform"},
        {"report --tuner t", "--tuner is for table and find, not report"},
        {"table --tuner t --max-volts 900 --power 100", "--max-volts is for find, not table"},
        {"transform --band 7-7.2 --touchstone x.s1p --at antenna --length 1",
         "--band is for find, not transform"},
        {"find --format csv", "--format is for transform, not find"},
        {"table --touchstone x.s1p", "--touchstone is for transform and find, not table"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, std::string(c.arguments) + " " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_TRUE(run.err.starts_with("lumavex-cli: " + std::string(c.problem) + "\nusage: "))
            << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Z_QARNITH_RESULT.TXT"));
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
