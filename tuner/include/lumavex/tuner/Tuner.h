#pragma once

#include <complex>
#include <limits>

// The antenna tuner between the transceiver and what the line hands it: its three networks with
// lossy parts, the setting that matches a load with the least loss inside the parts' ranges, the
// tuner's loss, and each part's peak voltage and current at a power.
//
//   Symbol  Meaning                                                     Unit
//   R0      the transceiver's resistance, what the tuner's input must be ohm
//   Zt      the load the tuner is handed, Rt + jXt (Gt + jBt = 1 / Zt)  ohm (S)
//   f, w    frequency and 2 pi f                                        Hz, rad/s
//   QL, QC  the inductor's and the capacitors' Q; qL = 1/QL, qC = 1/QC  1
//   L, C    a part's inductance and capacitance                         H, F
//   u       a part's value as the solve sees it: the reactance of a     ohm or S
//           series part, the susceptance of a shunt part (below)
//   P       power from the transceiver into the tuner                   W
//
// A part is lossy: an inductor is R + j w L with R = w L / QL, a capacitor R - j / (w C) with
// R = 1 / (w C QC); a Q of +infinity is a lossless part. Every part therefore lies on a fixed ray
// of the complex plane and has one real value u > 0:
//   series inductor   Z = u (qL + j),        u = w L
//   series capacitor  Z = u (qC - j),        u = 1 / (w C)
//   shunt inductor    Y = u / (qL + j),      u = 1 / (w L)
//   shunt capacitor   Y = u / (qC - j),      u = w C
// and a part's range [Cmin, Cmax] or [Lmin, Lmax] is a range of u.
//
// The networks, from the transceiver to the load:
//   L   the low-pass L: a series inductor and a shunt capacitor, the capacitor across the output
//       (across Zt: form LOut) or across the input (form LIn). Its capacitor is C1.
//   T   the high-pass T: C1 in series, a shunt inductor, C2 in series.
//   Pi  the low-pass Pi: C1 shunt, a series inductor, C2 shunt.
// The tuner's input impedance follows from the chain (ABCD) matrix of the ladder, a series part
// [[1, Z], [0, 1]] and a shunt part [[1, 0], [Y, 1]] (D. M. Pozar, "Microwave Engineering", 4th
// ed., Wiley 2012, section 4.4): with 1 A into the load, (V, I) = (Zt, 1) at the load and each
// part, from the load to the input, adds I Z to V (series) or V Y to I (shunt).
//
// The solve. A setting matches when the input impedance is exactly R0 with the lossy parts:
//   Phi = V_in - R0 I_in = 0.
// Each part's matrix is I + u N with N nilpotent, so Phi is affine in every u on its own. With
// all parts but two fixed, Phi = A + B x + C y + D x y, complex A..D, real unknowns x and y, and
//   y = -(A + B x) / (C + D x)  is real  <=>  Im((A + B x) conj(C + D x)) = 0,
// a quadratic in x with real coefficients Im(B conj D), Im(A conj D) + Im(B conj C), Im(A conj C).
// Its roots (at most two) give every exact setting, lossy or not; one Newton step on Phi takes off
// the rounding of the quadratic. For lossless parts the L's roots are Pozar's closed forms of
// section 5.1 ("Matching with lumped elements"); C. Bowick, "RF Circuit Design", 2nd ed., Newnes
// 2008, chapter 4, gives the same design equations as Q = sqrt(R_high / R_low - 1).
//
// The loss. With 1 A into the load the load takes Rt / 2 W and each part dissipates |I|^2 Re Z / 2
// (series) or |V|^2 Re Y / 2 (shunt); the tuner's loss is
//   loss = 10 log10(P_in / P_load) = 10 log10(1 + sum of the parts' power / P_load)  dB,
// summed part by part so that a small loss keeps its digits. Where every part is lossless every
// match loses 0 dB; the choice among them is then the one that stores the least reactive power,
// sum |Im(V conj I)| / 2 over the parts (what the parts would lose if they all had the same Q).
//
// The choice. An L has at most two settings per form (with lossless parts at most one); of those
// inside the ranges the tuner takes the one with the least loss. A T or a Pi has one free part:
// its matching settings form a curve, here followed by C2's value u0, and the tuner takes the
// point of the curve inside the ranges with the least loss. To first order in 1/Q the loss along
// the curve is, with k = 1/QL + 1/QC,
//   T:   k (sqrt(t^2 + Rt^2 - R0 Rt) / sqrt(R0 Rt) - t / Rt) + Xt / (Rt QC),  t = Xt - 1/(w C2)
//   Pi:  k (sqrt(s^2 + Gt^2 - Gt/R0) sqrt(R0 / Gt) + s / Gt) - Bt / (Gt QC),  s = Bt + w C2
// (the parts' reactive power over Q, from the lossless solution), convex in t and in s: one
// minimum, at t = sqrt(R0 Rt) (T, when Rt > R0) or s = -sqrt(Gt / R0) (Pi, when Gt > 1/R0), and
// otherwise the loss falls all the way towards the largest C2 (T) or the smallest C2 (Pi). The
// exact loss adds terms of order 1/Q^2 and keeps that single minimum (the tests scan the curve
// finely for Q down to 3). So the least loss inside the ranges lies at the curve's minimum, when
// that is inside, or else where the curve leaves the ranges nearest to it. Every such point has a
// part on an edge of its range, and with that part fixed the solve above gives the two others
// exactly: the six edges (each part at its minimum and its maximum, edges included) give every
// candidate in closed form. Since the curve's ends lie outside the ranges (a part of 0 or of
// infinite value), a T or Pi matches exactly when one of them is inside. The curve's minimum, if it
// is inside, lies on the stretch of curve that has the best edge candidate at one end (along the
// curve the loss falls towards the minimum from both sides, so of the candidates the one nearest to
// it loses least), so the search starts there: ordered by u0, the stretch from the best candidate
// to its neighbour is followed where the loss falls into it (the slope a millionth of the stretch
// in), and where it rises again before the far end the minimum between is found by Brent's method
// (golden section with parabolic steps, R. P. Brent, "Algorithms for Minimization without
// Derivatives", Prentice-Hall 1973, chapter 5), started at the first-order minimum above; where it
// still falls at the far end, the next stretch follows. For the typical load that is two points of
// the curve besides the six edges.
//
// At a power P: each part's peak voltage and current (phasors are peak values, P = Re(V conj I)
// / 2), the peak voltage at the input, sqrt(2 P |Zin|^2 / Rin), and the power into the load,
// P 10^(-loss/10).
//
// Everything here is allocation-free and uses no other library of ours: the finder works out a
// TunerAtFrequency once per slot and calls solveTuner once per length and slot.

namespace lumavex {

// The tuner's defaults: a 50-ohm transceiver, an inductor of Q 100 and capacitors of Q 1000,
// 10 to 500 pF and 0.1 to 25 uH.
inline constexpr double kDefaultTunerReferenceOhms = 50.0;
inline constexpr double kDefaultInductorQ = 100.0;
inline constexpr double kDefaultCapacitorQ = 1000.0;
inline constexpr double kDefaultCapacitanceMinFarads = 10e-12;
inline constexpr double kDefaultCapacitanceMaxFarads = 500e-12;
inline constexpr double kDefaultInductanceMinHenries = 0.1e-6;
inline constexpr double kDefaultInductanceMaxHenries = 25e-6;

enum class TunerNetwork { L, T, Pi };

// The shape a matching setting has: None when nothing matches.
enum class TunerForm { None, LOut, LIn, T, Pi };

// A tuner as its owner knows it. Values in SI units (ohm, farad, henry).
struct Tuner {
    TunerNetwork network = TunerNetwork::L;
    double referenceOhms = kDefaultTunerReferenceOhms;  // R0
    double inductorQ = kDefaultInductorQ;               // QL, +infinity: lossless
    double capacitorQ = kDefaultCapacitorQ;             // QC, +infinity: lossless
    double capacitanceMinFarads = kDefaultCapacitanceMinFarads;
    double capacitanceMaxFarads = kDefaultCapacitanceMaxFarads;
    double inductanceMinHenries = kDefaultInductanceMinHenries;
    double inductanceMaxHenries = kDefaultInductanceMaxHenries;
};

// A tuner at one frequency: its parts' rays and ranges as the solve uses them. Worked out once
// per frequency by tunerAtFrequency.
struct TunerAtFrequency {
    TunerNetwork network = TunerNetwork::L;
    double referenceOhms = kDefaultTunerReferenceOhms;
    double omega = 0.0;  // w, rad/s
    double qL = 0.0;     // 1 / QL
    double qC = 0.0;     // 1 / QC
    // The parts' rays (see above): Z / u of a series part, Y / u of a shunt part.
    std::complex<double> seriesCRay, shuntCRay, seriesLRay, shuntLRay;
    // The ranges as u (see above), low and high, for a capacitor and an inductor in series and
    // in shunt.
    double seriesCLow = 0.0, seriesCHigh = 0.0;
    double shuntCLow = 0.0, shuntCHigh = 0.0;
    double seriesLLow = 0.0, seriesLHigh = 0.0;
    double shuntLLow = 0.0, shuntLHigh = 0.0;
    // The ranges themselves, so that a part on an edge reports the edge's own value.
    double capacitanceMinFarads = 0.0, capacitanceMaxFarads = 0.0;
    double inductanceMinHenries = 0.0, inductanceMaxHenries = 0.0;
};

// The tuner at `frequencyHz`. A frequency that is not finite and above 0 makes a tuner that
// matches nothing.
TunerAtFrequency tunerAtFrequency(const Tuner& tuner, double frequencyHz);

// The parts in the order the results name them.
enum class TunerPart { C1, Inductor, C2 };

// Why a tuner does not match a load: no setting at all (NoSolution, also for a load without
// positive resistance), or only with a part outside its range (which part, and on which side).
enum class TunerShortfall {
    None,
    NoSolution,
    BelowMinimum,
    AboveMaximum,
};

// The tuner's answer for one load. A form of None is "no match" (not an error): `shortfall` and
// `shortPart` say why. For an L, c1Farads holds its capacitor and c2Farads is 0.
struct TunerSetting {
    TunerForm form = TunerForm::None;
    TunerShortfall shortfall = TunerShortfall::NoSolution;
    TunerPart shortPart = TunerPart::C1;  // with BelowMinimum or AboveMaximum
    double c1Farads = 0.0;
    double inductanceHenries = 0.0;
    double c2Farads = 0.0;
    double lossDb = std::numeric_limits<double>::infinity();  // the tuner's loss
    double loadPowerFraction = 0.0;  // power into Zt over power into the tuner, 10^(-loss/10)

    bool matches() const { return form != TunerForm::None; }
};

// The setting of `tuner` that matches `load` (Zt) with the least loss inside the parts' ranges,
// or why none does.
TunerSetting solveTuner(const TunerAtFrequency& tuner, std::complex<double> load);

// The impedance at the input of a tuner set as `setting` (its form and its three values) and
// terminated by `load`, with the parts' losses: R0 for a setting solveTuner gave. The setting of
// a form of None has no input impedance: NaN.
std::complex<double> tunerInputImpedance(const TunerAtFrequency& tuner, const TunerSetting& setting,
                                         std::complex<double> load);

// One part at a power: its peak voltage and current and the power it turns into heat.
struct PartStress {
    double peakVolts = 0.0;
    double peakAmps = 0.0;
    double dissipatedWatts = 0.0;
};

// A set tuner at a power into its input. Every part the form does not have is all zeros.
struct TunerStress {
    PartStress c1;
    PartStress inductor;
    PartStress c2;
    double inputPeakVolts = 0.0;  // sqrt(2 P |Zin|^2 / Rin)
    double inputPeakAmps = 0.0;
    double loadWatts = 0.0;  // the power into Zt: P less the tuner's loss
    double loadPeakVolts = 0.0;
    double loadPeakAmps = 0.0;

    // The highest peak voltage across any part, and the highest current through one.
    double highestPartVolts() const;
    double highestPartAmps() const;
};

// `setting` (a match of solveTuner for `load`) at `powerWatts` from the transceiver into the
// tuner. For a form of None, or a power that is not finite and 0 or more, everything is NaN.
TunerStress tunerStress(const TunerAtFrequency& tuner, const TunerSetting& setting,
                        std::complex<double> load, double powerWatts);

}  // namespace lumavex
