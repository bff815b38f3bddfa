#include "lumavex/sweep/CompactSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumavex {

namespace {

// Single precision of a number; one beyond its range keeps its sign at the largest size that any
// view can still tell apart from the rest (a view clamps far below it).
float compact(double value) {
    constexpr double kLargest = 1e38;
    if (std::isfinite(value) && std::abs(value) > kLargest) {
        return static_cast<float>(std::copysign(kLargest, value));
    }
    return static_cast<float>(value);
}

bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

CompactSweep::CompactSweep(const SweepRequest& request, std::size_t rows)
    : request_(request), lengths_(std::make_unique_for_overwrite<double[]>(rows)), rows_(rows) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (const std::optional<SlotLoad>& slot = request.loads[i]) {
            Trace& trace = traces_.emplace_back();
            trace.slot = i;
            // As the sweep works them out, so that exactPoint() gives its numbers.
            trace.line = lineAtFrequency(request.line, slot->frequencyHz);
            trace.load = loadImpedance(slot->resistance, slot->reactance);
            // Not set to zero here: the sweep's workers write every row, each its own.
            trace.zinR = std::make_unique_for_overwrite<float[]>(rows);
            trace.zinX = std::make_unique_for_overwrite<float[]>(rows);
        }
    }
}

void CompactSweep::append(const SweepBlock& block) {
    fill(block);
    keepLoss(block);
}

void CompactSweep::fill(const SweepBlock& block) {
    std::copy(block.lengths.begin(), block.lengths.end(), lengths_.get() + block.firstRow);
    fillRows(block.firstRow, block.lengths.size(), block.line);
}

void CompactSweep::keepLoss(const SweepBlock& block) {
    keepLossRows(block.lengths.size(), block.line);
}

void CompactSweep::fillRows(std::size_t firstRow, std::size_t count,
                            const std::array<std::vector<LinePoint>, kSlotCount>& slots) {
    for (Trace& trace : traces_) {
        const std::vector<LinePoint>& points = slots[static_cast<std::size_t>(trace.slot)];
        float* r = trace.zinR.get() + firstRow;
        float* x = trace.zinX.get() + firstRow;
        for (std::size_t k = 0; k < count; ++k) {
            r[k] = compact(points[k].zinR);
            x[k] = compact(points[k].zinX);
        }
    }
}

void CompactSweep::keepLossRows(std::size_t count,
                                const std::array<std::vector<LinePoint>, kSlotCount>& slots) {
    for (Trace& trace : traces_) {
        const std::vector<LinePoint>& points = slots[static_cast<std::size_t>(trace.slot)];
        for (std::size_t k = 0; k < count; ++k) {
            const LinePoint& point = points[k];
            const std::size_t row = appended_ + k;
            if (row == 0) {
                trace.firstTotalLossDb = point.totalLossDb;
            }
            if (trace.totalLossDb.empty() &&
                !sameNumber(point.totalLossDb, trace.firstTotalLossDb)) {
                // The first row whose loss differs: from here on every row's is kept.
                trace.totalLossDb.reserve(rows_);
                trace.totalLossDb.assign(row, compact(trace.firstTotalLossDb));
            }
            if (!trace.totalLossDb.empty()) {
                trace.totalLossDb.push_back(compact(point.totalLossDb));
            }
        }
    }
    appended_ += count;
}

void CompactSweep::values(std::size_t trace, DrawnQuantity quantity, double referenceOhms,
                          double balunRatio, std::size_t firstRow, std::span<double> out) const {
    const Trace& kept = traces_[trace];
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::size_t row = firstRow + k;
        switch (quantity) {
            case DrawnQuantity::InputResistance:
                out[k] = kept.zinR[row];
                break;
            case DrawnQuantity::InputReactance:
                out[k] = kept.zinX[row];
                break;
            case DrawnQuantity::MatchedLoss:
                out[k] = matchedLossDb(kept.line, lengths_[row]);
                break;
            case DrawnQuantity::TotalLoss:
                out[k] = kept.totalLossDb.empty() ? kept.firstTotalLossDb : kept.totalLossDb[row];
                break;
            case DrawnQuantity::Swr:
                out[k] = standingWaveRatioThrough({kept.zinR[row], kept.zinX[row]}, referenceOhms,
                                                  balunRatio);
                break;
        }
    }
}

DecimatedSeries CompactSweep::thinned(std::size_t trace, DrawnQuantity quantity,
                                      double referenceOhms, double balunRatio, std::size_t firstRow,
                                      const ColumnSplit& split, ValueLimits limits) const {
    const Trace& kept = traces_[trace];
    const float* r = kept.zinR.get() + firstRow;
    const float* x = kept.zinX.get() + firstRow;
    const auto thin = [&](auto valueAt) {
        return decimateColumnsBy(split, valueAt, valueAt, limits);
    };
    switch (quantity) {
        case DrawnQuantity::InputResistance:
            return thin([r](std::size_t row) { return static_cast<double>(r[row]); });
        case DrawnQuantity::InputReactance:
            return thin([x](std::size_t row) { return static_cast<double>(x[row]); });
        case DrawnQuantity::MatchedLoss: {
            const double* lengths = lengths_.get() + firstRow;
            const LineAtFrequency& line = kept.line;
            return thin(
                [lengths, &line](std::size_t row) { return matchedLossDb(line, lengths[row]); });
        }
        case DrawnQuantity::TotalLoss: {
            if (kept.totalLossDb.empty()) {
                const double loss = kept.firstTotalLossDb;
                return thin([loss](std::size_t) { return loss; });
            }
            const float* loss = kept.totalLossDb.data() + firstRow;
            return thin([loss](std::size_t row) { return static_cast<double>(loss[row]); });
        }
        case DrawnQuantity::Swr:
            break;
    }
    // |G|^2 of z / balunRatio against the reference: (r - R)^2 + x^2 over (r + R)^2 + x^2 with
    // both impedances divided through, rising with the SWR. A resistance that is not above 0 has
    // an infinite SWR, the top of the order.
    const double reference = referenceOhms * balunRatio;
    const auto order = [r, x, reference](std::size_t row) {
        const double resistance = r[row];
        const double reactance = x[row];
        if (!(resistance > 0.0)) {
            return std::numeric_limits<double>::infinity();
        }
        const double below = resistance - reference;
        const double above = resistance + reference;
        const double squared = reactance * reactance;
        const double key = (below * below + squared) / (above * above + squared);
        return std::isnan(key) ? std::numeric_limits<double>::infinity() : key;
    };
    const auto swr = [r, x, referenceOhms, balunRatio](std::size_t row) {
        return standingWaveRatioThrough({r[row], x[row]}, referenceOhms, balunRatio);
    };
    return decimateColumnsBy(split, order, swr, limits);
}

void CompactSweep::chartPath(std::size_t trace, double referenceOhms, std::size_t firstRow,
                             std::span<ChartPoint> out) const {
    const Trace& kept = traces_[trace];
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::size_t row = firstRow + k;
        out[k] = smithPoint(reflectionCoefficient({kept.zinR[row], kept.zinX[row]}, referenceOhms));
    }
}

std::vector<ChartPoint> CompactSweep::smoothPath(std::size_t trace, double referenceOhms,
                                                 std::span<const std::size_t> rows,
                                                 std::span<const ChartPoint> points,
                                                 double maxChord, std::size_t maxAdded) const {
    const Trace& kept = traces_[trace];
    std::vector<ChartPoint> drawn;
    drawn.reserve(points.size());
    std::vector<PathSample> between;
    const LinePath path(kept.line, kept.load, referenceOhms);
    const double maxChordSquared = maxChord * maxChord;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0 && maxAdded > 0) {
            PathSample from{lengths_[rows[k - 1]], points[k - 1]};
            const PathSample to{lengths_[rows[k]], points[k]};
            const double dx = to.point.x - from.point.x;
            const double dy = to.point.y - from.point.y;
            if (rows[k] > rows[k - 1] + 1 && dx * dx + dy * dy > maxChordSquared) {
                // The rows left out lie near the first; the path leaves them after the last.
                const std::size_t before = rows[k] - 1;
                ChartPoint last;
                chartPath(trace, referenceOhms, before, std::span<ChartPoint>(&last, 1));
                if (std::isfinite(last.x) && std::isfinite(last.y)) {
                    from = {lengths_[before], last};
                    drawn.push_back(last);
                    --maxAdded;
                }
            }
            between.clear();
            path.appendBetween(from, to, maxChord, maxAdded, between);
            maxAdded -= between.size();
            for (const PathSample& sample : between) {
                drawn.push_back(sample.point);
            }
        }
        drawn.push_back(points[k]);
    }
    return drawn;
}

LinePoint CompactSweep::exactPoint(std::size_t trace, std::size_t row) const {
    const Trace& kept = traces_[trace];
    return lineQuantities(kept.line, kept.load, lengths_[row]);
}

std::size_t CompactSweep::heldBytes() const {
    std::size_t bytes = rows_ * sizeof(double);
    for (const Trace& trace : traces_) {
        bytes += (2 * rows_ + trace.totalLossDb.capacity()) * sizeof(float);
    }
    return bytes;
}

std::optional<CompactSweep> collectCompactSweep(const SweepRequest& request, std::size_t rows,
                                                const SweepControl& control) {
    CompactSweep sweep(request, rows);
    // The impedances on the workers, the loss (usually one number a slot) in row order.
    if (!runSweep(
            request, rows, {.line = true}, [&sweep](SweepBlock& block) { sweep.fill(block); },
            [&sweep](SweepBlock& block) { sweep.keepLoss(block); }, kSweepBlockRows, control)) {
        return std::nullopt;
    }
    return sweep;
}

}  // namespace lumavex
