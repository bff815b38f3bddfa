// A measurement read from any bytes and carried along a line, as transform, find --touchstone and
// the measurement view carry it: through a lossy coax and a lossless ladder line, measured at the
// antenna and at the shack end, over a length the input's last byte picks. Every point read, of
// any size up to the largest numbers, gives a number at the other end of the line (finite, or
// the open circuit of a lossless line), an SWR of 1 or more, and a loss that is a number where
// the feed point takes power; only a point at a frequency where the line's own constants are no
// longer numbers (far above any radio's) gives none, and the refusal names it. The table and the
// Touchstone file are written whole.

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"

namespace {

using namespace lumavex;
using fuzz::check;

constexpr std::size_t kMaxPoints = 64;
constexpr double kLengthsM[] = {0.0, 0.01, 1.0, 30.0, 1000.0};

// RG-58 with its loss, and a ladder line without.
const CableLine kLines[] = {{50.0, 0.66, 1.4166, 0.01604, kSpeedOfLight, 0.25},
                            {450.0, 0.91, 0.0, 0.0, kSpeedOfLight}};

bool finite(std::complex<double> z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

bool openCircuit(std::complex<double> z) {
    return z.real() == HUGE_VAL && z.imag() == HUGE_VAL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes = fuzz::asText(data, size - 1);
    const double lengthM = kLengthsM[data[size - 1] % std::size(kLengthsM)];
    const Result<MeasurementFile> file = readMeasurementFile(bytes, "measured.s1p", kMaxPoints);
    if (!file.ok()) {
        return 0;
    }
    for (const CableLine& line : kLines) {
        for (const MeasuredAt at : {MeasuredAt::Antenna, MeasuredAt::Shack}) {
            const std::vector<TransformedPoint> points =
                transformMeasurement(line, file->points, at, lengthM);
            const Result<> numbers = checkTransformedPoints(points, "measured.s1p");
            bool noNumber = false;
            for (const TransformedPoint& point : points) {
                if (std::isnan(point.result.real()) || std::isnan(point.result.imag())) {
                    const LineAtFrequency constants = lineAtFrequency(line, point.frequencyHz);
                    check(!finite(constants.z0) || !finite(constants.gamma),
                          "no number at the other end only where the line has none", bytes);
                    noNumber = true;
                    continue;
                }
                check(finite(point.result) || openCircuit(point.result),
                      "the other end is finite, or a lossless line's open circuit", bytes);
                for (const std::complex<double> z : {point.measured, point.result}) {
                    const double swr = standingWaveRatio(z, file->referenceOhms);
                    check(swr >= 1.0, "an SWR is 1 or more, or infinite", bytes);
                }
                if (finite(point.feedPoint) && point.feedPoint.real() > 0.0) {
                    check(!std::isnan(point.totalLossDb),
                          "the loss is a number where the feed point takes power", bytes);
                }
            }
            check(numbers.ok() != noNumber, "a point without a number is refused by name",
                  numbers.ok() ? "" : numbers.problem().message);
            std::string text;
            const auto sink = [&text](std::string_view piece) {
                text += piece;
                return true;
            };
            check(writeTransformTable(points, file->referenceOhms, sink), "the table is written");
            check(writeTouchstone(points, file->referenceOhms, "carried", sink),
                  "the Touchstone file is written");
        }
    }
    return 0;
}
