#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/line/LineVoltage.h"
#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/TunerRange.h"
#include "lumavex/tuner/Tuner.h"

// The length finder for the whole station: the transceiver, a real tuner (tuner/Tuner.h) with its
// parts' ranges and losses, a balun, the line and the antenna. A length is judged by whether the
// tuner can match what the line hands it on every band, by what the station then loses, and, at a
// power, by the voltages on the line and across the tuner's parts.
//
// At one frequency and a length l of line:
//   Zin    the line model's input impedance with the antenna at its far end
//   Zt     Zin / N, what the tuner is handed through an ideal N:1 balun (throughBalun)
//   the tuner's setting and loss: solveTuner for Zt
//   the station's loss = the tuner's loss + the line's total loss (power into the line over power
//          into the antenna; an ideal balun loses nothing), in dB, so the two add
// and at a power P from the transceiver into the tuner:
//   each part's peak voltage and current (tunerStress), and P less the tuner's loss into the line,
//   which sets the standing wave on it: its highest peak voltage and current between the shack
//   and the antenna (lineStress).
//
// A length is good when at every point the tuner matches, and with the limits given, at every
// point the station's loss is at most maxLossDb, and at the power the line's highest peak voltage
// at most maxVolts and maxLineVolts and every part's peak voltage at most maxVolts (edges
// included). A station loss that is not finite (an antenna without resistance takes no power) is
// never good. The points are the loaded slots, or every measured point of every band; a band's
// station loss is that of its point that loses most, and a band is within the limits when each
// of its points is.
//
// The worst slot of a good length is the one with the highest station loss (of equal ones the
// lowest number). A run of good lengths has its best length where the worst slot's station loss
// is lowest, the shorter of equal ones: the length that costs the least on the band that costs
// the most. Unlike the SWR and box ranges, the loss decides the best length, since it holds the
// tuner's share, which does not grow with the length as the line's does.
//
// Everything is a function of the line's constants at each point (StationPoint), so a judge made
// from other constants (a cable's tolerances, say) judges the same way.

namespace lumavex {

struct StationRange {
    Tuner tuner;
    // The balun's impedance ratio N: the tuner is handed Zin / N.
    double balunRatio = 1.0;
    // The highest station loss a good length may have on any band, in dB (+infinity: no limit).
    double maxLossDb = std::numeric_limits<double>::infinity();
    // The power from the transceiver into the tuner, in watts; not a number: none given.
    double powerWatts = std::numeric_limits<double>::quiet_NaN();
    // At the power: the highest peak voltage allowed on the line and across any part, and on the
    // line alone (a cable's rating), in volts (+infinity: no limit).
    double maxVolts = std::numeric_limits<double>::infinity();
    double maxLineVolts = std::numeric_limits<double>::infinity();

    bool hasPower() const { return !std::isnan(powerWatts); }
    bool hasVoltageLimit() const {
        return maxVolts != std::numeric_limits<double>::infinity() ||
               maxLineVolts != std::numeric_limits<double>::infinity();
    }
    // Whether the numbers make a station the finder can judge: the tuner's options as
    // tunerOptionsProblem checks them, a finite balun ratio above 0, a loss limit of 0 or more,
    // voltage limits above 0 and only with a power.
    bool valid() const;
};

// One point the station is judged at: the line's constants at the frequency, the antenna's
// impedance there and the tuner there.
struct StationPoint {
    double frequencyHz = 0.0;
    LineAtFrequency line;
    std::complex<double> antenna;
    TunerAtFrequency tuner;
};

// A slot (one point) or a measured band (its points), with its number (0-based; slot 1 of the
// window is 0).
struct StationSlot {
    int number = 0;
    std::vector<StationPoint> points;
};

// One point at one length.
struct StationAtPoint {
    LinePoint line;                  // the line model's Zin, matched and total loss
    std::complex<double> tunerLoad;  // Zt
    TunerSetting setting;            // the tuner's answer for Zt
    double stationLossDb = 0.0;      // tuner + line; +infinity when the tuner does not match
    // At the power, when one is given and the tuner matches.
    std::optional<TunerStress> tunerStress;
    std::optional<LineStress> lineStress;
    bool within = false;  // the tuner matches and every limit of the range holds

    double linePeakVolts() const;  // the line's highest peak voltage, NaN without a power
    double linePeakAmps() const;
    double partPeakVolts() const;  // the highest across any part, NaN without a power
    double partPeakAmps() const;
};

// One slot or band at one length: its point with the highest station loss, and the highest
// voltages and currents over all its points.
struct StationSlotAt {
    int number = 0;
    double frequencyHz = 0.0;  // of the point below
    StationAtPoint worst;
    bool within = false;  // every point is within
    double linePeakVolts = std::numeric_limits<double>::quiet_NaN();
    double linePeakAmps = std::numeric_limits<double>::quiet_NaN();
    double partPeakVolts = std::numeric_limits<double>::quiet_NaN();
    double partPeakAmps = std::numeric_limits<double>::quiet_NaN();
};

// The verdict on one length. On a length that is not good, worstSlot is the first slot found
// to fail, and the loss is not worked out further.
struct StationVerdict {
    bool good = false;
    int worstSlot = kNoSlot;
    double stationLossDb = std::numeric_limits<double>::quiet_NaN();  // the worst slot's
};

// Everything at one length.
struct StationAtLength {
    bool good = false;
    int worstSlot = kNoSlot;             // as StationVerdict's, on a good length
    std::vector<StationSlotAt> perSlot;  // in the judge's order
    double linePeakVolts = std::numeric_limits<double>::quiet_NaN();  // over every slot
    double partPeakVolts = std::numeric_limits<double>::quiet_NaN();
};

class StationJudge {
  public:
    StationJudge(std::vector<StationSlot> slots, const StationRange& range);

    // The loaded slots of a sweep on its line, or every point of `feedPoints` inside each band
    // (the band's number is its index) on `line`.
    static StationJudge forSlots(const SweepRequest& request, const StationRange& range);
    static StationJudge forBands(const CableLine& line, std::span<const ImpedancePoint> feedPoints,
                                 std::span<const FrequencyBand> bands, const StationRange& range);

    const StationRange& range() const { return range_; }
    const std::vector<StationSlot>& stationSlots() const { return slots_; }

    // Whether `lengthM` metres are good, and the worst slot there. Works out the voltages only
    // where a limit needs them, and stops at the first point that fails.
    StationVerdict judge(double lengthM) const;
    // Every slot at `lengthM`, with the voltages at the range's power.
    StationAtLength measure(double lengthM) const;
    // Point `point` of slot `slot` (indices into stationSlots()) at `lengthM`, whose line-model
    // numbers `line` are known already (a sweep's block), with the voltages at the range's power.
    StationAtPoint pointAt(std::size_t slot, std::size_t point, double lengthM,
                           const LinePoint& line) const;

  private:
    StationAtPoint evaluate(const StationPoint& point, double lengthM, const LinePoint& line,
                            bool voltages) const;

    std::vector<StationSlot> slots_;
    StationRange range_;
};

// The standing wave on the line for a view: slot `slot` (0-based) of `request` at `lengthM`
// metres with `powerWatts` from the transceiver, through the station's tuner where it matches
// there (into the line goes what the tuner does not lose), straight into the line otherwise;
// `count` positions from the shack end to the antenna (sampleLine) and the highest values.
struct AlongTheLine {
    double lengthM = 0.0;
    double frequencyHz = 0.0;
    double lineWatts = 0.0;     // the power into the line
    bool throughTuner = false;  // whether the tuner matched and took its share
    std::vector<LineSample> samples;
    LineStress stress;
};
std::optional<AlongTheLine> alongTheLine(const SweepRequest& request, int slot, double lengthM,
                                         const std::optional<StationRange>& station,
                                         double powerWatts, std::size_t count);

// A run of good lengths and its best length, with the worst slot's figures there; the voltages
// are the highest over every slot, NaN without a power.
struct StationInterval {
    std::size_t firstRow = 0;
    std::size_t lastRow = 0;
    std::size_t bestRow = 0;
    double firstM = 0.0;
    double lastM = 0.0;
    double bestM = 0.0;
    int worstSlotAtBest = kNoSlot;  // 0-based
    double stationLossDbAtBest = 0.0;
    double tunerLossDbAtBest = 0.0;
    double lineLossDbAtBest = 0.0;
    double linePeakVoltsAtBest = std::numeric_limits<double>::quiet_NaN();
    double partPeakVoltsAtBest = std::numeric_limits<double>::quiet_NaN();
};

// Gathers the runs from lengths handed in one at a time, in row order from row 0. The figures
// besides the station's loss at each best length are set afterwards (setBestFigures).
class StationIntervalScan {
  public:
    void addRow(double lengthM, const StationVerdict& verdict);
    // The runs in row order, the last one closed at the last row added.
    std::vector<StationInterval> finish();

  private:
    void close();

    std::size_t nextRow_ = 0;
    std::optional<StationInterval> open_;
    std::vector<StationInterval> intervals_;
};

// A run's tuner and line loss on its worst slot, and the highest voltages, from everything at its
// best length.
void setBestFigures(StationInterval& interval, const StationAtLength& at);

// The runs of the sweep's lengths (`rows` rows from `startM` in steps of `stepM`, as
// sweepLengths gives them) that `judge` finds good, in length order. The lengths are judged on
// the sweep's workers; stopped and followed through `control` (its progress counts rows): nothing
// when it was stopped.
std::optional<std::vector<StationInterval>> findStationIntervals(const StationJudge& judge,
                                                                 double startM, double stepM,
                                                                 std::size_t rows,
                                                                 const SweepControl& control = {});

// Puts runs (in length order) into `order`: Length keeps them; Loss, and Margin (the station's
// best match is its least loss), by the station loss at the best length, the least first. Runs
// equal in it keep the length order.
void orderStationIntervals(std::vector<StationInterval>& intervals, RunOrder order);

}  // namespace lumavex
