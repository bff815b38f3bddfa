#include "lumavex/files/Touchstone.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "lumavex/fields/NumberText.h"
#include "lumavex/files/PlatformFiles.h"
#include "lumavex/files/TextFile.h"

namespace lumavex {

namespace {

enum class Parameter { S, Z, Y };
enum class Format { MA, DB, RI };

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The next word of `text` (nothing when only spaces are left), removed from it.
std::optional<std::string_view> nextWord(std::string_view& text) {
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    if (start == text.size()) {
        text = {};
        return std::nullopt;
    }
    std::size_t end = start;
    while (end < text.size() && !isSpace(text[end])) {
        ++end;
    }
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

// Shortens a word for a message, so that a line of garbage does not make a page of it.
std::string shown(std::string_view word) {
    constexpr std::size_t kShownChars = 40;
    if (word.size() <= kShownChars) {
        return std::string(word);
    }
    return std::string(word.substr(0, kShownChars)) + "...";
}

// Reads a file line by line; the lines are handed in without their LF.
class Reader {
  public:
    Reader(std::string_view name, std::size_t maxPoints) : name_(name), maxPoints_(maxPoints) {
        const std::string_view ending =
            name.substr(name.size() - std::min<std::size_t>(name.size(), 4));
        if (equalsIgnoringCase(ending, ".s1p")) {
            ports_ = 1;
        } else if (equalsIgnoringCase(ending, ".s2p")) {
            ports_ = 2;
        }
    }

    // False once the file is refused.
    bool addLine(std::string_view line) {
        ++lineNumber_;
        if (line.size() > kTouchstoneMaxLineChars) {
            return fail("a line longer than " + std::to_string(kTouchstoneMaxLineChars) +
                        " characters");
        }
        if (const std::size_t bang = line.find('!'); bang != std::string_view::npos) {
            line = line.substr(0, bang);
        }
        std::string_view rest = line;
        const std::optional<std::string_view> first = nextWord(rest);
        if (!first) {
            return true;
        }
        if (first->front() == '#') {
            if (optionLineSeen_) {
                return true;  // only the first one counts
            }
            if (!data_.points.empty() || pointCount_ != 0) {
                return fail("the option line must come before the data");
            }
            optionLineSeen_ = true;
            return readOptions(line.substr(line.find('#') + 1));
        }
        if (first->front() == '[') {
            return fail("keywords of Touchstone version 2 are not read");
        }
        return readNumbers(line);
    }

    Result<TouchstoneData> finish() {
        if (!problem_ && pointCount_ != 0) {
            lineNumber_ = pointLine_;
            fail("expected " + std::to_string(pointSize()) + " numbers");
        }
        if (!problem_ && data_.points.empty()) {
            problem_ = contentProblem(std::filesystem::path(name_), 0, "no data");
        }
        if (problem_) {
            return std::move(*problem_);
        }
        return std::move(data_);
    }

    // Refuses the file with `reason` at the current line.
    bool fail(std::string reason) {
        if (!problem_) {
            problem_ = contentProblem(std::filesystem::path(name_), lineNumber_, std::move(reason));
        }
        return false;
    }

  private:
    std::size_t pointSize() const { return 1 + 2 * static_cast<std::size_t>(ports_ * ports_); }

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
                data_.referenceOhms = *ohms;
            } else if (equalsIgnoringCase(*word, "G") || equalsIgnoringCase(*word, "H")) {
                return fail("only S, Z and Y parameters are read, not " + shown(*word));
            } else {
                return fail("unknown option '" + shown(*word) + "'");
            }
        }
        return true;
    }

    bool readNumbers(std::string_view text) {
        if (pointCount_ == 0) {
            pointLine_ = lineNumber_;
        }
        while (const std::optional<std::string_view> word = nextWord(text)) {
            const Result<double> value = readNumber(*word);
            if (!value) {
                return failValue({}, *word, value.problem());
            }
            if (ports_ == 0) {
                // No port count from the name: the first data line's numbers give it.
                std::string_view counting = text;
                std::size_t words = 1;
                while (nextWord(counting)) {
                    ++words;
                }
                ports_ = words == 9 ? 2 : 1;
            }
            if (pointCount_ == pointSize()) {
                lineNumber_ = pointLine_;
                return fail("expected " + std::to_string(pointSize()) + " numbers");
            }
            numbers_[pointCount_++] = *value;
            if (pointCount_ == pointSize() && !completePoint()) {
                return false;
            }
        }
        // A line that finishes a point exactly leaves nothing pending; the next point starts on
        // the next line.
        if (pointCount_ == pointSize()) {
            pointCount_ = 0;
        }
        return true;
    }

    // A point's numbers are all there: convert them. A later number on the same line is a
    // surplus, found by the caller.
    bool completePoint() {
        const double frequencyHz = numbers_[0] * unitHz_;
        if (!std::isfinite(frequencyHz)) {
            return failAtPoint("the frequency is too large");
        }
        if (frequencyHz < 0.0) {
            return failAtPoint("the frequency must not be negative");
        }
        if (!data_.points.empty() && !(frequencyHz > data_.points.back().frequencyHz)) {
            return failAtPoint("frequencies must increase");
        }
        if (data_.points.size() >= maxPoints_) {
            return failAtPoint("more than " + std::to_string(maxPoints_) + " points");
        }
        const std::optional<std::complex<double>> z = impedance(numbers_[1], numbers_[2]);
        if (!z) {
            return failAtPoint("the impedance is not finite");
        }
        data_.points.push_back({frequencyHz, *z});
        return true;
    }

    // Refuses the file for a word that is no number: "[<what> ]'<word>': <why>".
    bool failValue(std::string_view what, std::string_view word, const Problem& why) {
        std::string reason(what);
        if (!reason.empty()) {
            reason += ' ';
        }
        return fail(reason + "'" + shown(word) + "': " + why.reason);
    }

    bool failAtPoint(std::string reason) {
        lineNumber_ = pointLine_;
        return fail(std::move(reason));
    }

    std::optional<std::complex<double>> impedance(double a, double b) const {
        // Magnitude and angle in degrees; a negative magnitude turns the point round, as the
        // product does (std::polar leaves it undefined).
        const auto polar = [](double magnitude, double degrees) {
            const double radians = degrees * (std::numbers::pi / 180.0);
            return std::complex<double>(magnitude * std::cos(radians),
                                        magnitude * std::sin(radians));
        };
        std::complex<double> value;
        switch (format_) {
            case Format::RI:
                value = {a, b};
                break;
            case Format::MA:
                value = polar(a, b);
                break;
            case Format::DB:
                value = polar(std::pow(10.0, a / 20.0), b);
                break;
        }
        const double r = data_.referenceOhms;
        std::complex<double> z;
        switch (parameter_) {
            case Parameter::S:
                z = r * (1.0 + value) / (1.0 - value);
                break;
            case Parameter::Z:
                z = r * value;
                break;
            case Parameter::Y:
                z = r / value;
                break;
        }
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
            return std::nullopt;
        }
        return z;
    }

    std::string_view name_;
    std::size_t maxPoints_;
    TouchstoneData data_;
    std::optional<Problem> problem_;
    int ports_ = 0;  // 0 until known
    double unitHz_ = 1e9;
    Parameter parameter_ = Parameter::S;
    Format format_ = Format::MA;
    bool optionLineSeen_ = false;
    std::size_t lineNumber_ = 0;
    std::size_t pointLine_ = 0;   // where the point being read began
    std::size_t pointCount_ = 0;  // its numbers so far
    std::array<double, 9> numbers_{};
};

}  // namespace

Result<TouchstoneData> readTouchstone(std::string_view bytes, std::string_view name,
                                      std::size_t maxPoints) {
    Reader reader(name, maxPoints);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        if (!reader.addLine(line)) {
            break;
        }
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return reader.finish();
}

namespace {

// The file's problem when it could not be read: "<name>: <reason>".
Problem fileProblem(ProblemKind kind, const std::filesystem::path& path, std::string reason) {
    return {kind, path.string() + ": " + reason, path, 0, std::move(reason)};
}

}  // namespace

Result<TouchstoneData> loadTouchstone(const std::filesystem::path& path, std::size_t maxPoints) {
    const std::string name = path.string();
    Reader reader(name, maxPoints);
    std::string line;
    bool going = true;
    // A line without its end so far may not grow without bound: one a character longer than
    // allowed is refused as such.
    const auto take = [&reader, &line, &going](std::string_view piece) {
        while (going && !piece.empty()) {
            const std::size_t end = piece.find('\n');
            line.append(piece.substr(0, end));
            if (end == std::string_view::npos) {
                if (line.size() > kTouchstoneMaxLineChars) {
                    line.resize(kTouchstoneMaxLineChars + 1);
                    reader.addLine(line);
                    going = false;
                }
                break;
            }
            going = reader.addLine(line);
            line.clear();
            piece.remove_prefix(end + 1);
        }
        return going;
    };
    std::uintmax_t size = 0;
    const platform::ReadLimits limits{.maxBytes = kTouchstoneMaxFileBytes};
    switch (platform::readBounded(path, limits, take, size)) {
        case platform::ReadStatus::Read:
            break;
        case platform::ReadStatus::Missing:
            return fileProblem(ProblemKind::FileMissing, path, "cannot be read");
        case platform::ReadStatus::NotRegular:
            return fileProblem(ProblemKind::NotRegular, path,
                               "not a regular file (a folder, a pipe or a device)");
        case platform::ReadStatus::TooLarge:
            return fileProblem(ProblemKind::TooLarge, path,
                               "has " + std::to_string(size) + " bytes, at most " +
                                   std::to_string(kTouchstoneMaxFileBytes) + " are read");
        case platform::ReadStatus::TimedOut:
            return fileProblem(ProblemKind::TimedOut, path, growingReason(limits.growthTime));
        case platform::ReadStatus::Failed:
            return fileProblem(ProblemKind::Unreadable, path, "cannot be read");
    }
    if (going && !line.empty()) {
        reader.addLine(line);
    }
    return reader.finish();
}

}  // namespace lumavex
