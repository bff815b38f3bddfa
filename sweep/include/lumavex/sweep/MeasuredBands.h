#pragma once

#include <span>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/sweep/TunerRange.h"

// The length finder over bands of a measurement instead of spot frequencies: a length is good
// when, at every measured point inside every band, the input impedance of the line with that
// point's feed-point impedance as its load is inside the tuner's range. A band's value at a
// length is that of its worst point; the row's worst "slot" is the worst band (0-based), in the
// order and with the ties of judgeRow.

namespace lumavex {

struct FrequencyBand {
    double lowHz = 0.0;
    double highHz = 0.0;  // both edges included
};

// The feed-point impedances of the points inside each band, with the line's constants there.
class MeasuredBands {
  public:
    MeasuredBands(const CableLine& cable, std::span<const ImpedancePoint> feedPoints,
                  std::span<const FrequencyBand> bands);

    // The first band (0-based) that holds no measured point, or kNoSlot when every band has one.
    int emptyBand() const;

    // The verdict on `lengthM` metres of line.
    RowVerdict judgeLength(double lengthM, const TunerRange& range) const;

  private:
    struct Point {
        LineAtFrequency line;
        std::complex<double> feedPoint;
    };
    std::vector<std::vector<Point>> bands_;
};

// The good intervals over the sweep's lengths, as findGoodIntervals gives them for slots.
std::vector<GoodInterval> findGoodIntervals(const MeasuredBands& bands,
                                            std::span<const double> lengths,
                                            const TunerRange& range);

}  // namespace lumavex
