// Touchstone files, versions 1.x and 2.0, of one or two ports.
//
//   ! a comment, to the end of the line
//   # MHz S RI R 50          the option line: unit, parameter, format, reference resistance
//   1.8 0.2 -0.1             frequency and the parameters' pairs
//
// The option line's words may come in any order and case; what it leaves out is GHz, S, MA and
// R 50, and a file without one is read so, with a warning. Only the first option line counts, and
// it must come before the data. The formats: RI real and imaginary part, MA magnitude and angle
// in degrees, DB 20 log10 of the magnitude and angle. The parameters: S against R; Z and Y, which
// version 1 writes normalised to R (Z = R z, Y = y / R) and version 2 in ohms and siemens.
//
// Version 1: a point is its frequency and two numbers per parameter (3 for a one-port, 9 for a
// two-port, in the order N11 N21 N12 N22); a point begins a line and may go on over the following
// lines, as long as no line runs past its end. A two-port's network data may be followed by its
// noise parameters, five numbers a line (frequency, NFmin, |Gopt|, its angle, Rn), the first at a
// frequency no higher than the last point's: they are read and left aside. The number of ports
// comes from the name (.s1p, .s2p; .s3p and up are refused); a name without such an ending takes
// it from the numbers on the first data line (3 a one-port, 9 a two-port, 7 a three-port, and 9
// followed by a line of 8 a file of four or more).
//
// Version 2 begins with [Version] 2.0, then the option line and keywords, each on a line of its
// own: [Number of Ports] (1 or 2), [Two-Port Data Order] 12_21 or 21_12 (21_12, version 1's
// order, when a two-port leaves it out, with a warning), [Number of Frequencies] (which the
// points must match), [Number of Noise Frequencies], [Reference] (a resistance per port, on the
// keyword's line and the following ones; both ports of a two-port at the same one), [Matrix
// Format] Full, Lower (N11 N21 N22) or Upper (N11 N12 N22), [Begin Information] ... [End
// Information] (passed over), then [Network Data], the points (their numbers may be laid out on
// the lines in any way), [Noise Data] and its lines for a two-port, and [End], after which
// nothing is read. Mixed-mode parameters ([Mixed-Mode Order]) are refused by name, as is any
// keyword the reader does not know.
//
// Port 1's impedance is what the first parameter says of it on its own: Z = R (1 + S11) /
// (1 - S11), Z11, or 1 / Y11. A two-port's scattering parameters come from its whole matrix:
// S = (z - 1)(z + 1)^-1 for z = Z / R, and S = (1 - y)(1 + y)^-1 for y = Y R.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "lumavex/fields/NumberText.h"
#include "lumavex/files/MeasurementReaders.h"
#include "lumavex/line/Smith.h"

namespace lumavex::measurement {

namespace {

enum class Parameter { S, Z, Y };
enum class Format { MA, DB, RI };
// Version 2's parts, in the order they come.
enum class Section { Header, Information, NetworkData, NoiseData, End };
enum class MatrixFormat { Full, Lower, Upper };

constexpr std::size_t kNoiseNumbers = 5;

using Complex = std::complex<double>;
using Matrix = std::array<std::array<Complex, 2>, 2>;

std::string portsRefusal(const std::string& ports) {
    return "a file of " + ports + " ports: only 1- and 2-port files are read";
}

// The number of ports a name gives (.s1p, .S2P, .s12p), or 0.
int portsOfName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot < 4) {
        return 0;
    }
    const std::string_view ending = name.substr(dot + 1);
    if ((ending.front() != 's' && ending.front() != 'S') ||
        (ending.back() != 'p' && ending.back() != 'P')) {
        return 0;
    }
    const std::string_view digits = ending.substr(1, ending.size() - 2);
    int ports = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        ports = std::min(ports * 10 + (c - '0'), 1000);
    }
    return ports;
}

// A keyword's name in lower case with single spaces: "[Number  of Ports]" is "number of ports".
std::string keywordName(std::string_view text) {
    std::string name;
    while (const std::optional<std::string_view> word = nextWord(text)) {
        if (!name.empty()) {
            name += ' ';
        }
        for (const char c : *word) {
            name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return name;
}

// A keyword line: the name between the brackets as written, its lower-case form, and what follows.
struct Keyword {
    std::string_view written;
    std::string name;
    std::string_view argument;
};

std::optional<Keyword> keywordOf(std::string_view line) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view written = line.substr(open + 1, close - open - 1);
    return Keyword{written, keywordName(written), line.substr(close + 1)};
}

Matrix inverse(const Matrix& m) {
    const Complex det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    return {{{m[1][1] / det, -m[0][1] / det}, {-m[1][0] / det, m[0][0] / det}}};
}

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j];
        }
    }
    return out;
}

bool finite(Complex value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

class TouchstoneReader final : public RefusingReader {
  public:
    TouchstoneReader(std::string_view name, std::size_t maxPoints)
        : RefusingReader(name), points_(name_, maxPoints) {
        const int ports = portsOfName(name);
        if (ports > 2) {
            problem_ = contentProblem(std::filesystem::path(name_), 0,
                                      portsRefusal(std::to_string(ports)));
        } else if (ports > 0) {
            ports_ = ports;
            portsFromName_ = true;
        }
    }

    bool addLine(std::string_view line, std::size_t number) override {
        if (!startLine(number)) {
            return false;
        }
        if (section_ == Section::End) {
            return true;
        }
        line = line.substr(0, line.find('!'));
        std::string_view rest = line;
        const std::optional<std::string_view> first = nextWord(rest);
        if (!first) {
            return true;
        }
        const bool firstSaid = !saidAnything_;
        saidAnything_ = true;
        if (section_ == Section::Information) {
            const std::optional<Keyword> word = keywordOf(line);
            if (first->front() == '[' && word && word->name == "end information") {
                section_ = Section::Header;
            }
            return true;
        }
        if (first->front() == '[') {
            return keyword(line, firstSaid);
        }
        if (referencesWanted_ > 0) {
            return readReferences(line);
        }
        if (first->front() == '#') {
            if (optionLineSeen_) {
                return true;  // only the first one counts
            }
            if (points_.size() != 0 || pointCount_ != 0 || section_ != Section::Header) {
                return fail("the option line must come before the data");
            }
            optionLineSeen_ = true;
            return readOptions(line.substr(line.find('#') + 1));
        }
        if (version_ == 2 && section_ == Section::Header) {
            return fail("data before [Network Data]");
        }
        if (section_ == Section::NoiseData || noiseBlock_) {
            return readNoise(line);
        }
        return readNumbers(line);
    }

    Result<MeasurementFile> finish() override {
        if (!problem_ && pointCount_ != 0) {
            failAtPoint("expected " + std::to_string(pointSize()) + " numbers");
        }
        if (!problem_ && referencesWanted_ > 0) {
            fail("[Reference] needs a resistance for each of the " + std::to_string(ports_) +
                 " ports");
        }
        if (!problem_ && expectedPoints_ && points_.size() != 0 &&
            points_.size() != *expectedPoints_) {
            lineNumber_ = expectedPointsLine_;
            fail("[Number of Frequencies] is " + std::to_string(*expectedPoints_) +
                 ", but the network data hold " + std::to_string(points_.size()) + " points");
        }
        if (problem_) {
            return std::move(*problem_);
        }
        MeasurementFile head;
        head.ports = ports_ == 2 ? 2 : 1;
        head.referenceOhms = referenceOhms_;
        if (!optionLineSeen_) {
            head.warnings.push_back("no option line: read as GHz, S, MA, R 50");
        }
        if (orderAssumed_) {
            head.warnings.push_back("no [Two-Port Data Order]: read as 21_12, as version 1 is");
        }
        return points_.finish(std::move(head));
    }

  private:
    bool failAtPoint(std::string reason) {
        lineNumber_ = pointLine_;
        return fail(std::move(reason));
    }

    // Refuses the file for a word that is no number: "[<what> ]'<word>': <why>".
    bool failValue(std::string_view what, std::string_view word, const Problem& why) {
        std::string reason(what);
        if (!reason.empty()) {
            reason += ' ';
        }
        return fail(reason + "'" + shown(word) + "': " + why.reason);
    }

    // The numbers of a point's parameters: two for each of the matrix's entries the file holds.
    std::size_t pairs() const {
        if (ports_ != 2) {
            return 1;
        }
        return matrixFormat_ == MatrixFormat::Full ? 4 : 3;
    }
    std::size_t pointSize() const { return 1 + 2 * pairs(); }

    // A keyword of version 2, on `line`; `firstSaid` when nothing came before it.
    bool keyword(std::string_view line, bool firstSaid) {
        const std::optional<Keyword> word = keywordOf(line);
        if (!word) {
            return fail("a keyword without its ']'");
        }
        const std::string& name = word->name;
        std::string_view argument = word->argument;
        if (pointCount_ != 0) {
            return failAtPoint("expected " + std::to_string(pointSize()) + " numbers");
        }
        if (referencesWanted_ > 0) {
            return fail("[Reference] needs a resistance for each of the " + std::to_string(ports_) +
                        " ports");
        }
        if (name == "version") {
            if (!firstSaid) {
                return fail("[Version] must come first, before the option line and the data");
            }
            const std::optional<std::string_view> value = nextWord(argument);
            if (!value || (*value != "2.0" && *value != "2")) {
                return fail("only Touchstone 1.x and 2.0 are read, not [Version] " +
                            shown(value.value_or("")));
            }
            version_ = 2;
            return true;
        }
        if (version_ != 2) {
            return fail("[" + shown(word->written) +
                        "] is a keyword of version 2.0, and the file does not begin with "
                        "[Version] 2.0");
        }
        if (name == "number of ports") {
            const std::optional<int> ports = wholeNumber(argument, "[Number of Ports]");
            if (!ports) {
                return false;
            }
            if (section_ != Section::Header) {
                return fail("[Number of Ports] must come before [Network Data]");
            }
            if (*ports > 2) {
                return fail(portsRefusal(std::to_string(*ports)));
            }
            ports_ = *ports;
            portsFromName_ = false;
            portsKeyword_ = true;
            return true;
        }
        if (name == "two-port data order") {
            const std::optional<std::string_view> order = nextWord(argument);
            if (order && *order == "12_21") {
                n12First_ = true;
            } else if (order && *order == "21_12") {
                n12First_ = false;
            } else {
                return fail("[Two-Port Data Order] needs 12_21 or 21_12, not '" +
                            shown(order.value_or("")) + "'");
            }
            orderGiven_ = true;
            return true;
        }
        if (name == "number of frequencies") {
            const std::optional<int> count = wholeNumber(argument, "[Number of Frequencies]");
            if (!count) {
                return false;
            }
            expectedPoints_ = static_cast<std::size_t>(*count);
            expectedPointsLine_ = lineNumber_;
            return true;
        }
        if (name == "number of noise frequencies") {
            return wholeNumber(argument, "[Number of Noise Frequencies]").has_value();
        }
        if (name == "reference") {
            if (!portsKeyword_) {
                return fail("[Reference] must come after [Number of Ports]");
            }
            referencesWanted_ = static_cast<std::size_t>(ports_);
            references_.clear();
            return readReferences(argument);
        }
        if (name == "matrix format") {
            const std::optional<std::string_view> format = nextWord(argument);
            if (format && equalsIgnoringCase(*format, "full")) {
                matrixFormat_ = MatrixFormat::Full;
            } else if (format && equalsIgnoringCase(*format, "lower")) {
                matrixFormat_ = MatrixFormat::Lower;
            } else if (format && equalsIgnoringCase(*format, "upper")) {
                matrixFormat_ = MatrixFormat::Upper;
            } else {
                return fail("[Matrix Format] needs Full, Lower or Upper, not '" +
                            shown(format.value_or("")) + "'");
            }
            return true;
        }
        if (name == "mixed-mode order") {
            return fail("mixed-mode parameters ([Mixed-Mode Order]) are not read");
        }
        if (name == "begin information") {
            section_ = Section::Information;
            return true;
        }
        if (name == "end information") {
            return true;
        }
        if (name == "network data") {
            if (!portsKeyword_) {
                return fail("[Network Data] needs [Number of Ports] before it");
            }
            if (ports_ == 2 && !orderGiven_ && matrixFormat_ == MatrixFormat::Full) {
                orderAssumed_ = true;
            }
            section_ = Section::NetworkData;
            return true;
        }
        if (name == "noise data") {
            if (ports_ != 2) {
                return fail("noise parameters belong to 2-port files, and this one has 1 port");
            }
            section_ = Section::NoiseData;
            return true;
        }
        if (name == "end") {
            section_ = Section::End;
            return true;
        }
        return fail("unknown keyword '[" + shown(word->written) + "]'");
    }

    // A whole number of 1 or more after a keyword.
    std::optional<int> wholeNumber(std::string_view argument, std::string_view what) {
        const std::optional<std::string_view> word = nextWord(argument);
        const Result<double> value = readNumber(word.value_or(""));
        if (!value || !(*value >= 1.0) || *value != std::floor(*value) || *value > 1e9) {
            fail(std::string(what) + " needs a whole number of 1 or more, not '" +
                 shown(word.value_or("")) + "'");
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }

    // Resistances of [Reference], on its line and those after it, one per port.
    bool readReferences(std::string_view text) {
        while (const std::optional<std::string_view> word = nextWord(text)) {
            if (referencesWanted_ == 0) {
                return fail("[Reference] needs " + std::to_string(ports_) +
                            (ports_ == 1 ? " resistance" : " resistances") + ", one for each port");
            }
            const Result<double> ohms = readNumber(*word);
            if (!ohms) {
                return failValue("[Reference]", *word, ohms.problem());
            }
            if (!(*ohms > 0.0)) {
                return fail("[Reference] needs resistances above 0 ohms");
            }
            references_.push_back(*ohms);
            --referencesWanted_;
        }
        if (referencesWanted_ == 0 && !references_.empty()) {
            if (references_.size() == 2 && references_[0] != references_[1]) {
                std::string both;
                appendNumber(both, references_[0]);
                both += " and ";
                appendNumber(both, references_[1]);
                return fail("ports at different reference resistances (" + both +
                            " ohms) are not read");
            }
            referenceOhms_ = references_.front();
        }
        return true;
    }

    static void appendNumber(std::string& out, double value) {
        std::array<char, 32> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        out.append(buffer.data(), end.ptr);
    }

    bool readOptions(std::string_view text) {
        while (const std::optional<std::string_view> word = nextWord(text)) {
            static constexpr std::array<std::pair<std::string_view, double>, 4> kUnits{
                {{"Hz", 1.0}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}}};
            static constexpr std::array<std::pair<std::string_view, Parameter>, 3> kParameters{
                {{"S", Parameter::S}, {"Z", Parameter::Z}, {"Y", Parameter::Y}}};
            static constexpr std::array<std::pair<std::string_view, Format>, 3> kFormats{
                {{"MA", Format::MA}, {"DB", Format::DB}, {"RI", Format::RI}}};
            const auto match = [&word](const auto& table) {
                return std::find_if(table.begin(), table.end(), [&word](const auto& entry) {
                    return equalsIgnoringCase(entry.first, *word);
                });
            };
            if (const auto unit = match(kUnits); unit != kUnits.end()) {
                unitHz_ = unit->second;
            } else if (const auto parameter = match(kParameters); parameter != kParameters.end()) {
                parameter_ = parameter->second;
            } else if (const auto format = match(kFormats); format != kFormats.end()) {
                format_ = format->second;
            } else if (equalsIgnoringCase(*word, "R")) {
                const std::optional<std::string_view> value = nextWord(text);
                if (!value) {
                    return fail("R needs a resistance above 0 ohms");
                }
                const Result<double> ohms = readNumber(*value);
                if (!ohms) {
                    return failValue("R", *value, ohms.problem());
                }
                if (!(*ohms > 0.0)) {
                    return fail("R needs a resistance above 0 ohms");
                }
                // [Reference] says it for each port, and overrides it.
                if (references_.empty()) {
                    referenceOhms_ = *ohms;
                }
            } else if (equalsIgnoringCase(*word, "G") || equalsIgnoringCase(*word, "H")) {
                return fail("only S, Z and Y parameters are read, not " + shown(*word));
            } else {
                return fail("unknown option '" + shown(*word) + "'");
            }
        }
        return true;
    }

    // How many words `text` holds.
    static std::size_t wordsOf(std::string_view text) {
        std::size_t words = 0;
        while (nextWord(text)) {
            ++words;
        }
        return words;
    }

    bool readNumbers(std::string_view text) {
        const std::size_t words = wordsOf(text);
        if (pointCount_ == 0 && !beginPointLine(words, text)) {
            return problem_ ? false : readNoise(text);
        }
        bool completedHere = false;
        while (const std::optional<std::string_view> word = nextWord(text)) {
            const Result<double> value = readNumber(*word);
            if (!value) {
                return failValue({}, *word, value.problem());
            }
            if (pointCount_ == 0) {
                // Version 1 begins each point on a line of its own; version 2 lays them out freely.
                if (completedHere && version_ != 2) {
                    return failAtPoint("expected " + std::to_string(pointSize()) + " numbers");
                }
                pointLine_ = lineNumber_;
            }
            numbers_[pointCount_++] = *value;
            if (pointCount_ == pointSize()) {
                if (!completePoint()) {
                    return false;
                }
                pointCount_ = 0;
                completedHere = true;
            }
        }
        return true;
    }

    // A line on which a point begins, of `words` numbers: settles the ports when neither the name
    // nor a keyword gave them, and sees where a version 1 two-port's noise parameters begin.
    // False when the line is noise parameters, or the file is refused.
    bool beginPointLine(std::size_t words, std::string_view text) {
        if (ports_ == 0) {
            if (words == 7) {
                return fail(portsRefusal("3"));
            }
            ports_ = words == 9 ? 2 : 1;
            portsFromData_ = ports_ == 2;
            return true;
        }
        if (version_ != 1 || ports_ != 2 || points_.size() == 0) {
            return true;
        }
        if (portsFromData_ && points_.size() == 1 && words == 8) {
            return fail(portsRefusal("more than 2"));
        }
        if (words == kNoiseNumbers) {
            std::string_view first = text;
            const Result<double> frequency = readNumber(nextWord(first).value_or(""));
            if (frequency && *frequency * unitHz_ <= points_.lastFrequencyHz()) {
                noiseBlock_ = true;
                return false;
            }
        }
        return true;
    }

    // A line of noise parameters: five numbers, read and left aside.
    bool readNoise(std::string_view text) {
        std::size_t count = 0;
        while (const std::optional<std::string_view> word = nextWord(text)) {
            const Result<double> value = readNumber(*word);
            if (!value) {
                return failValue({}, *word, value.problem());
            }
            ++count;
        }
        if (count != kNoiseNumbers) {
            return fail("expected 5 noise parameters: frequency, NFmin, |Gopt|, its angle and Rn");
        }
        return true;
    }

    // A point's numbers are all there: convert them.
    bool completePoint() {
        const double frequencyHz = numbers_[0] * unitHz_;
        if (!std::isfinite(frequencyHz)) {
            return failAtPoint("the frequency is too large");
        }
        if (frequencyHz < 0.0) {
            return failAtPoint("the frequency must not be negative");
        }
        if (points_.full()) {
            return failAtPoint("more than " + std::to_string(points_.maxPoints()) + " points");
        }
        std::array<Complex, 4> values{};
        for (std::size_t i = 0; i < pairs(); ++i) {
            values[i] = pairValue(numbers_[1 + 2 * i], numbers_[2 + 2 * i]);
        }
        const std::optional<Complex> z = impedance(values[0]);
        if (!z) {
            return failAtPoint("the impedance is not finite");
        }
        if (ports_ != 2) {
            points_.add(frequencyHz, *z, pointLine_);
            return true;
        }
        const std::optional<TwoPortPoint> s = scattering(matrixOf(values));
        if (!s) {
            return failAtPoint("the scattering parameters are not finite");
        }
        points_.add(frequencyHz, *z, *s, pointLine_);
        return true;
    }

    Complex pairValue(double a, double b) const {
        // Magnitude and angle in degrees; a negative magnitude turns the point round, as the
        // product does (std::polar leaves it undefined).
        const auto polar = [](double magnitude, double degrees) {
            const double radians = degrees * (std::numbers::pi / 180.0);
            return Complex(magnitude * std::cos(radians), magnitude * std::sin(radians));
        };
        switch (format_) {
            case Format::RI:
                return {a, b};
            case Format::MA:
                return polar(a, b);
            case Format::DB:
                break;
        }
        return polar(std::pow(10.0, a / 20.0), b);
    }

    // A two-port's matrix from its pairs in the file's order.
    Matrix matrixOf(const std::array<Complex, 4>& v) const {
        switch (matrixFormat_) {
            case MatrixFormat::Lower:  // N11, N21, N22 of a symmetric matrix
            case MatrixFormat::Upper:  // N11, N12, N22
                return {{{v[0], v[1]}, {v[1], v[2]}}};
            case MatrixFormat::Full:
                break;
        }
        if (version_ == 2 && n12First_) {  // N11, N12, N21, N22
            return {{{v[0], v[1]}, {v[2], v[3]}}};
        }
        return {{{v[0], v[2]}, {v[1], v[3]}}};  // N11, N21, N12, N22
    }

    // Port 1's impedance from the first parameter on its own.
    std::optional<Complex> impedance(Complex value) const {
        const double r = referenceOhms_;
        Complex z;
        switch (parameter_) {
            case Parameter::S:
                z = impedanceOfReflection(value, r);
                break;
            case Parameter::Z:
                z = version_ == 2 ? value : r * value;
                break;
            case Parameter::Y:
                z = version_ == 2 ? 1.0 / value : r / value;
                break;
        }
        if (!finite(z)) {
            return std::nullopt;
        }
        return z;
    }

    // The scattering parameters of a two-port's matrix against the reference.
    std::optional<TwoPortPoint> scattering(const Matrix& m) const {
        Matrix s = m;
        if (parameter_ != Parameter::S) {
            // Normalised to R: z = Z / R, y = Y R; version 1 writes them so.
            const double scale =
                version_ == 2 ? (parameter_ == Parameter::Z ? 1.0 / referenceOhms_ : referenceOhms_)
                              : 1.0;
            Matrix n = m;
            for (auto& row : n) {
                for (Complex& value : row) {
                    value *= scale;
                }
            }
            Matrix minusOne = n;
            Matrix plusOne = n;
            if (parameter_ == Parameter::Z) {  // (z - 1)(z + 1)^-1
                minusOne[0][0] -= 1.0;
                minusOne[1][1] -= 1.0;
                plusOne[0][0] += 1.0;
                plusOne[1][1] += 1.0;
                s = product(minusOne, inverse(plusOne));
            } else {  // (1 - y)(1 + y)^-1
                for (auto& row : minusOne) {
                    for (Complex& value : row) {
                        value = -value;
                    }
                }
                minusOne[0][0] += 1.0;
                minusOne[1][1] += 1.0;
                plusOne[0][0] += 1.0;
                plusOne[1][1] += 1.0;
                s = product(minusOne, inverse(plusOne));
            }
        }
        TwoPortPoint out;
        out.s11 = s[0][0];
        out.s12 = s[0][1];
        out.s21 = s[1][0];
        out.s22 = s[1][1];
        if (!finite(out.s11) || !finite(out.s12) || !finite(out.s21) || !finite(out.s22)) {
            return std::nullopt;
        }
        return out;
    }

    PointList points_;
    int version_ = 1;
    int ports_ = 0;  // 0 until known
    bool portsFromName_ = false;
    bool portsKeyword_ = false;
    bool portsFromData_ = false;
    double unitHz_ = 1e9;
    Parameter parameter_ = Parameter::S;
    Format format_ = Format::MA;
    double referenceOhms_ = 50.0;
    std::vector<double> references_;
    std::size_t referencesWanted_ = 0;
    bool optionLineSeen_ = false;
    bool saidAnything_ = false;
    Section section_ = Section::Header;
    MatrixFormat matrixFormat_ = MatrixFormat::Full;
    bool n12First_ = false;
    bool orderGiven_ = false;
    bool orderAssumed_ = false;
    bool noiseBlock_ = false;  // version 1: the noise parameters have begun
    std::optional<std::size_t> expectedPoints_;
    std::size_t expectedPointsLine_ = 0;
    std::size_t pointLine_ = 0;   // where the point being read began
    std::size_t pointCount_ = 0;  // its numbers so far
    std::array<double, 9> numbers_{};
};

}  // namespace

std::unique_ptr<LineReader> makeTouchstoneReader(std::string_view name, std::size_t maxPoints) {
    return std::make_unique<TouchstoneReader>(name, maxPoints);
}

}  // namespace lumavex::measurement
