#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "lumavex/fields/FrequencyText.h"
#include "lumavex/line/Smith.h"
#include "lumavex/sweep/Thinning.h"

namespace lumavex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SmithMapping, PutsKnownImpedancesWhereTheyBelong) {
    const struct {
        std::complex<double> z;
        double reference;
        ChartPoint expected;
        const char* what;
    } cases[] = {
        {{50, 0}, 50, {0, 0}, "the reference at the centre"},
        {{450, 0}, 450, {0, 0}, "another reference at the centre"},
        {{0, 0}, 50, {-1, 0}, "a short at the left edge"},
        {{kInf, kInf}, 50, {1, 0}, "an open at the right edge"},
        {{0, kInf}, 75, {1, 0}, "an infinite reactance is open too"},
        {{0, 50}, 50, {0, 1}, "+j reference on top of the unit circle"},
        {{0, -75}, 75, {0, -1}, "-j reference at the bottom"},
        {{100, 0}, 50, {1.0 / 3, 0}, "twice the reference"},
        {{25, 0}, 50, {-1.0 / 3, 0}, "half the reference"},
        {{50, 50}, 50, {0.2, 0.4}, "1 + j1: (j) / (2 + j)"},
    };
    for (const auto& c : cases) {
        const ChartPoint p = smithPoint(reflectionCoefficient(c.z, c.reference));
        EXPECT_NEAR(p.x, c.expected.x, 1e-12) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-12) << c.what;
    }
    const ChartPoint nearlyOpen = smithPoint(reflectionCoefficient({3e8, 0}, 50));
    EXPECT_NEAR(nearlyOpen.x, 1.0, 1e-6) << "the 99999 stand-in for an open";
}

double distance(ChartPoint a, ChartPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(SmithGrid, EveryImpedanceOfALineLiesOnItsCircle) {
    const double values[] = {0.2, 0.5, 1, 2, 5};
    const double others[] = {0, 0.1, 0.7, 1, 3, 40};
    for (const double v : values) {
        const ChartCircle r = resistanceCircle(v);
        const ChartCircle xUp = reactanceCircle(v);
        const ChartCircle xDown = reactanceCircle(-v);
        for (const double o : others) {
            // Normalised impedances: against a reference of 1 ohm, z is Z itself.
            EXPECT_NEAR(distance(smithPoint(reflectionCoefficient({v, o}, 1)), r.centre), r.radius,
                        1e-12)
                << "r = " << v << ", x = " << o;
            EXPECT_NEAR(distance(smithPoint(reflectionCoefficient({v, -o}, 1)), r.centre), r.radius,
                        1e-12)
                << "r = " << v << ", x = -" << o;
            EXPECT_NEAR(distance(smithPoint(reflectionCoefficient({o, v}, 1)), xUp.centre),
                        xUp.radius, 1e-12)
                << "x = " << v << ", r = " << o;
            EXPECT_NEAR(distance(smithPoint(reflectionCoefficient({o, -v}, 1)), xDown.centre),
                        xDown.radius, 1e-12)
                << "x = -" << v << ", r = " << o;
        }
    }
    const ChartCircle rim = resistanceCircle(0);
    EXPECT_EQ(rim.centre.x, 0.0);
    EXPECT_EQ(rim.radius, 1.0) << "r = 0 is the unit circle";
}

TEST(SmithPath, IsTheMappingOfEveryRowAndSwrComesFromTheLineModel) {
    const std::vector<LinePoint> points = {
        {50, 0, 0, 0}, {0, 0, 0, kInf}, {100, -40, 0.1, 0.3}, {kInf, kInf, 0, kInf}};
    for (const double reference : {50.0, 450.0}) {
        const std::vector<ChartPoint> path = smithPath(points, reference);
        const std::vector<double> swr = standingWaveRatios(points, reference);
        ASSERT_EQ(path.size(), points.size());
        ASSERT_EQ(swr.size(), points.size());
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::complex<double> z(points[k].zinR, points[k].zinX);
            const ChartPoint expected = smithPoint(reflectionCoefficient(z, reference));
            EXPECT_EQ(path[k].x, expected.x);
            EXPECT_EQ(path[k].y, expected.y);
            EXPECT_EQ(swr[k], standingWaveRatio(z, reference));
        }
    }
}

// The path of a line between two lengths, as the Smith chart draws it between two rows.
std::vector<PathSample> pathBetween(const LineAtFrequency& line, std::complex<double> load,
                                    double reference, double fromM, double toM, double maxChord,
                                    std::size_t maxPoints = 100000) {
    std::vector<PathSample> out;
    appendPathBetween(line, load, reference, {fromM, lineChartPoint(line, load, reference, fromM)},
                      {toM, lineChartPoint(line, load, reference, toM)}, maxChord, maxPoints, out);
    return out;
}

// Γ against the line's own Z0 of a chart point against `reference`.
std::complex<double> againstZ0(ChartPoint p, double reference, std::complex<double> z0) {
    const std::complex<double> gamma(p.x, p.y);
    const std::complex<double> z = reference * (1.0 + gamma) / (1.0 - gamma);
    return (z - z0) / (z + z0);
}

TEST(SmithPathBetween, LosslessIsAnArcWhoseAngleStepsOneWay) {
    // A coax and a ladder line, each against its own Zo and against 50 ohm; steps of a part of a
    // turn, of more than one turn, and backwards.
    const struct {
        double zo;
        double velocityFactor;
        double reference;
        double fromM;
        double toM;  // 0: a whole turn on (half a wavelength), where the chord is 0
    } cases[] = {
        {50, 0.66, 50, 3.0, 3.25}, {50, 0.66, 50, 3.0, 13.0}, {450, 0.91, 450, 2.0, 2.5},
        {450, 0.91, 50, 2.0, 2.5}, {50, 0.66, 50, 5.0, 4.75}, {75, 0.8, 50, 0.5, 30.0},
        {50, 0.66, 50, 3.0, 0.0},  {450, 0.91, 50, 2.0, 0.0},
    };
    const std::complex<double> load(100, 50);
    constexpr double kMaxChord = 0.01;
    for (auto c : cases) {
        const LineAtFrequency line = lineAtFrequency({c.zo, c.velocityFactor}, 14.2e6);
        if (c.toM == 0.0) {
            c.toM = c.fromM + std::numbers::pi / line.gamma.imag();
        }
        SCOPED_TRACE(testing::Message() << c.zo << " ohm against " << c.reference << ", " << c.fromM
                                        << " to " << c.toM << " m");
        const std::vector<PathSample> path =
            pathBetween(line, load, c.reference, c.fromM, c.toM, kMaxChord);
        ASSERT_GT(path.size(), 3U);
        const std::complex<double> loadGamma = (load - line.z0) / (load + line.z0);
        // Every point on the circle of the load's |Γ| (against Zo), its angle stepping
        // clockwise towards the generator (anticlockwise backwards) by less than a quarter turn,
        // in all the turn of the line between the two lengths.
        const double sign = c.toM > c.fromM ? -1.0 : 1.0;
        std::complex<double> previous = loadGamma * std::exp(-2.0 * line.gamma * c.fromM);
        double turned = 0.0;
        double previousLength = c.fromM;
        ChartPoint previousPoint = lineChartPoint(line, load, c.reference, c.fromM);
        std::vector<PathSample> all = path;
        all.push_back({c.toM, lineChartPoint(line, load, c.reference, c.toM)});
        for (const PathSample& sample : all) {
            const std::complex<double> gamma = againstZ0(sample.point, c.reference, line.z0);
            EXPECT_NEAR(std::abs(gamma), std::abs(loadGamma), 1e-9);
            const double step = std::arg(gamma / previous);
            EXPECT_GT(sign * step, 0.0);
            EXPECT_LT(std::abs(step), std::numbers::pi / 2.0);
            turned += step;
            EXPECT_GT(sign * (previousLength - sample.lengthM), 0.0) << "lengths in order";
            EXPECT_LE(
                std::hypot(sample.point.x - previousPoint.x, sample.point.y - previousPoint.y),
                kMaxChord);
            previous = gamma;
            previousLength = sample.lengthM;
            previousPoint = sample.point;
        }
        EXPECT_NEAR(turned, -2.0 * line.gamma.imag() * (c.toM - c.fromM), 1e-9);
    }
}

TEST(SmithPathBetween, LossyPointsAreTheLineModelsAtTheirLengths) {
    // RG-58-like loss on 7.1 MHz against 50 ohm: a spiral inwards.
    const CableLine cable{50, 0.66, 1.2, 0.006};
    const LineAtFrequency line = lineAtFrequency(cable, 7.1e6);
    const std::complex<double> load(0, 0);
    const std::vector<PathSample> path = pathBetween(line, load, 50.0, 10.0, 40.0, 0.02);
    ASSERT_GT(path.size(), 10U);
    double lastRadius = 2.0;
    for (const PathSample& sample : path) {
        const LinePoint model = lineQuantities(line, load, sample.lengthM);
        const ChartPoint expected =
            smithPoint(reflectionCoefficient({model.zinR, model.zinX}, 50.0));
        EXPECT_NEAR(sample.point.x, expected.x, 1e-12);
        EXPECT_NEAR(sample.point.y, expected.y, 1e-12);
        const double radius = std::abs(againstZ0(sample.point, 50.0, line.z0));
        EXPECT_LT(radius, lastRadius) << "inwards at " << sample.lengthM << " m";
        lastRadius = radius;
        EXPECT_GT(sample.lengthM, 10.0);
        EXPECT_LT(sample.lengthM, 40.0);
    }
}

TEST(SmithPathBetween, AddsNothingWhereRowsAreCloseAndNoMoreThanAllowed) {
    const LineAtFrequency line = lineAtFrequency({50, 0.66}, 7.1e6);
    // Rows a millimetre apart: already smooth.
    EXPECT_TRUE(pathBetween(line, {100, 50}, 50, 3.0, 3.001, 0.01).empty());
    // A load at Zo stays at the centre however many turns the line makes.
    EXPECT_TRUE(pathBetween(line, {50, 0}, 50, 0.0, 500.0, 0.01).empty());
    // Many turns with a budget of 40 points.
    EXPECT_EQ(pathBetween(line, {0, 0}, 50, 0.0, 500.0, 0.001, 40).size(), 40U);
    // A lossless line into a short reaches the open circuit (Γ = 1) a quarter wave on: the path
    // goes on through it.
    const double quarterWave = std::numbers::pi / 2.0 / line.gamma.imag();
    const std::vector<PathSample> through =
        pathBetween(line, {0, 0}, 50, quarterWave - 0.5, quarterWave + 0.5, 0.01);
    ASSERT_FALSE(through.empty());
    for (const PathSample& sample : through) {
        EXPECT_NEAR(std::hypot(sample.point.x, sample.point.y), 1.0, 1e-9);
    }
}

TEST(FrequencyCaption, ShowsMegahertzWithThreeDecimals) {
    const struct {
        std::int32_t hz;
        const char* text;
    } cases[] = {
        {14250000, "14.250 MHz"},   {3700000, "3.700 MHz"}, {28500000, "28.500 MHz"},
        {135700, "0.136 MHz"},      {0, "0.000 MHz"},       {1000, "0.001 MHz"},
        {999000000, "999.000 MHz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frequencyCaption(c.hz), c.text) << c.hz;
    }
}

std::vector<double> ramp(std::size_t rows) {
    std::vector<double> xs(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        xs[k] = static_cast<double>(k);
    }
    return xs;
}

TEST(SteppedCount, RoundsUpInStepsOfAFifthOrSo) {
    EXPECT_EQ(steppedCount(0), 1u);
    EXPECT_EQ(steppedCount(1), 1u);
    EXPECT_EQ(steppedCount(9), 10u);
    std::size_t previous = 0;
    for (std::size_t wanted = 1; wanted < 5000; ++wanted) {
        const std::size_t step = steppedCount(wanted);
        EXPECT_GE(step, wanted);
        EXPECT_LE(step, wanted + wanted / 5 + 1) << wanted;
        EXPECT_GE(step, previous) << "never smaller for a larger size";
        previous = step;
    }
    EXPECT_EQ(steppedCount(798), steppedCount(800)) << "a pixel or two changes nothing";
}

TEST(NiceStep, IsOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double span;
        int maxTicks;
        double step;
    } cases[] = {
        {25.02, 8, 5}, {100, 10, 10}, {0.5, 5, 0.1}, {99.9999, 8, 20},
        {3, 8, 0.5},   {0, 8, 1},     {-2, 8, 1},    {1e6, 4, 5e5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(niceStep(c.span, c.maxTicks), c.step) << c.span << " in " << c.maxTicks;
    }
}

TEST(SplitColumns, CutsTheRowsIntoEqualWidthsWithoutEmptyColumns) {
    const struct {
        std::size_t rows;
        std::size_t columns;
        std::vector<std::size_t> starts;
        const char* what;
    } cases[] = {
        {10, 5, {0, 2, 4, 6, 8}, "two rows a column"},
        {4, 100, {0, 1, 2, 3}, "more columns than rows: one row each"},
        {1, 10, {0}, "a single row"},
        {0, 10, {}, "no rows"},
        {10, 1, {0}, "one column"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitColumns(ramp(c.rows), c.columns).starts, c.starts) << c.what;
    }
    const std::vector<double> same(5, 2.5);
    EXPECT_EQ(splitColumns(same, 10).starts, std::vector<std::size_t>{0}) << "one length only";
}

// A value column with sharp single-row spikes, some rows without a value and infinite ones.
std::vector<double> bumpyValues(std::size_t rows) {
    std::vector<double> values(rows);
    std::uint32_t seed = 12345;
    for (std::size_t k = 0; k < rows; ++k) {
        seed = seed * 1664525u + 1013904223u;
        values[k] = std::sin(static_cast<double>(k) * 0.001) * 100 + (seed >> 24) * 0.01;
        if (k % 7919 == 0) {
            values[k] = 1e4;  // a spike one row wide
        }
        if (k % 9973 == 5) {
            values[k] = -1e4;
        }
        if (k % 5003 == 3) {
            values[k] = kNaN;
        }
    }
    values[rows / 2] = kInf;
    return values;
}

TEST(DecimateColumns, KeepsEveryColumnsExtremesInRowOrder) {
    const std::size_t rows = 200'000;
    const std::vector<double> xs = ramp(rows);
    const std::vector<double> values = bumpyValues(rows);
    const ValueLimits limits{-5e3, 5e3};
    for (const std::size_t columns : {1u, 7u, 640u, 1600u}) {
        const ColumnSplit split = splitColumns(xs, columns);
        const DecimatedSeries series = decimateColumns(split, values, limits);
        ASSERT_FALSE(series.samples.empty());
        EXPECT_EQ(series.samples.front().row, 0u);
        EXPECT_EQ(series.samples.back().row, rows - 1);
        EXPECT_LE(series.samples.size(), 4 * split.starts.size());
        std::size_t s = 0;
        for (std::size_t c = 0; c < split.starts.size(); ++c) {
            const std::size_t end = c + 1 < split.starts.size() ? split.starts[c + 1] : rows;
            double low = kInf;
            double high = -kInf;
            for (std::size_t row = split.starts[c]; row < end; ++row) {
                if (!std::isnan(values[row])) {
                    low = std::min(low, std::clamp(values[row], limits.low, limits.high));
                    high = std::max(high, std::clamp(values[row], limits.low, limits.high));
                }
            }
            double keptLow = kInf;
            double keptHigh = -kInf;
            for (; s < series.samples.size() && series.samples[s].row < end; ++s) {
                const ChartSample sample = series.samples[s];
                EXPECT_GE(sample.row, split.starts[c]);
                if (s > 0) {
                    EXPECT_LT(series.samples[s - 1].row, sample.row) << "row order, no repeats";
                }
                EXPECT_EQ(sample.value, std::clamp(values[sample.row], limits.low, limits.high));
                keptLow = std::min(keptLow, sample.value);
                keptHigh = std::max(keptHigh, sample.value);
            }
            EXPECT_EQ(keptLow, low) << columns << " columns, column " << c;
            EXPECT_EQ(keptHigh, high) << columns << " columns, column " << c;
        }
        EXPECT_EQ(series.high, limits.high) << "the infinite row is drawn at the top";
        EXPECT_EQ(series.low, limits.low) << "the -1e4 spikes are drawn at the bottom";
    }
}

TEST(DecimateColumns, TwoQuantitiesAtOnceAreEachAsAlone) {
    const std::size_t rows = 50'000;
    const std::vector<double> r = bumpyValues(rows);
    std::vector<LinePoint> points(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        points[k] = {r[k], -r[rows - 1 - k], r[k] * 0.5, std::abs(r[k])};
    }
    const ColumnSplit split = splitColumns(ramp(rows), 333);
    const ValueLimits limits{-2e3, 8e3};
    const auto same = [](const DecimatedSeries& a, const DecimatedSeries& b) {
        if (a.samples.size() != b.samples.size() || a.low != b.low || a.high != b.high) {
            return false;
        }
        for (std::size_t s = 0; s < a.samples.size(); ++s) {
            if (a.samples[s].row != b.samples[s].row || a.samples[s].value != b.samples[s].value) {
                return false;
            }
        }
        return true;
    };
    const auto [zinR, zinX] = decimateColumns(split, points, LineQuantity::InputResistance,
                                              LineQuantity::InputReactance, limits);
    EXPECT_TRUE(same(zinR, decimateColumns(split, points, LineQuantity::InputResistance, limits)));
    EXPECT_TRUE(same(zinX, decimateColumns(split, points, LineQuantity::InputReactance, limits)));
    const auto [total, matched] =
        decimateColumns(split, points, LineQuantity::TotalLoss, LineQuantity::MatchedLoss, limits);
    EXPECT_TRUE(same(total, decimateColumns(split, points, LineQuantity::TotalLoss, limits)));
    EXPECT_TRUE(same(matched, decimateColumns(split, points, LineQuantity::MatchedLoss, limits)));
    EXPECT_TRUE(same(zinR, decimateColumns(split, r, limits))) << "as from a plain column";
}

TEST(DecimateColumns, KeepsEveryRowOfASmallSweepAsItIs) {
    const std::vector<LinePoint> points = {
        {1, -2, 0.5, 0.7}, {3, 4, 0.6, 0.9}, {5, -6, 0.7, 1.1}, {7, 8, 0.8, kNaN}};
    const std::vector<double> lengths = {1.0, 1.25, 1.5, 1.75};
    const ColumnSplit split = splitColumns(lengths, 800);
    const struct {
        LineQuantity quantity;
        double LinePoint::*member;
    } cases[] = {
        {LineQuantity::InputResistance, &LinePoint::zinR},
        {LineQuantity::InputReactance, &LinePoint::zinX},
        {LineQuantity::MatchedLoss, &LinePoint::matchedLossDb},
        {LineQuantity::TotalLoss, &LinePoint::totalLossDb},
    };
    for (const auto& c : cases) {
        const DecimatedSeries series = decimateColumns(split, points, c.quantity);
        std::vector<std::size_t> expectedRows;
        for (std::size_t k = 0; k < points.size(); ++k) {
            if (!std::isnan(points[k].*c.member)) {
                expectedRows.push_back(k);
            }
        }
        ASSERT_EQ(series.samples.size(), expectedRows.size());
        for (std::size_t s = 0; s < expectedRows.size(); ++s) {
            EXPECT_EQ(series.samples[s].row, expectedRows[s]);
            EXPECT_EQ(series.samples[s].value, points[expectedRows[s]].*c.member);
        }
    }
    const DecimatedSeries none = decimateColumns(lengths, std::vector<double>(4, kNaN), 10);
    EXPECT_TRUE(none.samples.empty());
    EXPECT_GT(none.low, none.high) << "nothing drawn, no range";
}

TEST(ThinPath, KeepsAPointEveryToleranceAndBothEnds) {
    const std::size_t rows = 100'000;
    std::vector<ChartPoint> path(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        // A spiral winding inwards, like a lossy line's input impedance over its length.
        const double t = static_cast<double>(k) * 0.001;
        path[k] = {std::exp(-t * 0.01) * std::cos(t), std::exp(-t * 0.01) * std::sin(t)};
    }
    path[500] = {kNaN, 0};
    const double tolerance = 0.01;
    const std::vector<std::size_t> kept = thinPath(path, tolerance);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), rows - 1);
    EXPECT_LT(kept.size(), rows / 5);
    std::size_t next = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        if (next < kept.size() && kept[next] == k) {
            ++next;
            continue;
        }
        if (k == 500) {
            continue;
        }
        // A row left out lies within the tolerance of the row drawn before it.
        EXPECT_LT(distance(path[k], path[kept[next - 1]]), tolerance) << k;
    }
    for (const std::size_t row : kept) {
        EXPECT_NE(row, 500u) << "a point without a place is not drawn";
    }
}

TEST(NearestRow, FindsTheClosestLength) {
    const std::vector<double> xs = {1.0, 1.5, 2.0, 4.0};
    const struct {
        double x;
        std::size_t row;
    } cases[] = {{-3, 0}, {1.0, 0}, {1.2, 0}, {1.3, 1}, {2.9, 2}, {3.1, 3}, {99, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(nearestRow(xs, c.x), c.row) << c.x;
    }
    EXPECT_EQ(nearestRow({}, 1.0), 0u);

    const std::vector<ChartPoint> path = {{0, 0}, {0.5, 0.5}, {-0.5, 0.2}, {0.9, 0}};
    const std::vector<std::size_t> drawn = {0, 1, 3};
    const NearestPoint nearest = nearestPathRow(path, drawn, {-0.5, 0.25});
    EXPECT_EQ(nearest.row, 0u) << "only drawn rows are candidates";
    EXPECT_EQ(nearestPathRow(path, drawn, {0.8, 0.1}).row, 3u);
}

TEST(VisibleRows, AreTheRowsInsideAndOneEachSide) {
    const std::vector<double> xs = {1.0, 1.5, 2.0, 4.0, 5.0};
    const struct {
        double from;
        double to;
        std::size_t begin;
        std::size_t end;
    } cases[] = {
        {0.0, 9.0, 0, 5},                     // everything
        {1.5, 2.0, 0, 4},                     // both ends on rows: the neighbours too
        {1.6, 3.9, 1, 4},                     // one row inside, the lines to the edges
        {2.5, 3.5, 2, 4},                     // between rows: the two around the span
        {6.0, 7.0, 4, 5},                     // right of the sweep: its last row
        {-2.0, 0.5, 0, 1}, {3.0, 2.0, 0, 0},  // no span
    };
    for (const auto& c : cases) {
        const RowSpan span = visibleRows(xs, c.from, c.to);
        EXPECT_EQ(span.begin, c.begin) << c.from << ' ' << c.to;
        EXPECT_EQ(span.end, c.end) << c.from << ' ' << c.to;
    }
    EXPECT_EQ(visibleRows({}, 0.0, 1.0).end, 0u);
}

}  // namespace
}  // namespace lumavex

namespace lumavex {
namespace {

// A robust scale leaves out the few tallest peaks: a flat curve near 50 with two narrow peaks of
// 10 000 gets a scale around 50; the lowest and highest samples count alike.
TEST(RobustLimits, IgnoresTheTallestFewPerCent) {
    std::vector<double> xs(1000);
    std::vector<double> values(1000);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<double>(i);
        values[i] = 40.0 + static_cast<double>(i % 21);  // 40 to 60
    }
    values[300] = 10000.0;
    values[700] = -9000.0;
    const DecimatedSeries thinned = decimateColumns(xs, values, 200);
    ASSERT_EQ(thinned.high, 10000.0);
    const ValueLimits robust = robustLimits(std::span(&thinned, 1));
    EXPECT_GE(robust.low, 40.0);
    EXPECT_LE(robust.high, 60.0);
    // Ignoring nothing gives every value; no samples give an empty range.
    const ValueLimits all = robustLimits(std::span(&thinned, 1), 0.0);
    EXPECT_EQ(all.low, -9000.0);
    EXPECT_EQ(all.high, 10000.0);
    const ValueLimits none = robustLimits(std::span<const DecimatedSeries>());
    EXPECT_GT(none.low, none.high);
}

}  // namespace
}  // namespace lumavex

namespace lumavex {
namespace {

TEST(SymmetricLog, KeepsZeroAndTheSignAndGoesBack) {
    EXPECT_EQ(symmetricLog(0.0), 0.0);
    EXPECT_DOUBLE_EQ(symmetricLog(9.0), 1.0);
    EXPECT_DOUBLE_EQ(symmetricLog(-999.0), -3.0);
    for (const double value : {-12345.6, -1.0, -0.25, 0.0, 0.5, 50.0, 99999.0}) {
        EXPECT_NEAR(fromSymmetricLog(symmetricLog(value)), value, 1e-9 * (1.0 + std::abs(value)));
    }
    // Ordered: a larger value lies higher, on either side of zero.
    EXPECT_LT(symmetricLog(-100.0), symmetricLog(-10.0));
    EXPECT_LT(symmetricLog(10.0), symmetricLog(100.0));
}

TEST(SymmetricLog, TicksAtDecadesEitherSideOfZero) {
    EXPECT_EQ(symmetricLogTicks(-2000.0, 20000.0),
              (std::vector<double>{-1000, -100, -10, -1, 0, 1, 10, 100, 1000, 10000}));
    // Fewer than three decades: 2 and 5 times them as well.
    EXPECT_EQ(symmetricLogTicks(0.0, 60.0), (std::vector<double>{0, 1, 2, 5, 10, 20, 50}));
    EXPECT_TRUE(symmetricLogTicks(5.0, 5.0).empty());
}

}  // namespace
}  // namespace lumavex
