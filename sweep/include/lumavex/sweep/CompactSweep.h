#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Thinning.h"

// A sweep kept whole for the views that draw it, in a quarter of the memory of the line model's
// full numbers: each row's input impedance in single precision (8 bytes a row and slot), the total
// loss only for a slot where it changes with the length, and everything else worked out again
// when asked: the matched loss from the length, the SWR and the Smith chart's point from the kept
// impedance and a reference, and any one row's full numbers from the request, exactly as the
// sweep computes them. A million rows of eight slots on a lossless line take 72 MB (256 MB as
// double-precision line points).
//
// Single precision keeps about seven significant digits: far finer than a pixel, so the drawn
// curves are those of the full numbers. What is printed (the read-out, the tuner's impedances,
// the table) comes from the full numbers of its rows.

namespace lumavex {

// What a view draws of a slot.
enum class DrawnQuantity { InputResistance, InputReactance, MatchedLoss, TotalLoss, Swr };

class CompactSweep {
  public:
    CompactSweep() = default;
    // Room for `rows` rows of the request's loaded slots, filled by append().
    CompactSweep(const SweepRequest& request, std::size_t rows);

    // Keeps a block that carries the line model's numbers; blocks come in row order from row 0.
    void append(const SweepBlock& block);
    // append() in two steps, so that most of the work is done on the sweep's workers: fill() keeps
    // a block's impedances, on any thread and in any order (blocks write rows of their own), and
    // keepLoss() then its loss, block by block in row order.
    void fill(const SweepBlock& block);
    void keepLoss(const SweepBlock& block);

    const SweepRequest& request() const { return request_; }
    std::size_t rows() const { return rows_; }
    std::span<const double> lengths() const { return {lengths_.get(), rows_}; }
    // The loaded slots, in slot order: trace t is slot slotOf(t) (0 for F 1).
    std::size_t traces() const { return traces_.size(); }
    int slotOf(std::size_t trace) const { return traces_[trace].slot; }

    // `quantity` of a trace for the rows from `firstRow` on, one for each element of `out`; the SWR
    // is that of Zin / balunRatio against `referenceOhms` (standingWaveRatioThrough). From the kept
    // impedance and loss, as drawn.
    void values(std::size_t trace, DrawnQuantity quantity, double referenceOhms, double balunRatio,
                std::size_t firstRow, std::span<double> out) const;
    // The same thinned for a view: the rows from `firstRow` on cut into the columns of `split`
    // (whose rows count from `firstRow`), with the samples decimateColumns keeps of values(), read
    // straight from the kept numbers. The SWR's extremes are found by |reflection coefficient|
    // squared, which orders the rows as the SWR does without a square root, and the SWR itself
    // is worked out only for the rows kept.
    DecimatedSeries thinned(std::size_t trace, DrawnQuantity quantity, double referenceOhms,
                            double balunRatio, std::size_t firstRow, const ColumnSplit& split,
                            ValueLimits limits = {}) const;
    // The Smith chart's points of a trace against `referenceOhms`, for the rows from `firstRow` on.
    void chartPath(std::size_t trace, double referenceOhms, std::size_t firstRow,
                   std::span<ChartPoint> out) const;

    // The points a view draws of a trace through the ascending `rows` of its chart path (a
    // thinned path) whose points are `points`: each row's point, and between two rows far apart
    // on the chart the line model's points of the lengths between them (appendPathBetween), so
    // that no drawn piece is longer than `maxChord` chart units. Where rows were left out between
    // the two, the piece starts from the row before the second. At most `maxAdded` points are
    // added in all; beyond that the rest is drawn as it was thinned.
    std::vector<ChartPoint> smoothPath(std::size_t trace, double referenceOhms,
                                       std::span<const std::size_t> rows,
                                       std::span<const ChartPoint> points, double maxChord,
                                       std::size_t maxAdded) const;

    // A row's line-model numbers exactly as the sweep computed them, worked out again.
    LinePoint exactPoint(std::size_t trace, std::size_t row) const;

    // Bytes held for the rows (for the benchmarks and tests of the memory).
    std::size_t heldBytes() const;

  private:
    struct Trace {
        int slot = 0;
        LineAtFrequency line;
        std::complex<double> load;
        // One for each row of the sweep, written by fill().
        std::unique_ptr<float[]> zinR;
        std::unique_ptr<float[]> zinX;
        // Empty while every row so far had the first row's total loss (every row of a cable
        // without loss data, say).
        std::vector<float> totalLossDb;
        double firstTotalLossDb = 0.0;
    };

    void fillRows(std::size_t firstRow, std::size_t count,
                  const std::array<std::vector<LinePoint>, kSlotCount>& slots);
    void keepLossRows(std::size_t count,
                      const std::array<std::vector<LinePoint>, kSlotCount>& slots);

    SweepRequest request_;
    // One for each row, written by fill() (the sweep's lengths, from its blocks).
    std::unique_ptr<double[]> lengths_;
    std::size_t rows_ = 0;
    std::vector<Trace> traces_;
    std::size_t appended_ = 0;
};

// Every row of the sweep in compact form; nothing when `control` stopped it.
std::optional<CompactSweep> collectCompactSweep(const SweepRequest& request, std::size_t rows,
                                                const SweepControl& control = {});

}  // namespace lumavex
