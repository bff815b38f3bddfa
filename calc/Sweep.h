#pragma once

#include <cstddef>
#include <optional>

#include "app/AppState.h"

// The length sweep: every cable length from Start to Stop + Step, reached by adding Step again
// and again (never Start + k * Step, so the rows are exactly the sums the user's numbers give),
// against every slot that has a load.

namespace lumavex {

inline constexpr std::size_t kMaxSweepRows = 1'000'000;

// How many rows the sweep from `start` to `stop` in steps of `step` makes, counted by the same
// additions as the sweep. Nothing when it would make more than `maxRows`, or would never end
// (a step of 0, a negative step below the bound, a step too small to move the length, infinite
// lengths). Stops counting as soon as either is clear.
std::optional<std::size_t> countSweepRows(double start, double stop, double step,
                                          std::size_t maxRows = kMaxSweepRows);

// Fills `lengthColumn` and the result columns of the slots whose load does not begin with '-'
// for `rows` rows from `startM` in steps of `stepM`, on the selected cable. The columns must be
// empty and the cable valid.
void runLengthSweep(AppState& state, std::size_t rows);

}  // namespace lumavex
