#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"
#include "lumavex/sweep/Sweep.h"

// The length finder: which lengths of a sweep let an antenna tuner match every loaded slot, the
// runs of such lengths, and the best length of each run. It reads the sweep's line-model input
// impedance (the numbers the CSV table prints, for lossless cables too) and gives numbers back;
// the headless tool's CSV and the window's panel are views of them.
//
// The tuner's range has one of two forms:
//   SWR  the SWR of Zin against the reference resistance is at most maxSwr.
//        A slot's value is that SWR; a larger one is worse.
//   box  rMin <= R <= rMax and |X| <= xMax, with Zin = R + jX (what tuner manuals state).
//        A slot's value is its margin, the smallest of (R - rMin) / rMin, (rMax - R) / rMax and
//        (xMax - |X|) / xMax: 0 on the edge of the box, positive inside, negative outside; a
//        smaller one is worse.
// Both forms include their edges ("at most", "between"). A Zin that is not finite or not a number
// (a lossless line at the length where it turns a reactive load into an open circuit) is outside,
// with an SWR of +infinity or a margin of -infinity.
//
// Between the line and the tuner there may be a balun: an ideal N:1 impedance ratio, so that the
// tuner sees Zin / N (R / N and X / N). The range is applied to that, and a slot's value is the
// SWR or margin of Zin / N; a 1:1 balun is the line's end itself. The loss is the line's total
// loss (power into the line over power into the load), which an ideal balun does not change.
//
// A length (a row of the sweep) is good when every loaded slot is inside and, when a loss limit is
// set, every loaded slot's total loss is at most that limit. Its worst slot is the
// one furthest from inside: an outside slot before any inside one, then the worst value, then the
// lowest slot number. On a row that is not good that is the slot that fails by most, the band
// that breaks the length: the largest SWR, or the most negative margin.
// A sweep without a loaded slot has nothing to match; none of its rows is good.
//
// Its loss slot is the loaded slot with the highest total loss, the lowest slot of equal ones; a
// loss that is not a number counts as higher than any other.
//
// A good interval is a run of consecutive good rows. Its best row is the one whose worst value is
// best (the smallest SWR, the largest margin); of equal ones the first, which is the shorter
// length, since a sweep's lengths only grow. The loss does not choose the best row: on a lossy
// line it only grows with length, so the least loss inside a run would always be the run's first
// length, on the very edge of the range. Across runs it may decide, through the order of the runs.

namespace lumavex {

struct TunerRange {
    enum class Form { Swr, Box };

    Form form = Form::Swr;
    double referenceOhms = kDefaultReferenceOhms;  // SWR form
    double maxSwr = 10.0;                          // SWR form
    double rMin = 0.0;                             // box form, ohm
    double rMax = 0.0;                             // box form, ohm
    double xMax = 0.0;                             // box form, ohm
    // Both forms: the balun's impedance ratio N (the tuner sees Zin / N), and the highest total
    // loss in dB a good length may have on any loaded slot (+infinity: no limit).
    double balunRatio = 1.0;
    double maxLossDb = std::numeric_limits<double>::infinity();

    static TunerRange swr(double referenceOhms, double maxSwr) {
        return {.form = Form::Swr, .referenceOhms = referenceOhms, .maxSwr = maxSwr};
    }
    static TunerRange box(double rMin, double rMax, double xMax) {
        return {.form = Form::Box, .rMin = rMin, .rMax = rMax, .xMax = xMax};
    }

    // Whether the numbers of the chosen form make a range: finite, above 0, an SWR limit above 1,
    // rMin below rMax; and a finite balun ratio above 0 and a loss limit of 0 or more (or none).
    // The finder's results mean nothing for a range that is not valid.
    bool valid() const;

    bool hasLossLimit() const { return maxLossDb != std::numeric_limits<double>::infinity(); }
};

// The part of the impedance plane a valid range lets through, as a box: R from rMin to rMax, X
// within ±xMax. For an SWR limit S against R0 it is the box around that circle of constant SWR:
// R from R0/S to R0·S, and |X| up to its radius R0·(S²−1)/(2S) (the circle's centre lies at
// R = R0·(S²+1)/(2S)). A view zooms to it to show the region a tuner cares about.
struct ImpedanceRegion {
    double rMin = 0.0;
    double rMax = 0.0;
    double xMax = 0.0;
};
ImpedanceRegion impedanceRegion(const TunerRange& range);

// The same region at the line's end, before the balun: each of its numbers times the balun
// ratio N, since the tuner sees Zin / N.
ImpedanceRegion lineEndRegion(const TunerRange& range);

// What the plot's views draw of a valid range, for views whose SWR and Smith chart are against
// `viewReferenceOhms` (nothing for a range that is not valid):
//   impedance    box form: R from rMin·N to rMax·N and |X| up to xMax·N, the box at the line's
//                end, where the Impedance view's R and X are.
//   maxSwr       SWR form against the view's own reference: the SWR limit. The SWR view then
//                shows the SWR of Zin / N (swrBalunRatio is N), to which the limit applies as it
//                stands; otherwise it shows the SWR of Zin (swrBalunRatio 1) and draws no limit,
//                as an SWR against another resistance says nothing about this one.
//   maxLossDb    the loss limit, when one is set.
//   smithCircle  SWR form: the circle of the SWR limit on the chart of Zin. The SWR of Zin / N
//                against R0 is that of Zin against N·R0, so the circle is the one of N·R0, at
//                any reference of the chart (centred only when the chart is against N·R0).
//   smithBox     box form: the box at the line's end on the chart.
struct RangeMarks {
    std::optional<ImpedanceRegion> impedance;
    std::optional<double> maxSwr;
    double swrBalunRatio = 1.0;
    std::optional<double> maxLossDb;
    std::optional<ChartCircle> smithCircle;
    std::optional<ChartRegion> smithBox;
};
RangeMarks rangeMarks(const TunerRange& range, double viewReferenceOhms);

// One slot at one length.
struct SlotJudgement {
    bool inside = false;
    double value = 0.0;  // the SWR, or the margin
};

// The judgement of the impedance the tuner sees, Zin / N for the range's balun ratio N.
SlotJudgement judgeImpedance(double zinR, double zinX, const TunerRange& range);

// What a judge of many points keeps of its worst judgement so far, to tell cheaply which points
// cannot change it: a point is certainly inside the range and no worse (SwrBound) where it is
// certainlyNoWorse. False means "not certain", and such a point is judged (judgeImpedance). The
// box form's judgement costs no more than the check, which is then never certain.
class NoWorseCheck {
  public:
    NoWorseCheck() = default;
    NoWorseCheck(const TunerRange& range, const SlotJudgement& than);
    bool certainlyNoWorse(double zinR, double zinX) const;

  private:
    double balunRatio_ = 1.0;
    SwrBound bound_;
};

// Whether judgement `a` is further from inside than `b`: any outside one before an inside one,
// so that the worst slot of a row that is not good always fails; then by the value.
bool worse(TunerRange::Form form, const SlotJudgement& a, const SlotJudgement& b);

// Whether total loss `a` is higher than `b`: a loss that is not a number above any other.
bool higherLoss(double a, double b);

inline constexpr int kNoSlot = -1;

// One row of the sweep.
struct RowVerdict {
    bool good = false;
    // The worst slot (0-based; slot 1 of the window is 0), kNoSlot when no slot has a load. On a
    // row that is not good, the slot that fails by most.
    int worstSlot = kNoSlot;
    double worstValue = std::numeric_limits<double>::quiet_NaN();
    // The slot with the highest total loss and that loss in dB (kNoSlot and not a number when no
    // slot has a load).
    int lossSlot = kNoSlot;
    double lossDb = std::numeric_limits<double>::quiet_NaN();
};

// The verdict on row `row` of per-slot points laid out as a sweep's block carries them
// (SweepBlock::line): an empty vector for a slot without a load, else one point per row.
RowVerdict judgeRow(const std::array<std::vector<LinePoint>, kSlotCount>& points, std::size_t row,
                    const TunerRange& range);

struct GoodInterval {
    std::size_t firstRow = 0;
    std::size_t lastRow = 0;
    std::size_t bestRow = 0;
    double firstM = 0.0;
    double lastM = 0.0;
    double bestM = 0.0;
    int worstSlotAtBest = kNoSlot;  // 0-based
    double worstValueAtBest = 0.0;  // the worst slot's SWR or margin at the best row
    int lossSlotAtBest = kNoSlot;   // 0-based, the slot with the highest total loss at the best row
    double totalLossDbAtBest = 0.0;  // its total loss in dB
};

// Gathers the good intervals from rows handed in one at a time, in row order from row 0, so that
// a sweep can be judged block by block without being held whole.
class GoodIntervalScan {
  public:
    explicit GoodIntervalScan(TunerRange::Form form) : form_(form) {}

    void addRow(double lengthM, const RowVerdict& verdict);
    // Judges and adds every row of a block that carries the line-model numbers.
    void addBlock(const SweepBlock& block, const TunerRange& range);
    // The intervals in row order, the last one closed at the last row added.
    std::vector<GoodInterval> finish();

  private:
    TunerRange::Form form_;
    std::size_t nextRow_ = 0;
    std::optional<GoodInterval> open_;
    std::vector<GoodInterval> intervals_;
};

// The good intervals of a sweep that is run here block by block and never held whole, in a few
// megabytes.
std::vector<GoodInterval> findGoodIntervals(const SweepRequest& request, std::size_t rows,
                                            const TunerRange& range);
// The same, stopped and followed through `control`: nothing when it was stopped.
std::optional<std::vector<GoodInterval>> findGoodIntervals(const SweepRequest& request,
                                                           std::size_t rows,
                                                           const TunerRange& range,
                                                           const SweepControl& control);

// The orders the runs can be listed in:
//   Length  by their first length (the order the finder gives them);
//   Margin  by the worst value at the best length, the best first: the lowest SWR or the largest
//           margin;
//   Loss    by the total loss at the best length, the lowest first.
// Runs equal in the chosen value keep the length order.
enum class RunOrder { Length, Margin, Loss };

// Puts runs the finder gave (in length order) into `order`, for a range of form `form`.
void orderGoodIntervals(std::vector<GoodInterval>& intervals, RunOrder order,
                        TunerRange::Form form);

}  // namespace lumavex
