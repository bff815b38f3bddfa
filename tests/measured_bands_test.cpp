#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <stop_token>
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
    for (const TunerRange& range : {TunerRange::box(10.0, 2000.0, 2000.0),
                                    TunerRange::swr(50.0, 20.0), TunerRange::swr(395.0, 6.0)}) {
        const std::vector<GoodInterval> bySlots = findGoodIntervals(request, rows, range);
        expectSameIntervals(*findGoodIntervals(measured, 5.0, 0.25, rows, range), bySlots);
        if (range.form == TunerRange::Form::Box) {
            EXPECT_EQ(bySlots.size(), 5u);  // the documents' five runs
        }
    }
}

// The judging of many lengths at once for a scan of runs gives every good length the verdict
// judgeLength gives it, and every other one "not good": for both forms, with a balun, a loss
// limit and a lossy line, on a measurement whose points come in pairs of the same impedance (so
// that their SWRs at a length differ in the last digits, or not at all) and with two bands of
// the same points, whose ties go to the first.
TEST(MeasuredBands, JudgingLengthsTogetherGivesEachLengthsOwnVerdict) {
    const CableLine rg213{50.0, 0.66, 0.5585, 0.006142, 299792500.0};
    std::vector<ImpedancePoint> points;
    for (int i = 0; i < 600; ++i) {
        const std::complex<double> gamma = std::polar(0.3 + 0.25 * std::sin(i * 0.05), i * 0.11);
        const std::complex<double> z = 50.0 * (1.0 + gamma) / (1.0 - gamma);
        points.push_back({3e6 + i * 20e3, z});
        points.push_back({3e6 + i * 20e3 + 1.0, z});
    }
    const std::vector<FrequencyBand> bands{{3.5e6, 4.0e6}, {7.0e6, 7.3e6}, {7.0e6, 7.3e6}};
    const std::vector<double> lengths = sweepLengths(0.0, 0.05, 400);
    TunerRange balun = TunerRange::swr(50.0, 40.0);
    balun.balunRatio = 4.0;
    TunerRange limited = TunerRange::swr(75.0, 12.0);
    limited.maxLossDb = 0.25;
    const struct {
        CableLine cable;
        TunerRange range;
        const char* note;
    } cases[] = {
        {kLadder553, TunerRange::swr(50.0, 6.0), "SWR limit"},
        {kLadder553, balun, "SWR limit through a 4:1 balun"},
        {rg213, limited, "SWR and loss limits on a lossy line"},
        {kLadder553, TunerRange::box(10.0, 800.0, 600.0), "box"},
    };
    for (const auto& c : cases) {
        const MeasuredBands measured(c.cable, {points, 50.0}, MeasuredAt::Antenna, 0.0, bands);
        std::vector<RowVerdict> together;
        measured.judgeForRuns(lengths, c.range, together);
        ASSERT_EQ(together.size(), lengths.size());
        std::size_t good = 0;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            const RowVerdict alone = measured.judgeLength(lengths[k], c.range);
            ASSERT_EQ(together[k].good, alone.good) << c.note << " at " << lengths[k];
            if (alone.good) {
                ++good;
                EXPECT_EQ(together[k].worstSlot, alone.worstSlot) << c.note;
                EXPECT_EQ(together[k].worstValue, alone.worstValue) << c.note;
                EXPECT_EQ(together[k].lossSlot, alone.lossSlot) << c.note;
                EXPECT_EQ(together[k].lossDb, alone.lossDb) << c.note;
                EXPECT_NE(together[k].worstSlot, 2) << c.note;
            }
        }
        // Good and bad lengths both, for the comparison to say something.
        EXPECT_GT(good, 0u) << c.note;
        EXPECT_LT(good, lengths.size()) << c.note;
    }
    // A stop asked for before the start finds nothing.
    std::stop_source stop;
    stop.request_stop();
    const MeasuredBands measured(kLadder553, {points, 50.0}, MeasuredAt::Antenna, 0.0, bands);
    EXPECT_FALSE(findGoodIntervals(measured, 0.0, 0.05, 400, TunerRange::swr(50.0, 6.0),
                                   {stop.get_token(), {}}));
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
