#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "FullSweep.h"
#include "lumavex/format/Report.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Thinning.h"

namespace lumavex {
namespace {

TEST(CountSweepRows, UsesTheSameRepeatedAddition) {
    const struct {
        double start, stop, step;
        std::size_t rows;
    } cases[] = {
        {1.0, 15.0, 0.05, 281},  // the 282nd sum, 15.050000000000079, exceeds 15.05
        {5, 10, 1, 7},           // one row beyond Stop
        {1.0, 2.0, 0.1, 11},    {0, 0.5, 0.05, 12}, {5.0, 6.0, 0.5, 4},
        {10, 5, 1, 0},          {1, 0, -5, 0},  // a negative step that starts above the bound ends
                                                // at once
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countSweepRows(c.start, c.stop, c.step), c.rows)
            << c.start << " to " << c.stop << " by " << c.step;
    }
}

// Row k of the line model, the table, the plot and the finder is at Start + k Step; the report
// keeps the lengths made by adding Step row after row, and with them its bytes. Both have the
// rows countSweepRows counts.
TEST(SweepLengths, DecimalForTheViewsRepeatedAdditionForTheReport) {
    const std::size_t rows = *countSweepRows(1.0, 60.0, 0.05);
    const std::vector<double> exact = sweepLengths(1.0, 0.05, rows);
    const std::vector<double> summed = reportLengths(1.0, 0.05, rows);
    ASSERT_EQ(exact.size(), rows);
    ASSERT_EQ(summed.size(), rows);
    double sum = 1.0;
    for (std::size_t k = 0; k < rows; ++k) {
        EXPECT_EQ(exact[k], static_cast<double>(100 + 5 * k) / 100.0) << k;
        EXPECT_EQ(summed[k], sum) << k;
        sum += 0.05;
    }
    EXPECT_EQ(exact[14], 1.7);  // 1.0 + 14 * 0.05 is 1.7000000000000002
    EXPECT_EQ(exact[1065], 54.25);
    EXPECT_EQ(summed[1065], 54.249999999999055);

    // A sweep block carries both: the line model at the first, the reported values at the
    // second, for a lossy cable too (where they part, the report's value is its own).
    SweepRequest request;
    request.line = CableLine{50.0, 0.66, 0.5497, 0.0074, 299792500.0};
    request.loads[0] = SlotLoad{100, 100, 14250000};
    request.startM = 1.0;
    request.stepM = 0.05;
    const LineAtFrequency at = lineAtFrequency(request.line, 14.25e6);
    std::size_t checked = 0;
    runSweep(request, rows, {.reported = true, .line = true}, {}, [&](SweepBlock& block) {
        for (std::size_t k = 0; k < block.lengths.size(); ++k) {
            const std::size_t row = block.firstRow + k;
            ASSERT_EQ(block.lengths[k], exact[row]);
            ASSERT_EQ(block.reportLengths[k], summed[row]);
            const std::complex<double> zin = inputImpedance(at, {100.0, 100.0}, summed[row]);
            EXPECT_EQ(block.reported[0][k].resistance, zin.real()) << row;
            EXPECT_EQ(block.reported[0][k].reactance, zin.imag()) << row;
            const LinePoint point = lineQuantities(at, {100.0, 100.0}, exact[row]);
            EXPECT_EQ(block.line[0][k].zinR, point.zinR) << row;
            ++checked;
        }
    });
    EXPECT_EQ(checked, rows);
}

TEST(CountSweepRows, RefusesSweepsThatWouldNotEndOrAreTooLarge) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double start, stop, step;
        const char* why;
    } cases[] = {
        {1, 15, 0, "step 0"},
        {1, 15, -0.05, "negative step"},
        {1, 15, 1e-300, "a step too small to move the length"},
        {1e20, 2e20, 1, "a step lost in the length"},
        {0, inf, 1, "an infinite stop"},
        {-inf, 15, 1, "an infinite start"},
        {inf, inf, inf, "infinite everything"},
        {0, 100, 0.00001, "ten million rows"},
        {-1e99, 15, 0.05, "a start far below"},
    };
    // How long each refusal takes is measured in bench/.
    for (const auto& c : cases) {
        EXPECT_EQ(countSweepRows(c.start, c.stop, c.step), std::nullopt) << c.why;
    }
    EXPECT_EQ(countSweepRows(nan, 15, 1), 0u) << "a NaN start makes no row";
    EXPECT_EQ(countSweepRows(1, 15, nan), 0u) << "a NaN bound makes no row";
    EXPECT_EQ(countSweepRows(-inf, inf, inf), 1u) << "-inf + inf is NaN, which ends the sweep";
    EXPECT_EQ(countSweepRows(0, 999999, 1), std::nullopt) << "one row beyond the limit";
    EXPECT_EQ(countSweepRows(1, 999999, 1), kMaxSweepRows) << "exactly the limit is allowed";
}

// The rows of a sweep as the report writes them, split into blocks of `blockRows`.
std::string reportRows(const SweepRequest& request, std::size_t rows, std::size_t blockRows) {
    std::string text;
    std::size_t nextRow = 0;
    runSweep(
        request, rows, {.reported = true, .line = true},
        [](SweepBlock& block) { appendReportRows(block.text, block); },
        [&](SweepBlock& block) {
            EXPECT_EQ(block.firstRow, nextRow) << "blocks arrive in row order";
            nextRow += block.lengths.size();
            text += block.text;
        },
        blockRows);
    EXPECT_EQ(nextRow, rows);
    return text;
}

TEST(RunSweep, BlocksOnEveryCoreGiveTheBytesOfOneBlock) {
    SweepRequest request;
    request.loads = {SlotLoad{10000, 10000, 3700000}, SlotLoad{50, -25, 7100000}, std::nullopt,
                     SlotLoad{0, 99999, 14250000},    SlotLoad{99999, 0, 0},      std::nullopt,
                     SlotLoad{75, 0, 28500000},       SlotLoad{12, -345, 1830000}};
    request.startM = 0.0;
    request.stepM = 0.001;
    const std::size_t rows = 3 * kSweepBlockRows + 17;
    for (const CableLine& line :
         {CableLine{}, CableLine{50.0, 0.66, 0.5497, 0.0074, 299792500.0}}) {
        request.line = line;
        const std::string whole = reportRows(request, rows, rows);
        EXPECT_EQ(reportRows(request, rows, kSweepBlockRows), whole) << line.hasLoss();
        EXPECT_EQ(reportRows(request, rows, 1000), whole) << line.hasLoss();
    }
}

}  // namespace
}  // namespace lumavex

namespace lumavex {
namespace {

SweepRequest threeSlotRequest() {
    SweepRequest request;
    request.line = CableLine{50.0, 0.66, 0.5497, 0.0074, 299792500.0};
    request.loads = {SlotLoad{50, -25, 7100000}, std::nullopt, SlotLoad{0, 99999, 14250000},
                     SlotLoad{75, 0, 28500000}};
    request.startM = 0.0;
    request.stepM = 0.001;
    return request;
}

// Puts the default thread starter back however a test ends.
struct StarterScope {
    explicit StarterScope(SweepThreadStarter starter)
        : previous(setSweepThreadStarter(std::move(starter))) {}
    ~StarterScope() { setSweepThreadStarter(previous); }
    SweepThreadStarter previous;
};

TEST(RunSweep, FixedWorkersAndTheCallingThreadWhenNoneCanStart) {
    const SweepRequest request = threeSlotRequest();
    const std::size_t rows = 6 * kSweepBlockRows + 5;
    const std::string whole = reportRows(request, rows, rows);
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    // How many threads start before the system refuses one (none: it never refuses).
    for (const std::optional<std::size_t> allowed :
         {std::optional<std::size_t>{}, std::optional<std::size_t>{0},
          std::optional<std::size_t>{1}}) {
        std::atomic<std::size_t> started = 0;
        const StarterScope scope([&](std::function<void()> work) {
            if (allowed && started >= *allowed) {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            ++started;
            return std::thread(std::move(work));
        });
        EXPECT_EQ(reportRows(request, rows, kSweepBlockRows), whole) << allowed.value_or(99);
        EXPECT_LE(started, cores) << "one worker a core, not one a block";
    }
    // The process's limits leave room for fewer workers: the sweep takes no more.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{2}}) {
        std::atomic<std::size_t> started = 0;
        const StarterScope scope([&started](std::function<void()> work) {
            ++started;
            return std::thread(std::move(work));
        });
        setSweepWorkerLimit(limit);
        EXPECT_EQ(reportRows(request, rows, kSweepBlockRows), whole) << limit;
        setSweepWorkerLimit(std::numeric_limits<std::size_t>::max());
        EXPECT_LE(started, limit < 2 ? 0 : limit) << limit;
    }
}

TEST(RunSweep, StopsWhenAskedAndReportsTheRowsDone) {
    const SweepRequest request = threeSlotRequest();
    const std::size_t rows = 8 * kSweepBlockRows + 5;
    for (const bool oneThread : {false, true}) {
        const StarterScope scope(oneThread
                                     ? SweepThreadStarter([](std::function<void()>) -> std::thread {
                                           throw std::system_error(std::make_error_code(
                                               std::errc::resource_unavailable_try_again));
                                       })
                                     : SweepThreadStarter{});
        std::vector<std::size_t> done;
        EXPECT_TRUE(runSweep(
            request, rows, {.line = true}, {}, [](SweepBlock&) {}, kSweepBlockRows,
            {std::stop_token{}, [&done](std::size_t rowsDone) { done.push_back(rowsDone); }}));
        ASSERT_EQ(done.size(), 9U);
        EXPECT_EQ(done.front(), kSweepBlockRows);
        EXPECT_EQ(done.back(), rows);

        std::stop_source source;
        std::size_t handedOn = 0;
        const SweepControl control{source.get_token(), [&](std::size_t rowsDone) {
                                       if (rowsDone >= 3 * kSweepBlockRows) {
                                           source.request_stop();
                                       }
                                   }};
        EXPECT_FALSE(runSweep(
            request, rows, {.line = true}, {}, [&handedOn](SweepBlock&) { ++handedOn; },
            kSweepBlockRows, control));
        EXPECT_EQ(handedOn, 3U) << oneThread;
        EXPECT_FALSE(collectSweep(request, rows, control).has_value());
    }
}

TEST(RunSweep, AFailureOnAWorkerReachesTheCaller) {
    const SweepRequest request = threeSlotRequest();
    std::atomic<int> blocks = 0;
    EXPECT_THROW(runSweep(
                     request, 12 * kSweepBlockRows, {.line = true},
                     [&blocks](SweepBlock&) {
                         if (++blocks == 7) {
                             throw std::bad_alloc();
                         }
                     },
                     [](SweepBlock&) {}),
                 std::bad_alloc);
}

}  // namespace
}  // namespace lumavex

namespace lumavex {
namespace {

// The compact form the plot keeps: the impedance and a varying total loss in single precision, the
// rest worked out again, and every row's full numbers exactly those of collectSweep.
TEST(CompactSweep, KeepsWhatTheViewsDrawAndGivesBackTheFullNumbers) {
    struct Case {
        const char* name;
        CableLine line;
        bool lossColumn;  // whether the total loss changes with the length
    };
    // From 0 m: on the lossy cable the first row's loss is 0 dB and the next rows' are not.
    const Case cases[] = {{"lossless", CableLine{450.0, 0.91}, false},
                          {"lossy", CableLine{50.0, 0.66, 0.5497, 0.0074}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepRequest request;
        request.line = c.line;
        request.loads[1] = SlotLoad{10000, 10000, 3700000};
        request.loads[4] = SlotLoad{12, -345, 28500000};
        request.loads[6] = SlotLoad{0, 99999, 14250000};  // no resistance: an infinite loss
        request.startM = 0.0;
        request.stepM = 0.001;
        request.stopM = 20.0;  // more rows than one block
        const std::size_t rows = *countSweepRows(request.startM, request.stopM, request.stepM);
        const SweepResult full = collectSweep(request, rows);
        const std::optional<CompactSweep> kept = collectCompactSweep(request, rows);
        ASSERT_TRUE(kept.has_value());
        const CompactSweep fromWhole = compactSweep(full);
        ASSERT_EQ(kept->traces(), 3u);
        EXPECT_TRUE(std::ranges::equal(kept->lengths(), full.lengths));

        // Through a float in memory, so that no optimiser keeps the extra precision.
        const auto compact = [](double v) {
            const volatile float single = static_cast<float>(v);
            return static_cast<double>(single);
        };
        std::vector<double> values(rows);
        std::vector<double> other(rows);
        std::vector<ChartPoint> path(rows);
        for (std::size_t t = 0; t < kept->traces(); ++t) {
            const std::vector<LinePoint>& points = full.points[kept->slotOf(t)];
            for (const DrawnQuantity quantity :
                 {DrawnQuantity::InputResistance, DrawnQuantity::InputReactance,
                  DrawnQuantity::MatchedLoss, DrawnQuantity::TotalLoss, DrawnQuantity::Swr}) {
                kept->values(t, quantity, 75.0, 2.0, 0, values);
                fromWhole.values(t, quantity, 75.0, 2.0, 0, other);
                for (std::size_t k = 0; k < rows; ++k) {
                    const LinePoint& p = points[k];
                    const double expected = [&] {
                        switch (quantity) {
                            case DrawnQuantity::InputResistance:
                                return compact(p.zinR);
                            case DrawnQuantity::InputReactance:
                                return compact(p.zinX);
                            case DrawnQuantity::MatchedLoss:
                                return p.matchedLossDb;
                            case DrawnQuantity::TotalLoss:
                                return compact(p.totalLossDb);
                            case DrawnQuantity::Swr:
                                break;
                        }
                        // Through a 2:1 balun: the SWR of Zin / 2.
                        return standingWaveRatio({compact(p.zinR) / 2.0, compact(p.zinX) / 2.0},
                                                 75.0);
                    }();
                    ASSERT_TRUE(values[k] == expected ||
                                (std::isnan(values[k]) && std::isnan(expected)))
                        << "trace " << t << ", quantity " << static_cast<int>(quantity) << ", row "
                        << k << ": " << values[k] << " against " << expected;
                    ASSERT_TRUE(other[k] == values[k] ||
                                (std::isnan(other[k]) && std::isnan(values[k])));
                }
            }
            // A part of the rows, from the middle.
            kept->values(t, DrawnQuantity::InputReactance, 75.0, 2.0, 12345,
                         std::span(values).first(7));
            EXPECT_EQ(values[3], compact(points[12348].zinX));
            kept->chartPath(t, 75.0, 0, path);
            for (std::size_t k = 0; k < rows; ++k) {
                const LinePoint& p = points[k];
                const LinePoint exact = kept->exactPoint(t, k);
                ASSERT_TRUE(exact.zinR == p.zinR && exact.zinX == p.zinX &&
                            exact.matchedLossDb == p.matchedLossDb &&
                            exact.totalLossDb == p.totalLossDb)
                    << "trace " << t << ", row " << k;
                const ChartPoint at =
                    smithPoint(reflectionCoefficient({compact(p.zinR), compact(p.zinX)}, 75.0));
                ASSERT_TRUE(path[k].x == at.x && path[k].y == at.y) << "row " << k;
            }
        }
        // Two floats a row and slot, a third where the loss changes (not for the slot without
        // resistance, whose loss is infinite at every length), and the lengths.
        const std::size_t lossColumns = c.lossColumn ? 2 : 0;
        EXPECT_EQ(kept->heldBytes(), rows * (sizeof(double) + (6 + lossColumns) * sizeof(float)));
    }
}

// What a view draws, thinned straight from the compact numbers: for every quantity but the SWR
// the very samples decimateColumns keeps of values(); for the SWR, whose extremes are found by
// |reflection coefficient| squared, every column's first and last row and its extremes, each
// drawn at its exact SWR.
TEST(CompactSweep, ThinsForAViewAsDecimateColumnsDoes) {
    SweepRequest request;
    request.line = CableLine{50.0, 0.66, 0.5497, 0.0074};
    request.loads[1] = SlotLoad{10000, 10000, 3700000};
    request.loads[4] = SlotLoad{12, -345, 28500000};
    request.loads[6] = SlotLoad{0, 99999, 14250000};  // no resistance: an infinite SWR
    request.startM = 0.0;
    request.stepM = 0.001;
    request.stopM = 30.0;
    const std::size_t rows = *countSweepRows(request.startM, request.stopM, request.stepM);
    const std::optional<CompactSweep> kept = collectCompactSweep(request, rows);
    ASSERT_TRUE(kept.has_value());
    const ValueLimits limits{1.0, 1e3};
    for (const std::size_t firstRow : {std::size_t{0}, std::size_t{12345}}) {
        for (const std::size_t columns : {std::size_t{7}, std::size_t{640}}) {
            SCOPED_TRACE(testing::Message()
                         << "from row " << firstRow << ", " << columns << " columns");
            const std::size_t count = rows - firstRow;
            const ColumnSplit split = splitColumns(kept->lengths().subspan(firstRow), columns);
            std::vector<double> values(count);
            for (std::size_t t = 0; t < kept->traces(); ++t) {
                for (const DrawnQuantity quantity :
                     {DrawnQuantity::InputResistance, DrawnQuantity::InputReactance,
                      DrawnQuantity::MatchedLoss, DrawnQuantity::TotalLoss}) {
                    kept->values(t, quantity, 75.0, 2.0, firstRow, values);
                    const DecimatedSeries expected = decimateColumns(split, values, limits);
                    const DecimatedSeries thinned =
                        kept->thinned(t, quantity, 75.0, 2.0, firstRow, split, limits);
                    ASSERT_EQ(thinned.samples.size(), expected.samples.size());
                    for (std::size_t i = 0; i < expected.samples.size(); ++i) {
                        ASSERT_EQ(thinned.samples[i].row, expected.samples[i].row) << i;
                        ASSERT_EQ(thinned.samples[i].value, expected.samples[i].value) << i;
                    }
                    EXPECT_EQ(thinned.low, expected.low);
                    EXPECT_EQ(thinned.high, expected.high);
                }
                // The SWR through a 2:1 balun against 75 ohms.
                kept->values(t, DrawnQuantity::Swr, 75.0, 2.0, firstRow, values);
                const DecimatedSeries thinned =
                    kept->thinned(t, DrawnQuantity::Swr, 75.0, 2.0, firstRow, split, limits);
                const auto clamped = [&](double v) {
                    return std::clamp(v, limits.low, limits.high);
                };
                const auto near = [](double a, double b) {
                    return a == b || std::abs(a - b) <= 1e-9 * std::abs(b);
                };
                std::size_t next = 0;
                double low = std::numeric_limits<double>::infinity();
                double high = -low;
                for (std::size_t c = 0; c < split.starts.size(); ++c) {
                    const std::size_t begin = split.starts[c];
                    const std::size_t end =
                        c + 1 < split.starts.size() ? split.starts[c + 1] : count;
                    const auto [least, most] =
                        std::minmax_element(values.begin() + begin, values.begin() + end);
                    double drawnLeast = std::numeric_limits<double>::infinity();
                    double drawnMost = -drawnLeast;
                    std::vector<std::size_t> drawnRows;
                    for (; next < thinned.samples.size() && thinned.samples[next].row < end;
                         ++next) {
                        const ChartSample& sample = thinned.samples[next];
                        ASSERT_EQ(sample.value, clamped(values[sample.row])) << sample.row;
                        drawnRows.push_back(sample.row);
                        drawnLeast = std::min(drawnLeast, sample.value);
                        drawnMost = std::max(drawnMost, sample.value);
                    }
                    ASSERT_FALSE(drawnRows.empty()) << "column " << c;
                    EXPECT_EQ(drawnRows.front(), begin) << "column " << c;
                    EXPECT_EQ(drawnRows.back(), end - 1) << "column " << c;
                    EXPECT_LE(drawnRows.size(), 4u);
                    EXPECT_TRUE(near(drawnLeast, clamped(*least))) << "column " << c;
                    EXPECT_TRUE(near(drawnMost, clamped(*most))) << "column " << c;
                    low = std::min(low, drawnLeast);
                    high = std::max(high, drawnMost);
                }
                EXPECT_EQ(next, thinned.samples.size());
                EXPECT_EQ(thinned.low, low);
                EXPECT_EQ(thinned.high, high);
            }
        }
    }
}

TEST(CompactSweep, AStoppedSweepKeepsNothing) {
    SweepRequest request;
    request.loads[0] = SlotLoad{50, 0, 14250000};
    request.startM = 0.0;
    request.stepM = 0.001;
    request.stopM = 100.0;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(
        collectCompactSweep(request, *countSweepRows(0.0, 100.0, 0.001), {stop.get_token(), {}})
            .has_value());
}

}  // namespace
}  // namespace lumavex
