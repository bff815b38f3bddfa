#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "lumavex/line/LineModel.h"

// A measured impedance carried along the feed line, in either direction.
//
// An impedance measured at the antenna's feed point is carried to the shack end of `l` metres of
// line: Zin = Z0 (ZL + Z0 tanh(gamma l)) / (Z0 + ZL tanh(gamma l)), the line model's
// inputImpedance. An impedance measured at the shack end through `l` metres is carried back to the
// feed point by the same relation solved for the load:
//   ZL = Z0 (Zin - Z0 tanh(gamma l)) / (Z0 - Zin tanh(gamma l)),
// which is inputImpedance over a length of -l, since tanh is odd. Both use the line's complex Z0
// and gamma at each measured frequency, so the cable's loss is taken out as it was put in.
//
// The feed-point impedance is the line's load either way; the total loss is the line's with that
// load (totalLossDb), the power the transmitter puts into the line over what reaches the antenna.

namespace lumavex {

// One point of a measurement: a frequency and the impedance measured there.
struct ImpedancePoint {
    double frequencyHz = 0.0;
    std::complex<double> impedance;
};

// A one-port measurement: the impedances an analyser read (ascending in frequency), at its
// reference resistance.
struct OnePortMeasurement {
    std::span<const ImpedancePoint> points;
    double referenceOhms = 50.0;
};

// Where the measurement was made.
enum class MeasuredAt { Antenna, Shack };

// The impedance at the load end of `lengthM` metres of line whose input shows `inputImpedance`.
std::complex<double> feedPointImpedance(const LineAtFrequency& line,
                                        std::complex<double> inputImpedance, double lengthM);

// One measured point with the line taken into account.
struct TransformedPoint {
    double frequencyHz = 0.0;
    std::complex<double> measured;   // as measured
    std::complex<double> result;     // at the other end of the line
    std::complex<double> feedPoint;  // the antenna's: `measured` or `result`
    double totalLossDb = 0.0;        // the line's, with the feed point as its load
};

TransformedPoint transformPoint(const CableLine& cable, const ImpedancePoint& point, MeasuredAt at,
                                double lengthM);

// transformPoint for every point, in order.
std::vector<TransformedPoint> transformMeasurement(const CableLine& cable,
                                                   std::span<const ImpedancePoint> points,
                                                   MeasuredAt at, double lengthM);

// Points with a negative resistance, which no passive antenna has: as measured (a calibration's
// residue), and at the other end of the line (where the line is taken out, a cable that loses
// less than its record says, or a length that is wrong).
struct NegativeResistances {
    std::size_t points = 0;
    std::size_t measured = 0;
    std::size_t result = 0;
};
NegativeResistances countNegativeResistances(std::span<const TransformedPoint> points);

}  // namespace lumavex
