#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"

// Thinning a sweep for the screen and finding the row under the pointer: the plot window's views
// draw what these return and compute nothing themselves. A million-row sweep stays drawable
// because each pixel column keeps at most four of its rows.

namespace lumavex {

// The rows of an ascending run of lengths cut into pixel columns: column c holds the rows from
// starts[c] up to the next start (or the end). Columns without rows are left out.
struct ColumnSplit {
    std::vector<std::size_t> starts;
    std::size_t rows = 0;
};

// Cuts `xs` (ascending) into `columns` equally wide columns between its first and last value.
ColumnSplit splitColumns(std::span<const double> xs, std::size_t columns);

// The smallest of the counts 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, ... (2^(k/4) rounded up)
// that is at least `wanted`. A view sizes its thinning by these steps, so a window being resized
// thins its sweep again only every fifth or so of its size, not at every pixel.
std::size_t steppedCount(std::size_t wanted);

// A tick spacing of 1, 2 or 5 times a power of ten that cuts `span` into at most `maxTicks`
// parts (1 for a span that is not above 0).
double niceStep(double span, int maxTicks);

// A symmetric logarithmic scale for values of either sign (R and X in ohms): the logarithm of
// 1 + |value| with the value's sign, so that 0 stays at 0, 1, 10, 100 and 1000 lie about a
// decade apart either side, and a few ohms and ten thousand show on one axis.
double symmetricLog(double value);
double fromSymmetricLog(double scaled);
// The values to mark on such an axis between `low` and `high` (values, not scaled): 0 and the
// powers of ten of either sign inside, with 2 and 5 times them when fewer than three decades
// are shown.
std::vector<double> symmetricLogTicks(double low, double high);

// What a view draws of one value column.
struct ChartSample {
    std::size_t row;
    double value;
};

// The values a view can draw: anything beyond is drawn at the edge (an infinite SWR at the top).
struct ValueLimits {
    double low = -std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
};

// What the views draw of each quantity; beyond it a value is drawn at the edge. An impedance or a
// loss that large is off any useful scale, and an SWR above 1000 reads the same as one of 1000.
inline constexpr ValueLimits kDrawnImpedanceLimits{-1e5, 1e5};
inline constexpr ValueLimits kDrawnSwrLimits{1.0, 1e3};
inline constexpr ValueLimits kDrawnLossLimits{-100.0, 100.0};

struct DecimatedSeries {
    std::vector<ChartSample> samples;  // in row order
    // The smallest and largest value drawn; low > high when nothing is drawn.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
};

// A scale that shows what most of the curves do: the range of the samples of `series` without
// the `ignoredShare` highest and the `ignoredShare` lowest of them, so that a few tall resonance
// peaks do not flatten everything else to a line at zero. Since a thinned column keeps its
// extremes, the samples ignored are the tallest peaks. low > high when there is no sample.
inline constexpr double kIgnoredPeakShare = 0.05;
ValueLimits robustLimits(std::span<const DecimatedSeries> series,
                         double ignoredShare = kIgnoredPeakShare);

// Keeps, of each column, its first and last row and the rows of its smallest and largest value
// (at most four samples a column, in row order), so a line through them shows every peak the
// full sweep has. Values are clamped to `limits` first; rows without a value (NaN) are skipped.
DecimatedSeries decimateColumns(const ColumnSplit& split, std::span<const double> values,
                                ValueLimits limits = {});

// The same for one quantity of a slot's line points.
enum class LineQuantity { InputResistance, InputReactance, MatchedLoss, TotalLoss };
DecimatedSeries decimateColumns(const ColumnSplit& split, std::span<const LinePoint> points,
                                LineQuantity quantity, ValueLimits limits = {});

// Two quantities of the same points at once, with the same results as one at a time, for
// about the cost of one: each column's points are read from memory once.
std::array<DecimatedSeries, 2> decimateColumns(const ColumnSplit& split,
                                               std::span<const LinePoint> points,
                                               LineQuantity first, LineQuantity second,
                                               ValueLimits limits = {});

// splitColumns and decimateColumns in one call.
DecimatedSeries decimateColumns(std::span<const double> xs, std::span<const double> values,
                                std::size_t columns, ValueLimits limits = {});

// The same over values worked out a row at a time: `keyAt(row)` orders the rows of a column
// (its extremes are found by it; NaN: the row has no value) and `valueAt(row)` is what a kept row
// is drawn at, a non-decreasing function of its key. A key cheaper than the value (the SWR's
// |reflection coefficient| squared, say) is computed for every row, the value only for the few
// kept.
template <typename KeyAt, typename ValueAt>
DecimatedSeries decimateColumnsBy(const ColumnSplit& split, KeyAt keyAt, ValueAt valueAt,
                                  ValueLimits limits = {});

// The rows of a chart path worth drawing when `tolerance` is the size of a pixel: the first and
// the last row, and every row at least `tolerance` away from the row kept before it. Rows with a
// coordinate that is not finite are left out.
std::vector<std::size_t> thinPath(std::span<const ChartPoint> path, double tolerance);

// The rows of an ascending run of lengths that a view showing the lengths from `from` to `to`
// draws: the rows inside, and the one before and the one after, so the line runs on to the
// edges of the view. A zoomed view thins these rows alone, so it shows every row of a short span.
struct RowSpan {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last; begin == end when there is nothing to draw
};
RowSpan visibleRows(std::span<const double> xs, double from, double to);

// --- Finding the point under the pointer ---------------------------------------------------

// The row whose length is nearest to `x` in an ascending run of lengths (0 when it is empty).
std::size_t nearestRow(std::span<const double> xs, double x);

// Of the given rows of `path`, the one nearest to `target`, and its squared distance.
struct NearestPoint {
    std::size_t row = 0;
    double distanceSquared = std::numeric_limits<double>::infinity();
};
NearestPoint nearestPathRow(std::span<const ChartPoint> path, std::span<const std::size_t> rows,
                            ChartPoint target);
// The same for a path kept only at the rows drawn: `drawn[i]` is the point of row `rows[i]`.
NearestPoint nearestDrawnRow(std::span<const ChartPoint> drawn, std::span<const std::size_t> rows,
                             ChartPoint target);

// --- How decimateColumnsBy thins one column ------------------------------------------------

namespace thinning {

// The first and last row with a value of a column and the rows of its smallest and largest
// key; first == end when the column has no value at all.
struct ColumnExtremes {
    std::size_t first;
    std::size_t last;
    std::size_t lowRow;
    std::size_t highRow;
};

// Kept out of line: inlined into its caller, GCC 12 keeps the running extremes in memory.
template <typename KeyAt>
[[gnu::noinline]] ColumnExtremes columnExtremes(std::size_t begin, std::size_t end, KeyAt keyAt) {
    ColumnExtremes column{begin, begin, begin, begin};
    while (column.first < end && std::isnan(keyAt(column.first))) {
        ++column.first;
    }
    if (column.first == end) {
        column.first = end;
        return column;
    }
    std::size_t last = end - 1;
    while (std::isnan(keyAt(last))) {
        --last;
    }
    // Comparisons with NaN are false, so rows without a value are passed over here without a
    // test of their own. Plain locals and selects keep the loop in registers.
    std::size_t lowRow = column.first;
    std::size_t highRow = column.first;
    double low = keyAt(column.first);
    double high = low;
    for (std::size_t row = column.first + 1; row <= last; ++row) {
        const double key = keyAt(row);
        const bool below = key < low;
        const bool above = key > high;
        low = below ? key : low;
        lowRow = below ? row : lowRow;
        high = above ? key : high;
        highRow = above ? row : highRow;
    }
    column.last = last;
    column.lowRow = lowRow;
    column.highRow = highRow;
    return column;
}

// Appends one column's samples in row order; clamping keeps the order of values, so the
// extremes are found unclamped and clamped when they are kept.
template <typename KeyAt, typename ValueAt>
void decimateColumn(std::size_t begin, std::size_t end, KeyAt keyAt, ValueAt valueAt,
                    ValueLimits limits, DecimatedSeries& series) {
    const ColumnExtremes column = columnExtremes(begin, end, keyAt);
    if (column.first == end) {
        return;
    }
    const auto clamped = [&limits](double value) {
        return std::clamp(value, limits.low, limits.high);
    };
    std::size_t kept[] = {column.first, column.lowRow, column.highRow, column.last};
    std::sort(std::begin(kept), std::end(kept));
    double low = 0.0;
    double high = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (k == 0 || kept[k] != kept[k - 1]) {
            const double value = valueAt(kept[k]);
            series.samples.push_back({kept[k], clamped(value)});
            if (kept[k] == column.lowRow) {
                low = value;
            }
            if (kept[k] == column.highRow) {
                high = value;
            }
        }
    }
    series.low = std::min(series.low, clamped(low));
    series.high = std::max(series.high, clamped(high));
}

}  // namespace thinning

template <typename KeyAt, typename ValueAt>
DecimatedSeries decimateColumnsBy(const ColumnSplit& split, KeyAt keyAt, ValueAt valueAt,
                                  ValueLimits limits) {
    DecimatedSeries series;
    series.samples.reserve(split.starts.size() * 4);
    for (std::size_t c = 0; c < split.starts.size(); ++c) {
        const std::size_t end = c + 1 < split.starts.size() ? split.starts[c + 1] : split.rows;
        thinning::decimateColumn(split.starts[c], end, keyAt, valueAt, limits, series);
    }
    return series;
}

}  // namespace lumavex
