#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "lumavex/files/MeasurementFile.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/line/TwoPort.h"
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

void expectPoints(const Result<MeasurementFile>& result, double tolerance,
                  const std::string& what) {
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
                        const Result<MeasurementFile> result = readMeasurementFile(text, name);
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
        expectPoints(readMeasurementFile(options + '\n' + body, "a.s1p"), 1e-9, options);
    }
    // No option line at all takes the defaults, and says so; only the first one counts; comments
    // and blank lines go anywhere; CR LF line ends.
    const Result<MeasurementFile> none = readMeasurementFile(body, "a.s1p");
    expectPoints(none, 1e-9, "none");
    EXPECT_EQ(none->warnings, std::vector<std::string>{"no option line: read as GHz, S, MA, R 50"});
    EXPECT_TRUE(readMeasurementFile(data, "a.s1p")->warnings.empty());
    const std::string khz = fileText("kHz", 'Z', "RI", 50.0, 1);
    std::string mixed = khz;
    mixed.insert(mixed.find('\n', mixed.find('#')) + 1, "# GHz S MA R 75\n\n   ! note\r\n");
    expectPoints(readMeasurementFile(mixed, "a.s1p"), 1e-9, mixed);
    std::string crlf;
    for (const char c : khz) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    expectPoints(readMeasurementFile(crlf, "a.s1p"), 1e-9, "CR LF");
}

TEST(Touchstone, DataMayWrapButNotRunPastAPoint) {
    const Result<MeasurementFile> wrapped = readMeasurementFile(
        "# MHz Z RI R 1\n1 50\n 0 2 60 ! a two-port point is nine numbers\n -1 3 70 5\n",
        "wrapped.s2p");
    ASSERT_TRUE(wrapped.ok()) << wrapped.problem().message;
    ASSERT_EQ(wrapped->points.size(), 1u);
    EXPECT_EQ(wrapped->points[0].impedance, Complex(50.0, 0.0));

    const Result<MeasurementFile> onePort =
        readMeasurementFile("# MHz Z RI R 1\n1 50\n 0\n2 60 -1\n3\n70\n+5\n", "wrapped.s1p");
    ASSERT_TRUE(onePort.ok()) << onePort.problem().message;
    ASSERT_EQ(onePort->points.size(), 3u);
    EXPECT_EQ(onePort->points[2].frequencyHz, 3e6);
    EXPECT_EQ(onePort->points[2].impedance, Complex(70.0, 5.0));
}

TEST(Touchstone, PortsFromTheNameTheKeywordOrTheData) {
    const std::string text = "# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0.5 0 1 1 1 1 1 1\n";
    const Result<MeasurementFile> result = readMeasurementFile(text, "measurement.txt");
    ASSERT_TRUE(result.ok()) << result.problem().message;
    ASSERT_EQ(result->points.size(), 2u);
    EXPECT_EQ(result->ports, 2);
    EXPECT_NEAR(result->points[1].impedance.real(), 150.0, 1e-12);
    EXPECT_FALSE(readMeasurementFile(text, "measurement.s1p").ok());

    // Files of more ports are refused for that, wherever their count comes from.
    const std::string threePort = "# MHz S RI\n1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n";
    const std::string fourPort =
        "# MHz S RI\n1 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    const struct {
        std::string text;
        const char* name;
        const char* error;
    } refused[] = {
        {threePort, "a.s3p", "a.s3p: a file of 3 ports: only 1- and 2-port files are read"},
        {"", "a.S12P", "a.S12P: a file of 12 ports: only 1- and 2-port files are read"},
        {threePort, "a.txt", "a.txt, line 2: a file of 3 ports: only 1- and 2-port files are read"},
        {fourPort, "a.txt",
         "a.txt, line 3: a file of more than 2 ports: only 1- and 2-port files are read"},
        {"[Version] 2.0\n# MHz S RI\n[Number of Ports] 4\n", "a.ts",
         "a.ts, line 3: a file of 4 ports: only 1- and 2-port files are read"},
    };
    for (const auto& c : refused) {
        const Result<MeasurementFile> read = readMeasurementFile(c.text, c.name);
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.problem().message, c.error);
    }
}

TEST(Touchstone, ATwoPortsNoiseParametersAreReadAndLeftAside) {
    const std::string network =
        "# GHz S MA R 50\n"
        "1 0.5 10 2.0 20 0.01 30 0.4 40\n"
        "2 0.6 11 2.1 21 0.02 31 0.5 41\n";
    const std::string noise = "! noise\n1 0.7 0.3 45 0.2\n2 0.8 0.35 50 0.21\n";
    const Result<MeasurementFile> alone = readMeasurementFile(network, "amp.s2p");
    const Result<MeasurementFile> withNoise = readMeasurementFile(network + noise, "amp.s2p");
    ASSERT_TRUE(withNoise.ok()) << withNoise.problem().message;
    ASSERT_EQ(withNoise->points.size(), 2u);
    EXPECT_TRUE(withNoise->warnings.empty());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(withNoise->points[i].impedance, alone->points[i].impedance);
        EXPECT_EQ(withNoise->twoPort[i].s21, alone->twoPort[i].s21);
    }
    EXPECT_EQ(readMeasurementFile(network + "1 0.7 0.3 45 0.2\n2 0.8 0.35\n", "amp.s2p")
                  .problem()
                  .message,
              "amp.s2p, line 5: expected 5 noise parameters: frequency, NFmin, |Gopt|, its angle "
              "and Rn");
}

// A T network of series Za, Zb and shunt Zc, its scattering parameters by way of its chain
// matrix, written in every parameter and both versions: each file gives the same two-port.
TEST(Touchstone, ATwoPortReadsToTheSameScatteringParametersInEveryForm) {
    const double reference = 75.0;
    const Complex za(10.0, 25.0);
    const Complex zb(40.0, -5.0);
    const Complex zc(30.0, -60.0);
    const AbcdMatrix abcd{1.0 + za / zc, za + zb + za * zb / zc, 1.0 / zc, 1.0 + zb / zc};
    const TwoPortPoint s = scatteringFromAbcd(abcd, reference, 7e6);
    const Complex zMatrix[2][2] = {{za + zc, zc}, {zc, zb + zc}};
    const Complex det = zMatrix[0][0] * zMatrix[1][1] - zMatrix[0][1] * zMatrix[1][0];
    const Complex yMatrix[2][2] = {{zMatrix[1][1] / det, -zMatrix[0][1] / det},
                                   {-zMatrix[1][0] / det, zMatrix[0][0] / det}};
    const auto pairs = [](std::initializer_list<Complex> values) {
        std::string text;
        for (const Complex value : values) {
            text += ' ' + number(value.real()) + ' ' + number(value.imag());
        }
        return text;
    };
    const std::string r = number(reference);
    const std::string v2 = "[Version] 2.0\n# MHz ";
    const std::string keywords = "[Number of Ports] 2\n[Number of Frequencies] 1\n";
    const struct {
        const char* what;
        std::string text;
    } forms[] = {
        {"S, version 1", "# MHz S RI R " + r + "\n7" + pairs({s.s11, s.s21, s.s12, s.s22}) + "\n"},
        {"Z normalised, version 1",
         "# MHz Z RI R " + r + "\n7" +
             pairs({zMatrix[0][0] / reference, zMatrix[1][0] / reference, zMatrix[0][1] / reference,
                    zMatrix[1][1] / reference}) +
             "\n"},
        {"Y normalised, version 1",
         "# MHz Y RI R " + r + "\n7" +
             pairs({yMatrix[0][0] * reference, yMatrix[1][0] * reference, yMatrix[0][1] * reference,
                    yMatrix[1][1] * reference}) +
             "\n"},
        {"S 12_21, version 2", v2 + "S RI R 50\n" + keywords +
                                   "[Two-Port Data Order] 12_21\n[Reference] " + r + "\n" + r +
                                   "\n[Network Data]\n7" + pairs({s.s11, s.s12, s.s21, s.s22}) +
                                   "\n[End]\nanything after the end\n"},
        {"Z in ohms, 21_12, numbers laid out freely, version 2",
         v2 + "Z RI R " + r + "\n" + keywords +
             "[Two-Port Data Order] 21_12\n[Begin Information]\n[Manufacturer] x\n"
             "[End Information]\n[Network Data]\n7" +
             pairs({zMatrix[0][0], zMatrix[1][0]}) + "\n" + pairs({zMatrix[0][1], zMatrix[1][1]}) +
             "\n"},
        {"Y in siemens, lower triangle, version 2",
         v2 + "Y RI R " + r + "\n" + keywords + "[Matrix Format] Lower\n[Network Data]\n7" +
             pairs({yMatrix[0][0], yMatrix[1][0], yMatrix[1][1]}) + "\n"},
        {"Z in ohms, upper triangle, version 2",
         v2 + "Z RI R " + r + "\n" + keywords + "[Matrix Format] upper\n[Network Data]\n7" +
             pairs({zMatrix[0][0], zMatrix[0][1], zMatrix[1][1]}) + "\n"},
    };
    for (const auto& form : forms) {
        const Result<MeasurementFile> read = readMeasurementFile(form.text, "tee.s2p");
        ASSERT_TRUE(read.ok()) << form.what << ": " << read.problem().message;
        EXPECT_TRUE(read->warnings.empty()) << form.what;
        EXPECT_EQ(read->ports, 2) << form.what;
        EXPECT_EQ(read->referenceOhms, reference) << form.what;
        ASSERT_EQ(read->twoPort.size(), 1u) << form.what;
        const TwoPortPoint& got = read->twoPort.front();
        EXPECT_EQ(got.frequencyHz, 7e6) << form.what;
        for (const auto& [a, b] :
             {std::pair{got.s11, s.s11}, {got.s21, s.s21}, {got.s12, s.s12}, {got.s22, s.s22}}) {
            EXPECT_LT(std::abs(a - b), 1e-12) << form.what << ": " << a << " for " << b;
        }
    }
}

TEST(Touchstone, VersionTwoOnePortAndWhatItRefusesByName) {
    const std::string data = fileText("MHz", 'Z', "RI", 1.0, 1);
    const std::string body = data.substr(data.find('\n', data.find('#')) + 1);
    // Z of version 2 is in ohms: with [Reference] 1 the numbers are the ohms of version 1's R 1.
    const std::string v2 =
        "! made by the test\n[Version] 2.0\n# MHz Z RI R 50\n"
        "[Number of Ports] 1\n[Reference] 1\n[Number of Frequencies] 5\n"
        "[Network Data]\n" +
        body + "[End]\n";
    const Result<MeasurementFile> read = readMeasurementFile(v2, "antenna.ts");
    expectPoints(read, 1e-12, v2);
    EXPECT_EQ(read->referenceOhms, 1.0);
    EXPECT_TRUE(read->warnings.empty());

    const std::string head = "[Version] 2.0\n# MHz S RI\n";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"# MHz S RI\n[Version] 2.0\n",
         "line 2: [Version] must come first, before the option line and the data"},
        {"[Version] 2.1\n", "line 1: only Touchstone 1.x and 2.0 are read, not [Version] 2.1"},
        {"# MHz S RI\n[Number of Ports] 1\n",
         "line 2: [Number of Ports] is a keyword of version 2.0, and the file does not begin with "
         "[Version] 2.0"},
        {head + "[Number of Ports] 2\n[Mixed-Mode Order] D2,1 C2,1\n",
         "line 4: mixed-mode parameters ([Mixed-Mode Order]) are not read"},
        {head + "[Number of Ports] 1\n[Noise Data]\n",
         "line 4: noise parameters belong to 2-port files, and this one has 1 port"},
        {head + "[Colour] red\n", "line 3: unknown keyword '[Colour]'"},
        {head + "[Number of Ports] two\n",
         "line 3: [Number of Ports] needs a whole number of 1 or more, not 'two'"},
        {head + "[Number of Ports] 2\n[Two-Port Data Order] 12-21\n",
         "line 4: [Two-Port Data Order] needs 12_21 or 21_12, not '12-21'"},
        {head + "[Number of Ports] 2\n[Reference] 50 75\n",
         "line 4: ports at different reference resistances (50 and 75 ohms) are not read"},
        {head + "[Number of Ports] 2\n[Reference] 50\n[Network Data]\n",
         "line 5: [Reference] needs a resistance for each of the 2 ports"},
        {head + "[Reference] 50\n", "line 3: [Reference] must come after [Number of Ports]"},
        {head + "[Number of Ports] 1\n1 0 0\n", "line 4: data before [Network Data]"},
        {head + "[Network Data]\n1 0 0\n",
         "line 3: [Network Data] needs [Number of Ports] before it"},
        {head + "[Number of Ports] 1\n[Number of Frequencies] 3\n[Network Data]\n1 0 0\n2 0 0\n",
         "line 4: [Number of Frequencies] is 3, but the network data hold 2 points"},
        {head + "[Number of Ports] 1\n[Network Data]\n1 0 0 2 0\n[End]\n",
         "line 5: expected 3 numbers"},
    };
    for (const auto& c : cases) {
        const Result<MeasurementFile> refused = readMeasurementFile(c.text, "a.ts");
        ASSERT_FALSE(refused.ok()) << c.text;
        EXPECT_EQ(refused.problem().message, std::string("a.ts, ") + c.error) << c.text;
    }
    // A two-port that does not say the order of its pairs is read in version 1's, and says so.
    const Result<MeasurementFile> unordered = readMeasurementFile(
        head + "[Number of Ports] 2\n[Network Data]\n1 0 0 1 0 1 0 0 0\n", "a.ts");
    ASSERT_TRUE(unordered.ok()) << unordered.problem().message;
    EXPECT_EQ(unordered->warnings,
              std::vector<std::string>{"no [Two-Port Data Order]: read as 21_12, as version 1 is"});
}

TEST(Touchstone, MalformedFilesNameTheFileLineAndProblem) {
    const struct {
        const char* text;
        const char* name;
        const char* error;
    } cases[] = {
        {"", "a.s1p", "a.s1p: no data"},
        {"! only comments\n# MHz S RI\n\n", "a.s1p", "a.s1p: no data"},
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
        {"1 0 0\n2 0 0\n3 0 0\n", "a.s1p", "a.s1p, line 3: more than 2 points"},
        {"1 0 0\n1 0 0\n3 0 0\n", "a.s1p", "a.s1p, line 3: more than 2 points"},
    };
    for (const auto& c : cases) {
        const Result<MeasurementFile> result = readMeasurementFile(c.text, c.name, 2);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.problem().message, c.error) << c.text;
    }
    // The message is made of the file, the line and the reason, each kept on its own too.
    const Result<MeasurementFile> refused =
        readMeasurementFile("# MHz S RI\n1 0 0\n2 x 0\n", "a.s1p");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.problem().kind, ProblemKind::BadContent);
    EXPECT_EQ(refused.problem().path, "a.s1p");
    EXPECT_EQ(refused.problem().line, 3u);
    EXPECT_EQ(refused.problem().message, "a.s1p, line 3: " + refused.problem().reason);
    const std::string longLine(kMeasurementMaxLineChars + 1, ' ');
    EXPECT_EQ(readMeasurementFile("# MHz\n" + longLine + "\n", "a.s1p").problem().message,
              "a.s1p, line 2: a line longer than 65536 characters");
}

TEST(Touchstone, FileOnDiskReadsAsItsBytes) {
    TestFolder folder;
    // A byte-order mark first, as some programs write one; lines across the reader's pieces, one
    // without its LF at the end, one too long.
    std::string text = "\xEF\xBB\xBF! from a file\n# kHz Z MA R 75\n";
    for (int i = 1; i <= 20000; ++i) {
        text += std::to_string(i) + " 1 " + std::to_string(i % 360) + "\r\n";
    }
    text += "20001 2 0";
    const std::filesystem::path path = folder.path() / "big.s1p";
    ASSERT_TRUE(replaceFile(path, text));
    const Result<MeasurementFile> disk = loadMeasurementFile(path);
    const Result<MeasurementFile> bytes = readMeasurementFile(text, path.string());
    ASSERT_TRUE(disk.ok()) << disk.problem().message;
    ASSERT_EQ(disk->points.size(), 20001u);
    EXPECT_EQ(disk->points.back().impedance, Complex(150.0, 0.0));
    ASSERT_EQ(bytes->points.size(), disk->points.size());
    for (std::size_t i = 0; i < disk->points.size(); ++i) {
        ASSERT_EQ(disk->points[i].impedance, bytes->points[i].impedance) << i;
    }

    ASSERT_TRUE(replaceFile(path, text + "\n" + std::string(200000, '1') + "\n"));
    EXPECT_EQ(loadMeasurementFile(path).problem().message,
              path.string() + ", line 20004: a line longer than 65536 characters");
    EXPECT_EQ(loadMeasurementFile(folder.path() / "none.s1p").problem().message,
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
        const Result<MeasurementFile> read = loadMeasurementFile(c.path);
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.problem().kind, c.kind) << c.path;
        EXPECT_EQ(read.problem().message, c.message);
    }
}
#endif

TEST(MeasurementFile, PointsOutOfOrderAreSortedAndARepeatedFrequencyReadOnce) {
    const struct {
        const char* what;
        const char* text;
        std::vector<double> megahertz;
        std::vector<std::string> warnings;
    } cases[] = {
        {"out of order",
         "# MHz Z RI R 1\n3 30 3\n1 10 1\n2 20 2\n0.5 5 0\n",
         {0.5, 1, 2, 3},
         {"3 points out of order: sorted by frequency"}},
        {"a segmented sweep's joint",
         "# MHz Z RI R 1\n1 10 1\n2 20 2\n2 20.0000001 2\n3 30 3\n",
         {1, 2, 3},
         {"line 4 repeats the frequency of line 3, 2 MHz, with the same values: read once"}},
        {"joints and disorder",
         "# MHz Z RI R 1\n2 20 2\n1 10 1\n2 20 2\n1 10 1\n",
         {1, 2},
         {"2 points out of order: sorted by frequency",
          "2 repeated frequencies with the same values read once (the first on lines 3 and 5, "
          "1 MHz)"}},
    };
    for (const auto& c : cases) {
        const Result<MeasurementFile> read = readMeasurementFile(c.text, "a.s1p");
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.problem().message;
        EXPECT_EQ(read->warnings, c.warnings) << c.what;
        ASSERT_EQ(read->points.size(), c.megahertz.size()) << c.what;
        for (std::size_t i = 0; i < c.megahertz.size(); ++i) {
            EXPECT_EQ(read->points[i].frequencyHz, c.megahertz[i] * 1e6) << c.what;
            // Each point keeps its own values: R is ten times its frequency in MHz.
            EXPECT_NEAR(read->points[i].impedance.real(), 10.0 * c.megahertz[i], 1e-5) << c.what;
        }
    }
    // Values that differ refuse the file, naming both lines in the order of the file.
    EXPECT_EQ(
        readMeasurementFile("# MHz Z RI R 1\n2 20 2\n1 10 1\n2 21 2\n", "a.s1p").problem().message,
        "a.s1p, line 4: repeats the frequency of line 2, 2 MHz, with other values");
    // A two-port's repeat is the same point only when every parameter agrees.
    EXPECT_EQ(readMeasurementFile("# MHz S RI\n1 0 0 1 0 1 0 0 0\n1 0 0 1 0 0.9 0 0 0\n", "a.s2p")
                  .problem()
                  .message,
              "a.s2p, line 3: repeats the frequency of line 2, 1 MHz, with other values");
}

TEST(AnalyserCsv, TheThreeLayoutsReadToTheSameImpedances) {
    const struct {
        const char* what;
        const char* name;
        const char* text;
    } cases[] = {
        {"semicolon header", "sweep.csv",
         "#Frequency(MHz);R;X\n1.800000,50.00,3.00\n3.650000,70,19\n"},
        {"comma header, kHz", "sweep.csv", "freq_kHz,R,X\n1800,50,3\n3650,70,19\n"},
        {"no header", "sweep.txt", "1.8,50,3\r\n3.65,70,19\r\n"},
        {"no header, byte-order mark", "sweep.csv",
         "\xEF\xBB\xBF"
         "1.8,50,3\n\n3.65,70,19\n"},
        {"reflection and impedance", "sweep.csv",
         "Freq (MHz),re(S11),im(S11),re(Z),im(Z)\n1.8,0.0009,0.0299,50,3\n"
         "3.65,0.2,0.1,70,19\n"},
        {"quoted header, Hz, trailing separators, a comment", "sweep.csv",
         "\"Frequency [Hz]\";\"R (Ohm)\";\"X (Ohm)\"\n1800000;50;3;\n! end of "
         "band\n3650000;70;19;\n"},
    };
    for (const auto& c : cases) {
        const Result<MeasurementFile> read = readMeasurementFile(c.text, c.name);
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.problem().message;
        EXPECT_TRUE(read->warnings.empty()) << c.what;
        EXPECT_EQ(read->referenceOhms, 50.0);
        ASSERT_EQ(read->points.size(), 2u) << c.what;
        EXPECT_EQ(read->points[0].frequencyHz, 1.8e6) << c.what;
        EXPECT_EQ(read->points[0].impedance, Complex(50.0, 3.0)) << c.what;
        EXPECT_EQ(read->points[1].frequencyHz, 3.65e6) << c.what;
        EXPECT_EQ(read->points[1].impedance, Complex(70.0, 19.0)) << c.what;
    }
}

TEST(AnalyserCsv, WhatIsNotALayoutIsRefusedWithTheLineAndWhatWasExpected) {
    const std::string expectedHeader =
        "expected a header of frequency, R and X (#Frequency(MHz);R;X or freq_MHz,R,X), of "
        "frequency, re(S11), im(S11), re(Z) and im(Z), or rows of frequency in MHz, R and X";
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"Frequency,SWR\n7,1.5\n", "line 1: " + expectedHeader + "; found 'Frequency,SWR'"},
        {"! export\nTime;R;X\n", "line 2: " + expectedHeader + "; found 'Time;R;X'"},
        {"Freq(THz),R,X\n", "line 1: the frequency's unit 'thz' is none of Hz, kHz, MHz and GHz"},
        {"7,50\n", "line 1: expected 3 numbers separated by commas: frequency, R and X"},
        {"freq,R,X\n7,50,1\n7.1,50,1,2\n",
         "line 3: expected 3 numbers separated by commas: frequency, R and X"},
        {"Freq (MHz),re(S11),im(S11),re(Z),im(Z)\n7,0,0,50\n",
         "line 2: expected 5 numbers separated by commas: frequency, re(S11), im(S11), re(Z) and "
         "im(Z)"},
        {"freq,R,X\n7,50,x\n", "line 2: 'x': not a number"},
        {"-7,50,0\n", "line 1: the frequency must not be negative"},
        {"freq,R,X\n", "no data"},
    };
    for (const auto& c : cases) {
        const Result<MeasurementFile> read = readMeasurementFile(c.text, "a.csv");
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(read.problem().message, (c.error == "no data" ? "a.csv: " : "a.csv, ") + c.error)
            << c.text;
    }
    // The kind comes from the name before the content: a Touchstone file named .csv is no CSV,
    // and a CSV export named .s1p no Touchstone file.
    EXPECT_FALSE(readMeasurementFile("# MHz Z RI R 50\n7 1 0\n", "a.csv").ok());
    EXPECT_FALSE(readMeasurementFile("7,50,0\n", "a.s1p").ok());
    EXPECT_TRUE(readMeasurementFile("7,50,0\n", "a.dat").ok());
}

}  // namespace
}  // namespace lumavex
