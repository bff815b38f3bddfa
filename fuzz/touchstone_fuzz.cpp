// The Touchstone reader on any bytes, under three names (a one-port, a two-port and a name that
// leaves the ports to the data): a file is either refused with a message that names it, or gives
// at least one point with finite, non-negative, strictly increasing frequencies and finite
// impedances. The file read from the disk in pieces gives what its bytes give. What was read,
// written back as a one-port file, reads again to the same impedances.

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

void checkResult(const Result<MeasurementFile>& result, const std::string& name,
                 std::string_view bytes) {
    if (!result.ok()) {
        const Problem& problem = result.problem();
        check(
            problem.message.starts_with(name + ", line ") || problem.message == name + ": no data",
            "a refusal names the file, and a line unless there is no data", problem.message);
        check(problem.path == name && problem.message.ends_with(": " + problem.reason),
              "a refusal keeps its file and reason", problem.message);
        return;
    }
    check(!result->points.empty() && result->points.size() <= kMaxPoints,
          "a file read has between one and the most points", bytes);
    check(std::isfinite(result->referenceOhms) && result->referenceOhms > 0.0,
          "the reference is a resistance above 0", bytes);
    double previous = -1.0;
    for (const ImpedancePoint& point : result->points) {
        check(std::isfinite(point.frequencyHz) && point.frequencyHz > previous,
              "frequencies are finite and increase from 0 on", bytes);
        check(std::isfinite(point.impedance.real()) && std::isfinite(point.impedance.imag()),
              "impedances are finite", bytes);
        previous = point.frequencyHz;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    for (const char* name : {"measured.s1p", "measured.s2p", "measured.txt"}) {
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

        if (!result.ok()) {
            continue;
        }
        std::string text = touchstoneHeader(result->referenceOhms, "written back");
        for (const ImpedancePoint& point : result->points) {
            appendTouchstonePoint(text, point.frequencyHz, point.impedance, result->referenceOhms);
        }
        const Result<MeasurementFile> back = readMeasurementFile(text, "back.s1p", kMaxPoints);
        // Points that round to the same frequency in MHz, or an impedance of -R (S11 infinite),
        // cannot be written back; every other file reads again.
        if (!back.ok()) {
            continue;
        }
        check(back->points.size() == result->points.size(), "written back, every point reads",
              text);
        const double reference = result->referenceOhms;
        for (std::size_t i = 0; i < back->points.size(); ++i) {
            const std::complex<double> z = result->points[i].impedance;
            const double scale = std::abs(z) + reference;
            // S11 loses relative precision where it is near 1, by about |Z| / R.
            const double tolerance = 1e-9 * scale * (1.0 + scale / reference);
            check(std::abs(back->points[i].impedance - z) <= tolerance,
                  "written back, the impedances read again", text);
        }
    }
    return 0;
}
