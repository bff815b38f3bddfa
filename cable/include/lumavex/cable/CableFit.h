#pragma once

#include "lumavex/cable/CableMeasurement.h"
#include "lumavex/line/LineModel.h"

// The catalogue record that describes a measured line: the Zo, VF, k1, k2 and k0 whose line model
// (line/LineModel.h) comes closest to the measured Z0 and gamma over the measurement's
// frequencies, with Zo > 0, 0 < VF <= 1 and every k >= 0.
//
// Closest is least squares over every frequency of
//   (Z0_model - Z0) / (tau |Z0| + n sZ0)                  (real and imaginary part; not for a
//                                                         known load, whose Z0 was assumed and
//                                                         whose Zo the fit keeps)
//   (beta_model - beta) / (tau beta_ref + n sgamma)       (the velocity factor)
//   (alpha_model - alpha) / (tau alpha_ref + n sgamma)    (the matched loss)
// with tau = 1 %, n the analyser's noise (kAnalyserNoise) and sZ0, sgamma the point's
// sensitivities to it (CablePoint). beta_ref and alpha_ref are smooth curves through the
// measurement (the starting VF, and k0 + k1 sqrt(f) + k2 f fitted to the measured matched loss).
// So where the noise is small a misfit of 1 % counts the same in the loss as in the velocity
// factor, wherever in the band it is, and where the noise is large the point weighs by what it
// can tell: a noisy point whose loss happens to read near 0 does not weigh more than its
// neighbours.
//
// The search is a Levenberg-Marquardt least squares with bounds (D. W. Marquardt, "An Algorithm
// for Least-Squares Estimation of Nonlinear Parameters", J. SIAM 11, pp. 431-441, 1963, with the
// damping scaled by the diagonal of J'J): a parameter at its bound whose gradient points outwards
// is held there for the step, and every step is clipped into the bounds. It starts from Zo = Re Z0
// and the VF measured at the highest frequency, and from the non-negative least-squares fit of
// k0 + k1 sqrt(f) + k2 f to the measured matched loss. k0 is searched as k0^2, which the model
// uses (Rdc^2 in Zint), so that the search can leave k0 = 0. Then each loss term is dropped in
// turn, the one whose loss costs least first, as long as the cost rises by less than half the
// logarithm of the number of residuals (Schwarz's criterion): a DC term does not fit the noise of
// a band that never reaches where it shows, and a narrow band keeps one term instead of three that
// trade off against each other.
//
// The record's worst relative errors compare the model's matched loss and VF with the measured
// ones at every frequency, |model - measured| / |measured|.

namespace lumavex {

struct FittedCable {
    CableLine cable;                  // Zo, VF, k1, k2, k0, and the measurement's speed of light
    double worstLossError = 0.0;      // relative, over the frequencies
    double worstVelocityError = 0.0;  // relative, over the frequencies
};

// NotALine when the search ends in numbers that are not finite.
Result<FittedCable> fitCable(const MeasuredCable& measured);

}  // namespace lumavex
