#pragma once

#include <complex>
#include <cstdint>

#include "lumavex/line/Constants.h"

// A feed line with loss: its constants at one frequency, the input impedance it shows when
// terminated by a load, its matched and total loss, and the SWR of an impedance.
//
//   Symbol  Meaning                                                   Unit
//   Zo      nominal characteristic impedance (catalogue)              ohm
//   VF      velocity factor                                           1
//   c       speed of light (kSpeedOfLight, 299792500)                 m/s
//   k0      matched loss per 100 m at DC (loop resistance)            dB/100 m
//   k1      matched loss per 100 m per sqrt(MHz) (conductor)          dB/100 m/sqrt(MHz)
//   k2      matched loss per 100 m per MHz (dielectric)               dB/100 m/MHz
//   f       frequency; fMHz = f / 1e6                                 Hz
//   w       angular frequency 2 pi f                                  rad/s
//   dB/Np   20 log10(e), decibels per neper                           dB/Np
//   A       100 dB/Np: dB per 100 m for each Np/m                     (dB/100 m)/(Np/m)
//   Rhf     conductor resistance from skin effect                     ohm/m
//   Rdc     conductor resistance at DC                                ohm/m
//   Zint    conductors' internal impedance                            ohm/m
//   L       external inductance                                       H/m
//   G, C    shunt conductance and capacitance                         S/m, F/m
//   Z', Y'  series impedance and shunt admittance                     ohm/m, S/m
//   Z0      complex characteristic impedance                          ohm
//   gamma   propagation constant alpha + j beta                       1/m
//   l       physical length of the line                               m
//   ZL      load impedance                                            ohm
//   Zin     impedance at the input end                                ohm
//
// The model, per metre:
//   Rhf = 2 Zo k1 sqrt(fMHz) / A,   Rdc = 2 Zo k0 / A,   G = 2 k2 fMHz / (A Zo)
// R = 2 Zo alpha_c and G = 2 alpha_d / Zo are the low-loss attenuation alpha = R / (2 Zo) +
// G Zo / 2 (D. M. Pozar, "Microwave Engineering", 4th ed., Wiley 2012, section 2.7, "the
// low-loss line") solved for each part, so that each k is the matched loss of its own part.
//   Zint = sqrt(Rdc^2 + 2j Rhf^2)   (principal root)
// is the conductors' internal impedance. Under skin effect a round conductor's internal reactance
// equals its resistance, Zint = (1 + j) Rhf (H. A. Wheeler, "Formulas for the Skin Effect",
// Proc. IRE 30, pp. 412-424, 1942, the incremental-inductance rule; S. Ramo, J. R. Whinnery,
// T. Van Duzer, "Fields and Waves in Communication Electronics", 3rd ed., Wiley 1994, the
// internal impedance of round wires). At DC it is the loop resistance alone; the root joins the
// two limits: Rdc at 0 Hz, (1 + j) Rhf once Rhf is well above Rdc. With k0 = 0 it is exactly
// (1 + j) Rhf.
//   L = Zo / (VF c),   C = 1 / (Zo VF c)
// make a lossless line of impedance Zo and velocity VF c; the internal reactance adds to w L, so
// a line with conductor loss is a little slower than VF c and its |Z0| a little above Zo.
//   Z' = Zint + j w L,   Y' = G + j w C,   Z0 = sqrt(Z' / Y'),   gamma = sqrt(Z' Y')
// are the lumped-element line's constants from the telegrapher equations (Pozar, section 2.1),
// and
//   Zin = Z0 (ZL + Z0 tanh(gamma l)) / (Z0 + ZL tanh(gamma l))
// is the terminated lossy line (section 2.7). The total loss follows from the general solution
// of the telegrapher equations with a current of 1 A in the load:
//   V_in = ZL cosh(gamma l) + Z0 sinh(gamma l),   I_in = cosh(gamma l) + (ZL / Z0) sinh(gamma l)
//   total = 10 log10(Re(V_in conj(I_in)) / Re(ZL)) dB,   matched = dB/Np Re(gamma) l dB.
// The model's matched loss reads up to a few per cent under k1 sqrt(f) + k2 f at low HF on small
// coax (the internal reactance raises |Z0|). k0 is the DC limit of the conductors' resistance,
// not a part added to it: Re Zint lies between max(Rdc, Rhf) and Rdc + Rhf, so where the two are
// of a size the figure lies well under k0 + k1 sqrt(f) + k2 f. What the program shows is the
// model's figure, and catalogue factors are fitted against it.
//
// With a complex Z0 the total loss of a short mismatched line can be smaller than its matched
// loss (15 ft of RG-213 at 3.8 MHz into 100+j100 ohm: about 0.022 dB against 0.050 dB).
//
// Everything here is allocation-free; the sweep works out a LineAtFrequency once per slot and
// calls lineQuantities once per length and slot.

namespace lumavex {

struct CableLine {
    double zo = kDefaultZo;  // nominal characteristic impedance, ohm
    double velocityFactor = kDefaultVelocityFactor;
    double k1 = 0.0;  // matched loss dB/100 m per sqrt(MHz) (conductor)
    double k2 = 0.0;  // matched loss dB/100 m per MHz (dielectric)
    double speedOfLight = kSpeedOfLight;
    // Matched loss dB/100 m at DC (conductors' loop resistance). Last, so that the five-value
    // initialisers {Zo, VF, k1, k2, c} keep their meaning.
    double k0 = 0.0;
    bool hasLoss() const { return k0 != 0.0 || k1 != 0.0 || k2 != 0.0; }
};

// The line's constants at one frequency.
struct LineAtFrequency {
    std::complex<double> z0;     // characteristic impedance, ohm
    std::complex<double> gamma;  // propagation constant alpha + j beta, 1/m
};

// The conductors' internal impedance per metre at `frequencyHz`: sqrt(Rdc^2 + 2j Rhf^2), and
// exactly (1 + j) Rhf when k0 is 0.
std::complex<double> internalImpedance(const CableLine& line, double frequencyHz);

// The constants at `frequencyHz` (0 or more). A cable without loss gets Z0 = Zo and
// gamma = j w / (VF c) exactly, with no rounding residue in the parts that are zero. At 0 Hz the
// line has no effect: Z0 = Zo and gamma = 0, for a lossy cable too.
LineAtFrequency lineAtFrequency(const CableLine& line, double frequencyHz);

// The model's matched loss in dB per 100 m at a frequency in MHz: dB/Np Re(gamma) 100 m. This is
// the figure the program shows; it reads a little under k0 + k1 sqrt(f) + k2 f (see above).
double matchedLossPer100m(const CableLine& line, double frequencyMHz);

// A load part typed as 99999 stands for 3e8 ohm: resistance 99999 gives 3e8, reactance 99999
// gives 3e8 and -99999 gives -3e8. Every other value is taken as it is.
std::complex<double> loadImpedance(std::int32_t resistance, std::int32_t reactance);

// The impedance at the input of `lengthM` metres of line terminated by `load`. Over a length of 0
// or at 0 Hz it is the load itself, exactly. A long lossy line gives Z0 (no overflow however long).
// The one case without a finite answer is a lossless line and a load without resistance at a
// length where the line turns the load into an open circuit (no current at the input): both
// parts are then +infinity. Near such a length the result is large but finite.
std::complex<double> inputImpedance(const LineAtFrequency& line, std::complex<double> load,
                                    double lengthM);

// What a tuner sees through an ideal N:1 balun at the line's end: Zin / N, each part divided by
// `ratio`. A 1:1 balun leaves the impedance exactly as it is. The one balun step of the program:
// the length finder, the SWR views and the tuner's numbers all take it.
std::complex<double> throughBalun(std::complex<double> zin, double ratio);

// The resistance the SWR is given against by default: what a transceiver or tuner expects.
inline constexpr double kDefaultReferenceOhms = 50.0;

// The SWR of `z` against a real reference impedance r: the reading of an SWR meter made for r,
// (1 + |G|) / (1 - |G|) with G = (z - r) / (z + r), worked out as
// (|z + r| + |z - r|) / (|z + r| - |z - r|) so that loads on a round ratio land on it exactly.
// +infinity when z has no positive resistance or the denominator is not above 0. The one SWR of
// the program: the CSV table, the plot and the length finder all use it.
double standingWaveRatio(std::complex<double> z, double reference);

// A bound on the SWR against one reference, checked without a square root or a division: a judge
// of many points asks it first and works a point's SWR out only where it does not hold, which
// means "not certain", not "above". It holds for a z only where standingWaveRatio(z, reference)
// is certainly below the bound. A bound outside kCertainSwrBoundLow to kCertainSwrBoundHigh (or
// not a number) holds for no z, nor does a default one.
class SwrBound {
  public:
    SwrBound() = default;
    SwrBound(double reference, double bound);
    bool certainlyBelow(std::complex<double> z) const;

  private:
    double reference_ = 0.0;
    double gammaSquared_ = -1.0;  // |reflection coefficient|^2 at the bound, a little under it
};
inline constexpr double kCertainSwrBoundLow = 1.001;
inline constexpr double kCertainSwrBoundHigh = 1e6;

// The loss of `lengthM` metres of line terminated in its own Z0, in dB: dB/Np Re(gamma) l.
double matchedLossDb(const LineAtFrequency& line, double lengthM);

// The loss of `lengthM` metres of line terminated by `load`, in dB: the power into the line over
// the power into the load. +infinity when the load has no resistance (it takes no power); else 0
// for a lossless line, over a length of 0 and at 0 Hz. Finite for any length of a lossy line. A
// load with negative resistance gets the same formula, which is NaN when the two powers have
// opposite signs.
double totalLossDb(const LineAtFrequency& line, std::complex<double> load, double lengthM);

// Everything the sweep shows for one length and one slot, from one evaluation of the line.
struct LinePoint {
    double zinR;           // input resistance, ohm
    double zinX;           // input reactance, ohm
    double matchedLossDb;  // as matchedLossDb()
    double totalLossDb;    // as totalLossDb()
};

// inputImpedance, matchedLossDb and totalLossDb together, with the same results, for little more
// than the cost of inputImpedance alone.
LinePoint lineQuantities(const LineAtFrequency& line, const std::complex<double>& load,
                         double lengthM);

}  // namespace lumavex
