#include "lumavex/sweep/Thinning.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumavex {

std::size_t steppedCount(std::size_t wanted) {
    // Each step from its own power, so whole powers of two stay exact.
    for (int k = 0;; ++k) {
        const double step = std::ceil(std::pow(2.0, k / 4.0));
        if (step >= static_cast<double>(wanted)) {
            return static_cast<std::size_t>(step);
        }
    }
}

double symmetricLog(double value) {
    return std::copysign(std::log10(1.0 + std::abs(value)), value);
}

double fromSymmetricLog(double scaled) {
    return std::copysign(std::pow(10.0, std::abs(scaled)) - 1.0, scaled);
}

std::vector<double> symmetricLogTicks(double low, double high) {
    std::vector<double> ticks;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) {
        return ticks;
    }
    const double decades = symmetricLog(high) - symmetricLog(low);
    const bool fine = decades < 3.0;
    std::vector<double> positive;
    for (double power = 1.0; power <= 1e6; power *= 10.0) {
        for (const double times : {1.0, 2.0, 5.0}) {
            if (times == 1.0 || fine) {
                positive.push_back(power * times);
            }
        }
    }
    for (auto it = positive.rbegin(); it != positive.rend(); ++it) {
        if (-*it >= low && -*it <= high) {
            ticks.push_back(-*it);
        }
    }
    if (low <= 0.0 && high >= 0.0) {
        ticks.push_back(0.0);
    }
    for (const double value : positive) {
        if (value >= low && value <= high) {
            ticks.push_back(value);
        }
    }
    return ticks;
}

ValueLimits robustLimits(std::span<const DecimatedSeries> series, double ignoredShare) {
    std::vector<double> values;
    for (const DecimatedSeries& one : series) {
        for (const ChartSample& sample : one.samples) {
            if (std::isfinite(sample.value)) {
                values.push_back(sample.value);
            }
        }
    }
    if (values.empty()) {
        return {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    }
    const double share = std::clamp(ignoredShare, 0.0, 0.5);
    const auto ignored = static_cast<std::size_t>(share * static_cast<double>(values.size()));
    const std::size_t lowIndex = std::min(ignored, values.size() - 1);
    const std::size_t highIndex = values.size() - 1 - std::min(ignored, values.size() - 1);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(lowIndex),
                     values.end());
    const double low = values[lowIndex];
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(highIndex),
                     values.end());
    const double high = values[highIndex];
    return {std::min(low, high), std::max(low, high)};
}

double niceStep(double span, int maxTicks) {
    if (!(span > 0.0) || !std::isfinite(span) || maxTicks < 1) {
        return 1.0;
    }
    const double raw = span / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double mantissa : {1.0, 2.0, 5.0}) {
        if (mantissa * power >= raw) {
            return mantissa * power;
        }
    }
    return 10.0 * power;
}

ColumnSplit splitColumns(std::span<const double> xs, std::size_t columns) {
    ColumnSplit split;
    split.rows = xs.size();
    if (xs.empty()) {
        return split;
    }
    split.starts.push_back(0);
    const double first = xs.front();
    const double span = xs.back() - first;
    if (!(span > 0.0) || columns < 2) {
        return split;
    }
    // Each boundary is found by bisection, so a column costs log(rows), not a pass over it.
    auto from = xs.begin();
    for (std::size_t c = 1; c < columns; ++c) {
        const double boundary =
            first + span * (static_cast<double>(c) / static_cast<double>(columns));
        from = std::lower_bound(from, xs.end(), boundary);
        const auto start = static_cast<std::size_t>(from - xs.begin());
        if (start >= split.rows) {
            break;
        }
        if (start > split.starts.back()) {
            split.starts.push_back(start);
        }
    }
    return split;
}

namespace {

std::size_t columnEnd(const ColumnSplit& split, std::size_t c) {
    return c + 1 < split.starts.size() ? split.starts[c + 1] : split.rows;
}

double LinePoint::*memberOf(LineQuantity quantity) {
    switch (quantity) {
        case LineQuantity::InputResistance:
            return &LinePoint::zinR;
        case LineQuantity::InputReactance:
            return &LinePoint::zinX;
        case LineQuantity::MatchedLoss:
            return &LinePoint::matchedLossDb;
        case LineQuantity::TotalLoss:
            break;
    }
    return &LinePoint::totalLossDb;
}

}  // namespace

DecimatedSeries decimateColumns(const ColumnSplit& split, std::span<const double> values,
                                ValueLimits limits) {
    DecimatedSeries series;
    series.samples.reserve(split.starts.size() * 4);
    const auto valueAt = [values](std::size_t row) { return values[row]; };
    for (std::size_t c = 0; c < split.starts.size(); ++c) {
        thinning::decimateColumn(split.starts[c], columnEnd(split, c), valueAt, valueAt, limits,
                                 series);
    }
    return series;
}

DecimatedSeries decimateColumns(const ColumnSplit& split, std::span<const LinePoint> points,
                                LineQuantity quantity, ValueLimits limits) {
    return decimateColumns(split, points, quantity, quantity, limits)[0];
}

std::array<DecimatedSeries, 2> decimateColumns(const ColumnSplit& split,
                                               std::span<const LinePoint> points,
                                               LineQuantity first, LineQuantity second,
                                               ValueLimits limits) {
    std::array<DecimatedSeries, 2> series;
    const std::array<double LinePoint::*, 2> members = {memberOf(first), memberOf(second)};
    const std::size_t count = first == second ? 1 : 2;
    for (std::size_t q = 0; q < count; ++q) {
        series[q].samples.reserve(split.starts.size() * 4);
    }
    // Column by column, both quantities: the second reads the column's points from the cache.
    for (std::size_t c = 0; c < split.starts.size(); ++c) {
        for (std::size_t q = 0; q < count; ++q) {
            const double LinePoint::*member = members[q];
            const auto valueAt = [points, member](std::size_t row) { return points[row].*member; };
            thinning::decimateColumn(split.starts[c], columnEnd(split, c), valueAt, valueAt, limits,
                                     series[q]);
        }
    }
    return series;
}

DecimatedSeries decimateColumns(std::span<const double> xs, std::span<const double> values,
                                std::size_t columns, ValueLimits limits) {
    return decimateColumns(splitColumns(xs, columns), values, limits);
}

std::vector<std::size_t> thinPath(std::span<const ChartPoint> path, double tolerance) {
    std::vector<std::size_t> rows;
    const double toleranceSquared = tolerance * tolerance;
    ChartPoint previous;
    std::size_t lastFinite = path.size();
    for (std::size_t row = 0; row < path.size(); ++row) {
        const ChartPoint p = path[row];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;
        }
        lastFinite = row;
        const double dx = p.x - previous.x;
        const double dy = p.y - previous.y;
        if (rows.empty() || dx * dx + dy * dy >= toleranceSquared) {
            rows.push_back(row);
            previous = p;
        }
    }
    if (lastFinite < path.size() && rows.back() != lastFinite) {
        rows.push_back(lastFinite);
    }
    return rows;
}

RowSpan visibleRows(std::span<const double> xs, double from, double to) {
    if (xs.empty() || !(from <= to)) {
        return {};
    }
    auto begin =
        static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), from) - xs.begin());
    auto end = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), to) - xs.begin());
    begin -= begin > 0 ? 1 : 0;
    end += end < xs.size() ? 1 : 0;
    return {begin, end};
}

std::size_t nearestRow(std::span<const double> xs, double x) {
    if (xs.empty()) {
        return 0;
    }
    const auto above = std::lower_bound(xs.begin(), xs.end(), x);
    if (above == xs.begin()) {
        return 0;
    }
    if (above == xs.end()) {
        return xs.size() - 1;
    }
    const auto row = static_cast<std::size_t>(above - xs.begin());
    return (x - xs[row - 1] <= *above - x) ? row - 1 : row;
}

NearestPoint nearestPathRow(std::span<const ChartPoint> path, std::span<const std::size_t> rows,
                            ChartPoint target) {
    NearestPoint nearest;
    for (const std::size_t row : rows) {
        const double dx = path[row].x - target.x;
        const double dy = path[row].y - target.y;
        const double distance = dx * dx + dy * dy;
        if (distance < nearest.distanceSquared) {
            nearest = {row, distance};
        }
    }
    return nearest;
}

NearestPoint nearestDrawnRow(std::span<const ChartPoint> drawn, std::span<const std::size_t> rows,
                             ChartPoint target) {
    NearestPoint nearest;
    for (std::size_t i = 0; i < drawn.size() && i < rows.size(); ++i) {
        const double dx = drawn[i].x - target.x;
        const double dy = drawn[i].y - target.y;
        const double distance = dx * dx + dy * dy;
        if (distance < nearest.distanceSquared) {
            nearest = {rows[i], distance};
        }
    }
    return nearest;
}

}  // namespace lumavex
