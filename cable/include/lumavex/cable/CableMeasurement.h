#pragma once

#include <complex>
#include <span>
#include <vector>

#include "lumavex/cable/CableLimits.h"
#include "lumavex/cable/TwoPortLine.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"

// A feed line's own constants measured over frequency, in one of three ways:
//
//   open and short  two one-port measurements at the near end with the far end open (Zoc) and
//                   shorted (Zsc), on the same frequencies;
//   two-port        the line's scattering parameters from port 1 to port 2 (TwoPortLine);
//   known load      one one-port measurement with a known resistance R at the far end, and an
//                   assumed Z0 (a catalogue cable's line model, or a real Zo).
//
//   Symbol   Meaning                                                Unit
//   f        frequency                                              Hz
//   l        the line's physical length                             m
//   VFg      the velocity factor guess that picks the phase branch  1
//   c        speed of light (kSpeedOfLight)                         m/s
//   Z0       complex characteristic impedance                       ohm
//   gamma    propagation constant alpha + j beta                    1/m
//   W        the wave that carries gamma l (see below)              1
//
// Open and short: Zoc = Z0 coth(gamma l) and Zsc = Z0 tanh(gamma l) (D. M. Pozar, "Microwave
// Engineering", 4th ed., Wiley 2012, sections 2.3 and 2.7), so
//   Z0 = sqrt(Zoc Zsc) with Re Z0 > 0,   tanh(gamma l) = Zsc / Z0,
//   W = (1 - tanh(gamma l)) / (1 + tanh(gamma l)) = e^(-2 gamma l),
// the open's reflection against Z0.
// Two-port: Z0 = sqrt(B / C) with Re Z0 > 0, cosh(gamma l) = (A + D) / 2 and
// sinh(gamma l) = (B / Z0 + C Z0) / 2 from the chain matrix (line/TwoPort.h), and
//   W = cosh(gamma l) - sinh(gamma l) = e^(-gamma l),
// the wave that reaches the far end of a matched line.
// Known load: with the assumed Z0, the load's reflection GL = (R - Z0) / (R + Z0) comes back
// as Gin = (Zin - Z0) / (Zin + Z0) = GL e^(-2 gamma l), so W = Gin / GL = e^(-2 gamma l). Z0 is
// not measured: an error in it moves the loss by tens of per cent on a mismatched load, while
// the phase, and so the velocity factor, comes out well.
//
// W gives gamma l = -log(W) / m (m = 2 for the one-port ways, 1 for the two-port) up to a branch:
// its phase beta l is known only to a multiple of the spacing 2 pi / m. The branch at the lowest
// frequency is the one nearest to 2 pi f l / (VFg c); from there the phase is unwrapped upwards,
// each point taking the branch nearest to the previous point's phase carried on by the slope of
// the points so far. From gamma: matched loss dB/Np alpha 100 dB/100 m, VF = 2 pi f / (beta c).
// Each point also carries how far its Z0 and gamma move for a noise of 1 on the S-parameters it
// was read from (worked out by nudging each part of each parameter), by which the fit weighs it:
// near a resonance of a mismatched line, or where the carrying wave is weak, a point says less.
//
// What is refused, and why (a refusal names the first frequency where it happens; the limits
// are in CableLimits.h):
// - Frequencies that do not rise above 0 Hz, or an open and a short on different ones (to
//   1e-9, so that MHz and Hz files agree).
// - A reflection or transmission above 1 + kPassiveTolerance: no passive line gives it.
// - A Z0 whose phase lies beyond 60 degrees: a passive line's lies within 45 (Z' and Y' both in
//   the first quadrant), reached near DC, where noise may carry a point a little beyond.
// - A wave that carries the line's constants under kMinimumCarrier: |W| for open and short,
//   |S21| and |W| for a two-port, |GL| and |Gin| for a known load.
// - An electrical length beta l under kShortestElectricalLengthDegrees at every frequency.
// - A branch in doubt. The phase less the internal-inductance part alpha l (the skin effect
//   adds as much to beta l as to alpha l, the line model's Zint) grows in proportion to the
//   frequency on every uniform line: its straight-line fit over the band must pass within a
//   quarter of the branch spacing of 0 at 0 Hz, and every point within a quarter spacing of the
//   fit. A wrong branch at the lowest frequency is off by a whole spacing, and a slip in the
//   unwrapping leaves a point off by one. A single frequency has no slope: its phase must then
//   lie within a quarter spacing of the guess.

namespace lumavex {

inline constexpr double kDefaultVelocityFactorGuess = 0.66;

// What is known of the line under test before it is measured.
struct LineUnderTest {
    double lengthM = 0.0;
    double velocityFactorGuess = kDefaultVelocityFactorGuess;
    double speedOfLight = kSpeedOfLight;
};

// The line's constants at one frequency.
struct CablePoint {
    double frequencyHz = 0.0;
    std::complex<double> z0;          // ohm
    std::complex<double> gamma;       // alpha + j beta, 1/m
    double matchedLossPer100m = 0.0;  // dB/100 m
    double velocityFactor = 0.0;
    // How far Z0 (ohm) and gamma (1/m, in each part) move for a noise of 1 in each part of the
    // S-parameters they were read from: the measurement's sensitivity to noise, by which the fit
    // weighs the point. 0 for a model's point.
    double z0Sensitivity = 0.0;
    double gammaSensitivity = 0.0;
};

// The CablePoint of a line's constants at `frequencyHz`.
CablePoint cablePoint(const LineAtFrequency& line, double frequencyHz, double speedOfLight);

enum class CableWay { OpenShort, TwoPort, KnownLoad };

struct MeasuredCable {
    CableWay way = CableWay::OpenShort;
    std::vector<CablePoint> points;  // in rising frequency
    double lengthM = 0.0;
    double speedOfLight = kSpeedOfLight;
    // A two-port file whose S12 and S22 were all zero, taken as reciprocal and symmetric.
    bool symmetryAssumed = false;
    // Known load: the Zo of the assumed line, which the fit keeps; 0 in the other ways.
    double assumedZo = 0.0;
    // Known load: Z0 was assumed, so the loss is only rough.
    bool lossIsRough() const { return way == CableWay::KnownLoad; }
};

Result<MeasuredCable> characterizeOpenShort(const OnePortMeasurement& open,
                                            const OnePortMeasurement& shorted,
                                            const LineUnderTest& line);

Result<MeasuredCable> characterizeTwoPort(const TwoPortLine& twoPort, const LineUnderTest& line);

// `assumed` gives Z0 at each frequency: a catalogue cable's line model, or a cable without loss
// (CableLine{zo, ...}) for a real Zo.
Result<MeasuredCable> characterizeKnownLoad(const OnePortMeasurement& input, double loadOhms,
                                            const CableLine& assumed, const LineUnderTest& line);

}  // namespace lumavex
