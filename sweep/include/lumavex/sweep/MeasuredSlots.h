#pragma once

#include <complex>
#include <cstdint>
#include <optional>

#include "lumavex/cable/TwoPortLine.h"
#include "lumavex/line/LineEnds.h"

// A measurement read between its points: at the slots' frequencies, and at the edges of bands.
//
// Between two points the measurement is interpolated in its reflection coefficient against the
// file's reference: the real and imaginary parts of Γ each linearly in frequency, then turned back
// into R and X. Γ moves smoothly where R and X do not (near a high-impedance resonance R and X run
// up and down steeply while Γ only turns along the chart's edge), and a line in front of the load
// turns Γ round at a steady rate, which its chord follows closely: on a loop's feed point thinned
// to a 290 kHz grid, the 95th percentile of the error falls from about 7 % (R and X interpolated)
// to under 4 %.

namespace lumavex {

// The measured impedance at `frequencyHz`, interpolated as above between the two points around
// it; at a point's own frequency, that point's impedance. Nothing below the first point's
// frequency, above the last one's, or for a frequency that is not a number.
std::optional<std::complex<double>> interpolateImpedance(const OnePortMeasurement& measured,
                                                         double frequencyHz);

// The feed point's impedance at `frequencyHz` of a measurement made `at` one end of `lengthM`
// metres of `cable`: the measurement interpolated there and, measured at the shack end, carried
// back through the line. Nothing where interpolateImpedance gives nothing.
std::optional<std::complex<double>> feedPointAt(const CableLine& cable,
                                                const OnePortMeasurement& measured, MeasuredAt at,
                                                double lengthM, double frequencyHz);

// The same for a measurement made through a line measured as a two-port, in place of the cable
// and length; nothing also where the line's points do not reach.
std::optional<std::complex<double>> feedPointThrough(const TwoPortLine& line,
                                                     const OnePortMeasurement& measured,
                                                     MeasuredAt at, double frequencyHz);

// The largest part a load field takes as a number: five digits, of which 99999 stands for an
// infinite part.
inline constexpr std::int32_t kMaxFieldLoadOhms = 99998;

// How far rounding to whole ohms moves an impedance before it says so: its R by more than this
// part of R, or its X by more than this part of |Z|. (A highly reactive load's loss depends on its
// small R: 1.563 - j19.982 ohm rounded to 2 - j20 moves R by 28 %, and the loss with it, though
// |Z| moves by 2 %.)
inline constexpr double kRoundingNoted = 0.01;

// What a slot at one frequency gets from a measurement.
struct MeasuredSlotLoad {
    enum class Outcome {
        Filled,         // `resistance` and `reactance` hold the load
        OutsideFile,    // the frequency lies outside the measured ones
        NotAFieldLoad,  // the impedance rounds to a negative R or to a part beyond the field's
    };
    Outcome outcome = Outcome::OutsideFile;
    std::complex<double> impedance;  // the feed point's, exactly; 0 when outside the file
    std::int32_t resistance = 0;     // rounded to whole ohms, halves away from 0
    std::int32_t reactance = 0;
    // Filled: how far rounding moved it, the larger of |dR| / R and |dX| / |Z| (+infinity for an
    // R of 0 rounded from above 0); say so above kRoundingNoted.
    double roundingShift = 0.0;
};

// The load a slot's field can hold from a feed-point impedance (nothing: outside the file).
MeasuredSlotLoad measuredSlotLoad(std::optional<std::complex<double>> feedPoint);

}  // namespace lumavex
