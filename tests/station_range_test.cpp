// The length finder for the whole station: its runs against a scan built from the definitions
// (line model, balun, tuner), the limits, bands against slots, and the power that reaches the
// antenna against the station's loss.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stop_token>
#include <vector>

#include "Doublet.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/tuner/Tuner.h"

namespace lumavex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

StationRange station(TunerNetwork network) {
    StationRange range;
    range.tuner.network = network;
    return range;
}

// The runs straight from the definitions: at each length every loaded slot's Zin through the
// balun, the tuner's least-loss setting, the station's loss as the tuner's plus the line's; good
// where every slot matches within the loss limit; the best length of a run where the highest
// station loss is lowest, the first of equal ones.
std::vector<StationInterval> definedRuns(const SweepRequest& request, const StationRange& range) {
    const std::vector<double> lengths =
        sweepLengths(request.startM, request.stepM, rowsOf(request));
    std::vector<StationInterval> runs;
    std::optional<StationInterval> open;
    for (std::size_t row = 0; row < lengths.size(); ++row) {
        bool good = true;
        int worst = kNoSlot;
        double worstLoss = -kInf;
        double worstTuner = 0.0;
        double worstLine = 0.0;
        for (int i = 0; i < kSlotCount; ++i) {
            const std::optional<SlotLoad>& load = request.loads[static_cast<std::size_t>(i)];
            if (!load) {
                continue;
            }
            const LinePoint at =
                lineQuantities(lineAtFrequency(request.line, load->frequencyHz),
                               loadImpedance(load->resistance, load->reactance), lengths[row]);
            const TunerSetting setting =
                solveTuner(tunerAtFrequency(range.tuner, load->frequencyHz),
                           throughBalun({at.zinR, at.zinX}, range.balunRatio));
            const double loss = setting.lossDb + at.totalLossDb;
            good = good && setting.matches() && loss <= range.maxLossDb;
            if (loss > worstLoss) {
                worst = i;
                worstLoss = loss;
                worstTuner = setting.lossDb;
                worstLine = at.totalLossDb;
            }
        }
        if (!good) {
            if (open) {
                runs.push_back(*open);
                open.reset();
            }
            continue;
        }
        if (!open) {
            open = StationInterval{row,          row,   row,       lengths[row], lengths[row],
                                   lengths[row], worst, worstLoss, worstTuner,   worstLine};
        }
        open->lastRow = row;
        open->lastM = lengths[row];
        if (worstLoss < open->stationLossDbAtBest) {
            *open = StationInterval{open->firstRow, row,   row,       open->firstM, lengths[row],
                                    lengths[row],   worst, worstLoss, worstTuner,   worstLine};
        }
    }
    if (open) {
        runs.push_back(*open);
    }
    return runs;
}

TEST(StationRange, FindsTheRunsTheDefinitionsGive) {
    // Two blocks of the sweep, so that the lengths are judged on two workers.
    const SweepRequest request = doublet(5.0, 0.0025, 30.0);
    ASSERT_GT(rowsOf(request), kSweepBlockRows);
    StationRange throughBalun = station(TunerNetwork::L);
    throughBalun.balunRatio = 4.0;
    StationRange limited = station(TunerNetwork::Pi);
    limited.maxLossDb = 2.5;
    const struct {
        const char* name;
        StationRange range;
    } cases[] = {
        {"an L", station(TunerNetwork::L)},
        {"a T", station(TunerNetwork::T)},
        {"an L through a 4:1 balun", throughBalun},
        {"a Pi with a loss limit", limited},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StationInterval> expected = definedRuns(request, c.range);
        const std::optional<std::vector<StationInterval>> found =
            findStationIntervals(StationJudge::forSlots(request, c.range), request.startM,
                                 request.stepM, rowsOf(request));
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), expected.size());
        ASSERT_FALSE(expected.empty());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const StationInterval& e = expected[k];
            const StationInterval& f = (*found)[k];
            EXPECT_EQ(f.firstRow, e.firstRow);
            EXPECT_EQ(f.lastRow, e.lastRow);
            EXPECT_EQ(f.bestRow, e.bestRow);
            EXPECT_EQ(f.bestM, e.bestM);
            EXPECT_EQ(f.worstSlotAtBest, e.worstSlotAtBest);
            EXPECT_EQ(f.stationLossDbAtBest, e.stationLossDbAtBest);
            EXPECT_EQ(f.tunerLossDbAtBest, e.tunerLossDbAtBest);
            EXPECT_EQ(f.lineLossDbAtBest, e.lineLossDbAtBest);
            EXPECT_LE(f.stationLossDbAtBest, c.range.maxLossDb);
            EXPECT_TRUE(std::isnan(f.linePeakVoltsAtBest)) << "no power, no voltage";
        }
    }
}

TEST(StationRange, LimitsOnlyTakeLengthsAwayAndHoldWhereTheyKeepThem) {
    const SweepRequest request = doublet(5.0, 0.25, 40.0);
    const std::vector<double> lengths =
        sweepLengths(request.startM, request.stepM, rowsOf(request));
    StationRange free = station(TunerNetwork::T);
    free.powerWatts = 1500.0;
    const StationJudge unlimited = StationJudge::forSlots(request, free);

    // The peaks without a limit, to put limits between them.
    std::vector<double> lineVolts;
    std::vector<double> partVolts;
    for (const double length : lengths) {
        const StationAtLength at = unlimited.measure(length);
        lineVolts.push_back(at.good ? at.linePeakVolts : kInf);
        partVolts.push_back(at.good ? at.partPeakVolts : kInf);
    }
    const auto middle = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    StationRange volts = free;
    volts.maxVolts = middle(partVolts);
    StationRange line = free;
    line.maxLineVolts = middle(lineVolts);
    StationRange loss = free;
    loss.maxLossDb = 3.0;
    StationRange above = free;
    above.maxVolts = 1e9;
    for (const StationRange& limited : {volts, line, loss, above}) {
        ASSERT_TRUE(limited.valid());
        const StationJudge judge = StationJudge::forSlots(request, limited);
        std::size_t kept = 0;
        std::size_t good = 0;
        for (std::size_t row = 0; row < lengths.size(); ++row) {
            const StationVerdict verdict = judge.judge(lengths[row]);
            const bool withoutLimit = unlimited.judge(lengths[row]).good;
            good += withoutLimit ? 1 : 0;
            EXPECT_TRUE(!verdict.good || withoutLimit) << lengths[row];
            EXPECT_EQ(verdict.good, judge.measure(lengths[row]).good) << lengths[row];
            if (!verdict.good) {
                continue;
            }
            ++kept;
            const StationAtLength at = judge.measure(lengths[row]);
            EXPECT_LE(at.linePeakVolts, std::min(limited.maxVolts, limited.maxLineVolts));
            EXPECT_LE(at.partPeakVolts, limited.maxVolts);
            EXPECT_LE(verdict.stationLossDb, limited.maxLossDb);
        }
        EXPECT_GT(good, 0u);
        if (limited.maxVolts == 1e9) {
            EXPECT_EQ(kept, good) << "a limit above every peak keeps every length";
        } else {
            EXPECT_LT(kept, good);
        }
    }
}

TEST(StationRange, ThePowerThatReachesTheAntennaIsTheStationsLossBelowThePower) {
    const SweepRequest request = doublet(10.0, 1.0, 14.0);
    StationRange range = station(TunerNetwork::Pi);
    range.powerWatts = 100.0;
    range.balunRatio = 2.0;
    const StationJudge judge = StationJudge::forSlots(request, range);
    std::size_t checked = 0;
    for (const double length : sweepLengths(10.0, 1.0, rowsOf(request))) {
        for (const StationSlotAt& slot : judge.measure(length).perSlot) {
            if (!slot.worst.setting.matches()) {
                continue;
            }
            ++checked;
            const double expected = 100.0 * std::pow(10.0, -slot.worst.stationLossDb / 10.0);
            EXPECT_NEAR(slot.worst.lineStress->loadWatts, expected, expected * 1e-9);
            // Into the line goes what the tuner does not lose.
            EXPECT_NEAR(slot.worst.tunerStress->loadWatts,
                        100.0 * slot.worst.setting.loadPowerFraction, 1e-9);
        }
    }
    EXPECT_GT(checked, 3u);
}

TEST(StationRange, AnAntennaThatTakesNoPowerIsNeverMatched) {
    // A pure reactance at the end of a lossless line: its Zin is a reactance too, but for the
    // rounding, which may leave the tuner a resistance to match; nothing reaches the antenna.
    SweepRequest request;
    request.line = {450.0, 0.91};
    request.loads[0] = SlotLoad{50, 0, 14'200'000};
    request.loads[5] = SlotLoad{0, 99999, 21'000'000};
    request.startM = 0.0;
    request.stepM = 0.001;
    request.stopM = 20.0;
    const StationJudge judge = StationJudge::forSlots(request, station(TunerNetwork::T));
    for (const double length : sweepLengths(0.0, 0.001, rowsOf(request))) {
        ASSERT_FALSE(judge.judge(length).good) << length;
    }
}

TEST(StationRange, ABandOfOnePointJudgesAsTheSlotOfItsLoad) {
    const SweepRequest request = doublet(5.0, 0.5, 40.0);
    SweepRequest one = request;
    one.loads = {};
    one.loads[0] = request.loads[1];
    const ImpedancePoint point{7'100'000.0, loadImpedance(7713, 11191)};
    const FrequencyBand band{7.0e6, 7.2e6};
    const StationRange range = station(TunerNetwork::T);
    const auto runs = [&](const StationJudge& judge) {
        return *findStationIntervals(judge, request.startM, request.stepM, rowsOf(request));
    };
    const std::vector<StationInterval> slot = runs(StationJudge::forSlots(one, range));
    const std::vector<StationInterval> bands =
        runs(StationJudge::forBands(request.line, {&point, 1}, {&band, 1}, range));
    ASSERT_EQ(slot.size(), bands.size());
    for (std::size_t k = 0; k < slot.size(); ++k) {
        EXPECT_EQ(slot[k].firstRow, bands[k].firstRow);
        EXPECT_EQ(slot[k].lastRow, bands[k].lastRow);
        EXPECT_EQ(slot[k].bestRow, bands[k].bestRow);
        EXPECT_EQ(slot[k].stationLossDbAtBest, bands[k].stationLossDbAtBest);
    }
}

TEST(StationRange, AStoppedSearchGivesNothingAndOrdersAreStable) {
    const SweepRequest request = doublet(5.0, 0.001, 30.0);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(findStationIntervals(StationJudge::forSlots(request, station(TunerNetwork::L)),
                                      request.startM, request.stepM, rowsOf(request),
                                      {stop.get_token(), {}}));

    std::vector<StationInterval> runs(3);
    runs[0].stationLossDbAtBest = 2.0;
    runs[1].stationLossDbAtBest = 1.0;
    runs[2].stationLossDbAtBest = 2.0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        runs[k].firstRow = k;
    }
    std::vector<StationInterval> byLoss = runs;
    orderStationIntervals(byLoss, RunOrder::Loss);
    EXPECT_EQ(byLoss[0].firstRow, 1u);
    EXPECT_EQ(byLoss[1].firstRow, 0u) << "equal losses keep the length order";
    EXPECT_EQ(byLoss[2].firstRow, 2u);
    std::vector<StationInterval> byLength = runs;
    orderStationIntervals(byLength, RunOrder::Length);
    EXPECT_EQ(byLength[0].firstRow, 0u);
}

TEST(StationRange, WhatIsNotAStation) {
    const auto with = [](auto change) {
        StationRange range;
        change(range);
        return range;
    };
    EXPECT_TRUE(StationRange().valid());
    EXPECT_TRUE(with([](StationRange& r) { r.tuner.inductorQ = kInf; }).valid());
    EXPECT_TRUE(with([](StationRange& r) {
                    r.powerWatts = 0.0;
                    r.maxVolts = 500.0;
                }).valid());
    const struct {
        const char* why;
        StationRange range;
    } cases[] = {
        {"a Q of 0", with([](StationRange& r) { r.tuner.capacitorQ = 0.0; })},
        {"Cmin at Cmax", with([](StationRange& r) { r.tuner.capacitanceMinFarads = 500e-12; })},
        {"a balun of 0", with([](StationRange& r) { r.balunRatio = 0.0; })},
        {"a negative loss limit", with([](StationRange& r) { r.maxLossDb = -1.0; })},
        {"a negative power", with([](StationRange& r) { r.powerWatts = -1.0; })},
        {"a voltage limit without a power", with([](StationRange& r) { r.maxLineVolts = 900.0; })},
        {"a voltage limit of 0", with([](StationRange& r) {
             r.powerWatts = 100.0;
             r.maxVolts = 0.0;
         })},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.range.valid()) << c.why;
    }
}

}  // namespace
}  // namespace lumavex
