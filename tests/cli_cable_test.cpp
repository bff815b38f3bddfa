// lumavex-cli characterize, and transform and find through a measured line, as whole processes.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_run.h"
#include "model_line.h"
#include "test_folder.h"

namespace {

using namespace lumavex;

// The line the files are made of, as the folder's catalogue gives it.
const CableLine kRg213{50.0, 0.66, 0.5901, 0.0055, kSpeedOfLight};
constexpr double kLengthM = 40.0;
const char* const kCatalogue = "; the shack's cables\r\nModel;50;0.66;0.5901;0.0055;0\r\n";

std::string number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Touchstone files of every digit, so that what the program reads is the model's line.
std::string twoPortFile(const std::vector<TwoPortPoint>& points) {
    std::string out = "# Hz S RI R 50\n";
    for (const TwoPortPoint& p : points) {
        out += number(p.frequencyHz);
        for (const std::complex<double> s : {p.s11, p.s21, p.s12, p.s22}) {
            out += " " + number(s.real()) + " " + number(s.imag());
        }
        out += "\n";
    }
    return out;
}

// Z in a Touchstone file is normalised to the reference: 1 is 50 ohm.
std::string onePortFile(const std::vector<ImpedancePoint>& points) {
    std::string out = "# Hz Z RI R 50\n";
    for (const ImpedancePoint& p : points) {
        out += number(p.frequencyHz) + " " + number(p.impedance.real() / 50.0) + " " +
               number(p.impedance.imag() / 50.0) + "\n";
    }
    return out;
}

// The folder: the catalogue, and 40 m of the model's line over HF measured every way.
void writeLineFolder(const TestFolder& folder) {
    folder.write("QARNITH_TL.TXT", kCatalogue);
    const std::vector<double> hf = sweptFrequencies(1e6, 30e6, 59);
    folder.write("line.s2p", twoPortFile(twoPortOf(kRg213, kLengthM, hf)));
    folder.write("nanovna.s2p", twoPortFile(twoPortOf(kRg213, kLengthM, hf, 0.0, true)));
    const OpenAndShort ends = openAndShortOf(kRg213, kLengthM, hf);
    folder.write("open.s1p", onePortFile(ends.open));
    folder.write("short.s1p", onePortFile(ends.shorted));
    folder.write("200ohm.s1p", onePortFile(inputOf(kRg213, kLengthM, 200.0, hf)));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
        out.push_back(text.substr(begin, end - begin));
    }
    return out;
}

TEST(CliCable, EveryWayFitsTheModelsRecordAndAddsItToTheCatalogue) {
    TestFolder folder;
    writeLineFolder(folder);
    const std::string dir = dirOption(folder) + " ";
    const std::string record = "Model;50;0.66;0.5901;0.0055;0";
    const struct {
        std::string files;
        std::string err;
    } ways[] = {
        {"--two-port " + quotedPath(folder, "line.s2p"), ""},
        {"--two-port " + quotedPath(folder, "nanovna.s2p"),
         "warning: nanovna.s2p: S12 and S22 are all 0 (an analyser that measures S11 and S21 "
         "only): the line is taken as reciprocal and symmetric, S12 = S21 and S22 = S11\n"},
        {"--open " + quotedPath(folder, "open.s1p") + " --short " + quotedPath(folder, "short.s1p"),
         ""},
    };
    std::string table;
    for (const auto& way : ways) {
        const CliRun run =
            runCli(folder, "characterize " + way.files + " --length 40 --name Model");
        ASSERT_EQ(run.exitCode, 0) << way.files << run.err;
        EXPECT_EQ(run.err, way.err + "info: fitted record: " + record +
                               " (loss within 0.0 %, VF within 0.0 %)\n");
        const std::vector<std::string> rows = lines(run.out);
        ASSERT_EQ(rows.size(), 60u);
        EXPECT_EQ(rows[0],
                  "frequency_mhz,z0_r_ohm,z0_x_ohm,matched_loss_db_per_100m,velocity_factor");
        EXPECT_TRUE(rows[1].starts_with("1,51.0")) << rows[1];  // |Z0| above Zo at low HF
        if (table.empty()) {
            table = run.out;
        }
    }

    // A known load gives the velocity factor, and says that its loss is rough.
    const CliRun load =
        runCli(folder, "characterize " + dir + "--load " + quotedPath(folder, "200ohm.s1p") +
                           " --load-ohms 200 --cable Model --length 40");
    ASSERT_EQ(load.exitCode, 0) << load.err;
    EXPECT_EQ(load.err,
              "info: fitted record: 200ohm;50;0.66;0.5901;0.0055;0 (loss within 0.0 %, "
              "VF within 0.0 %; the loss only rough, Z0 was assumed)\n");

    // Added under its own name: the catalogue's bytes stay, its line ends too, and the record is
    // a cable the commands compute with, as they do with the one it was made of.
    const std::string add = "characterize " + dir + "--two-port " +
                            quotedPath(folder, "nanovna.s2p") +
                            " --length 40 --name \"Wall RG-213\" --append-to-catalogue";
    const CliRun added = runCli(folder, add);
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_TRUE(
        added.err.ends_with("info: added to " + (folder.path() / "QARNITH_TL.TXT").string() + "\n"))
        << added.err;
    const std::string catalogue = readBytes(folder.path() / "QARNITH_TL.TXT");
    ASSERT_TRUE(catalogue.starts_with(kCatalogue)) << catalogue;
    const std::string tail = catalogue.substr(std::string(kCatalogue).size());
    const std::size_t date = std::string("; Measured ").size();
    ASSERT_GT(tail.size(), date + 10);
    EXPECT_EQ(tail.substr(0, date) + tail.substr(date + 10),
              "; Measured : two-port nanovna.s2p, 40 m, 1 to 30 MHz (59 points)\r\n"
              "; Fitted: loss within 0.0 %, VF within 0.0 %; S12 = S21 and S22 = S11 assumed\r\n"
              "Wall RG-213;50;0.66;0.5901;0.0055;0\r\n");
    const std::string info = "info " + dir + "14.2 --cable ";
    const CliRun wall = runCli(folder, info + "\"Wall RG-213\"");
    EXPECT_EQ(wall.exitCode, 0) << wall.err;
    EXPECT_EQ(wall.out, runCli(folder, info + "Model").out);

    // A name the catalogue holds is refused, and the catalogue stays as it is.
    const CliRun again = runCli(folder, add);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "ERROR: " + (folder.path() / "QARNITH_TL.TXT").string() +
                             " already holds a cable named 'Wall RG-213': give another --name\n");
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(readBytes(folder.path() / "QARNITH_TL.TXT"), catalogue);
}

// Every number of a CSV line.
std::vector<double> numbers(const std::string& line) {
    std::vector<double> out;
    for (std::size_t begin = 0;;) {
        const std::size_t comma = line.find(',', begin);
        out.push_back(std::stod(line.substr(begin, comma - begin)));
        if (comma == std::string::npos) {
            return out;
        }
        begin = comma + 1;
    }
}

TEST(CliCable, ThroughAMeasuredLineIsThroughTheCableAndItsLength) {
    TestFolder folder;
    writeLineFolder(folder);
    const std::string dir = dirOption(folder) + " ";
    // Loads that wander over the chart, measured at the shack end through the line.
    std::vector<ImpedancePoint> antenna;
    std::vector<ImpedancePoint> shack;
    for (const double f : sweptFrequencies(1e6, 30e6, 59)) {
        const double x = f / 1e6;
        const std::complex<double> load(20.0 + 10.0 * x, 300.0 * std::sin(x / 3.0));
        antenna.push_back({f, load});
        shack.push_back({f, inputImpedance(lineAtFrequency(kRg213, f), load, kLengthM)});
    }
    folder.write("antenna.s1p", onePortFile(antenna));
    folder.write("shack.s1p", onePortFile(shack));

    for (const char* at : {"shack", "antenna"}) {
        const std::string measured =
            "transform " + dir + "--touchstone " +
            quotedPath(folder, at == std::string("shack") ? "shack.s1p" : "antenna.s1p") +
            " --at " + at;
        const CliRun through =
            runCli(folder, measured + " --through " + quotedPath(folder, "nanovna.s2p"));
        const CliRun cable = runCli(folder, measured + " --length 40 --cable Model");
        ASSERT_EQ(through.exitCode, 0) << through.err;
        ASSERT_EQ(cable.exitCode, 0) << cable.err;
        const std::vector<std::string> a = lines(through.out);
        const std::vector<std::string> b = lines(cable.out);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.size(), 60u);
        EXPECT_EQ(a[0], b[0]);
        for (std::size_t i = 1; i < a.size(); ++i) {
            const std::vector<double> x = numbers(a[i]);
            const std::vector<double> y = numbers(b[i]);
            ASSERT_EQ(x.size(), y.size());
            for (std::size_t j = 0; j < x.size(); ++j) {
                EXPECT_NEAR(x[j], y[j], 1e-9 * (1.0 + std::abs(y[j]))) << at << ": " << a[i];
            }
        }
    }
    // Taken back through the line, the shack's measurement is the antenna's again.
    const std::vector<std::string> back = lines(
        runCli(folder, "transform " + dir + "--touchstone " + quotedPath(folder, "shack.s1p") +
                           " --at shack --through " + quotedPath(folder, "line.s2p"))
            .out);
    ASSERT_EQ(back.size(), 60u);
    EXPECT_NEAR(numbers(back[20])[3], antenna[19].impedance.real(), 1e-9 * 300.0);
    EXPECT_NEAR(numbers(back[20])[4], antenna[19].impedance.imag(), 1e-9 * 300.0);

    // find over bands takes the antenna's impedance back through the line the same way.
    const std::string find = "find " + dir + "--touchstone " + quotedPath(folder, "shack.s1p") +
                             " --at shack --band 3.5-3.8 --band 7-7.2 --max-swr 6 ";
    const CliRun bandsThrough =
        runCli(folder, find + "--through " + quotedPath(folder, "line.s2p"));
    ASSERT_EQ(bandsThrough.exitCode, 0) << bandsThrough.err;
    EXPECT_EQ(bandsThrough.out, runCli(folder, find + "--length 40").out);

    // A frequency of the measurement beyond the line's points is refused.
    folder.write("wide.s1p", "# MHz Z RI R 50\n29 1 0\n31 1 0\n");
    const CliRun wide =
        runCli(folder, "transform --touchstone " + quotedPath(folder, "wide.s1p") +
                           " --at shack --through " + quotedPath(folder, "line.s2p"));
    EXPECT_EQ(wide.exitCode, 1);
    EXPECT_EQ(wide.err,
              "ERROR: the measurement's 31 MHz lies outside the line's points (1 MHz to 30 MHz)\n");
    EXPECT_EQ(wide.out, "");
}

// Files no line gives are refused by what is wrong with them, and nothing is added.
TEST(CliCable, HostileFilesAreRefusedByNameAndTheCatalogueStaysAsItIs) {
    TestFolder folder;
    writeLineFolder(folder);
    const std::vector<double> hf = sweptFrequencies(1e6, 30e6, 59);
    OpenAndShort ends = openAndShortOf(kRg213, kLengthM, hf);
    folder.write(
        "shifted.s1p",
        onePortFile(openAndShortOf(kRg213, kLengthM, sweptFrequencies(1e6, 31e6, 59)).shorted));
    ends.open[30].impedance = {-20.0, 5.0};  // a reflection above 1
    folder.write("active.s1p", onePortFile(ends.open));
    std::vector<TwoPortPoint> cut = twoPortOf(kRg213, kLengthM, hf);
    cut[10].s21 = 0.0;
    cut[10].s12 = 0.0;
    folder.write("cut.s2p", twoPortFile(cut));
    folder.write("stub.s2p", twoPortFile(twoPortOf(kRg213, 0.01, hf)));
    const std::string open = "--open " + quotedPath(folder, "open.s1p");
    const std::string shorted = " --short " + quotedPath(folder, "short.s1p");
    const struct {
        std::string files;
        std::string refusal;
    } cases[] = {
        {open + " --short " + quotedPath(folder, "shifted.s1p"),
         "ERROR: the open and the short differ in frequency at point 2"},
        {"--open " + quotedPath(folder, "active.s1p") + shorted,
         "ERROR: the open reflects more than it receives at 16 MHz"},
        {"--two-port " + quotedPath(folder, "cut.s2p"),
         "ERROR: the two-port passes almost nothing at 6 MHz"},
        {"--two-port " + quotedPath(folder, "stub.s2p"), "ERROR: the line is too short to resolve"},
        {"--two-port " + quotedPath(folder, "open.s1p"), "open.s1p: holds one port"},
        {"--two-port " + quotedPath(folder, "none.s2p"), "none.s2p: cannot be read"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, "characterize " + dirOption(folder) + " " + c.files +
                                              " --length 40 --append-to-catalogue");
        EXPECT_EQ(run.exitCode, 1) << c.files;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.files;
    }
    EXPECT_EQ(readBytes(folder.path() / "QARNITH_TL.TXT"), kCatalogue);
}

TEST(CliCable, BadUsageNamesTheOption) {
    TestFolder folder;
    writeLineFolder(folder);
    const std::string line = " " + quotedPath(folder, "line.s2p");
    const std::string open = " --open " + quotedPath(folder, "open.s1p");
    const std::string load = " --load " + quotedPath(folder, "200ohm.s1p");
    const struct {
        std::string arguments;
        const char* problem;
    } cases[] = {
        {"characterize --length 40", "characterize needs the line's files"},
        {"characterize --length 40 --two-port" + line + open, "the files of one way"},
        {"characterize --length 40" + open, "--open and --short go together"},
        {"characterize --two-port" + line, "--length M is needed"},
        {"characterize --length 0 --two-port" + line, "--length needs a length above 0"},
        {"characterize --length 40 --vf-guess 1.5 --two-port" + line,
         "--vf-guess needs a velocity factor above 0 and at most 1, not '1.5'"},
        {"characterize --length 40 --two-port" + line + " --zo 50", "--zo are for a known load"},
        {"characterize --length 40 --zo 50" + load, "--load FILE needs --load-ohms R"},
        {"characterize --length 40 --load-ohms 200" + load, "--cable NAME or --zo OHMS"},
        {"characterize --length 40 --load-ohms 200 --zo 50 --cable Model" + load,
         "--cable NAME or --zo OHMS"},
        {"characterize --length 40 --name \"a;b\" --two-port" + line, "--name 'a;b': "},
        {"characterize --length 40 --slot 1=7.1,50 --two-port" + line,
         "--slot is for report, table, find, info and transform, not characterize"},
        {"report --open x.s1p", "--open is for characterize, not report"},
        {"transform --touchstone" + line + " --at shack --length 3 --through" + line,
         "--through LINE is the line in place of --length"},
        {"transform --touchstone" + line + " --at shack --cable Model --through" + line,
         "in place of --cable and --length"},
        {"find --touchstone" + line + " --at antenna --band 7-8 --through" + line,
         "--through is the line the file was measured through: only with --at shack"},
        {"find --through" + line, "--through and --band are for find with --touchstone"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(folder, c.arguments + " " + dirOption(folder));
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_EQ(readBytes(folder.path() / "QARNITH_TL.TXT"), kCatalogue);
}

}  // namespace
