#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "lumavex/line/LineModel.h"

// The voltage and current along a line driven with a power: the standing wave of the line model,
// its highest voltage and current and where they lie, and the values at both ends.
//
//   Symbol  Meaning                                                   Unit
//   Z0, gamma  the line's constants at the frequency (LineModel.h)    ohm, 1/m
//   alpha, beta  Re(gamma), Im(gamma)                                 Np/m, rad/m
//   l       the line's length                                         m
//   z       position from the load, 0 <= z <= l                       m
//   d       position from the input, d = l - z                       m
//   ZL      the load (the antenna)                                    ohm
//   G       the load's reflection coefficient (ZL - Z0) / (ZL + Z0)   1
//   P       the power into the line's input                           W
//   a       the forward wave's amplitude at the input                 V (peak)
//
// The telegrapher equations' solution from the load (Pozar, "Microwave Engineering", 4th ed.,
// section 2.1 and 2.7),
//   V(z) = V_L (cosh gamma z + (Z0 / ZL) sinh gamma z),
//   I(z) = (V_L / ZL) (cosh gamma z + (ZL / Z0) sinh gamma z),
// is written as a forward and a reflected wave with their phase taken at the input:
//   V(d) = a (e^(-gamma d) + G e^(-gamma (2 l - d))),   I(d) = (a / Z0) (e^(-gamma d) - G e^(-gamma
//   (2 l - d))),
// where both exponents have a real part of 0 or less, so a long lossy line gives finite numbers.
// Phasors are peak values: the power into the input is P = Re(V(0) conj I(0)) / 2, which sets a;
// the input's peak voltage is then sqrt(2 P |Zin|^2 / Rin).
//
// The highest voltage. With rho = |G| and phi = arg G,
//   |V(z)|^2 / a^2 = e^(-2 alpha (l - z)) + rho^2 e^(-2 alpha (l + z)) + 2 rho e^(-2 alpha l) cos(2
//   beta z - phi)
// (and |I|^2 |Z0|^2 / a^2 the same with phi + pi): a convex envelope E(z) plus an oscillation of
// constant amplitude and period lambda / 2 = pi / beta. Any point further than lambda / 2 from
// both ends has a point lambda / 2 to one side with an envelope at least as high (E is convex)
// and the same oscillation, so the highest value lies within lambda / 2 of the input or of the
// load. There a local maximum lies where cos(2 beta z - phi) > 0, and on each such half period
// the second derivative, 4 alpha^2 E - 8 beta^2 rho e^(-2 alpha l) cos(...), is convex, so the
// half period holds at most one: Newton's method from the oscillation's crest finds it, and the
// ends of the line are candidates too. Without loss the highest value is a (1 + rho) exactly,
// wherever a crest lies on the line. Of equal highest values the one nearest the input is taken.

namespace lumavex {

// A line of `lengthM` metres terminated by a load and driven with a power.
struct LineWave {
    LineAtFrequency line;
    double lengthM = 0.0;
    std::complex<double> reflection;  // G at the load
    double amplitude = 0.0;           // a, volts peak; +infinity when the line takes no power
};

// `line` with `load` at the far end of `lengthM` metres (0 or more) and `powerWatts` into its
// input. A line that takes no power at all (a lossless line into a load without resistance) has
// an infinite amplitude.
LineWave lineWave(const LineAtFrequency& line, std::complex<double> load, double lengthM,
                  double powerWatts);

// The peak voltage and current phasors at `distanceFromInputM` (0 at the input, the length at
// the load), and the impedance V / I there (the input impedance of the rest of the line).
std::complex<double> voltageAt(const LineWave& wave, double distanceFromInputM);
std::complex<double> currentAt(const LineWave& wave, double distanceFromInputM);
std::complex<double> impedanceAt(const LineWave& wave, double distanceFromInputM);

// A highest value along the line and where it lies, from the input.
struct LinePeak {
    double value = 0.0;
    double distanceFromInputM = 0.0;
};

// The highest |V| (volts peak) and |I| (amperes peak) between the input and the load, to 1e-9
// relative or better; +infinity when the line takes no power.
LinePeak highestVoltage(const LineWave& wave);
LinePeak highestCurrent(const LineWave& wave);

// Everything the finder and the tables show of a line at a power, from one wave.
struct LineStress {
    LinePeak voltage;  // the highest peak voltage along the line
    LinePeak current;  // the highest peak current along the line
    double inputVolts = 0.0;
    double inputAmps = 0.0;
    double loadVolts = 0.0;  // at the antenna
    double loadAmps = 0.0;
    double loadWatts = 0.0;  // the power that reaches the antenna
};

LineStress lineStress(const LineAtFrequency& line, std::complex<double> load, double lengthM,
                      double powerWatts);

// The standing wave as a view draws it: `count` (2 or more) positions evenly spaced from the input
// (the first) to the load (the last), each with its peak |V| and |I| and V / I there.
struct LineSample {
    double distanceFromInputM = 0.0;
    double volts = 0.0;
    double amps = 0.0;
    std::complex<double> impedance;
};
std::vector<LineSample> sampleLine(const LineWave& wave, std::size_t count);

}  // namespace lumavex
