#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumavex/files/MeasurementFile.h"

// The pieces the measurement readers share, put together by readMeasurementFile: a reader for
// each kind of file, handed the file's lines one at a time, and the list of points each of them
// fills in the order of the file and puts in order at its end.

namespace lumavex::measurement {

// The points of a file as they are read, each with the line it began on.
class PointList {
  public:
    PointList(std::string_view name, std::size_t maxPoints) : name_(name), maxPoints_(maxPoints) {}

    // Whether the file holds as many points as it may.
    bool full() const { return points_.size() >= maxPoints_; }
    std::size_t size() const { return points_.size(); }
    std::size_t maxPoints() const { return maxPoints_; }
    // The frequency of the point read last (the list is not empty).
    double lastFrequencyHz() const { return points_.back().frequencyHz; }

    // A one-port point, or a two-port's (`scattering` against the file's reference).
    void add(double frequencyHz, std::complex<double> impedance, std::size_t line);
    void add(double frequencyHz, std::complex<double> impedance, const TwoPortPoint& scattering,
             std::size_t line);

    // The file: `head` (its ports, reference and warnings so far) with the points in rising
    // frequency, sorted and merged as MeasurementFile.h says; "no data" when there is no point.
    Result<MeasurementFile> finish(MeasurementFile head);

  private:
    void sortByFrequency(MeasurementFile& file);
    std::optional<Problem> mergeRepeats(MeasurementFile& file);

    std::string_view name_;
    std::size_t maxPoints_;
    std::vector<ImpedancePoint> points_;
    std::vector<TwoPortPoint> twoPort_;
    // Where each point began; a file the program reads has far fewer lines than 2^32.
    std::vector<std::uint32_t> lines_;
};

// A reader of one kind of file. It is handed each line without its line end (a CR may be left),
// with its number counted from 1, and says false once it refuses the file; finish() then gives
// the refusal.
class LineReader {
  public:
    virtual ~LineReader() = default;
    virtual bool addLine(std::string_view line, std::size_t number) = 0;
    virtual Result<MeasurementFile> finish() = 0;
};

// What the readers share: the file's name, the number of the line being read, and the first
// refusal, after which every line is refused.
class RefusingReader : public LineReader {
  protected:
    explicit RefusingReader(std::string_view name) : name_(name) {}

    // Whether the reader takes `number` as the line being read: false once the file is refused.
    bool startLine(std::size_t number) {
        if (problem_) {
            return false;
        }
        lineNumber_ = number;
        return true;
    }
    // Refuses the file at the line being read, unless it is refused already; false.
    bool fail(std::string reason) {
        if (!problem_) {
            problem_ = contentProblem(std::filesystem::path(name_), lineNumber_, std::move(reason));
        }
        return false;
    }

    std::string name_;
    std::optional<Problem> problem_;
    std::size_t lineNumber_ = 0;
};

std::unique_ptr<LineReader> makeTouchstoneReader(std::string_view name, std::size_t maxPoints);
std::unique_ptr<LineReader> makeCsvReader(std::string_view name, std::size_t maxPoints);

// Whether `name` ends in `ending`, in any case.
bool endsWithIgnoringCase(std::string_view name, std::string_view ending);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Spaces and tabs, and the CR of a CR LF line end.
bool isSpace(char c);
// The next word of `text` (nothing when only spaces are left), removed from it.
std::optional<std::string_view> nextWord(std::string_view& text);
// A word or line shortened for a message, so that a line of garbage does not make a page of it.
std::string shown(std::string_view text);
// "14.35 MHz": a frequency as the messages give it, the shortest text that reads back.
std::string megahertzText(double frequencyHz);

}  // namespace lumavex::measurement
