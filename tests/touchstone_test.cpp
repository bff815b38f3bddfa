#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "lumavex/files/TextFile.h"
#include "lumavex/files/Touchstone.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace lumavex {
namespace {

using Complex = std::complex<double>;

// What every file below describes, in ohms at R = `reference`.
const std::vector<ImpedancePoint> kPoints{{1.8e6, {50.0, 3.0}},
                                          {3.65e6, {70.0, 19.0}},
                                          {7.1e6, {7713.0, 11191.0}},
                                          {14.2e6, {12.5, -340.0}},
                                          {28.5e6, {2567.0, 4290.0}}};

std::string number(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The file text of kPoints in one form of the option line.
std::string fileText(const std::string& unit, char parameter, const std::string& format,
                     double reference, int ports) {
    const double unitHz = unit == "Hz" ? 1.0 : unit == "kHz" ? 1e3 : unit == "MHz" ? 1e6 : 1e9;
    std::string text = "! made by the test\n# " + unit + ' ' + parameter + ' ' + format + " R " +
                       number(reference) + "\n";
    for (const ImpedancePoint& point : kPoints) {
        const Complex z = point.impedance;
        Complex value = parameter == 'S'   ? (z - reference) / (z + reference)
                        : parameter == 'Z' ? z / reference
                                           : reference / z;
        std::string pair;
        if (format == "RI") {
            pair = number(value.real()) + ' ' + number(value.imag());
        } else {
            const double degrees = std::arg(value) * 180.0 / std::numbers::pi;
            const double magnitude =
                format == "MA" ? std::abs(value) : 20.0 * std::log10(std::abs(value));
            pair = number(magnitude) + '\t' + number(degrees);
        }
        text += number(point.frequencyHz / unitHz) + ' ' + pair;
        if (ports == 2) {
            text += " 0 0 0.5 -0.5 0 0";  // S21, S12, S22: not read
        }
        text += '\n';
    }
    return text;
}

void expectPoints(const Result<TouchstoneData>& result, double tolerance, const std::string& what) {
    ASSERT_TRUE(result.ok()) << what << ": " << result.problem().message;
    ASSERT_EQ(result->points.size(), kPoints.size()) << what;
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        EXPECT_NEAR(result->points[i].frequencyHz, kPoints[i].frequencyHz,
                    1e-12 * kPoints[i].frequencyHz)
            << what;
        EXPECT_LT(std::abs(result->points[i].impedance - kPoints[i].impedance) /
                      std::abs(kPoints[i].impedance),
                  tolerance)
            << what << " point " << i << ": " << result->points[i].impedance;
    }
}

TEST(Touchstone, EveryFormOfTheOptionLineReadsToTheSameImpedances) {
    for (const int ports : {1, 2}) {
        for (const char parameter : {'S', 'Z', 'Y'}) {
            for (const std::string format : {"MA", "DB", "RI"}) {
                for (const std::string unit : {"Hz", "kHz", "MHz", "GHz"}) {
                    for (const double reference : {50.0, 75.0, 12.5}) {
                        const std::string text =
                            fileText(unit, parameter, format, reference, ports);
                        const std::string name = ports == 1 ? "antenna.s1p" : "antenna.S2P";
                        const Result<TouchstoneData> result = readTouchstone(text, name);
                        expectPoints(result, 1e-9, text);
                        EXPECT_EQ(result->referenceOhms, reference);
                    }
                }
            }
        }
    }
}

TEST(Touchstone, OptionLineInAnyOrderAndCaseWithDefaults) {
    const std::string data = fileText("GHz", 'S', "MA", 50.0, 1);
    const std::string body = data.substr(data.find('\n', data.find('#')) + 1);
    for (const std::string options :
         {"#", "# ghz", "#GHZ s ma", "# r 50 ma s", "#  MA  R 50  GHz  S  ", "# S\tGHz"}) {
        expectPoints(readTouchstone(options + '\n' + body, "a.s1p"), 1e-9, options);
    }
    // No option line at all takes the defaults; only the first one counts; comments and blank
    // lines go anywhere; CR LF line ends.
    expectPoints(readTouchstone(body, "a.s1p"), 1e-9, "none");
    const std::string khz = fileText("kHz", 'Z', "RI", 50.0, 1);
    std::string mixed = khz;
    mixed.insert(mixed.find('\n', mixed.find('#')) + 1, "# GHz S MA R 75\n\n   ! note\r\n");
    expectPoints(readTouchstone(mixed, "a.s1p"), 1e-9, mixed);
    std::string crlf;
    for (const char c : khz) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    expectPoints(readTouchstone(crlf, "a.s1p"), 1e-9, "CR LF");
}

TEST(Touchstone, DataMayWrapButNotRunPastAPoint) {
    const Result<TouchstoneData> wrapped = readTouchstone(
        "# MHz Z RI R 1\n1 50\n 0 2 60 ! a two-port point is nine numbers\n -1 3 70 5\n",
        "wrapped.s2p");
    ASSERT_TRUE(wrapped.ok()) << wrapped.problem().message;
    ASSERT_EQ(wrapped->points.size(), 1u);
    EXPECT_EQ(wrapped->points[0].impedance, Complex(50.0, 0.0));

    const Result<TouchstoneData> onePort =
        readTouchstone("# MHz Z RI R 1\n1 50\n 0\n2 60 -1\n3\n70\n+5\n", "wrapped.s1p");
    ASSERT_TRUE(onePort.ok()) << onePort.problem().message;
    ASSERT_EQ(onePort->points.size(), 3u);
    EXPECT_EQ(onePort->points[2].frequencyHz, 3e6);
    EXPECT_EQ(onePort->points[2].impedance, Complex(70.0, 5.0));
}

TEST(Touchstone, PortsFromTheFirstLineWhenTheNameHasNoEnding) {
    const std::string text = "# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0.5 0 1 1 1 1 1 1\n";
    const Result<TouchstoneData> result = readTouchstone(text, "measurement.txt");
    ASSERT_TRUE(result.ok()) << result.problem().message;
    ASSERT_EQ(result->points.size(), 2u);
    EXPECT_NEAR(result->points[1].impedance.real(), 150.0, 1e-12);
    EXPECT_FALSE(readTouchstone(text, "measurement.s1p").ok());
}

TEST(Touchstone, MalformedFilesNameTheFileLineAndProblem) {
    const struct {
        const char* text;
        const char* name;
        const char* error;
    } cases[] = {
        {"", "a.s1p", "a.s1p: no data"},
        {"! only comments\n# MHz S RI\n\n", "a.s1p", "a.s1p: no data"},
        {"# MHz S RI\n1 0 0\n1 0 0\n", "a.s1p", "a.s1p, line 3: frequencies must increase"},
        {"# MHz S RI\n2 0 0\n1 0 0\n", "a.s1p", "a.s1p, line 3: frequencies must increase"},
        {"# MHz S RI\n1 0 0\n2 0\n", "a.s1p", "a.s1p, line 3: expected 3 numbers"},
        {"# MHz S RI\n1 0 0 0\n", "a.s1p", "a.s1p, line 2: expected 3 numbers"},
        {"# MHz S RI\n1 0\n\n2 0 0\n", "a.s1p", "a.s1p, line 2: expected 3 numbers"},
        {"# MHz S RI\n1 0 0 0 0\n", "a.s2p", "a.s2p, line 2: expected 9 numbers"},
        {"# MHz S RI\n1 0 x\n", "a.s1p", "a.s1p, line 2: 'x': not a number"},
        {"# MHz S RI\n1 0 nan\n", "a.s1p", "a.s1p, line 2: 'nan': NaN is not a value"},
        {"# MHz S RI\n1 0,5 0\n", "a.s1p", "a.s1p, line 2: '0,5': not a number (use a point)"},
        {"# MHz S RI\n1 1e999 0\n", "a.s1p", "a.s1p, line 2: '1e999': beyond the range of numbers"},
        {"# MHz S RI\n-1 0 0\n", "a.s1p", "a.s1p, line 2: the frequency must not be negative"},
        {"# GHz S RI\n1e300 0 0\n", "a.s1p", "a.s1p, line 2: the frequency is too large"},
        {"# MHz S RI\n1 1 0\n", "a.s1p", "a.s1p, line 2: the impedance is not finite"},
        {"# MHz Y RI\n1 0 0\n", "a.s1p", "a.s1p, line 2: the impedance is not finite"},
        {"# MHz S RI R\n", "a.s1p", "a.s1p, line 1: R needs a resistance above 0 ohms"},
        {"# MHz S RI R 0\n", "a.s1p", "a.s1p, line 1: R needs a resistance above 0 ohms"},
        {"# MHz S RI R -50\n", "a.s1p", "a.s1p, line 1: R needs a resistance above 0 ohms"},
        {"# MHz S RI R 50,5\n", "a.s1p", "a.s1p, line 1: R '50,5': not a number (use a point)"},
        {"# MHz H RI\n", "a.s2p", "a.s2p, line 1: only S, Z and Y parameters are read, not H"},
        {"# THz S RI\n", "a.s1p", "a.s1p, line 1: unknown option 'THz'"},
        {"1 0 0\n# MHz S RI\n", "a.s1p",
         "a.s1p, line 2: the option line must come before the data"},
        {"[Version] 2.0\n", "a.s1p",
         "a.s1p, line 1: keywords of Touchstone version 2 are not read"},
        {"1 0 0\n2 0 0\n3 0 0\n", "a.s1p", "a.s1p, line 3: more than 2 points"},
    };
    for (const auto& c : cases) {
        const Result<TouchstoneData> result = readTouchstone(c.text, c.name, 2);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.problem().message, c.error) << c.text;
    }
    // The message is made of the file, the line and the reason, each kept on its own too.
    const Result<TouchstoneData> refused = readTouchstone("# MHz S RI\n1 0 0\n2 x 0\n", "a.s1p");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, ProblemKind::BadContent);
    EXPECT_EQ(refused.problem().path, "a.s1p");
    EXPECT_EQ(refused.problem().line, 3u);
    EXPECT_EQ(refused.problem().message, "a.s1p, line 3: " + refused.problem().reason);
    const std::string longLine(kTouchstoneMaxLineChars + 1, ' ');
    EXPECT_EQ(readTouchstone("# MHz\n" + longLine + "\n", "a.s1p").problem().message,
              "a.s1p, line 2: a line longer than 65536 characters");
}

TEST(Touchstone, FileOnDiskReadsAsItsBytes) {
    TestFolder folder;
    // Lines across the reader's pieces, one without its LF at the end, one too long.
    std::string text = "! from a file\n# kHz Z MA R 75\n";
    for (int i = 1; i <= 20000; ++i) {
        text += std::to_string(i) + " 1 " + std::to_string(i % 360) + "\r\n";
    }
    text += "20001 2 0";
    const std::filesystem::path path = folder.path() / "big.s1p";
    ASSERT_TRUE(replaceFile(path, text));
    const Result<TouchstoneData> disk = loadTouchstone(path);
    const Result<TouchstoneData> bytes = readTouchstone(text, path.string());
    ASSERT_TRUE(disk.ok()) << disk.problem().message;
    ASSERT_EQ(disk->points.size(), 20001u);
    EXPECT_EQ(disk->points.back().impedance, Complex(150.0, 0.0));
    ASSERT_EQ(bytes->points.size(), disk->points.size());
    for (std::size_t i = 0; i < disk->points.size(); ++i) {
        ASSERT_EQ(disk->points[i].impedance, bytes->points[i].impedance) << i;
    }

    ASSERT_TRUE(replaceFile(path, text + "\n" + std::string(200000, '1') + "\n"));
    EXPECT_EQ(loadTouchstone(path).problem().message,
              path.string() + ", line 20004: a line longer than 65536 characters");
    EXPECT_EQ(loadTouchstone(folder.path() / "none.s1p").problem().message,
              (folder.path() / "none.s1p").string() + ": cannot be read");
}

#ifndef _WIN32
// A measurement is read only from a regular file of bounded size, and opening one never waits.
TEST(Touchstone, OnlyRegularFilesOfBoundedSizeAreMeasurements) {
    TestFolder folder;
    const std::filesystem::path pipe = folder.path() / "pipe.s1p";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);  // no writer: a plain open would wait for one
    const std::filesystem::path huge = folder.write("huge.s1p", "");
    std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
    const std::string notRegular = ": not a regular file (a folder, a pipe or a device)";
    const struct {
        std::filesystem::path path;
        ProblemKind kind;
        std::string message;
    } cases[] = {
        {pipe, ProblemKind::NotRegular, pipe.string() + notRegular},
        {"/dev/zero", ProblemKind::NotRegular, "/dev/zero" + notRegular},
        {folder.path(), ProblemKind::NotRegular, folder.path().string() + notRegular},
        {huge, ProblemKind::TooLarge,
         huge.string() + ": has 2147483648 bytes, at most 536870912 are read"},
    };
    for (const auto& c : cases) {
        const Result<TouchstoneData> read = loadTouchstone(c.path);
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.problem().kind, c.kind) << c.path;
        EXPECT_EQ(read.problem().message, c.message);
    }
}
#endif

}  // namespace
}  // namespace lumavex
