#include "lumavex/sweep/StationRange.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumavex/sweep/LengthJudging.h"
#include "lumavex/tuner/TunerOptions.h"

namespace lumavex {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The larger of two peaks, a NaN (no power) giving way to a number.
double higherPeak(double a, double b) {
    if (std::isnan(a)) {
        return b;
    }
    return std::isnan(b) || a >= b ? a : b;
}

}  // namespace

bool StationRange::valid() const {
    if (tunerOptionsProblem(tuner, powerWatts)) {
        return false;
    }
    if (!(balunRatio > 0.0 && std::isfinite(balunRatio)) || !(maxLossDb >= 0.0)) {
        return false;
    }
    if (!(maxVolts > 0.0) || !(maxLineVolts > 0.0)) {
        return false;
    }
    return hasPower() || !hasVoltageLimit();
}

double StationAtPoint::linePeakVolts() const {
    return lineStress ? lineStress->voltage.value : kNaN;
}

double StationAtPoint::linePeakAmps() const {
    return lineStress ? lineStress->current.value : kNaN;
}

double StationAtPoint::partPeakVolts() const {
    return tunerStress ? tunerStress->highestPartVolts() : kNaN;
}

double StationAtPoint::partPeakAmps() const {
    return tunerStress ? tunerStress->highestPartAmps() : kNaN;
}

StationJudge::StationJudge(std::vector<StationSlot> slots, const StationRange& range)
    : slots_(std::move(slots)), range_(range) {}

StationJudge StationJudge::forSlots(const SweepRequest& request, const StationRange& range) {
    std::vector<StationSlot> slots;
    for (int i = 0; i < kSlotCount; ++i) {
        if (const std::optional<SlotLoad>& load = request.loads[static_cast<std::size_t>(i)]) {
            const double frequencyHz = load->frequencyHz;
            slots.push_back({i,
                             {{frequencyHz, lineAtFrequency(request.line, frequencyHz),
                               loadImpedance(load->resistance, load->reactance),
                               tunerAtFrequency(range.tuner, frequencyHz)}}});
        }
    }
    return {std::move(slots), range};
}

StationJudge StationJudge::forBands(const CableLine& line,
                                    std::span<const ImpedancePoint> feedPoints,
                                    std::span<const FrequencyBand> bands,
                                    const StationRange& range) {
    std::vector<StationSlot> slots;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        StationSlot& band = slots.emplace_back();
        band.number = static_cast<int>(b);
        for (const ImpedancePoint& point : feedPoints) {
            if (point.frequencyHz >= bands[b].lowHz && point.frequencyHz <= bands[b].highHz) {
                band.points.push_back({point.frequencyHz, lineAtFrequency(line, point.frequencyHz),
                                       point.impedance,
                                       tunerAtFrequency(range.tuner, point.frequencyHz)});
            }
        }
    }
    return {std::move(slots), range};
}

StationAtPoint StationJudge::evaluate(const StationPoint& point, double lengthM,
                                      const LinePoint& line, bool voltages) const {
    StationAtPoint at;
    at.line = line;
    at.tunerLoad = throughBalun({line.zinR, line.zinX}, range_.balunRatio);
    at.setting = solveTuner(point.tuner, at.tunerLoad);
    if (!at.setting.matches()) {
        at.stationLossDb = kInfinity;
        return at;
    }
    at.stationLossDb = at.setting.lossDb + line.totalLossDb;
    // A loss that is infinite (no power reaches an antenna without resistance, whatever the
    // rounding lets the tuner match) or not a number (a load that gives power back) is never
    // good, with a limit or without.
    at.within = std::isfinite(at.stationLossDb) && at.stationLossDb <= range_.maxLossDb;
    if (!voltages || !range_.hasPower()) {
        return at;
    }
    const double power = range_.powerWatts;
    at.tunerStress = tunerStress(point.tuner, at.setting, at.tunerLoad, power);
    at.lineStress =
        lineStress(point.line, point.antenna, lengthM, power * at.setting.loadPowerFraction);
    const double lineVolts = at.lineStress->voltage.value;
    at.within = at.within && lineVolts <= range_.maxVolts && lineVolts <= range_.maxLineVolts &&
                at.tunerStress->highestPartVolts() <= range_.maxVolts;
    return at;
}

StationAtPoint StationJudge::pointAt(std::size_t slot, std::size_t point, double lengthM,
                                     const LinePoint& line) const {
    return evaluate(slots_[slot].points[point], lengthM, line, true);
}

StationVerdict StationJudge::judge(double lengthM) const {
    StationVerdict verdict;
    const bool voltages = range_.hasVoltageLimit();
    for (const StationSlot& slot : slots_) {
        double slotLossDb = -kInfinity;
        for (const StationPoint& point : slot.points) {
            const StationAtPoint at = evaluate(
                point, lengthM, lineQuantities(point.line, point.antenna, lengthM), voltages);
            if (!at.within) {
                return {false, slot.number, at.stationLossDb};
            }
            slotLossDb = std::max(slotLossDb, at.stationLossDb);
        }
        // Strictly higher only: of equal slots the first keeps the place.
        if (!slot.points.empty() &&
            (verdict.worstSlot == kNoSlot || slotLossDb > verdict.stationLossDb)) {
            verdict.worstSlot = slot.number;
            verdict.stationLossDb = slotLossDb;
        }
    }
    verdict.good = verdict.worstSlot != kNoSlot;
    return verdict;
}

StationAtLength StationJudge::measure(double lengthM) const {
    StationAtLength out;
    bool allWithin = true;
    double worstLossDb = kNaN;
    for (const StationSlot& slot : slots_) {
        if (slot.points.empty()) {
            continue;
        }
        StationSlotAt& slotAt = out.perSlot.emplace_back();
        slotAt.number = slot.number;
        slotAt.within = true;
        bool first = true;
        for (const StationPoint& point : slot.points) {
            StationAtPoint at =
                evaluate(point, lengthM, lineQuantities(point.line, point.antenna, lengthM), true);
            slotAt.within = slotAt.within && at.within;
            slotAt.linePeakVolts = higherPeak(slotAt.linePeakVolts, at.linePeakVolts());
            slotAt.linePeakAmps = higherPeak(slotAt.linePeakAmps, at.linePeakAmps());
            slotAt.partPeakVolts = higherPeak(slotAt.partPeakVolts, at.partPeakVolts());
            slotAt.partPeakAmps = higherPeak(slotAt.partPeakAmps, at.partPeakAmps());
            if (first || at.stationLossDb > slotAt.worst.stationLossDb) {
                slotAt.frequencyHz = point.frequencyHz;
                slotAt.worst = std::move(at);
            }
            first = false;
        }
        allWithin = allWithin && slotAt.within;
        out.linePeakVolts = higherPeak(out.linePeakVolts, slotAt.linePeakVolts);
        out.partPeakVolts = higherPeak(out.partPeakVolts, slotAt.partPeakVolts);
        if (out.worstSlot == kNoSlot || slotAt.worst.stationLossDb > worstLossDb) {
            out.worstSlot = slot.number;
            worstLossDb = slotAt.worst.stationLossDb;
        }
    }
    out.good = allWithin && out.worstSlot != kNoSlot;
    return out;
}

void StationIntervalScan::addRow(double lengthM, const StationVerdict& verdict) {
    const std::size_t row = nextRow_++;
    if (!verdict.good) {
        close();
        return;
    }
    if (!open_) {
        open_ = StationInterval{.firstRow = row,
                                .lastRow = row,
                                .bestRow = row,
                                .firstM = lengthM,
                                .lastM = lengthM,
                                .bestM = lengthM,
                                .worstSlotAtBest = verdict.worstSlot,
                                .stationLossDbAtBest = verdict.stationLossDb};
        return;
    }
    open_->lastRow = row;
    open_->lastM = lengthM;
    // Strictly lower only: of equal rows the first, the shorter length, stays best.
    if (verdict.stationLossDb < open_->stationLossDbAtBest) {
        open_->bestRow = row;
        open_->bestM = lengthM;
        open_->worstSlotAtBest = verdict.worstSlot;
        open_->stationLossDbAtBest = verdict.stationLossDb;
    }
}

std::vector<StationInterval> StationIntervalScan::finish() {
    close();
    return std::move(intervals_);
}

void StationIntervalScan::close() {
    if (open_) {
        intervals_.push_back(*open_);
        open_.reset();
    }
}

void setBestFigures(StationInterval& interval, const StationAtLength& at) {
    for (const StationSlotAt& slot : at.perSlot) {
        if (slot.number == interval.worstSlotAtBest) {
            interval.tunerLossDbAtBest = slot.worst.setting.lossDb;
            interval.lineLossDbAtBest = slot.worst.line.totalLossDb;
        }
    }
    interval.linePeakVoltsAtBest = at.linePeakVolts;
    interval.partPeakVoltsAtBest = at.partPeakVolts;
}

std::optional<std::vector<StationInterval>> findStationIntervals(const StationJudge& judge,
                                                                 double startM, double stepM,
                                                                 std::size_t rows,
                                                                 const SweepControl& control) {
    StationIntervalScan scan;
    const bool completed = judgeSweepLengths<StationVerdict>(
        startM, stepM, rows, [&judge](double lengthM) { return judge.judge(lengthM); },
        [&scan](double lengthM, const StationVerdict& verdict) { scan.addRow(lengthM, verdict); },
        control);
    if (!completed) {
        return std::nullopt;
    }
    std::vector<StationInterval> intervals = scan.finish();
    // The worst slot's figures at each best length, from everything there.
    for (StationInterval& interval : intervals) {
        setBestFigures(interval, judge.measure(interval.bestM));
    }
    return intervals;
}

std::optional<AlongTheLine> alongTheLine(const SweepRequest& request, int slot, double lengthM,
                                         const std::optional<StationRange>& station,
                                         double powerWatts, std::size_t count) {
    if (slot < 0 || slot >= kSlotCount || !request.loads[static_cast<std::size_t>(slot)]) {
        return std::nullopt;
    }
    const SlotLoad& load = *request.loads[static_cast<std::size_t>(slot)];
    const LineAtFrequency line = lineAtFrequency(request.line, load.frequencyHz);
    const std::complex<double> antenna = loadImpedance(load.resistance, load.reactance);
    AlongTheLine out;
    out.lengthM = lengthM;
    out.frequencyHz = load.frequencyHz;
    out.lineWatts = powerWatts;
    if (station) {
        const LinePoint at = lineQuantities(line, antenna, lengthM);
        const TunerSetting setting =
            solveTuner(tunerAtFrequency(station->tuner, load.frequencyHz),
                       throughBalun({at.zinR, at.zinX}, station->balunRatio));
        if (setting.matches()) {
            out.throughTuner = true;
            out.lineWatts = powerWatts * setting.loadPowerFraction;
        }
    }
    const LineWave wave = lineWave(line, antenna, lengthM, out.lineWatts);
    out.samples = sampleLine(wave, count);
    out.stress = lineStress(line, antenna, lengthM, out.lineWatts);
    return out;
}

void orderStationIntervals(std::vector<StationInterval>& intervals, RunOrder order) {
    if (order == RunOrder::Length) {
        return;
    }
    // The runs come in length order; a stable sort keeps it among equal ones.
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const StationInterval& a, const StationInterval& b) {
                         return a.stationLossDbAtBest < b.stationLossDbAtBest;
                     });
}

}  // namespace lumavex
