#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <optional>
#include <vector>

#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/MeasuredSlots.h"
#include "lumavex/sweep/Sweep.h"

namespace lumavex {
namespace {

const CableLine kLadder553{395.0, 0.902, 0.1911, 0.0, 299792500.0};

// Bands narrowed to the points inside them, so that no edge falls between two points.
std::vector<FrequencyBand> edgesOn(const std::vector<FrequencyBand>& bands,
                                   const std::vector<ImpedancePoint>& points) {
    std::vector<FrequencyBand> narrowed;
    for (const FrequencyBand& band : bands) {
        FrequencyBand on{band.highHz, band.lowHz};
        for (const ImpedancePoint& point : points) {
            if (point.frequencyHz >= band.lowHz && point.frequencyHz <= band.highHz) {
                on.lowHz = std::min(on.lowHz, point.frequencyHz);
                on.highHz = std::max(on.highHz, point.frequencyHz);
            }
        }
        narrowed.push_back(on);
    }
    return narrowed;
}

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
    const MeasuredBands measured(kLadder553, {points, 50.0}, MeasuredAt::Antenna, 0.0,
                                 edgesOn(bands, points));
    EXPECT_FALSE(measured.pastFile());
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
    const OnePortMeasurement file{points, 395.0};
    const TunerRange range = TunerRange::swr(395.0, 3.0);
    const std::vector<FrequencyBand> both{{3.6e6, 3.7e6}, {7.1e6, 7.1e6}};
    const MeasuredBands measured(kLadder553, file, MeasuredAt::Antenna, 0.0, both);
    const RowVerdict verdict = measured.judgeLength(0.0, range);
    EXPECT_FALSE(verdict.good);
    EXPECT_EQ(verdict.worstSlot, 0);
    EXPECT_GT(verdict.worstValue, 1000.0);

    const std::vector<FrequencyBand> matched{{3.6e6, 3.6e6}, {7.1e6, 7.1e6}};
    const RowVerdict good =
        MeasuredBands(kLadder553, file, MeasuredAt::Antenna, 0.0, matched).judgeLength(0.0, range);
    EXPECT_TRUE(good.good);
    EXPECT_NEAR(good.worstValue, 1.0, 1e-12);
    // An edge at 5 MHz lies between the short and the match, and is judged too.
    const std::vector<FrequencyBand> wider{{3.6e6, 3.6e6}, {5.0e6, 7.1e6}};
    const RowVerdict edge =
        MeasuredBands(kLadder553, file, MeasuredAt::Antenna, 0.0, wider).judgeLength(0.0, range);
    EXPECT_FALSE(edge.good);
    EXPECT_EQ(edge.worstSlot, 1);
}

TEST(MeasuredBands, ABandsEdgesBetweenPointsAreInterpolatedAndItsEndsMustLieInTheFile) {
    const std::vector<ImpedancePoint> points{
        {7.0e6, {20.0, -40.0}}, {7.1e6, {50.0, 0.0}}, {7.2e6, {120.0, 60.0}}};
    const OnePortMeasurement file{points, 50.0};
    // Edges between points count as the measurement interpolated there; a zero-wide band
    // between two points is its one interpolated point.
    const std::vector<FrequencyBand> bands{{7.05e6, 7.15e6}, {7.1e6, 7.1e6}, {7.13e6, 7.13e6}};
    const MeasuredBands measured(kLadder553, file, MeasuredAt::Antenna, 0.0, bands);
    ASSERT_FALSE(measured.pastFile());
    EXPECT_EQ(measured.counts()[0].judged, 3u);  // 7.05 (edge), 7.1, 7.15 (edge)
    EXPECT_EQ(measured.counts()[1].judged, 1u);
    EXPECT_EQ(measured.counts()[2].judged, 1u);
    const std::vector<ImpedancePoint> judged = measured.judgedFeedPoints();
    ASSERT_EQ(judged.size(), 4u);
    EXPECT_EQ(judged[0].frequencyHz, 7.05e6);
    EXPECT_EQ(judged[0].impedance, *interpolateImpedance(file, 7.05e6));
    EXPECT_EQ(judged[2].frequencyHz, 7.13e6);

    const struct {
        FrequencyBand band;
        int index;
        bool below;
        double edgeHz;
    } past[] = {
        {{6.9e6, 7.1e6}, 1, true, 7.0e6},
        {{7.1e6, 7.3e6}, 1, false, 7.2e6},
    };
    for (const auto& c : past) {
        const std::vector<FrequencyBand> two{{7.0e6, 7.2e6}, c.band};
        const std::optional<BandPastFile> outside =
            MeasuredBands(kLadder553, file, MeasuredAt::Antenna, 0.0, two).pastFile();
        ASSERT_TRUE(outside);
        EXPECT_EQ(outside->band, c.index);
        EXPECT_EQ(outside->belowFirst, c.below);
        EXPECT_EQ(outside->fileEdgeHz, c.edgeHz);
    }
}

TEST(MeasuredBands, PointsOfNegativeResistanceAreLeftOutAndCounted) {
    // Two points of a calibration's residue below 0 ohm: band 1 is judged on the third alone,
    // and band 2 has nothing left.
    const std::vector<ImpedancePoint> points{
        {7.0e6, {-2.0, 30.0}}, {7.1e6, {60.0, 10.0}}, {7.2e6, {-1.0, 25.0}}};
    const std::vector<FrequencyBand> bands{{7.0e6, 7.2e6}, {7.0e6, 7.0e6}};
    const MeasuredBands measured(kLadder553, {points, 50.0}, MeasuredAt::Antenna, 0.0, bands);
    EXPECT_EQ(measured.counts()[0].judged, 1u);
    EXPECT_EQ(measured.counts()[0].negative, 2u);
    EXPECT_EQ(measured.counts()[1].judged, 0u);
    EXPECT_EQ(measured.emptyBand(), 1);
    const RowVerdict verdict = measured.judgeLength(3.0, TunerRange::swr(50.0, 1e6));
    EXPECT_EQ(verdict.worstSlot, 0);
}

}  // namespace
}  // namespace lumavex
