#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/TunerRange.h"

// Answers that hold for a cable that is not quite the catalogue's: a velocity factor, loss
// constants and a cut length each known only within a tolerance.
//
//   p   the velocity factor's tolerance in per cent: the cable's VF lies in VF (1 ± p/100)
//   q   the loss tolerance in per cent: every loss constant k0, k1, k2 lies in k (1 ± q/100)
//   m   the length tolerance in metres: the cut lies within ± m of the length asked for
//
// The tolerance box is every combination of 11 evenly spaced values of each toleranced quantity,
// from its low edge to its high edge, both included (1 + t p/100 for t = -1, -0.8, ..., 0.8, 1,
// and the same for q and m); a quantity whose tolerance is 0 has its one value. So the box holds
// 11 x 11 x 11 points at most. The middle value of each (t = 0) is the nominal cable and length,
// exactly, so the nominal is one point of the box.
//
// The cables of the box are the catalogue's line model with its VF, or its loss constants,
// scaled: a VF scales the line's L = Zo / (VF c) and C = 1 / (Zo VF c), a loss factor the
// skin-effect and DC resistances Rhf and Rdc and the conductance G, each in proportion to its k
// (LineModel.h). Each cable's constants are worked out once per frequency; the box's lengths at
// one length of the sweep share them. A length of the box below 0 m is taken as 0 m: a cut cannot
// be shorter than no line at all.
//
// A length is good within the tolerance when it is good for every cable and length of the box,
// by whichever judgement the finder uses: an impedance range (SWR or box, TunerRange.h) or the
// whole station (StationRange.h). Its figures are then the worst over the box: for a range the
// worst slot's value (the largest SWR, the smallest margin) and the highest total loss, for a
// station the highest station loss with that point's tuner and line loss, and the highest
// voltages. The robust runs are the runs of such lengths; a run's robust best length is the one
// whose worst value over the box is best (the least worst SWR, the largest worst margin, the
// least worst station loss), the shorter of equal ones. The nominal runs are the runs the finder
// gives without a tolerance. Since the nominal is in the box, every robust run lies inside a
// nominal run.

namespace lumavex {

struct CableTolerance {
    double velocityFactorPercent = 0.0;  // p
    double lossPercent = 0.0;            // q
    double lengthM = 0.0;                // m

    // Whether any quantity has a tolerance above 0.
    bool any() const { return velocityFactorPercent > 0.0 || lossPercent > 0.0 || lengthM > 0.0; }
    // Whether the numbers make a tolerance: each finite and 0 or more, the VF's below 100 % (a
    // cable with no speed is no cable) and the loss's at most 100 % (its low edge, no loss at all,
    // is the least there is).
    bool valid() const;
};

// How many values of each toleranced quantity the box holds.
inline constexpr int kToleranceValues = 11;

// The values of a quantity of tolerance `halfWidth` as offsets from its nominal value, in the
// order the box is judged in: 0 first, then the edges, then inwards (-h, h, -0.8 h, 0.8 h, ...,
// -0.2 h, 0.2 h), so that a length that fails is found out at once (nominally) or soon (at an
// edge, where most fail). A tolerance of 0 has the one offset 0.
std::vector<double> toleranceOffsets(double halfWidth);

// The cables of the box, the catalogue's `cable` first and exactly as it is: its VF scaled by
// 1 + o/100 and its loss constants by 1 + o'/100 for every pair of offsets o of p and o' of q. A
// cable without loss has one loss value whatever q is.
std::vector<CableLine> toleranceCables(const CableLine& cable, const CableTolerance& tolerance);

// The length of the box at `offsetM` from `lengthM`: their sum, or 0 where that is below 0.
double boxLength(double lengthM, double offsetM);

// How many points the box of `tolerance` has for `cable` (cables times lengths).
std::size_t boxPoints(const CableLine& cable, const CableTolerance& tolerance);

// A point an impedance range is judged at: the line's constants at its frequency and the load.
struct RangePoint {
    LineAtFrequency line;
    std::complex<double> load;
};

// Points judged as one: a slot (its load on one cable or on every cable of a box), or a measured
// band (its points, on one cable or every cable of a box), with its number (0-based).
struct RangeSlot {
    int number = 0;
    std::vector<RangePoint> points;
};

// The verdict on `lengthM` metres for the slots: good when every point is inside the range (and
// within its loss limit). A slot's value is that of its worst point and its loss that of the
// point that loses most; the worst and the loss slot are chosen as judgeRow chooses them. On a
// length that is not good, the judgement stops at the first point that fails, and only `good`
// says anything.
RowVerdict judgeRangeSlots(std::span<const RangeSlot> slots, double lengthM,
                           const TunerRange& range);

// A length judged nominally and over the box. `robust` is not good where `nominal` is not.
struct BoxVerdict {
    RowVerdict nominal;
    RowVerdict robust;
};

// The feed-point impedances of a measurement on one cable of the box: as measured at the antenna
// (the same on every cable), or taken back through the line it was measured through (that cable's).
using FeedPointsOn = std::function<std::vector<ImpedancePoint>(const CableLine& cable)>;

// An impedance range's judgement over a tolerance box.
class RangeTolerance {
  public:
    // The loaded slots of a sweep on its line.
    static RangeTolerance forSlots(const SweepRequest& request, const TunerRange& range,
                                   const CableTolerance& tolerance);
    // Every point inside each band (the band's number is its index), of the feed points each
    // cable of the box gives.
    static RangeTolerance forBands(const CableLine& cable, const FeedPointsOn& feedPointsOn,
                                   std::span<const FrequencyBand> bands, const TunerRange& range,
                                   const CableTolerance& tolerance);

    const TunerRange& range() const { return range_; }
    BoxVerdict judge(double lengthM) const;
    // How many cables and lengths the box has.
    std::size_t cables() const;
    std::size_t lengths() const { return lengthOffsets_.size(); }

  private:
    RangeTolerance(std::vector<RangeSlot> nominal, std::vector<RangeSlot> box,
                   std::vector<double> lengthOffsets, const TunerRange& range);

    std::vector<RangeSlot> nominal_;  // the catalogue's cable
    std::vector<RangeSlot> box_;      // every cable of the box, the nominal's points first
    std::vector<double> lengthOffsets_;
    TunerRange range_;
};

// A station's verdict on a length, nominally and over the box.
struct StationBoxVerdict {
    StationVerdict nominal;
    StationVerdict robust;
};

// The station's judgement over a tolerance box.
class StationTolerance {
  public:
    static StationTolerance forSlots(const SweepRequest& request, const StationRange& station,
                                     const CableTolerance& tolerance);
    static StationTolerance forBands(const CableLine& cable, const FeedPointsOn& feedPointsOn,
                                     std::span<const FrequencyBand> bands,
                                     const StationRange& station, const CableTolerance& tolerance);

    // The judge of the catalogue's cable alone: the station's finder without a tolerance.
    const StationJudge& nominal() const { return nominal_; }
    StationBoxVerdict judge(double lengthM) const;
    // How many cables and lengths the box has.
    std::size_t cables() const;
    std::size_t lengths() const { return lengthOffsets_.size(); }
    // Everything over the box at `lengthM`: each slot's point with the highest station loss over
    // the box, the worst slot the one whose is highest, the voltages the highest over the box.
    StationAtLength measure(double lengthM) const;

  private:
    StationTolerance(StationJudge nominal, StationJudge box, std::vector<double> lengthOffsets);

    StationJudge nominal_;
    StationJudge box_;  // each slot holds its points on every cable of the box
    std::vector<double> lengthOffsets_;
};

// The robust runs and the nominal ones, each in length order.
template <typename Interval>
struct ToleranceRuns {
    std::vector<Interval> robust;
    std::vector<Interval> nominal;
};

// The run of `runs` that holds `run` (by rows), or nullptr.
template <typename Interval>
const Interval* holdingRun(const Interval& run, const std::vector<Interval>& runs) {
    for (const Interval& candidate : runs) {
        if (candidate.firstRow <= run.firstRow && run.lastRow <= candidate.lastRow) {
            return &candidate;
        }
    }
    return nullptr;
}

// The runs of `nominal` that hold none of `robust` (by rows): the lengths good for the catalogue's
// cable alone, none of them within the tolerances.
template <typename Interval>
std::vector<Interval> runsHoldingNone(const std::vector<Interval>& nominal,
                                      const std::vector<Interval>& robust) {
    std::vector<Interval> out;
    for (const Interval& run : nominal) {
        if (std::none_of(robust.begin(), robust.end(), [&run](const Interval& inside) {
                return run.firstRow <= inside.firstRow && inside.lastRow <= run.lastRow;
            })) {
            out.push_back(run);
        }
    }
    return out;
}

// The rows `first` to `last` of a sweep, both included.
struct RunRows {
    std::size_t first = 0;
    std::size_t last = 0;
    bool operator==(const RunRows&) const = default;
};

// The rows of each nominal run that no robust run covers, in the nominal runs' order and, within
// one, from its first row: what the plots shade as good without the tolerances only.
std::vector<RunRows> rowsOutsideRobust(std::span<const RunRows> nominal,
                                       std::vector<RunRows> robust);

// The runs of the sweep's lengths (`rows` rows from `startM` in steps of `stepM`, as sweepLengths
// gives them), judged on the sweep's workers; stopped and followed through `control` (its
// progress counts rows): nothing when it was stopped. The nominal runs are those findGoodIntervals
// and findStationIntervals give.
std::optional<ToleranceRuns<GoodInterval>> findToleranceIntervals(const RangeTolerance& judge,
                                                                  double startM, double stepM,
                                                                  std::size_t rows,
                                                                  const SweepControl& control = {});
std::optional<ToleranceRuns<StationInterval>> findToleranceIntervals(
    const StationTolerance& judge, double startM, double stepM, std::size_t rows,
    const SweepControl& control = {});

// How far a measured point's result (TransformedPoint::result) moves over the box: the least and
// the most resistance and reactance over every cable and length of it. A part that is not a
// number at any point of the box makes its two extremes not a number.
struct ResultSpread {
    double rMinOhm = 0.0;
    double rMaxOhm = 0.0;
    double xMinOhm = 0.0;
    double xMaxOhm = 0.0;
};

ResultSpread transformSpread(const CableLine& cable, const ImpedancePoint& point, MeasuredAt at,
                             double lengthM, const CableTolerance& tolerance);

// transformSpread for every point, in order.
std::vector<ResultSpread> transformSpreads(const CableLine& cable,
                                           std::span<const ImpedancePoint> points, MeasuredAt at,
                                           double lengthM, const CableTolerance& tolerance);

}  // namespace lumavex
