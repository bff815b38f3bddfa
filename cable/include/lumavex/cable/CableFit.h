#pragma once

#include "lumavex/cable/CableMeasurement.h"
#include "lumavex/line/LineModel.h"

// The catalogue record that describes a measured line: the Zo, VF, k1, k2 and k0 whose line model
// (line/LineModel.h) comes closest to the measured Z0 and gamma over the measurement's
// frequencies, with Zo > 0, 0 < VF <= 1 and every k >= 0.
//
// Closest is least squares over every frequency of
//   (Z0_model - Z0) / |Z0|              (real and imaginary part; not for a known load, whose
//                                        Z0 was assumed and whose Zo the fit keeps)
//   (beta_model - beta) / beta_ref      (the velocity factor, relatively)
//   (alpha_model - alpha) / alpha_ref   (the matched loss, relatively)
// where beta_ref and alpha_ref are smooth curves through the measurement (the starting VF, and
// k0 + k1 sqrt(f) + k2 f fitted to the measured matched loss), so that the loss counts as much as
// the velocity factor wherever it is, and a noisy point whose loss happens to read near 0 does
// not weigh more than its neighbours.
//
// The search is a Levenberg-Marquardt least squares with bounds (D. W. Marquardt, "An Algorithm
// for Least-Squares Estimation of Nonlinear Parameters", J. SIAM 11, pp. 431-441, 1963, with the
// damping scaled by the diagonal of J'J): a parameter at its bound whose gradient points outwards
// is held there for the step, and every step is clipped into the bounds. It starts from Zo = Re Z0
// and the VF measured at the highest frequency, and from the non-negative least-squares fit of
// k0 + k1 sqrt(f) + k2 f to the measured matched loss. k0 is searched as k0^2, which the model
// uses (Rdc^2 in Zint), so that the search can leave k0 = 0.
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
