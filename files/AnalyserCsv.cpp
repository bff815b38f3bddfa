// The CSV exports of antenna analysers, one point a row, R and X in ohms:
//
//   #Frequency(MHz);R;X              a header with semicolons, then rows "7.050000,48.2,-3.1"
//   freq_MHz,R,X                     a header with commas, or no header at all: rows of three
//                                    numbers, the frequency in MHz
//   Freq (MHz),re(S11),im(S11),re(Z),im(Z)
//                                    five columns, of which Z is read (S11 says the same at an
//                                    analyser's 50 ohms)
//
// A header's first column is the frequency ("freq..." in any case), its unit in parentheses or
// brackets or after an underscore (Hz, kHz, MHz or GHz; MHz when it names none); the others are
// R and X (with a unit of their own, if any) or the four of the last layout. Rows are separated by
// commas, or by semicolons where a row has them; blank lines, lines beginning with "!" and, after
// the header, lines beginning with "#" are passed over. Anything else is refused, with the line and
// what was expected. The reference of such a file is 50 ohms.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lumavex/fields/NumberText.h"
#include "lumavex/files/MeasurementReaders.h"

namespace lumavex::measurement {

namespace {

enum class Layout { Unknown, ResistanceReactance, ReflectionAndImpedance };

constexpr std::string_view kExpectedHeader =
    "expected a header of frequency, R and X (#Frequency(MHz);R;X or freq_MHz,R,X), of "
    "frequency, re(S11), im(S11), re(Z) and im(Z), or rows of frequency in MHz, R and X";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The fields of a line, split at `separator`, each without its surrounding spaces and quotes.
std::vector<std::string_view> fieldsOf(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t end = line.find(separator);
        std::string_view field = trimmed(line.substr(0, end));
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
            field = trimmed(field.substr(1, field.size() - 2));
        }
        fields.push_back(field);
        if (end == std::string_view::npos) {
            break;
        }
        line.remove_prefix(end + 1);
    }
    return fields;
}

// A header's column name in lower case without spaces: "Freq (MHz)" is "freq(mhz)".
std::string columnName(std::string_view field) {
    std::string name;
    for (const char c : field) {
        if (!isSpace(c)) {
            name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return name;
}

// A column's name before its unit: "r(ohm)" is "r", "freq_mhz" is "freq".
std::string_view baseName(std::string_view name, std::string_view* unit = nullptr) {
    const std::size_t mark = name.find_first_of("([_");
    if (mark == std::string_view::npos) {
        if (unit != nullptr) {
            *unit = {};
        }
        return name;
    }
    if (unit != nullptr) {
        std::string_view rest = name.substr(mark + 1);
        if (name[mark] != '_' && !rest.empty() && (rest.back() == ')' || rest.back() == ']')) {
            rest.remove_suffix(1);
        }
        *unit = rest;
    }
    return name.substr(0, mark);
}

class CsvReader final : public RefusingReader {
  public:
    CsvReader(std::string_view name, std::size_t maxPoints)
        : RefusingReader(name), points_(name_, maxPoints) {}

    bool addLine(std::string_view line, std::size_t number) override {
        if (!startLine(number)) {
            return false;
        }
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '!') {
            return true;
        }
        if (layout_ == Layout::Unknown) {
            const char separator = text.find(';') != std::string_view::npos ? ';' : ',';
            const std::vector<std::string_view> fields = fieldsOf(text, separator);
            if (!readNumber(fields.front()).ok()) {
                return readHeader(text, fields);
            }
            // No header: rows of frequency in MHz, R and X.
            layout_ = Layout::ResistanceReactance;
        } else if (text.front() == '#') {
            return true;
        }
        return readRow(text);
    }

    Result<MeasurementFile> finish() override {
        if (problem_) {
            return std::move(*problem_);
        }
        MeasurementFile head;
        head.ports = 1;
        head.referenceOhms = 50.0;
        return points_.finish(std::move(head));
    }

  private:
    bool readHeader(std::string_view text, const std::vector<std::string_view>& fields) {
        // The first column's name, without the "#" that may open the header; then the others.
        std::string first = columnName(fields.empty() ? std::string_view() : fields[0]);
        if (first.starts_with('#')) {
            first.erase(0, 1);
        }
        std::vector<std::string> names{first};
        for (std::size_t i = 1; i < fields.size(); ++i) {
            names.push_back(columnName(fields[i]));
        }
        std::string_view unit;
        const std::string_view frequency = baseName(first, &unit);
        if (!frequency.starts_with("freq")) {
            return fail(std::string(kExpectedHeader) + "; found '" + shown(text) + "'");
        }
        static constexpr std::array<std::pair<std::string_view, double>, 4> kUnits{
            {{"hz", 1.0}, {"khz", 1e3}, {"mhz", 1e6}, {"ghz", 1e9}}};
        if (unit.empty()) {
            unitHz_ = 1e6;
        } else {
            const auto known =
                std::find_if(kUnits.begin(), kUnits.end(),
                             [unit](const auto& entry) { return entry.first == unit; });
            if (known == kUnits.end()) {
                return fail("the frequency's unit '" + shown(unit) +
                            "' is none of Hz, kHz, MHz and GHz");
            }
            unitHz_ = known->second;
        }
        if (names.size() == 3 && baseName(names[1]) == "r" && baseName(names[2]) == "x") {
            layout_ = Layout::ResistanceReactance;
            return true;
        }
        if (names.size() == 5 && names[1] == "re(s11)" && names[2] == "im(s11)" &&
            names[3] == "re(z)" && names[4] == "im(z)") {
            layout_ = Layout::ReflectionAndImpedance;
            return true;
        }
        return fail(std::string(kExpectedHeader) + "; found '" + shown(text) + "'");
    }

    bool readRow(std::string_view text) {
        const char separator = text.find(';') != std::string_view::npos ? ';' : ',';
        std::vector<std::string_view> fields = fieldsOf(text, separator);
        // A separator at the end of the row leaves an empty field, which says nothing.
        if (fields.size() > 1 && fields.back().empty()) {
            fields.pop_back();
        }
        const bool five = layout_ == Layout::ReflectionAndImpedance;
        if (fields.size() != (five ? 5u : 3u)) {
            return fail(five ? "expected 5 numbers separated by commas: frequency, re(S11), "
                               "im(S11), re(Z) and im(Z)"
                             : "expected 3 numbers separated by commas: frequency, R and X");
        }
        std::array<double, 5> values{};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Result<double> value = readNumber(fields[i]);
            if (!value) {
                return fail("'" + shown(fields[i]) + "': " + value.problem().reason);
            }
            values[i] = *value;
        }
        const double frequencyHz = values[0] * unitHz_;
        if (!std::isfinite(frequencyHz)) {
            return fail("the frequency is too large");
        }
        if (frequencyHz < 0.0) {
            return fail("the frequency must not be negative");
        }
        if (points_.full()) {
            return fail("more than " + std::to_string(points_.maxPoints()) + " points");
        }
        const std::complex<double> z = five ? std::complex<double>(values[3], values[4])
                                            : std::complex<double>(values[1], values[2]);
        points_.add(frequencyHz, z, lineNumber_);
        return true;
    }

    PointList points_;
    Layout layout_ = Layout::Unknown;
    double unitHz_ = 1e6;
};

}  // namespace

std::unique_ptr<LineReader> makeCsvReader(std::string_view name, std::size_t maxPoints) {
    return std::make_unique<CsvReader>(name, maxPoints);
}

}  // namespace lumavex::measurement
