// The length finder: slot and row verdicts, and good intervals checked against sweeps whose good
// lengths follow in closed form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "FullSweep.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/TunerRange.h"

namespace lumavex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

// A closed interval of lengths or of electrical angles.
struct Span {
    double lo;
    double hi;
};

// ---------------------------------------------------------------------------------------------
// The closed form. A lossless line of impedance a with a resistive load b shows, at electrical
// length theta and t = tan(theta),
//   Zin = a (b + j a t) / (a + j b t),   R = a^2 b (1 + t^2) / (a^2 + b^2 t^2),
//   X = a t (a^2 - b^2) / (a^2 + b^2 t^2),
// and against the reference b:  |G| = |t| (a^2 - b^2) / sqrt(4 a^2 b^2 + t^2 (a^2 + b^2)^2).
// Each range below is a condition on |t| alone; the good angles repeat every pi.

// SWR against b at most s:  |G| <= g = (s - 1) / (s + 1)  <=>  |t| <= 2 g a b / sqrt(D),
// D = (a^2 - b^2)^2 - g^2 (a^2 + b^2)^2; with D <= 0 (s at least (a/b)^2) every |t| is good.
std::vector<Span> swrBands(double a, double b, double s) {
    const double g = (s - 1) / (s + 1);
    const double d = std::pow(a * a - b * b, 2) - g * g * std::pow(a * a + b * b, 2);
    return {{0.0, d <= 0 ? kInf : 2 * g * a * b / std::sqrt(d)}};
}

// R at most rMax (a > b, b < rMax < a^2 / b; R grows from b at t = 0 to a^2 / b):
//   |t| <= a sqrt((rMax - b) / (b (a^2 - rMax b))).
std::vector<Span> rMaxBands(double a, double b, double rMax) {
    return {{0.0, a * std::sqrt((rMax - b) / (b * (a * a - rMax * b)))}};
}

// |X| at most xMax:  xMax b^2 t^2 - a (a^2 - b^2) |t| + xMax a^2 >= 0, good outside the roots.
std::vector<Span> xMaxBands(double a, double b, double xMax) {
    const double p = a * (a * a - b * b) / (xMax * b * b);  // t^2 - p |t| + (a/b)^2 = 0
    const double root = std::sqrt(p * p / 4 - a * a / (b * b));
    return {{0.0, p / 2 - root}, {p / 2 + root, kInf}};
}

// The good lengths in [first, last] of one slot, from its |t| bands, at `frequencyHz` on a line
// of velocity factor `vf`: theta = 2 pi f l / (vf c).
std::vector<Span> goodLengths(const std::vector<Span>& bands, double frequencyHz, double vf,
                              double first, double last) {
    const double beta = 2 * kPi * frequencyHz / (vf * CableLine{}.speedOfLight);
    std::vector<Span> angles;
    for (int k = static_cast<int>(first * beta / kPi) - 1; k <= last * beta / kPi + 1; ++k) {
        for (const Span& band : bands) {
            const double lo = std::atan(band.lo);
            const double hi = std::atan(band.hi);  // pi / 2 for an infinite bound
            angles.push_back({k * kPi + lo, k * kPi + hi});
            angles.push_back({k * kPi - hi, k * kPi - lo});
        }
    }
    std::sort(angles.begin(), angles.end(), [](Span x, Span y) { return x.lo < y.lo; });
    std::vector<Span> lengths;
    for (const Span& angle : angles) {
        const Span span{std::max(first, angle.lo / beta), std::min(last, angle.hi / beta)};
        if (span.lo > span.hi) {
            continue;
        }
        if (!lengths.empty() && span.lo <= lengths.back().hi + 1e-12) {
            lengths.back().hi = std::max(lengths.back().hi, span.hi);  // touching bands join
        } else {
            lengths.push_back(span);
        }
    }
    return lengths;
}

std::vector<Span> intersect(const std::vector<Span>& x, const std::vector<Span>& y) {
    std::vector<Span> out;
    for (const Span& p : x) {
        for (const Span& q : y) {
            const Span both{std::max(p.lo, q.lo), std::min(p.hi, q.hi)};
            if (both.lo <= both.hi) {
                out.push_back(both);
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

struct Band {
    std::int32_t loadOhms;
    std::int32_t frequencyHz;
};

SweepRequest request(const CableLine& line, const std::vector<Band>& bands, double start,
                     double step, double stop) {
    SweepRequest r;
    r.line = line;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        r.loads[i] = SlotLoad{bands[i].loadOhms, 0, bands[i].frequencyHz};
    }
    r.startM = start;
    r.stepM = step;
    r.stopM = stop;
    return r;
}

SweepResult sweep(const SweepRequest& r) {
    return collectSweep(r, *countSweepRows(r.startM, r.stopM, r.stepM));
}

const CableLine kLadder450{450, 0.91};
const CableLine kCoax50{50, 0.66};

// Long for its table: one row a line, its bands, its range and the runs the closed form gives.
TEST(FindGoodIntervals, MatchTheClosedForm) {
    constexpr double a = 450;
    constexpr double b = 50;
    constexpr double vf = 0.91;
    const struct {
        const char* what;
        CableLine line;
        std::vector<Band> bands;
        TunerRange range;
        std::vector<std::vector<Span>> tBands;  // per slot; empty: every length is good
        bool bestAtHalfWave;  // the best length is the row nearest a half-wave multiple inside
        double balun = 1.0;   // applied to the range
    } cases[] = {
        {"a load equal to the reference on a line of its own Zo: every length",
         kCoax50,
         {{50, 7'100'000}},
         TunerRange::swr(50, 10),
         {},
         false},
        {"the same through a lossy coax: still every length",
         {50, 0.66, 1.4166, 0.01604},
         {{50, 7'100'000}},
         TunerRange::swr(50, 10),
         {},
         false},
        {"450-ohm line, 50-ohm load, SWR 10: around each half wave",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::swr(50, 10),
         {swrBands(a, b, 10)},
         true},
        {"a tighter SWR limit of 2 narrows the windows",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::swr(50, 2),
         {swrBands(a, b, 2)},
         true},
        {"a limit above the quarter-wave SWR of (450/50)^2 = 81: every length",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::swr(50, 100),
         {swrBands(a, b, 100)},
         false},
        {"40 m and 20 m: only the 20 m windows on 40 m half-wave multiples",
         kLadder450,
         {{50, 7'100'000}, {50, 14'200'000}},
         TunerRange::swr(50, 10),
         {swrBands(a, b, 10), swrBands(a, b, 10)},
         true},
        {"box bounded by Rmax alone",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::box(10, 500, 3000),
         {rMaxBands(a, b, 500)},
         true},
        {"box bounded by Xmax: windows at half and at quarter waves",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::box(10, 5000, 1000),
         {xMaxBands(a, b, 1000)},
         true},
        // Through an N:1 balun the tuner sees Zin / N: an SWR on 50 ohms there is an SWR on
        // N * 50 ohms at the line's end, and a box's limits grow N times.
        {"4:1 balun, 200-ohm load, SWR 10 on 50: as SWR 10 on 200 at the line's end",
         kLadder450,
         {{200, 7'100'000}},
         TunerRange::swr(50, 10),
         {swrBands(a, 200, 10)},
         true,
         4},
        {"4:1 balun, box up to 125 ohms: as a box up to 500 at the line's end",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::box(2.5, 125, 750),
         {rMaxBands(a, b, 500)},
         true,
         4},
        {"9:1 balun, box of |X| up to 1000 / 9",
         kLadder450,
         {{50, 7'100'000}},
         TunerRange::box(10.0 / 9, 5000.0 / 9, 1000.0 / 9),
         {xMaxBands(a, b, 1000)},
         true,
         9},
    };
    constexpr double start = 3.0, step = 0.01, stop = 50.0, eps = 1e-9;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SweepResult result = sweep(request(c.line, c.bands, start, step, stop));
        const double first = result.lengths.front();
        const double last = result.lengths.back();
        std::vector<Span> expected{{first, last}};
        for (std::size_t i = 0; i < c.tBands.size(); ++i) {
            expected = intersect(expected,
                                 goodLengths(c.tBands[i], c.bands[i].frequencyHz, vf, first, last));
        }
        TunerRange range = c.range;
        range.balunRatio = c.balun;
        const std::vector<GoodInterval> found = findGoodIntervals(result, range);
        ASSERT_EQ(found.size(), expected.size());
        ASSERT_FALSE(found.empty());
        for (std::size_t k = 0; k < found.size(); ++k) {
            const GoodInterval& g = found[k];
            const Span& e = expected[k];
            SCOPED_TRACE(::testing::Message() << "expected " << e.lo << " to " << e.hi);
            // The first and last good rows bracket the closed-form edges within one step.
            EXPECT_GE(g.firstM, e.lo - eps);
            EXPECT_TRUE(g.firstM == first || g.firstM - step < e.lo + eps) << g.firstM;
            EXPECT_LE(g.lastM, e.hi + eps);
            EXPECT_TRUE(g.lastM == last || g.lastM + step > e.hi - eps) << g.lastM;
            EXPECT_EQ(result.lengths[g.firstRow], g.firstM);
            EXPECT_EQ(result.lengths[g.lastRow], g.lastM);
            EXPECT_EQ(result.lengths[g.bestRow], g.bestM);
            EXPECT_LE(g.firstRow, g.bestRow);
            EXPECT_LE(g.bestRow, g.lastRow);
            // A lossless line loses nothing; the loss of a lossy one is its table's total loss.
            const std::size_t lossSlot = static_cast<std::size_t>(g.lossSlotAtBest);
            ASSERT_LT(lossSlot, c.bands.size());
            EXPECT_EQ(g.totalLossDbAtBest, result.points[lossSlot][g.bestRow].totalLossDb);
            if (!c.line.hasLoss()) {
                EXPECT_EQ(g.totalLossDbAtBest, 0.0);
                EXPECT_EQ(g.lossSlotAtBest, 0) << "of equal losses the lowest slot";
            } else {
                EXPECT_GT(g.totalLossDbAtBest, 0.0);
            }
            const double halfWave = vf * CableLine{}.speedOfLight / c.bands[0].frequencyHz / 2;
            const double multiple = std::round(g.bestM / halfWave) * halfWave;
            if (c.bestAtHalfWave && multiple > g.firstM && multiple < g.lastM) {
                EXPECT_LE(std::abs(g.bestM - multiple), step / 2 + eps) << g.bestM;
            }
        }
    }
}

TEST(FindGoodIntervals, BandsWhoseGoodLengthsDoNotOverlapGiveNone) {
    // With an SWR limit of 1.5 the 7.0 MHz windows (half wave 19.49 m, +-0.29 m) and the
    // 10.0 MHz windows (13.64 m, +-0.20 m) miss each other between 3 and 50 m.
    const TunerRange range = TunerRange::swr(50, 1.5);
    const auto intervals = [&](const std::vector<Band>& bands) {
        return findGoodIntervals(sweep(request(kLadder450, bands, 3, 0.01, 50)), range);
    };
    EXPECT_EQ(intervals({{50, 7'000'000}}).size(), 2u);
    EXPECT_EQ(intervals({{50, 10'000'000}}).size(), 3u);
    EXPECT_TRUE(intervals({{50, 7'000'000}, {50, 10'000'000}}).empty());
    EXPECT_TRUE(intervals({}).empty()) << "no loaded slot: nothing to match";
}

// A sweep made by hand: one length per row, slot i's Zin per row (none: no load), and when given
// slot i's total loss per row (else 0 dB).
SweepResult handMade(std::vector<double> lengths,
                     const std::vector<std::vector<std::complex<double>>>& slots,
                     const std::vector<std::vector<double>>& losses = {}) {
    SweepResult result;
    result.lengths = std::move(lengths);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t k = 0; k < slots[i].size(); ++k) {
            const std::complex<double> z = slots[i][k];
            const double loss = i < losses.size() ? losses[i][k] : 0.0;
            result.points[i].push_back({z.real(), z.imag(), 0, loss});
        }
    }
    return result;
}

TEST(FindGoodIntervals, TheBestLengthAndItsTies) {
    const struct {
        const char* what;
        TunerRange range;
        std::vector<std::complex<double>> zin;
        double bestM;
        double worstValue;
    } cases[] = {
        {"25 and 100 ohm have the same SWR against 50: the shorter wins",
         TunerRange::swr(50, 10),
         {150, 100, 25, 150},
         2,
         2},
        {"a strictly smaller SWR later wins", TunerRange::swr(50, 10), {150, 100, 25, 60}, 4, 1.2},
        {"equal margins: the shorter wins (200-j50 and 200+j50)",
         TunerRange::box(100, 400, 100),
         {{300, 0}, {200, -50}, {200, 50}},
         2,
         0.5},
        {"the largest margin wins",
         TunerRange::box(100, 400, 100),
         {{300, 90}, {120, 0}, {200, 0}},
         3,
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> lengths;
        for (std::size_t k = 0; k < c.zin.size(); ++k) {
            lengths.push_back(1.0 + static_cast<double>(k));
        }
        const std::vector<GoodInterval> found =
            findGoodIntervals(handMade(lengths, {c.zin}), c.range);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].firstM, 1);
        EXPECT_EQ(found[0].lastM, lengths.back());
        EXPECT_EQ(found[0].bestM, c.bestM);
        EXPECT_EQ(found[0].worstSlotAtBest, 0);
        EXPECT_DOUBLE_EQ(found[0].worstValueAtBest, c.worstValue);
    }
}

TEST(FindGoodIntervals, RunsAreSplitByBadLengthsAndEachHasItsOwnBest) {
    // Slot 2 leaves the range at 3 m and 6 m; slot 1 decides the best length of the first run.
    const SweepResult result = handMade(
        {1, 2, 3, 4, 5, 6, 7}, {{70, 60, 50, 50, 50, 50, 100}, {50, 50, 900, 55, 90, 900, 50}});
    const std::vector<GoodInterval> found = findGoodIntervals(result, TunerRange::swr(50, 10));
    ASSERT_EQ(found.size(), 3u);
    const struct {
        double firstM, lastM, bestM;
        int slot;
    } expected[] = {{1, 2, 2, 0}, {4, 5, 4, 1}, {7, 7, 7, 0}};
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(found[k].firstM, expected[k].firstM) << k;
        EXPECT_EQ(found[k].lastM, expected[k].lastM) << k;
        EXPECT_EQ(found[k].bestM, expected[k].bestM) << k;
        EXPECT_EQ(found[k].worstSlotAtBest, expected[k].slot) << k;
    }
    const std::vector<RowVerdict> rows = judgeSweep(result, TunerRange::swr(50, 10));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_FALSE(rows[2].good);
    EXPECT_EQ(rows[2].worstSlot, 1) << "slot 2 breaks 3 m";
    EXPECT_DOUBLE_EQ(rows[2].worstValue, 18);
}

TEST(JudgeRow, NamesTheSlotThatFailsByMost) {
    const std::complex<double> none(kNaN, kNaN);
    const std::complex<double> pole(kInf, kInf);
    const TunerRange swr10 = TunerRange::swr(50, 10);
    const TunerRange box = TunerRange::box(20, 1000, 500);
    const struct {
        const char* what;
        TunerRange range;
        std::vector<std::vector<std::complex<double>>> slots;  // one Zin per slot, {} unloaded
        bool good;
        int worstSlot;
        double worstValue;
    } cases[] = {
        {"the largest SWR fails by most", swr10, {{100}, {1000}, {600}}, false, 1, 20},
        {"an SWR exactly at the limit is inside", swr10, {{500}, {50}}, true, 0, 10},
        {"a good row's worst slot has the largest SWR", swr10, {{60}, {}, {150}}, true, 2, 3},
        {"unloaded slots are skipped", swr10, {{}, {}, {1000}}, false, 2, 20},
        {"a Zin that is not a number fails by most", swr10, {{1000}, {none}}, false, 1, kInf},
        {"of two infinite SWRs the lower slot", swr10, {{50}, {pole}, {none}}, false, 1, kInf},
        {"no loaded slot: not good, no slot", swr10, {{}, {}}, false, kNoSlot, kNaN},
        {"box edges are inside", box, {{{20, 500}}, {{1000, -500}}}, true, 0, 0},
        {"R at half of Rmin fails more than X 20 % over",
         box,
         {{{400, 600}}, {{10, 0}}},
         false,
         1,
         -0.5},
        {"X 20 % over fails more than R 10 % over",
         box,
         {{{400, -600}}, {{1100, 0}}},
         false,
         0,
         -0.2},
        {"a good row's worst slot has the smallest margin",
         box,
         {{{500, 0}}, {{100, 300}}},
         true,
         1,
         0.4},
        {"an infinite Zin is outside the box", box, {{{500, 0}}, {pole}}, false, 1, -kInf},
        {"a Zin that is not a number is outside the box", box, {{none}, {{5, 0}}}, false, 0, -kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SweepResult row = handMade({1.0}, c.slots);
        const RowVerdict verdict = judgeRow(row.points, 0, c.range);
        EXPECT_EQ(verdict.good, c.good);
        EXPECT_EQ(verdict.worstSlot, c.worstSlot);
        if (std::isnan(c.worstValue)) {
            EXPECT_TRUE(std::isnan(verdict.worstValue));
        } else {
            EXPECT_DOUBLE_EQ(verdict.worstValue, c.worstValue);
        }
    }
}

// Loads whose SWR is exactly the limit: at 0 m, where the input is the load itself, the length
// is inside; a limit a hair lower leaves it out. The whole sweep and the block-by-block finder
// agree.
TEST(FindGoodIntervals, LoadsExactlyOnTheLimitAreInside) {
    const struct {
        std::int32_t loadOhms;
        double maxSwr;
    } cases[] = {{500, 10}, {5, 10}, {100, 2}, {25, 2}};
    for (const auto& c : cases) {
        // One row, at 0 m, on a 50-ohm line.
        const SweepRequest r = request(CableLine{50, 1}, {{c.loadOhms, 14250000}}, 0, 1, 0);
        const SweepResult oneRow = collectSweep(r, 1);
        for (const std::vector<GoodInterval>& found :
             {findGoodIntervals(oneRow, TunerRange::swr(50, c.maxSwr)),
              findGoodIntervals(r, 1, TunerRange::swr(50, c.maxSwr))}) {
            ASSERT_EQ(found.size(), 1u) << c.loadOhms;
            EXPECT_EQ(found[0].firstM, 0.0);
            EXPECT_EQ(found[0].worstValueAtBest, c.maxSwr) << c.loadOhms;
        }
        const double below = std::nextafter(c.maxSwr, 0.0);
        EXPECT_TRUE(findGoodIntervals(oneRow, TunerRange::swr(50, below)).empty()) << c.loadOhms;
    }
}

TEST(FindGoodIntervals, BlockByBlockGivesTheSameAsTheWholeSweep) {
    // A lossy line, two bands and 47,001 rows: many blocks, several intervals.
    const SweepRequest r =
        request({395, 0.902, 0.1911, 0}, {{50, 14'200'000}, {75, 28'400'000}}, 3, 0.001, 50);
    const std::size_t rows = *countSweepRows(r.startM, r.stopM, r.stepM);
    ASSERT_GT(rows, 40'000u);
    const SweepResult whole = collectSweep(r, rows);
    for (const TunerRange& range : {TunerRange::swr(50, 6), TunerRange::box(20, 1500, 800)}) {
        const std::vector<GoodInterval> expected = findGoodIntervals(whole, range);
        const std::vector<GoodInterval> streamed = findGoodIntervals(r, rows, range);
        ASSERT_GT(expected.size(), 2u);
        ASSERT_EQ(streamed.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(streamed[k].firstRow, expected[k].firstRow);
            EXPECT_EQ(streamed[k].lastRow, expected[k].lastRow);
            EXPECT_EQ(streamed[k].bestRow, expected[k].bestRow);
            EXPECT_EQ(streamed[k].firstM, expected[k].firstM);
            EXPECT_EQ(streamed[k].lastM, expected[k].lastM);
            EXPECT_EQ(streamed[k].bestM, expected[k].bestM);
            EXPECT_EQ(streamed[k].worstSlotAtBest, expected[k].worstSlotAtBest);
            EXPECT_EQ(streamed[k].worstValueAtBest, expected[k].worstValueAtBest);
        }
    }
}

// The rows of runs as first-best-last triples, for comparing lists of runs at a glance.
std::vector<std::array<std::size_t, 3>> rowsOf(const std::vector<GoodInterval>& runs) {
    std::vector<std::array<std::size_t, 3>> rows;
    for (const GoodInterval& run : runs) {
        rows.push_back({run.firstRow, run.bestRow, run.lastRow});
    }
    return rows;
}

TEST(FindGoodIntervals, TheLossAtTheBestLengthAndTheLossLimit) {
    // Two slots inside an SWR of 10 everywhere but at 4 m (slot 1 at 1000 ohm); the best lengths
    // are 2 m and 6 m, where slot 2 is at SWR 2. Slot 2 loses more from 3 m on; at 2 m the two
    // lose the same; at 6 m slot 1's loss is not a number.
    const SweepResult result =
        handMade({1, 2, 3, 4, 5, 6, 7},
                 {{200, 55, 50, 1000, 70, 50, 52}, {50, 100, 100, 100, 150, 100, 100}},
                 {{0.5, 0.9, 0.4, 0.1, 0.2, kNaN, 0.3}, {0.3, 0.9, 1.0, 1.1, 1.5, 0.6, 0.8}});
    const TunerRange swr10 = TunerRange::swr(50, 10);

    const std::vector<RowVerdict> rows = judgeSweep(result, swr10);
    const int lossSlots[] = {0, 0, 1, 1, 1, 0, 1};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].lossSlot, lossSlots[k]) << "row " << k << ": a NaN counts as highest";
    }
    EXPECT_TRUE(rows[5].good) << "without a limit a loss that is not a number changes nothing";

    // Without a limit: runs 1-3 m and 5-7 m.
    const std::vector<GoodInterval> open = findGoodIntervals(result, swr10);
    ASSERT_EQ(rowsOf(open), (std::vector<std::array<std::size_t, 3>>{{0, 1, 2}, {4, 5, 6}}));
    EXPECT_EQ(open[0].lossSlotAtBest, 0) << "2 m: equal losses, the lower slot";
    EXPECT_EQ(open[0].totalLossDbAtBest, 0.9);
    EXPECT_EQ(open[1].lossSlotAtBest, 0);
    EXPECT_TRUE(std::isnan(open[1].totalLossDbAtBest));

    const struct {
        double maxLossDb;
        std::vector<std::array<std::size_t, 3>> runs;
    } limits[] = {
        {1.0, {{0, 1, 2}, {6, 6, 6}}},  // 5 m loses 1.5 dB, 6 m an unknown loss
        {0.8, {{0, 0, 0}, {6, 6, 6}}},  // the edges of the limit are inside
        {0.5, {{0, 0, 0}}},
        {0.4, {}},
        {0.0, {}},
    };
    for (const auto& limit : limits) {
        TunerRange range = swr10;
        range.maxLossDb = limit.maxLossDb;
        EXPECT_EQ(rowsOf(findGoodIntervals(result, range)), limit.runs) << limit.maxLossDb;
    }
    // The limit applies to the box form the same way, and 0 dB passes a lossless row.
    TunerRange box = TunerRange::box(10, 2000, 2000);
    box.maxLossDb = 0.0;
    EXPECT_EQ(rowsOf(findGoodIntervals(handMade({1, 2}, {{50, 50}}, {{0.0, 0.1}}), box)),
              (std::vector<std::array<std::size_t, 3>>{{0, 0, 0}}));
}

TEST(FindGoodIntervals, TheBalunDividesWhatTheTunerSees) {
    // 200 and 800 ohm through 4:1 are 50 and 200 ohm at the tuner; 200+j200 is 50+j50.
    const SweepResult result = handMade({1, 2, 3}, {{200, 800, {200, 200}}}, {{0.1, 0.2, 0.3}});
    TunerRange swr = TunerRange::swr(50, 4.5);
    swr.balunRatio = 4;
    const std::vector<GoodInterval> found = findGoodIntervals(result, swr);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].lastRow, 2u);
    EXPECT_EQ(found[0].bestM, 1);
    EXPECT_EQ(found[0].worstValueAtBest, 1) << "the SWR of Zin / 4, not of Zin";
    EXPECT_EQ(found[0].totalLossDbAtBest, 0.1) << "the balun leaves the line's loss alone";
    const SlotJudgement atTuner = judgeImpedance(200, 400, swr);
    EXPECT_DOUBLE_EQ(atTuner.value, standingWaveRatio({50, 100}, 50));
    swr.balunRatio = 1;
    EXPECT_EQ(rowsOf(findGoodIntervals(result, swr)),
              (std::vector<std::array<std::size_t, 3>>{{0, 0, 0}}))
        << "at the line's end only 200 ohm is inside (SWR 4); 800 ohm is SWR 16";
}

TEST(OrderGoodIntervals, ByLengthMarginOrLossWithTiesInLengthOrder) {
    // Four runs of one length each, at 1, 4, 7 and 10 m.
    const std::complex<double> bad = 5000;
    const SweepResult result = handMade({1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                        {{100, bad, bad, 100, bad, bad, 75, bad, bad, 75}},
                                        {{3.0, 0, 0, 1.0, 0, 0, 3.0, 0, 0, 0.5}});
    const TunerRange swr10 = TunerRange::swr(50, 10);
    const std::vector<GoodInterval> found = findGoodIntervals(result, swr10);
    ASSERT_EQ(found.size(), 4u);
    const auto firstRows = [&](RunOrder order, TunerRange::Form form) {
        std::vector<GoodInterval> runs = found;
        orderGoodIntervals(runs, order, form);
        std::vector<std::size_t> rows;
        for (const GoodInterval& run : runs) {
            rows.push_back(run.firstRow);
        }
        return rows;
    };
    using Rows = std::vector<std::size_t>;
    EXPECT_EQ(firstRows(RunOrder::Length, TunerRange::Form::Swr), (Rows{0, 3, 6, 9}));
    // SWR 2 at rows 0 and 3, 1.5 at rows 6 and 9: the lowest SWR first.
    EXPECT_EQ(firstRows(RunOrder::Margin, TunerRange::Form::Swr), (Rows{6, 9, 0, 3}));
    EXPECT_EQ(firstRows(RunOrder::Loss, TunerRange::Form::Swr), (Rows{9, 3, 0, 6}));

    // A box: the largest margin first.
    TunerRange box = TunerRange::box(10, 1000, 1000);
    // 100 ohm has a margin of (1000 - 100) / 1000 = 0.9, 500 ohm one of 0.5.
    std::vector<GoodInterval> boxRuns =
        findGoodIntervals(handMade({1, 2, 3, 4, 5}, {{100, bad, 500, bad, 100}}), box);
    orderGoodIntervals(boxRuns, RunOrder::Margin, box.form);
    EXPECT_EQ(rowsOf(boxRuns),
              (std::vector<std::array<std::size_t, 3>>{{0, 0, 0}, {4, 4, 4}, {2, 2, 2}}));
}

TEST(TunerRange, ValidRanges) {
    const struct {
        TunerRange range;
        bool valid;
    } cases[] = {
        {TunerRange{}, true},
        {TunerRange::swr(50, 1.0001), true},
        {TunerRange::swr(50, 1), false},
        {TunerRange::swr(0, 10), false},
        {TunerRange::swr(kInf, 10), false},
        {TunerRange::swr(50, kInf), false},
        {TunerRange::swr(50, kNaN), false},
        {TunerRange::box(10, 1000, 500), true},
        {TunerRange::box(10, 10, 500), false},
        {TunerRange::box(100, 10, 500), false},
        {TunerRange::box(0, 10, 500), false},
        {TunerRange::box(10, 1000, 0), false},
        {TunerRange::box(10, kInf, 500), false},
        {TunerRange::box(kNaN, 1000, 500), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.range.valid(), c.valid)
            << static_cast<int>(c.range.form) << ' ' << c.range.referenceOhms << ' '
            << c.range.maxSwr << ' ' << c.range.rMin << ' ' << c.range.rMax << ' ' << c.range.xMax;
    }
    // The balun ratio and the loss limit, on either form.
    const struct {
        double balunRatio;
        double maxLossDb;
        bool valid;
    } extras[] = {
        {4, kInf, true},  {0.25, 0, true},  {1, 3.5, true},   {0, kInf, false}, {-4, 1, false},
        {kInf, 1, false}, {kNaN, 1, false}, {1, -0.1, false}, {1, kNaN, false}, {1, -kInf, false},
    };
    for (TunerRange range : {TunerRange::swr(50, 10), TunerRange::box(10, 1000, 500)}) {
        for (const auto& e : extras) {
            range.balunRatio = e.balunRatio;
            range.maxLossDb = e.maxLossDb;
            EXPECT_EQ(range.valid(), e.valid) << e.balunRatio << ' ' << e.maxLossDb;
        }
    }
}

TEST(TunerRange, TheImpedanceRegionBoxesTheSwrCircle) {
    const ImpedanceRegion box = impedanceRegion(TunerRange::box(10, 1000, 500));
    EXPECT_EQ(box.rMin, 10);
    EXPECT_EQ(box.rMax, 1000);
    EXPECT_EQ(box.xMax, 500);

    const TunerRange swr = TunerRange::swr(50, 3);
    const ImpedanceRegion region = impedanceRegion(swr);
    // The box's sides touch the circle of SWR 3: at both ends of the real axis and at its top.
    const double centreR = (region.rMin + region.rMax) / 2;
    for (const std::complex<double> z :
         {std::complex<double>(region.rMin, 0), std::complex<double>(region.rMax, 0),
          std::complex<double>(centreR, region.xMax),
          std::complex<double>(centreR, -region.xMax)}) {
        EXPECT_NEAR(standingWaveRatio(z, 50), 3.0, 1e-12) << z;
    }
    EXPECT_NEAR(region.rMin, 50.0 / 3, 1e-12);
    EXPECT_NEAR(region.xMax, 50.0 * 8 / 6, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// What the plot's views draw of a range.

// Impedances spread over the plane: resistances from 0.5 to 50 kohm, reactances of both signs.
std::vector<std::complex<double>> impedanceGrid() {
    std::vector<std::complex<double>> grid;
    for (double r = 0.5; r < 5e4; r *= 1.37) {
        for (double x = 0.3; x < 5e4; x *= 1.41) {
            grid.emplace_back(r, x);
            grid.emplace_back(r, -x);
        }
        grid.emplace_back(r, 0.0);
    }
    return grid;
}

double chartDistance(std::complex<double> z, double referenceOhms, ChartPoint centre) {
    const ChartPoint p = smithPoint(reflectionCoefficient(z, referenceOhms));
    return std::hypot(p.x - centre.x, p.y - centre.y);
}

// How far inside a circle an impedance lies on the chart (negative: outside).
double depth(std::complex<double> z, double referenceOhms, const ChartCircle& circle) {
    return circle.radius - chartDistance(z, referenceOhms, circle.centre);
}

TEST(RangeMarks, TheSmithChartRegionIsWhatTheFinderCallsInside) {
    // On the chart of Zin against the view's reference, inside the drawn circle or box is inside
    // the range for the finder, balun included; points within rounding of an edge are skipped.
    constexpr double kEdge = 1e-9;
    const struct {
        TunerRange range;
        double balun;
        double viewOhms;
    } cases[] = {
        {TunerRange::swr(50, 10), 1, 50},         {TunerRange::swr(50, 10), 4, 50},
        {TunerRange::swr(50, 3), 1, 450},         {TunerRange::swr(75, 2), 9, 600},
        {TunerRange::box(10, 2000, 2000), 1, 50}, {TunerRange::box(10, 2000, 2000), 4, 50},
        {TunerRange::box(5, 300, 50), 2.25, 450},
    };
    const std::vector<std::complex<double>> grid = impedanceGrid();
    for (auto c : cases) {
        c.range.balunRatio = c.balun;
        const RangeMarks marks = rangeMarks(c.range, c.viewOhms);
        const bool swrForm = c.range.form == TunerRange::Form::Swr;
        ASSERT_EQ(marks.smithCircle.has_value(), swrForm);
        ASSERT_EQ(marks.smithBox.has_value(), !swrForm);
        int inside = 0;
        int outside = 0;
        for (const std::complex<double> z : grid) {
            double d = 0;
            if (swrForm) {
                d = depth(z, c.viewOhms, *marks.smithCircle);
            } else {
                d = depth(z, c.viewOhms, marks.smithBox->within);
                for (const ChartCircle& without : marks.smithBox->without) {
                    d = std::min(d, -depth(z, c.viewOhms, without));
                }
            }
            if (std::abs(d) < kEdge) {
                continue;
            }
            const bool judged = judgeImpedance(z.real(), z.imag(), c.range).inside;
            EXPECT_EQ(d > 0, judged) << z << " N " << c.balun << " view " << c.viewOhms;
            (judged ? inside : outside) += 1;
        }
        EXPECT_GT(inside, 10) << "the grid reaches into the range";
        EXPECT_GT(outside, 10);
    }
    // Against its own reference times N the circle is centred, of radius (S - 1) / (S + 1).
    TunerRange swr = TunerRange::swr(50, 3);
    swr.balunRatio = 4;
    const ChartCircle centred = *rangeMarks(swr, 200).smithCircle;
    EXPECT_NEAR(centred.centre.x, 0.0, 1e-15);
    EXPECT_NEAR(centred.radius, 0.5, 1e-15);
}

TEST(RangeMarks, LengthViewsGetTheLimitsThatApplyToThem) {
    // The box at the line's end is N times the tuner's: its edges are inside, a hair beyond not.
    TunerRange box = TunerRange::box(10, 2000, 1500);
    box.balunRatio = 4;
    const RangeMarks boxed = rangeMarks(box, 50);
    ASSERT_TRUE(boxed.impedance.has_value());
    EXPECT_EQ(boxed.impedance->rMin, 40);
    EXPECT_EQ(boxed.impedance->rMax, 8000);
    EXPECT_EQ(boxed.impedance->xMax, 6000);
    const ImpedanceRegion& at = *boxed.impedance;
    for (const double x : {at.xMax, -at.xMax}) {
        EXPECT_TRUE(judgeImpedance(at.rMin, x, box).inside);
        EXPECT_TRUE(judgeImpedance(at.rMax, x, box).inside);
        EXPECT_FALSE(judgeImpedance(at.rMin * (1 - 1e-9), x, box).inside);
        EXPECT_FALSE(judgeImpedance(at.rMax * (1 + 1e-9), x, box).inside);
        EXPECT_FALSE(judgeImpedance(at.rMin, x * (1 + 1e-9), box).inside);
    }
    EXPECT_FALSE(boxed.maxSwr.has_value()) << "a box has no SWR limit";
    EXPECT_EQ(boxed.swrBalunRatio, 1.0);
    EXPECT_FALSE(boxed.maxLossDb.has_value());

    // The SWR limit only against the view's own reference; the view then shows Zin / N.
    TunerRange swr = TunerRange::swr(50, 10);
    swr.balunRatio = 4;
    swr.maxLossDb = 1.5;
    const RangeMarks same = rangeMarks(swr, 50);
    EXPECT_EQ(same.maxSwr, 10.0);
    EXPECT_EQ(same.swrBalunRatio, 4.0);
    EXPECT_EQ(same.maxLossDb, 1.5);
    EXPECT_FALSE(same.impedance.has_value());
    const RangeMarks other = rangeMarks(swr, 450);
    EXPECT_FALSE(other.maxSwr.has_value());
    EXPECT_EQ(other.swrBalunRatio, 1.0);
    EXPECT_EQ(other.maxLossDb, 1.5);

    // The SWR the view shows through the balun is the finder's value, to the last bit.
    const std::vector<LinePoint> points = {
        {123.4, -567.8, 0, 0.5}, {7713, 11191, 0, 3}, {12.5, 0.25, 0, 0}, {kNaN, 1, 0, 0}};
    const std::vector<double> shown = standingWaveRatios(points, 50, same.swrBalunRatio);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double judged = judgeImpedance(points[k].zinR, points[k].zinX, swr).value;
        EXPECT_TRUE(shown[k] == judged || (std::isnan(shown[k]) && std::isnan(judged)))
            << k << ": " << shown[k] << " against " << judged;
    }

    // A range that is not one draws nothing.
    swr.balunRatio = 0;
    const RangeMarks none = rangeMarks(swr, 50);
    EXPECT_FALSE(none.maxSwr || none.maxLossDb || none.smithCircle || none.impedance);
}

}  // namespace
}  // namespace lumavex
