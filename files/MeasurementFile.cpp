#include "lumavex/files/MeasurementFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

#include "lumavex/files/MeasurementReaders.h"
#include "lumavex/files/PlatformFiles.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/line/Smith.h"

namespace lumavex {

namespace measurement {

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

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           equalsIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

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

std::string shown(std::string_view text) {
    constexpr std::size_t kShownChars = 40;
    if (text.size() <= kShownChars) {
        return std::string(text);
    }
    return std::string(text.substr(0, kShownChars)) + "...";
}

std::string megahertzText(double frequencyHz) {
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), frequencyHz / 1e6);
    return std::string(buffer.data(), end.ptr) + " MHz";
}

void PointList::add(double frequencyHz, std::complex<double> impedance, std::size_t line) {
    points_.push_back({frequencyHz, impedance});
    lines_.push_back(static_cast<std::uint32_t>(line));
}

void PointList::add(double frequencyHz, std::complex<double> impedance,
                    const TwoPortPoint& scattering, std::size_t line) {
    add(frequencyHz, impedance, line);
    twoPort_.push_back(scattering);
    twoPort_.back().frequencyHz = frequencyHz;
}

Result<MeasurementFile> PointList::finish(MeasurementFile head) {
    if (points_.empty()) {
        return contentProblem(std::filesystem::path(name_), 0, "no data");
    }
    sortByFrequency(head);
    if (std::optional<Problem> refused = mergeRepeats(head)) {
        return std::move(*refused);
    }
    lines_ = {};
    head.points = std::move(points_);
    head.twoPort = std::move(twoPort_);
    return head;
}

// Points out of order (below a frequency read before them) are sorted, those of one frequency
// kept in the order of the file.
void PointList::sortByFrequency(MeasurementFile& file) {
    std::size_t outOfOrder = 0;
    double highest = points_.front().frequencyHz;
    for (const ImpedancePoint& point : points_) {
        if (point.frequencyHz < highest) {
            ++outOfOrder;
        }
        highest = std::max(highest, point.frequencyHz);
    }
    if (outOfOrder == 0) {
        return;
    }
    std::vector<std::size_t> order(points_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return points_[a].frequencyHz < points_[b].frequencyHz;
    });
    const auto reordered = [&order](auto& values) {
        std::remove_reference_t<decltype(values)> sorted;
        sorted.reserve(values.size());
        for (const std::size_t i : order) {
            sorted.push_back(values[i]);
        }
        values = std::move(sorted);
    };
    reordered(points_);
    reordered(lines_);
    if (!twoPort_.empty()) {
        reordered(twoPort_);
    }
    file.warnings.push_back(std::to_string(outOfOrder) + (outOfOrder == 1 ? " point" : " points") +
                            " out of order: sorted by frequency");
}

// A frequency given again is one point when its values agree with the first; the first is kept.
std::optional<Problem> PointList::mergeRepeats(MeasurementFile& file) {
    const double reference = file.referenceOhms;
    const auto agree = [&](std::size_t a, std::size_t b) {
        const auto near = [](std::complex<double> x, std::complex<double> y) {
            return std::abs(x - y) <= kRepeatTolerance;
        };
        if (!near(reflectionCoefficient(points_[a].impedance, reference),
                  reflectionCoefficient(points_[b].impedance, reference))) {
            return false;
        }
        if (twoPort_.empty()) {
            return true;
        }
        const TwoPortPoint& x = twoPort_[a];
        const TwoPortPoint& y = twoPort_[b];
        return near(x.s11, y.s11) && near(x.s21, y.s21) && near(x.s12, y.s12) && near(x.s22, y.s22);
    };
    std::size_t kept = 0;
    std::size_t merged = 0;
    std::size_t firstKept = 0;
    std::size_t firstDropped = 0;
    double firstHz = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        if (points_[i].frequencyHz != points_[kept].frequencyHz) {
            ++kept;
            points_[kept] = points_[i];
            lines_[kept] = lines_[i];
            if (!twoPort_.empty()) {
                twoPort_[kept] = twoPort_[i];
            }
            continue;
        }
        if (!agree(kept, i)) {
            return contentProblem(std::filesystem::path(name_), lines_[i],
                                  "repeats the frequency of line " + std::to_string(lines_[kept]) +
                                      ", " + megahertzText(points_[i].frequencyHz) +
                                      ", with other values");
        }
        if (merged == 0) {
            firstKept = lines_[kept];
            firstDropped = lines_[i];
            firstHz = points_[i].frequencyHz;
        }
        ++merged;
    }
    if (merged == 0) {
        return std::nullopt;
    }
    const std::size_t count = kept + 1;
    points_.resize(count);
    lines_.resize(count);
    if (!twoPort_.empty()) {
        twoPort_.resize(count);
    }
    const std::string first = megahertzText(firstHz);
    if (merged == 1) {
        file.warnings.push_back("line " + std::to_string(firstDropped) +
                                " repeats the frequency of line " + std::to_string(firstKept) +
                                ", " + first + ", with the same values: read once");
    } else {
        file.warnings.push_back(std::to_string(merged) +
                                " repeated frequencies with the same values read once (the first "
                                "on lines " +
                                std::to_string(firstKept) + " and " + std::to_string(firstDropped) +
                                ", " + first + ")");
    }
    return std::nullopt;
}

}  // namespace measurement

namespace {

using measurement::LineReader;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Hands a file's lines to the reader of its kind, chosen by the name or by the first line that
// says something.
class FileReader {
  public:
    FileReader(std::string_view name, std::size_t maxPoints) : name_(name), maxPoints_(maxPoints) {
        if (touchstoneName(name)) {
            reader_ = measurement::makeTouchstoneReader(name_, maxPoints_);
        } else if (measurement::endsWithIgnoringCase(name, ".csv")) {
            reader_ = measurement::makeCsvReader(name_, maxPoints_);
        }
    }

    // False once the file is refused.
    bool addLine(std::string_view line) {
        ++lineNumber_;
        if (lineNumber_ == 1 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        if (line.size() > kMeasurementMaxLineChars) {
            problem_ = contentProblem(
                std::filesystem::path(name_), lineNumber_,
                "a line longer than " + std::to_string(kMeasurementMaxLineChars) + " characters");
            return false;
        }
        if (reader_ == nullptr) {
            const std::size_t start = line.find_first_not_of(" \t\r\v\f");
            if (start == std::string_view::npos || line[start] == '!') {
                return true;
            }
            const std::string_view said = line.substr(0, line.find('!'));
            const bool csv = said.find_first_of(",;") != std::string_view::npos;
            reader_ = csv ? measurement::makeCsvReader(name_, maxPoints_)
                          : measurement::makeTouchstoneReader(name_, maxPoints_);
        }
        return reader_->addLine(line, lineNumber_);
    }

    Result<MeasurementFile> finish() {
        if (problem_) {
            return std::move(*problem_);
        }
        if (reader_ == nullptr) {
            return contentProblem(std::filesystem::path(name_), 0, "no data");
        }
        return reader_->finish();
    }

  private:
    // .s1p, .s2p, any .sNp, and .ts, the ending Touchstone 2.0 suggests.
    static bool touchstoneName(std::string_view name) {
        if (measurement::endsWithIgnoringCase(name, ".ts")) {
            return true;
        }
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || name.size() - dot < 4) {
            return false;
        }
        const std::string_view ending = name.substr(dot + 1);
        return (ending.front() == 's' || ending.front() == 'S') &&
               (ending.back() == 'p' || ending.back() == 'P') &&
               ending.substr(1, ending.size() - 2).find_first_not_of("0123456789") ==
                   std::string_view::npos;
    }

    std::string name_;
    std::size_t maxPoints_;
    std::unique_ptr<LineReader> reader_;
    std::optional<Problem> problem_;
    std::size_t lineNumber_ = 0;
};

// The file's problem when it could not be read: "<name>: <reason>".
Problem fileProblem(ProblemKind kind, const std::filesystem::path& path, std::string reason) {
    return {kind, path.string() + ": " + reason, path, 0, std::move(reason)};
}

}  // namespace

Result<MeasurementFile> readMeasurementFile(std::string_view bytes, std::string_view name,
                                            std::size_t maxPoints) {
    FileReader reader(name, maxPoints);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (!reader.addLine(bytes.substr(0, end))) {
            break;
        }
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return reader.finish();
}

Result<MeasurementFile> loadMeasurementFile(const std::filesystem::path& path,
                                            std::size_t maxPoints) {
    FileReader reader(path.string(), maxPoints);
    std::string line;
    bool going = true;
    // A line without its end so far may not grow without bound: one a character longer than
    // allowed (after a byte-order mark) is refused as such.
    const auto take = [&reader, &line, &going](std::string_view piece) {
        while (going && !piece.empty()) {
            const std::size_t end = piece.find('\n');
            line.append(piece.substr(0, end));
            if (end == std::string_view::npos) {
                if (line.size() > kMeasurementMaxLineChars + kByteOrderMark.size()) {
                    line.resize(kMeasurementMaxLineChars + kByteOrderMark.size() + 1);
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
    const platform::ReadLimits limits{.maxBytes = kMeasurementMaxFileBytes};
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
                                   std::to_string(kMeasurementMaxFileBytes) + " are read");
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
