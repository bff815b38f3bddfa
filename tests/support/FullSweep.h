#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "lumavex/line/LineModel.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/TunerRange.h"

// For tests: a sweep's full line-model numbers held whole, in double precision, to compare what
// the program keeps and judges block by block (a CompactSweep, the length finder's scan) with.
// The program itself never holds a sweep this way.

namespace lumavex {

struct SweepResult {
    SweepRequest request;
    std::vector<double> lengths;
    std::array<std::vector<LinePoint>, kSlotCount> points;  // empty for a slot without a load
};

// Every row of the sweep, as runSweep computes it.
SweepResult collectSweep(const SweepRequest& request, std::size_t rows);
// The same, stopped and followed through `control`: nothing when it was stopped.
std::optional<SweepResult> collectSweep(const SweepRequest& request, std::size_t rows,
                                        const SweepControl& control);

// The same numbers in compact form, with the lengths as they are, as a plot keeps them.
CompactSweep compactSweep(const SweepResult& sweep);

// The length finder's verdict on every row, and its good intervals, from the whole sweep.
std::vector<RowVerdict> judgeSweep(const SweepResult& sweep, const TunerRange& range);
std::vector<GoodInterval> findGoodIntervals(const SweepResult& sweep, const TunerRange& range);

}  // namespace lumavex
