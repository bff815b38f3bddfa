#pragma once

#include <cstddef>

#include "lumavex/sweep/Sweep.h"

// For tests: the README's doublet, a 2 x 20 m dipole's three bands on lossy ladder line (the
// sample catalogue's Wireman 553), the station the finder's tests judge.

namespace lumavex {

// The doublet swept from `startM` to `stopM` in steps of `stepM`.
SweepRequest doublet(double startM, double stepM, double stopM);
// The rows of a sweep whose lengths are known to be good.
std::size_t rowsOf(const SweepRequest& request);

}  // namespace lumavex
