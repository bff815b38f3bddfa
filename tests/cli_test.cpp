// lumavex-cli as a whole process: exit codes, where the report goes, and the worked example.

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
#ifdef _WIN32
    // cmd.exe takes the outermost quotes off a command line with quoted parts, and its status
    // is the program's exit code itself.
    const int exitCode = std::system(("\"" + command + "\"").c_str());
#else
    const int status = std::system(command.c_str());
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    CliRun run{exitCode, readBytes(out), readBytes(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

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
