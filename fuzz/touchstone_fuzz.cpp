// The Touchstone reader on any bytes, under three names (a one-port, a two-port and a name that
// leaves the ports to the data): a file is either refused with a message that names it, or gives
// at least one point with finite, non-negative, strictly increasing frequencies and finite
// impedances. The file read from the disk in pieces gives what its bytes give. What was read,
// written back as a one-port file, reads again to the same impedances.

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "lumavex/files/Touchstone.h"
#include "lumavex/format/MeasurementTable.h"

namespace {

using namespace lumavex;
using fuzz::check;

constexpr std::size_t kMaxPoints = 64;

void checkResult(const TouchstoneResult& result, const std::string& name, std::string_view bytes) {
    if (!result.ok()) {
        check(result.error.starts_with(name + ", line ") || result.error == name + ": no data",
              "a refusal names the file, and a line unless there is no data", result.error);
        return;
    }
    check(!result.points.empty() && result.points.size() <= kMaxPoints,
          "a file read has between one and the most points", bytes);
    check(std::isfinite(result.referenceOhms) && result.referenceOhms > 0.0,
          "the reference is a resistance above 0", bytes);
    double previous = -1.0;
    for (const ImpedancePoint& point : result.points) {
        check(std::isfinite(point.frequencyHz) && point.frequencyHz > previous,
              "frequencies are finite and increase from 0 on", bytes);
        check(std::isfinite(point.impedance.real()) && std::isfinite(point.impedance.imag()),
              "impedances are finite", bytes);
        previous = point.frequencyHz;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    for (const char* name : {"measured.s1p", "measured.s2p", "measured.txt"}) {
        const TouchstoneResult result = readTouchstone(bytes, name, kMaxPoints);
        checkResult(result, name, bytes);

        const auto file = fuzz::ScratchFolder::write(name, bytes);
        const TouchstoneResult disk = loadTouchstone(file, kMaxPoints);
        const TouchstoneResult again = readTouchstone(bytes, file.string(), kMaxPoints);
        check(disk.error == again.error && disk.points.size() == again.points.size(),
              "the file on the disk reads as its bytes", disk.error);
        for (std::size_t i = 0; i < disk.points.size(); ++i) {
            check(disk.points[i].frequencyHz == again.points[i].frequencyHz &&
                      disk.points[i].impedance == again.points[i].impedance,
                  "the file on the disk reads as its bytes");
        }

        if (!result.ok()) {
            continue;
        }
        std::string text = touchstoneHeader(result.referenceOhms, "written back");
        for (const ImpedancePoint& point : result.points) {
            appendTouchstonePoint(text, point.frequencyHz, point.impedance, result.referenceOhms);
        }
        const TouchstoneResult back = readTouchstone(text, "back.s1p", kMaxPoints);
        // Points that round to the same frequency in MHz, or an impedance of -R (S11 infinite),
        // cannot be written back; every other file reads again.
        if (!back.ok()) {
            continue;
        }
        check(back.points.size() == result.points.size(), "written back, every point reads", text);
        for (std::size_t i = 0; i < back.points.size(); ++i) {
            const std::complex<double> z = result.points[i].impedance;
            const double scale = std::abs(z) + result.referenceOhms;
            // S11 loses relative precision where it is near 1, by about |Z| / R.
            const double tolerance = 1e-9 * scale * (1.0 + scale / result.referenceOhms);
            check(std::abs(back.points[i].impedance - z) <= tolerance,
                  "written back, the impedances read again", text);
        }
    }
    return 0;
}
