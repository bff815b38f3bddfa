// Lengths that stay good for a cable within its tolerances: the box's values, the robust runs
// against every cable of the box judged by the finder without a tolerance, the properties a
// robust run must have, the station's box, bands, and a measurement's spread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

#include "Doublet.h"
#include "FullSweep.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex {
namespace {

TunerRange tunerBox() {
    return TunerRange::box(10.0, 2000.0, 2000.0);
}

TunerRange swrWithLossLimit() {
    TunerRange range = TunerRange::swr(200.0, 30.0);
    range.maxLossDb = 4.3;
    return range;
}

ToleranceRuns<GoodInterval> toleranceRuns(const SweepRequest& request, const TunerRange& range,
                                          const CableTolerance& tolerance) {
    return *findToleranceIntervals(RangeTolerance::forSlots(request, range, tolerance),
                                   request.startM, request.stepM, rowsOf(request));
}

std::set<std::size_t> goodRows(const std::vector<GoodInterval>& runs) {
    std::set<std::size_t> rows;
    for (const GoodInterval& run : runs) {
        for (std::size_t row = run.firstRow; row <= run.lastRow; ++row) {
            rows.insert(row);
        }
    }
    return rows;
}

void expectSameRuns(const std::vector<GoodInterval>& actual,
                    const std::vector<GoodInterval>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].firstRow, expected[i].firstRow);
        EXPECT_EQ(actual[i].lastRow, expected[i].lastRow);
        EXPECT_EQ(actual[i].bestRow, expected[i].bestRow);
        EXPECT_EQ(actual[i].firstM, expected[i].firstM);
        EXPECT_EQ(actual[i].lastM, expected[i].lastM);
        EXPECT_EQ(actual[i].bestM, expected[i].bestM);
        EXPECT_EQ(actual[i].worstSlotAtBest, expected[i].worstSlotAtBest);
        EXPECT_EQ(actual[i].worstValueAtBest, expected[i].worstValueAtBest);
        EXPECT_EQ(actual[i].lossSlotAtBest, expected[i].lossSlotAtBest);
        EXPECT_EQ(actual[i].totalLossDbAtBest, expected[i].totalLossDbAtBest);
    }
}

TEST(Tolerance, TheBoxHoldsElevenValuesOfEachQuantityFromEdgeToEdge) {
    const std::vector<double> offsets = toleranceOffsets(3.0);
    ASSERT_EQ(offsets.size(), 11U);
    EXPECT_EQ(offsets.front(), 0.0);  // the nominal first
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_NEAR(sorted[i], -3.0 + 0.6 * static_cast<double>(i), 1e-12) << i;
    }
    EXPECT_EQ(sorted.front(), -3.0);
    EXPECT_EQ(sorted.back(), 3.0);
    EXPECT_EQ(toleranceOffsets(0.0), std::vector<double>{0.0});

    const CableLine lossy = doublet(1, 1, 1).line;
    const std::vector<CableLine> cables = toleranceCables(lossy, {3.0, 10.0, 0.0});
    ASSERT_EQ(cables.size(), 121U);
    EXPECT_EQ(cables.front().velocityFactor, lossy.velocityFactor);
    EXPECT_EQ(cables.front().k1, lossy.k1);
    EXPECT_EQ(cables.front().k0, lossy.k0);
    double vfLow = 1.0;
    double vfHigh = 0.0;
    double k1High = 0.0;
    for (const CableLine& cable : cables) {
        vfLow = std::min(vfLow, cable.velocityFactor);
        vfHigh = std::max(vfHigh, cable.velocityFactor);
        k1High = std::max(k1High, cable.k1);
        // Every loss constant by the same factor; Zo and c as they are.
        EXPECT_DOUBLE_EQ(cable.k0 / lossy.k0, cable.k1 / lossy.k1);
        EXPECT_EQ(cable.zo, lossy.zo);
    }
    EXPECT_DOUBLE_EQ(vfLow, 0.902 * 0.97);
    EXPECT_DOUBLE_EQ(vfHigh, 0.902 * 1.03);
    EXPECT_DOUBLE_EQ(k1High, 0.1583 * 1.1);

    // A cable without loss has its one loss whatever the loss tolerance; a length tolerance
    // multiplies the box by its eleven lengths.
    EXPECT_EQ(boxPoints({400.0, 0.9}, {3.0, 10.0, 0.0}), 11U);
    EXPECT_EQ(boxPoints(lossy, {3.0, 10.0, 0.5}), 1331U);
    EXPECT_EQ(boxPoints(lossy, {}), 1U);
    EXPECT_EQ(boxLength(0.1, -0.25), 0.0);
}

TEST(Tolerance, WhatIsNotATolerance) {
    const struct {
        const char* name;
        CableTolerance tolerance;
        bool valid;
    } cases[] = {
        {"none", {}, true},
        {"all three", {3.0, 100.0, 0.5}, true},
        {"a negative VF tolerance", {-1.0, 0.0, 0.0}, false},
        {"a VF tolerance of 100 %", {100.0, 0.0, 0.0}, false},
        {"a loss tolerance above 100 %", {0.0, 100.5, 0.0}, false},
        {"a negative length", {0.0, 0.0, -0.1}, false},
        {"an infinite length", {0.0, 0.0, std::numeric_limits<double>::infinity()}, false},
        {"a VF tolerance that is no number", {std::nan(""), 0.0, 0.0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.tolerance.valid(), c.valid) << c.name;
    }
    EXPECT_FALSE(CableTolerance{}.any());
    EXPECT_TRUE((CableTolerance{0.0, 0.0, 0.01}.any()));
}

// The box straight from its definition: every cable of the box swept whole by the finder without
// a tolerance, over lengths m wider on each side than the sweep, and each length of the sweep
// good when it is good on every cable at every length of the box. The length tolerance is a whole
// number of fifths of steps, so that the box's lengths are rows of the wider sweeps.
ToleranceRuns<GoodInterval> definedRuns(const SweepRequest& request, const TunerRange& range,
                                        const CableTolerance& tolerance) {
    const int reach = static_cast<int>(std::lround(tolerance.lengthM / request.stepM));
    SweepRequest wide = request;
    wide.startM = request.startM - reach * request.stepM;
    wide.stopM = request.stopM + reach * request.stepM;
    std::vector<std::vector<RowVerdict>> perCable;
    for (const CableLine& cable : toleranceCables(request.line, tolerance)) {
        wide.line = cable;
        perCable.push_back(judgeSweep(collectSweep(wide, rowsOf(wide)), range));
    }
    const std::vector<RowVerdict>& nominalCable = perCable.front();
    const std::vector<double> lengths =
        sweepLengths(request.startM, request.stepM, rowsOf(request));
    GoodIntervalScan robust(range.form);
    GoodIntervalScan nominal(range.form);
    for (std::size_t row = 0; row < lengths.size(); ++row) {
        const std::size_t centre = row + static_cast<std::size_t>(reach);
        RowVerdict over = nominalCable[centre];
        nominal.addRow(lengths[row], over);
        for (const std::vector<RowVerdict>& cable : perCable) {
            for (int step = -reach; step <= reach; step += std::max(reach / 5, 1)) {
                const RowVerdict& at =
                    cable[static_cast<std::size_t>(static_cast<long>(centre) + step)];
                over.good = over.good && at.good;
                const bool worseValue = range.form == TunerRange::Form::Swr
                                            ? at.worstValue > over.worstValue
                                            : at.worstValue < over.worstValue;
                if (at.good && worseValue) {
                    over.worstSlot = at.worstSlot;
                    over.worstValue = at.worstValue;
                }
                if (at.good && higherLoss(at.lossDb, over.lossDb)) {
                    over.lossSlot = at.lossSlot;
                    over.lossDb = at.lossDb;
                }
            }
        }
        robust.addRow(lengths[row], over);
    }
    return {robust.finish(), nominal.finish()};
}

TEST(Tolerance, RobustRunsAreTheLengthsGoodOnEveryCableAndLengthOfTheBox) {
    const SweepRequest request = doublet(5.0, 0.05, 40.0);
    const struct {
        const char* name;
        TunerRange range;
        CableTolerance tolerance;
    } cases[] = {
        {"the VF within 3 %, the tuner's box", tunerBox(), {3.0, 0.0, 0.0}},
        {"the loss within 30 %, an SWR and a loss limit", swrWithLossLimit(), {0.0, 30.0, 0.0}},
        {"the cut within 0.5 m", tunerBox(), {0.0, 0.0, 0.5}},
        {"all three", swrWithLossLimit(), {2.0, 20.0, 0.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToleranceRuns<GoodInterval> found = toleranceRuns(request, c.range, c.tolerance);
        const ToleranceRuns<GoodInterval> defined = definedRuns(request, c.range, c.tolerance);
        expectSameRuns(found.robust, defined.robust);
        // The nominal runs are the finder's without a tolerance, to the last digit.
        expectSameRuns(found.nominal, findGoodIntervals(request, rowsOf(request), c.range));
        EXPECT_FALSE(found.robust.empty());
        EXPECT_LT(goodRows(found.robust).size(), goodRows(found.nominal).size());
    }
}

TEST(Tolerance, ARobustRunLiesInANominalRunAndAWiderToleranceNeverWidensOne) {
    const SweepRequest request = doublet(5.0, 0.25, 40.0);
    // Each quantity's tolerance growing on its own, and all together.
    const std::vector<std::vector<CableTolerance>> widening = {
        {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {3.0, 0.0, 0.0}, {5.0, 0.0, 0.0}},
        {{0.0, 0.0, 0.0}, {0.0, 10.0, 0.0}, {0.0, 50.0, 0.0}, {0.0, 100.0, 0.0}},
        {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.1}, {0.0, 0.0, 0.3}, {0.0, 0.0, 0.75}},
        {{0.0, 0.0, 0.0}, {1.0, 10.0, 0.1}, {3.0, 30.0, 0.25}},
    };
    for (const TunerRange& range : {tunerBox(), swrWithLossLimit()}) {
        for (const std::vector<CableTolerance>& steps : widening) {
            std::optional<std::set<std::size_t>> narrower;
            for (const CableTolerance& tolerance : steps) {
                SCOPED_TRACE(testing::Message()
                             << tolerance.velocityFactorPercent << " % VF, "
                             << tolerance.lossPercent << " % loss, " << tolerance.lengthM << " m");
                const ToleranceRuns<GoodInterval> runs = toleranceRuns(request, range, tolerance);
                for (const GoodInterval& run : runs.robust) {
                    const GoodInterval* nominal = holdingRun(run, runs.nominal);
                    ASSERT_NE(nominal, nullptr) << run.firstM << " - " << run.lastM;
                }
                const std::set<std::size_t> rows = goodRows(runs.robust);
                if (narrower) {
                    EXPECT_TRUE(std::includes(narrower->begin(), narrower->end(), rows.begin(),
                                              rows.end()));
                }
                narrower = rows;
            }
        }
    }
}

TEST(Tolerance, WhatIsGoodOnlyWithoutTheTolerancesIsTheNominalRunsLessTheRobustOnes) {
    const struct {
        const char* name;
        std::vector<RunRows> nominal;
        std::vector<RunRows> robust;
        std::vector<RunRows> outside;
    } cases[] = {
        {"no robust run leaves the nominal run whole", {{0, 10}}, {}, {{0, 10}}},
        {"a robust run inside leaves both ends", {{0, 10}}, {{3, 5}}, {{0, 2}, {6, 10}}},
        {"robust runs at both edges leave the middle", {{0, 10}}, {{0, 2}, {8, 10}}, {{3, 7}}},
        {"robust runs out of order are taken in row order",
         {{0, 10}},
         {{6, 7}, {2, 3}},
         {{0, 1}, {4, 5}, {8, 10}}},
        {"a run covered whole leaves nothing of it",
         {{0, 4}, {8, 12}},
         {{0, 4}, {10, 10}},
         {{8, 9}, {11, 12}}},
        {"a robust run beside every nominal one changes nothing",
         {{5, 9}},
         {{0, 4}, {10, 14}},
         {{5, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsOutsideRobust(c.nominal, c.robust), c.outside);
    }

    // Whole nominal runs holding no robust one: the first and the last here.
    const auto run = [](std::size_t first, std::size_t last) {
        GoodInterval interval;
        interval.firstRow = first;
        interval.lastRow = last;
        return interval;
    };
    const std::vector<GoodInterval> held =
        runsHoldingNone(std::vector{run(0, 4), run(6, 9), run(12, 15)}, std::vector{run(7, 8)});
    ASSERT_EQ(held.size(), 2U);
    EXPECT_EQ(held[0].firstRow, 0U);
    EXPECT_EQ(held[1].firstRow, 12U);
}

TEST(Tolerance, AToleranceOfNothingIsNoTolerance) {
    const SweepRequest request = doublet(5.0, 0.25, 40.0);
    const std::vector<GoodInterval> plain = findGoodIntervals(request, rowsOf(request), tunerBox());
    const ToleranceRuns<GoodInterval> none = toleranceRuns(request, tunerBox(), {});
    expectSameRuns(none.robust, plain);
    expectSameRuns(none.nominal, plain);

    // A loss tolerance on a cable without loss scales nothing, beside a VF tolerance too.
    SweepRequest lossless = request;
    lossless.line = {395.0, 0.902};
    expectSameRuns(toleranceRuns(lossless, tunerBox(), {0.0, 50.0, 0.0}).robust,
                   findGoodIntervals(lossless, rowsOf(lossless), tunerBox()));
    expectSameRuns(toleranceRuns(lossless, tunerBox(), {3.0, 50.0, 0.0}).robust,
                   toleranceRuns(lossless, tunerBox(), {3.0, 0.0, 0.0}).robust);
}

TEST(Tolerance, ASearchStopsAndCountsItsRows) {
    const SweepRequest request = doublet(5.0, 0.0005, 40.0);
    const RangeTolerance judge = RangeTolerance::forSlots(request, tunerBox(), {3.0, 0.0, 0.0});
    std::stop_source stop;
    std::size_t counted = 0;
    const auto runs = findToleranceIntervals(judge, request.startM, request.stepM, rowsOf(request),
                                             {stop.get_token(), [&](std::size_t rows) {
                                                  counted = rows;
                                                  stop.request_stop();
                                              }});
    EXPECT_FALSE(runs);
    EXPECT_GT(counted, 0U);
    EXPECT_LT(counted, rowsOf(request));
}

// The station's box from its definition: each cable's own judge at every length of the box.
TEST(Tolerance, TheStationsRobustRunsAreThoseOfEveryCableOfTheBox) {
    const SweepRequest request = doublet(5.0, 0.5, 40.0);
    const std::size_t rows = rowsOf(request);
    StationRange station;
    station.tuner.network = TunerNetwork::L;
    station.powerWatts = 100.0;
    const CableTolerance tolerance{3.0, 0.0, 0.5};
    std::vector<StationJudge> cables;
    for (const CableLine& cable : toleranceCables(request.line, tolerance)) {
        SweepRequest onCable = request;
        onCable.line = cable;
        cables.push_back(StationJudge::forSlots(onCable, station));
    }
    const std::vector<double> lengths = sweepLengths(request.startM, request.stepM, rows);
    StationIntervalScan scan;
    for (const double length : lengths) {
        StationVerdict over = cables.front().judge(length);
        for (const StationJudge& cable : cables) {
            for (const double offset : toleranceOffsets(tolerance.lengthM)) {
                const StationVerdict at = cable.judge(std::max(length + offset, 0.0));
                over.good = over.good && at.good;
                if (at.good && at.stationLossDb > over.stationLossDb) {
                    over.stationLossDb = at.stationLossDb;
                    over.worstSlot = at.worstSlot;
                }
            }
        }
        scan.addRow(length, over);
    }
    const std::vector<StationInterval> defined = scan.finish();

    const auto found =
        findToleranceIntervals(StationTolerance::forSlots(request, station, tolerance),
                               request.startM, request.stepM, rows);
    ASSERT_TRUE(found);
    ASSERT_FALSE(defined.empty());
    ASSERT_EQ(found->robust.size(), defined.size());
    for (std::size_t i = 0; i < defined.size(); ++i) {
        SCOPED_TRACE(i);
        const StationInterval& run = found->robust[i];
        EXPECT_EQ(run.firstRow, defined[i].firstRow);
        EXPECT_EQ(run.lastRow, defined[i].lastRow);
        EXPECT_EQ(run.bestRow, defined[i].bestRow);
        EXPECT_EQ(run.worstSlotAtBest, defined[i].worstSlotAtBest);
        EXPECT_EQ(run.stationLossDbAtBest, defined[i].stationLossDbAtBest);
        // The worst slot's parts of that loss, and voltages no lower than any cable's there.
        EXPECT_NEAR(run.tunerLossDbAtBest + run.lineLossDbAtBest, run.stationLossDbAtBest, 1e-12);
        for (const StationJudge& cable : cables) {
            EXPECT_GE(run.linePeakVoltsAtBest, cable.measure(run.bestM).linePeakVolts);
        }
        EXPECT_NE(holdingRun(run, found->nominal), nullptr);
    }
    // The nominal runs are the station finder's, figures and all.
    const auto plain = findStationIntervals(StationJudge::forSlots(request, station),
                                            request.startM, request.stepM, rows);
    ASSERT_EQ(found->nominal.size(), plain->size());
    for (std::size_t i = 0; i < plain->size(); ++i) {
        EXPECT_EQ(found->nominal[i].firstRow, (*plain)[i].firstRow);
        EXPECT_EQ(found->nominal[i].lastRow, (*plain)[i].lastRow);
        EXPECT_EQ(found->nominal[i].bestRow, (*plain)[i].bestRow);
        EXPECT_EQ(found->nominal[i].tunerLossDbAtBest, (*plain)[i].tunerLossDbAtBest);
        EXPECT_EQ(found->nominal[i].linePeakVoltsAtBest, (*plain)[i].linePeakVoltsAtBest);
    }
}

// A measurement through the line to the shack: each cable of the box takes it back to the feed
// point its own way, and judges the bands with those feed points.
TEST(Tolerance, BandsAreJudgedWithEachCablesOwnFeedPoints) {
    const SweepRequest request = doublet(5.0, 0.25, 40.0);
    const CableLine& cable = request.line;
    std::vector<ImpedancePoint> atShack;
    for (double f = 6.9e6; f <= 7.3e6; f += 0.05e6) {
        const LineAtFrequency line = lineAtFrequency(cable, f);
        atShack.push_back({f, inputImpedance(line, {2000.0, 3000.0 + (f - 7e6) * 1e-3}, 12.0)});
    }
    const std::vector<FrequencyBand> bands{{7.0e6, 7.2e6}};
    const FeedPointsOn feedPointsOn = [&atShack, &bands](const CableLine& onCable) {
        return MeasuredBands(onCable, {atShack, 50.0}, MeasuredAt::Shack, 12.0, bands)
            .judgedFeedPoints();
    };
    const CableTolerance tolerance{3.0, 0.0, 0.0};
    const std::vector<double> lengths =
        sweepLengths(request.startM, request.stepM, rowsOf(request));

    GoodIntervalScan defined(tunerBox().form);
    const std::vector<CableLine> cables = toleranceCables(cable, tolerance);
    std::vector<MeasuredBands> perCable;
    for (const CableLine& onCable : cables) {
        perCable.emplace_back(onCable, OnePortMeasurement{atShack, 50.0}, MeasuredAt::Shack, 12.0,
                              bands);
    }
    for (const double length : lengths) {
        RowVerdict over = perCable.front().judgeLength(length, tunerBox());
        for (const MeasuredBands& onCable : perCable) {
            const RowVerdict at = onCable.judgeLength(length, tunerBox());
            over.good = over.good && at.good;
            if (at.good && at.worstValue < over.worstValue) {
                over.worstValue = at.worstValue;
            }
            if (at.good && higherLoss(at.lossDb, over.lossDb)) {
                over.lossDb = at.lossDb;
            }
        }
        defined.addRow(length, over);
    }
    const std::vector<GoodInterval> expected = defined.finish();

    const auto found = findToleranceIntervals(
        RangeTolerance::forBands(cable, feedPointsOn, bands, tunerBox(), tolerance), request.startM,
        request.stepM, lengths.size());
    ASSERT_TRUE(found);
    ASSERT_FALSE(expected.empty());
    expectSameRuns(found->nominal, *findGoodIntervals(perCable.front(), request.startM,
                                                      request.stepM, lengths.size(), tunerBox()));
    expectSameRuns(found->robust, expected);
}

TEST(Tolerance, AMeasuredPointsSpreadHoldsTheResultOfEveryCableAndLengthOfTheBox) {
    const CableLine cable = doublet(1, 1, 1).line;
    const ImpedancePoint point{7.1e6, {300.0, -450.0}};
    for (const MeasuredAt at : {MeasuredAt::Antenna, MeasuredAt::Shack}) {
        const TransformedPoint nominal = transformPoint(cable, point, at, 15.0);
        const ResultSpread none = transformSpread(cable, point, at, 15.0, {});
        EXPECT_EQ(none.rMinOhm, nominal.result.real());
        EXPECT_EQ(none.rMaxOhm, nominal.result.real());
        EXPECT_EQ(none.xMinOhm, nominal.result.imag());
        EXPECT_EQ(none.xMaxOhm, nominal.result.imag());

        const CableTolerance tolerance{3.0, 20.0, 0.2};
        const ResultSpread spread = transformSpread(cable, point, at, 15.0, tolerance);
        double rMin = nominal.result.real();
        double rMax = rMin;
        double xMin = nominal.result.imag();
        double xMax = xMin;
        for (const CableLine& onCable : toleranceCables(cable, tolerance)) {
            for (const double offset : toleranceOffsets(0.2)) {
                const std::complex<double> z =
                    transformPoint(onCable, point, at, 15.0 + offset).result;
                rMin = std::min(rMin, z.real());
                rMax = std::max(rMax, z.real());
                xMin = std::min(xMin, z.imag());
                xMax = std::max(xMax, z.imag());
            }
        }
        EXPECT_EQ(spread.rMinOhm, rMin);
        EXPECT_EQ(spread.rMaxOhm, rMax);
        EXPECT_EQ(spread.xMinOhm, xMin);
        EXPECT_EQ(spread.xMaxOhm, xMax);
        // Near a resonance of the line a few per cent of VF move the result by far more.
        EXPECT_GT(spread.rMaxOhm - spread.rMinOhm, 10.0);
    }
}

}  // namespace
}  // namespace lumavex
