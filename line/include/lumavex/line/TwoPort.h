#pragma once

#include <complex>

#include "lumavex/line/LineModel.h"

// A two-port between the analyser (port 1) and a load (port 2): its scattering parameters as an
// analyser measures them, and its chain (ABCD) matrix, which carries the voltage and current of
// port 2 to port 1:
//   V1 = A V2 + B I2,   I1 = C V2 + D I2      (I2 flows out of port 2 into the load)
//
//   Symbol          Meaning                                               Unit
//   S11 ... S22     scattering parameters at a real reference R at both ports   1
//   R               the reference resistance of the measurement           ohm
//   A, D            voltage and current ratios                            1
//   B               transfer impedance                                    ohm
//   C               transfer admittance                                   S
//   ZL              the load at port 2                                    ohm
//   Zin             the impedance seen at port 1                          ohm
//
// The conversions are the textbook pair for equal real references (D. M. Pozar, "Microwave
// Engineering", 4th ed., Wiley 2012, table 4.2):
//   A = ((1 + S11)(1 - S22) + S12 S21) / (2 S21)
//   B = R ((1 + S11)(1 + S22) - S12 S21) / (2 S21)
//   C = ((1 - S11)(1 - S22) - S12 S21) / (2 S21 R)
//   D = ((1 - S11)(1 + S22) + S12 S21) / (2 S21)
// and back, with N = A + B / R + C R + D:
//   S11 = (A + B / R - C R - D) / N,   S12 = 2 (A D - B C) / N,
//   S21 = 2 / N,                       S22 = (-A + B / R - C R + D) / N.
// A uniform line of impedance Z0 and propagation constant gamma over l metres has
//   A = D = cosh(gamma l),   B = Z0 sinh(gamma l),   C = sinh(gamma l) / Z0
// (Pozar, table 4.1), and Zin = (A ZL + B) / (C ZL + D) is the line model's inputImpedance.

namespace lumavex {

// One frequency of a two-port measurement.
struct TwoPortPoint {
    double frequencyHz = 0.0;
    std::complex<double> s11;
    std::complex<double> s21;
    std::complex<double> s12;
    std::complex<double> s22;
};

struct AbcdMatrix {
    std::complex<double> a;
    std::complex<double> b;
    std::complex<double> c;
    std::complex<double> d;
};

// The chain matrix of a two-port measured at `referenceOhms`. S21 must not be 0: a two-port
// that passes nothing has no chain matrix (every element is then infinite or not a number).
AbcdMatrix abcdFromScattering(const TwoPortPoint& point, double referenceOhms);

// The scattering parameters of a chain matrix at `referenceOhms`, at `frequencyHz`.
TwoPortPoint scatteringFromAbcd(const AbcdMatrix& m, double referenceOhms, double frequencyHz);

// The chain matrix of `lengthM` metres of line.
AbcdMatrix lineAbcd(const LineAtFrequency& line, double lengthM);

// The impedance at port 1 with `load` at port 2: (A ZL + B) / (C ZL + D).
std::complex<double> inputThroughAbcd(const AbcdMatrix& m, std::complex<double> load);

// The load at port 2 that shows `inputImpedance` at port 1: (D Zin - B) / (A - C Zin).
std::complex<double> loadThroughAbcd(const AbcdMatrix& m, std::complex<double> inputImpedance);

// The two-port's loss with `load` at port 2, in dB: the power into port 1 over the power into
// the load, 10 log10(Re(V1 conj(I1)) / Re(ZL)) for I2 = 1 A. +infinity when the load has no
// resistance.
double totalLossThroughAbcd(const AbcdMatrix& m, std::complex<double> load);

}  // namespace lumavex
