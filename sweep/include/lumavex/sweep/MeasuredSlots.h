#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <span>

#include "lumavex/line/LineEnds.h"

// A measurement read at the slots' frequencies: the impedance between the two measured points
// around a frequency, and the load a slot's field can hold from it.

namespace lumavex {

// The impedance at `frequencyHz`: R and X each interpolated linearly between the two points
// around it (`points` ascending in frequency, as the Touchstone reader gives them); at a
// point's own frequency, that point's impedance. Nothing below the first point's frequency,
// above the last one's, or for a frequency that is not a number.
std::optional<std::complex<double>> interpolateImpedance(std::span<const ImpedancePoint> points,
                                                         double frequencyHz);

// The largest part a load field takes as a number: five digits, of which 99999 stands for an
// infinite part.
inline constexpr std::int32_t kMaxFieldLoadOhms = 99998;

// What a slot at one frequency gets from a measurement.
struct MeasuredSlotLoad {
    enum class Outcome {
        Filled,         // `resistance` and `reactance` hold the load
        OutsideFile,    // the frequency lies outside the measured ones
        NotAFieldLoad,  // the impedance rounds to a negative R or to a part beyond the field's
    };
    Outcome outcome = Outcome::OutsideFile;
    std::complex<double> impedance;  // interpolated; 0 when outside the file
    std::int32_t resistance = 0;     // rounded to whole ohms, halves away from 0
    std::int32_t reactance = 0;
};

MeasuredSlotLoad measuredSlotLoad(std::span<const ImpedancePoint> points, double frequencyHz);

}  // namespace lumavex
