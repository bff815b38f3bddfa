#pragma once

#include <span>
#include <vector>

#include "lumavex/cable/CableLimits.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/line/TwoPort.h"

// A feed line measured as a two-port, port 1 at the analyser's (the shack's) end and port 2 at
// the antenna's, and what it does to a measurement taken through it.
//
// An analyser that measures only S11 and S21 (a NanoVNA) writes S12 and S22 as 0. When both are
// 0 at every point, the line is taken as reciprocal and symmetric, S12 = S21 and S22 = S11, and
// symmetryAssumed says so.
//
// Between the file's points the line is interpolated as a line. Each point's chain matrix is
// taken apart into a uniform line, Z0 = sqrt(B / C) over gamma l from e^(-gamma l) =
// (A + D) / 2 - (B / Z0 + C Z0) / 2, followed by what the two-port adds to it (the unit matrix
// for a uniform line, so connectors and adapters are kept). Z0, gamma l and that rest go linearly
// in frequency from one point to the next, and the S-parameters are those of the rebuilt matrix.
// Z0 and gamma l change slowly on any line, where S11 and the chain matrix turn with the
// frequency. The file's points must lie closely enough that beta l advances by less than half a
// turn from one to the next. A frequency outside the file's first and last points is refused,
// never extrapolated.
//
// Through the line, a measurement made at the shack end gives the antenna's impedance
// ZL = (D Zin - B) / (A - C Zin), and one made at the antenna gives the shack's,
// Zin = (A ZL + B) / (C ZL + D), with the chain matrix A, B, C, D of the line at each frequency
// (line/TwoPort.h). The loss is the two-port's with the antenna as its load.

namespace lumavex {

struct TwoPortLine {
    std::vector<TwoPortPoint> points;  // rising frequencies; S12 and S22 filled in when assumed
    double referenceOhms = 50.0;
    bool symmetryAssumed = false;
};

// Checks a two-port measurement (frequencies rising above 0 Hz, finite parameters, no
// reflection or transmission above 1 + kPassiveTolerance, |S21| at least kMinimumCarrier) and
// fills in S12 and S22 when the file leaves both at 0.
Result<TwoPortLine> twoPortLine(std::span<const TwoPortPoint> points, double referenceOhms);

// The line's scattering parameters at `frequencyHz`: a point of the file, or interpolated
// between two. OutsideBand beyond the file's first and last points.
Result<TwoPortPoint> twoPortLineAt(const TwoPortLine& line, double frequencyHz);

// Every measured point carried through the line, in order; refused as a whole when a point's
// frequency lies outside the line's points.
Result<std::vector<TransformedPoint>> transformThroughLine(const TwoPortLine& line,
                                                           std::span<const ImpedancePoint> points,
                                                           MeasuredAt at);

}  // namespace lumavex
