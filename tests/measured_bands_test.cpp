#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/Sweep.h"

namespace lumavex {
namespace {

const CableLine kLadder553{395.0, 0.902, 0.1911, 0.0, 299792500.0};

void expectSameIntervals(const std::vector<GoodInterval>& a, const std::vector<GoodInterval>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].firstM, b[i].firstM);
        EXPECT_EQ(a[i].lastM, b[i].lastM);
        EXPECT_EQ(a[i].bestM, b[i].bestM);
        EXPECT_EQ(a[i].worstSlotAtBest, b[i].worstSlotAtBest);
        EXPECT_EQ(a[i].worstValueAtBest, b[i].worstValueAtBest);
    }
}

TEST(MeasuredBands, OnePointABandFindsWhatTheSlotsFind) {
    // The documents' doublet: three slots, or three bands of one measured point each.
    SweepRequest request;
    request.line = kLadder553;
    request.loads[0] = SlotLoad{70, 19, 3'700'000};
    request.loads[1] = SlotLoad{7713, 11191, 7'100'000};
    request.loads[2] = SlotLoad{2567, 4290, 14'200'000};
    request.startM = 5.0;
    request.stepM = 0.25;
    request.stopM = 40.0;
    const std::size_t rows = *countSweepRows(5.0, 40.0, 0.25);
    const std::vector<ImpedancePoint> points{
        {3.7e6, {70.0, 19.0}}, {7.1e6, {7713.0, 11191.0}}, {14.2e6, {2567.0, 4290.0}}};
    const std::vector<FrequencyBand> bands{{3.5e6, 3.8e6}, {7.0e6, 7.2e6}, {14.0e6, 14.35e6}};
    const MeasuredBands measured(kLadder553, points, bands);
    EXPECT_EQ(measured.emptyBand(), kNoSlot);
    const std::vector<double> lengths = sweepLengths(5.0, 0.25, rows);
    for (const TunerRange& range : {TunerRange::box(10.0, 2000.0, 2000.0),
                                    TunerRange::swr(50.0, 20.0), TunerRange::swr(395.0, 6.0)}) {
        const std::vector<GoodInterval> bySlots = findGoodIntervals(request, rows, range);
        expectSameIntervals(findGoodIntervals(measured, lengths, range), bySlots);
        if (range.form == TunerRange::Form::Box) {
            EXPECT_EQ(bySlots.size(), 5u);  // the documents' five runs
        }
    }
}

TEST(MeasuredBands, TheWorstPointOfABandDecides) {
    // Band 1 holds a matched point and a short; without its second point it would be good.
    const std::vector<ImpedancePoint> points{
        {3.6e6, {395.0, 0.0}}, {3.7e6, {0.1, 0.0}}, {7.1e6, {395.0, 0.0}}};
    const TunerRange range = TunerRange::swr(395.0, 3.0);
    const std::vector<FrequencyBand> both{{3.5e6, 3.8e6}, {7.0e6, 7.2e6}};
    const MeasuredBands measured(kLadder553, points, both);
    const RowVerdict verdict = measured.judgeLength(0.0, range);
    EXPECT_FALSE(verdict.good);
    EXPECT_EQ(verdict.worstSlot, 0);
    EXPECT_GT(verdict.worstValue, 1000.0);

    const std::vector<FrequencyBand> edges{{3.6e6, 3.6e6}, {7.0e6, 7.2e6}};
    const RowVerdict good = MeasuredBands(kLadder553, points, edges).judgeLength(0.0, range);
    EXPECT_TRUE(good.good);
    EXPECT_NEAR(good.worstValue, 1.0, 1e-12);

    const std::vector<FrequencyBand> missing{{3.5e6, 3.8e6}, {10.1e6, 10.15e6}};
    EXPECT_EQ(MeasuredBands(kLadder553, points, missing).emptyBand(), 1);
}

}  // namespace
}  // namespace lumavex
