#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lumavex/cable/TwoPortLine.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/sweep/TunerRange.h"

// The length finder over bands of a measurement instead of spot frequencies: a length is good
// when, at every measured point inside every band and at the band's edges, the input impedance of
// the line with that point's feed-point impedance as its load is inside the tuner's range. A band's
// edge that falls between two points of the file is the measurement interpolated there
// (interpolateImpedance); a band that reaches past the file's first or last point cannot be
// judged. A point whose feed-point resistance is negative (no antenna's is) is left out and
// counted. A band's value at a length is that of its worst point; the row's worst "slot" is the
// worst band (0-based), in the order and with the ties of judgeRow.

namespace lumavex {

struct FrequencyBand {
    double lowHz = 0.0;
    double highHz = 0.0;  // both edges included
};

// Carries a measured point to the antenna's feed point: its impedance there, or nothing where it
// cannot be carried.
using FeedPointCarrier =
    std::function<std::optional<std::complex<double>>(const ImpedancePoint& measured)>;

// The carrier of a measurement made `at` one end of `lengthM` metres of `cable`: the point itself
// at the antenna, taken back through the line from the shack end.
FeedPointCarrier carrierAlong(const CableLine& cable, MeasuredAt at, double lengthM);
// The same through a line measured as a two-port, which must outlive the carrier; nothing where
// the line's points do not reach.
FeedPointCarrier carrierThrough(const TwoPortLine& line, MeasuredAt at);

// A band that reaches past the measurement's first point (below it) or its last (above it), and
// that point's frequency.
struct BandPastFile {
    int band = 0;  // 0-based
    bool belowFirst = false;
    double fileEdgeHz = 0.0;
};

// The feed-point impedances of the points inside each band and at its edges, with the line's
// constants there.
class MeasuredBands {
  public:
    // A measurement whose points `carry` takes to the antenna's feed point, judged on `cable`,
    // the sweep's line.
    MeasuredBands(const CableLine& cable, const OnePortMeasurement& measured,
                  const FeedPointCarrier& carry, std::span<const FrequencyBand> bands);
    // A measurement made `at` one end of `lengthM` metres of `cable`.
    MeasuredBands(const CableLine& cable, const OnePortMeasurement& measured, MeasuredAt at,
                  double lengthM, std::span<const FrequencyBand> bands)
        : MeasuredBands(cable, measured, carrierAlong(cable, at, lengthM), bands) {}

    // The first band (0-based) that reaches past the file's points, when there is one: nothing is
    // judged then. A file without points has every band past it.
    std::optional<BandPastFile> pastFile() const { return pastFile_; }

    // Each band's points: those judged, and those left out for a negative resistance.
    struct Count {
        std::size_t judged = 0;
        std::size_t negative = 0;
    };
    const std::vector<Count>& counts() const { return counts_; }
    // The first band (0-based) with no point to judge, or kNoSlot when every band has one.
    int emptyBand() const;

    // The verdict on `lengthM` metres of line.
    RowVerdict judgeLength(double lengthM, const TunerRange& range) const;

    // The verdicts a scan of runs needs on each of `lengths`, appended to `out`: a good length's
    // as judgeLength gives it; a length that is not good only says so (good false, the rest as
    // a default RowVerdict), its judging ended at its first point outside the range or over the
    // loss limit. The lengths are judged together, point by point, so that a point's numbers
    // are read once for all of them, and the exact SWR of a point is worked out only where it
    // may decide (NoWorseCheck).
    void judgeForRuns(std::span<const double> lengths, const TunerRange& range,
                      std::vector<RowVerdict>& out) const;

    // Each band's worst point on `lengthM` metres of line: its frequency, the line's numbers with
    // its feed point as the load, and its judgement (nothing judged for a band without points).
    struct WorstPoint {
        bool judged = false;
        double frequencyHz = 0.0;
        LinePoint line;
        SlotJudgement judgement;
    };
    std::vector<WorstPoint> worstPointsAt(double lengthM, const TunerRange& range) const;

    // Every point judged in some band, edges included, once each and in rising frequency: the
    // feed-point impedances other judges of the bands (a station's) take.
    std::vector<ImpedancePoint> judgedFeedPoints() const;

  private:
    struct Point {
        LineAtFrequency line;
        std::complex<double> feedPoint;
    };
    // Each band's points, judged at every length of a sweep, and their frequencies beside them,
    // which only the few that name a point need: the points stay as small as they can, as the
    // judging of a large file runs through them all for every length.
    std::vector<std::vector<Point>> bands_;
    std::vector<std::vector<double>> frequencies_;
    std::vector<Count> counts_;
    std::optional<BandPastFile> pastFile_;
};

// The good intervals over the `rows` lengths from `startM` in steps of `stepM` (as sweepLengths
// gives them), as findGoodIntervals gives them for slots, judged on the sweep's workers
// (judgeForRuns). Stopped and followed through `control` (its progress counts the lengths
// judged): nothing when it was stopped.
std::optional<std::vector<GoodInterval>> findGoodIntervals(const MeasuredBands& bands,
                                                           double startM, double stepM,
                                                           std::size_t rows,
                                                           const TunerRange& range,
                                                           const SweepControl& control = {});

}  // namespace lumavex
