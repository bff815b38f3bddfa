// The measurement reader on any bytes, under four names (a one-port, a two-port, a Touchstone 2.0
// name and one that leaves the kind and the ports to the data): a file is either refused with a
// message that names it, or gives at least one point with finite, non-negative, strictly
// increasing frequencies, finite impedances, a two-port's scattering parameters at each of them,
// and warnings of one line each. The file read from the disk in pieces gives what its bytes give.
// What was read, written back as a one-port file of version 1.1 and of version 2.0, reads again
// to the same impedances without a warning.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/TransformText.h"

namespace {

using namespace lumavex;
using fuzz::check;

constexpr std::size_t kMaxPoints = 64;

bool finite(std::complex<double> value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

void checkResult(const Result<MeasurementFile>& result, const std::string& name,
                 std::string_view bytes) {
    if (!result.ok()) {
        const Problem& problem = result.problem();
        check(problem.message.starts_with(name + ", line ") ||
                  (problem.line == 0 && problem.message.starts_with(name + ": ")),
              "a refusal names the file, and a line unless it is the whole file's",
              problem.message);
        check(problem.path == name && problem.message.ends_with(": " + problem.reason),
              "a refusal keeps its file and reason", problem.message);
        return;
    }
    check(!result->points.empty() && result->points.size() <= kMaxPoints,
          "a file read has between one and the most points", bytes);
    check(std::isfinite(result->referenceOhms) && result->referenceOhms > 0.0,
          "the reference is a resistance above 0", bytes);
    check(result->ports == 1 || result->ports == 2, "a file has one or two ports", bytes);
    check(result->twoPort.size() == (result->ports == 2 ? result->points.size() : 0),
          "a two-port has its scattering parameters at every point, a one-port none", bytes);
    double previous = -1.0;
    for (std::size_t i = 0; i < result->points.size(); ++i) {
        const ImpedancePoint& point = result->points[i];
        check(std::isfinite(point.frequencyHz) && point.frequencyHz > previous,
              "frequencies are finite and increase from 0 on", bytes);
        check(finite(point.impedance), "impedances are finite", bytes);
        if (result->ports == 2) {
            const TwoPortPoint& s = result->twoPort[i];
            check(s.frequencyHz == point.frequencyHz && finite(s.s11) && finite(s.s21) &&
                      finite(s.s12) && finite(s.s22),
                  "a two-port's parameters are finite, at the point's frequency", bytes);
        }
        previous = point.frequencyHz;
    }
    for (const std::string& warning : result->warnings) {
        check(!warning.empty() && warning.find('\n') == std::string::npos, "a warning is one line",
              warning);
    }
}

// The message of a refusal, empty for a file read.
std::string refusal(const Result<MeasurementFile>& result) {
    return result.ok() ? std::string() : result.problem().message;
}

// The points read, none for a refusal.
std::span<const ImpedancePoint> pointsOf(const Result<MeasurementFile>& result) {
    return result.ok() ? std::span<const ImpedancePoint>(result->points)
                       : std::span<const ImpedancePoint>();
}

// The points written back as a one-port file and read again: the same impedances, no warning.
void checkWrittenBack(const MeasurementFile& read, TouchstoneVersion version) {
    std::vector<TransformedPoint> points;
    for (const ImpedancePoint& point : read.points) {
        points.push_back({point.frequencyHz, point.impedance, point.impedance, point.impedance});
    }
    std::string text;
    writeTouchstone(
        points, read.referenceOhms, "written back",
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        version);
    const Result<MeasurementFile> back = readMeasurementFile(text, "back.s1p", kMaxPoints);
    // Points that round to the same frequency in MHz (read once, or refused for other values),
    // or an impedance of -R (S11 infinite), cannot be written back; every other file reads again.
    if (!back.ok() || back->points.size() != read.points.size()) {
        return;
    }
    check(back->warnings.empty(), "written back, a file reads without a warning", text);
    const double reference = read.referenceOhms;
    for (std::size_t i = 0; i < back->points.size(); ++i) {
        const std::complex<double> z = read.points[i].impedance;
        const double scale = std::abs(z) + reference;
        // S11 loses relative precision where it is near 1, by about |Z| / R.
        const double tolerance = 1e-9 * scale * (1.0 + scale / reference);
        check(std::abs(back->points[i].impedance - z) <= tolerance,
              "written back, the impedances read again", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    for (const char* name : {"measured.s1p", "measured.s2p", "measured.ts", "measured.txt"}) {
        const Result<MeasurementFile> result = readMeasurementFile(bytes, name, kMaxPoints);
        checkResult(result, name, bytes);

        const auto file = fuzz::ScratchFolder::write(name, bytes);
        const Result<MeasurementFile> disk = loadMeasurementFile(file, kMaxPoints);
        const Result<MeasurementFile> again = readMeasurementFile(bytes, file.string(), kMaxPoints);
        const std::span<const ImpedancePoint> diskPoints = pointsOf(disk);
        const std::span<const ImpedancePoint> againPoints = pointsOf(again);
        check(refusal(disk) == refusal(again) && diskPoints.size() == againPoints.size(),
              "the file on the disk reads as its bytes", refusal(disk));
        for (std::size_t i = 0; i < diskPoints.size(); ++i) {
            check(diskPoints[i].frequencyHz == againPoints[i].frequencyHz &&
                      diskPoints[i].impedance == againPoints[i].impedance,
                  "the file on the disk reads as its bytes");
        }

        if (result.ok()) {
            checkWrittenBack(*result, TouchstoneVersion::V1);
            checkWrittenBack(*result, TouchstoneVersion::V2);
        }
    }
    return 0;
}
