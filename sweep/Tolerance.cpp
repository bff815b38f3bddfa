#include "lumavex/sweep/Tolerance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "lumavex/sweep/LengthJudging.h"

namespace lumavex {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool finiteAtLeastZero(double value) {
    return std::isfinite(value) && value >= 0.0;
}

// The larger of two peaks, a NaN (no power) giving way to a number.
double higherPeak(double a, double b) {
    if (std::isnan(a)) {
        return b;
    }
    return std::isnan(b) || a >= b ? a : b;
}

// Whether range verdict `a`'s worst value is worse than `b`'s.
bool worseValue(TunerRange::Form form, double a, double b) {
    return form == TunerRange::Form::Swr ? a > b : a < b;
}

// Folds the verdict on one length of the box into the verdict over the box so far (which is
// good): the worst value and the highest loss stay, the first of equal ones.
void foldRange(RowVerdict& box, const RowVerdict& point, TunerRange::Form form) {
    if (!point.good) {
        box.good = false;
        return;
    }
    if (worseValue(form, point.worstValue, box.worstValue)) {
        box.worstSlot = point.worstSlot;
        box.worstValue = point.worstValue;
    }
    if (higherLoss(point.lossDb, box.lossDb)) {
        box.lossSlot = point.lossSlot;
        box.lossDb = point.lossDb;
    }
}

// The same for a station: the highest station loss stays.
void foldStation(StationVerdict& box, const StationVerdict& point) {
    if (!point.good) {
        box.good = false;
        box.worstSlot = point.worstSlot;
        box.stationLossDb = point.stationLossDb;
        return;
    }
    if (point.stationLossDb > box.stationLossDb) {
        box.worstSlot = point.worstSlot;
        box.stationLossDb = point.stationLossDb;
    }
}

// Each slot's points on every cable of the box, in the order of the cables, from the slots each
// cable gives (the same slots, in the same order, on every cable).
template <typename Slot>
std::vector<Slot> mergedSlots(std::vector<std::vector<Slot>> perCable) {
    std::vector<Slot> merged = std::move(perCable.front());
    for (std::size_t c = 1; c < perCable.size(); ++c) {
        for (std::size_t s = 0; s < merged.size(); ++s) {
            auto& points = perCable[c][s].points;
            merged[s].points.insert(merged[s].points.end(), points.begin(), points.end());
        }
    }
    return merged;
}

std::vector<RangeSlot> rangeSlotsOf(const SweepRequest& request, const CableLine& cable) {
    std::vector<RangeSlot> slots;
    for (int i = 0; i < kSlotCount; ++i) {
        if (const std::optional<SlotLoad>& load = request.loads[static_cast<std::size_t>(i)]) {
            slots.push_back({i,
                             {{lineAtFrequency(cable, load->frequencyHz),
                               loadImpedance(load->resistance, load->reactance)}}});
        }
    }
    return slots;
}

std::vector<RangeSlot> rangeSlotsOf(const CableLine& cable,
                                    std::span<const ImpedancePoint> feedPoints,
                                    std::span<const FrequencyBand> bands) {
    std::vector<RangeSlot> slots;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        RangeSlot& band = slots.emplace_back();
        band.number = static_cast<int>(b);
        for (const ImpedancePoint& point : feedPoints) {
            if (point.frequencyHz >= bands[b].lowHz && point.frequencyHz <= bands[b].highHz) {
                band.points.push_back({lineAtFrequency(cable, point.frequencyHz), point.impedance});
            }
        }
    }
    return slots;
}

// The least and most of values that may include a NaN, which makes both NaN.
struct Extremes {
    double least = std::numeric_limits<double>::infinity();
    double most = -std::numeric_limits<double>::infinity();
    void add(double value) {
        if (std::isnan(value) || std::isnan(least)) {
            least = most = kNaN;
            return;
        }
        least = std::min(least, value);
        most = std::max(most, value);
    }
};

}  // namespace

bool CableTolerance::valid() const {
    return finiteAtLeastZero(velocityFactorPercent) && velocityFactorPercent < 100.0 &&
           finiteAtLeastZero(lossPercent) && lossPercent <= 100.0 && finiteAtLeastZero(lengthM);
}

std::vector<double> toleranceOffsets(double halfWidth) {
    std::vector<double> offsets{0.0};
    if (halfWidth == 0.0) {
        return offsets;
    }
    // t = 1, 0.8, ..., 0.2 as whole fifths, so that the edges are the tolerance exactly.
    for (int fifths = 5; fifths >= 1; --fifths) {
        const double t = fifths / 5.0;
        offsets.push_back(-halfWidth * t);
        offsets.push_back(halfWidth * t);
    }
    return offsets;
}

std::vector<CableLine> toleranceCables(const CableLine& cable, const CableTolerance& tolerance) {
    const std::vector<double> speeds = toleranceOffsets(tolerance.velocityFactorPercent);
    const std::vector<double> losses =
        toleranceOffsets(cable.hasLoss() ? tolerance.lossPercent : 0.0);
    std::vector<CableLine> cables;
    cables.reserve(speeds.size() * losses.size());
    for (const double speed : speeds) {
        for (const double loss : losses) {
            CableLine scaled = cable;
            // An offset of 0 leaves the value exactly as it is: x (1 + 0) is x.
            scaled.velocityFactor = cable.velocityFactor * (1.0 + speed / 100.0);
            const double lossFactor = 1.0 + loss / 100.0;
            scaled.k0 = cable.k0 * lossFactor;
            scaled.k1 = cable.k1 * lossFactor;
            scaled.k2 = cable.k2 * lossFactor;
            cables.push_back(scaled);
        }
    }
    return cables;
}

double boxLength(double lengthM, double offsetM) {
    return std::max(lengthM + offsetM, 0.0);
}

std::size_t boxPoints(const CableLine& cable, const CableTolerance& tolerance) {
    return toleranceCables(cable, tolerance).size() * toleranceOffsets(tolerance.lengthM).size();
}

RowVerdict judgeRangeSlots(std::span<const RangeSlot> slots, double lengthM,
                           const TunerRange& range) {
    RowVerdict verdict;
    SlotJudgement worst;
    for (const RangeSlot& slot : slots) {
        bool judged = false;
        SlotJudgement slotWorst;
        double slotLossDb = 0.0;
        for (const RangePoint& point : slot.points) {
            const LinePoint at = lineQuantities(point.line, point.load, lengthM);
            const SlotJudgement judgement = judgeImpedance(at.zinR, at.zinX, range);
            // Without a limit the loss plays no part, so that a loss that is not a number (a
            // load with negative resistance) leaves the range's verdict alone.
            if (!judgement.inside ||
                (range.hasLossLimit() && !(at.totalLossDb <= range.maxLossDb))) {
                return {};
            }
            if (!judged || worse(range.form, judgement, slotWorst)) {
                slotWorst = judgement;
            }
            if (!judged || higherLoss(at.totalLossDb, slotLossDb)) {
                slotLossDb = at.totalLossDb;
            }
            judged = true;
        }
        if (!judged) {
            continue;
        }
        // Strictly worse (or higher) only: of equal slots the lowest keeps the place.
        if (verdict.worstSlot == kNoSlot || worse(range.form, slotWorst, worst)) {
            worst = slotWorst;
            verdict.worstSlot = slot.number;
        }
        if (verdict.lossSlot == kNoSlot || higherLoss(slotLossDb, verdict.lossDb)) {
            verdict.lossSlot = slot.number;
            verdict.lossDb = slotLossDb;
        }
    }
    if (verdict.worstSlot != kNoSlot) {
        verdict.good = true;
        verdict.worstValue = worst.value;
    }
    return verdict;
}

RangeTolerance::RangeTolerance(std::vector<RangeSlot> nominal, std::vector<RangeSlot> box,
                               std::vector<double> lengthOffsets, const TunerRange& range)
    : nominal_(std::move(nominal)),
      box_(std::move(box)),
      lengthOffsets_(std::move(lengthOffsets)),
      range_(range) {}

std::size_t RangeTolerance::cables() const {
    return nominal_.empty() || nominal_.front().points.empty()
               ? 1
               : box_.front().points.size() / nominal_.front().points.size();
}

RangeTolerance RangeTolerance::forSlots(const SweepRequest& request, const TunerRange& range,
                                        const CableTolerance& tolerance) {
    std::vector<std::vector<RangeSlot>> perCable;
    for (const CableLine& cable : toleranceCables(request.line, tolerance)) {
        perCable.push_back(rangeSlotsOf(request, cable));
    }
    std::vector<RangeSlot> nominal = perCable.front();
    return {std::move(nominal), mergedSlots(std::move(perCable)),
            toleranceOffsets(tolerance.lengthM), range};
}

RangeTolerance RangeTolerance::forBands(const CableLine& cable, const FeedPointsOn& feedPointsOn,
                                        std::span<const FrequencyBand> bands,
                                        const TunerRange& range, const CableTolerance& tolerance) {
    std::vector<std::vector<RangeSlot>> perCable;
    for (const CableLine& scaled : toleranceCables(cable, tolerance)) {
        perCable.push_back(rangeSlotsOf(scaled, feedPointsOn(scaled), bands));
    }
    std::vector<RangeSlot> nominal = perCable.front();
    return {std::move(nominal), mergedSlots(std::move(perCable)),
            toleranceOffsets(tolerance.lengthM), range};
}

BoxVerdict RangeTolerance::judge(double lengthM) const {
    BoxVerdict verdict;
    verdict.nominal = judgeRangeSlots(nominal_, lengthM, range_);
    if (!verdict.nominal.good) {
        return verdict;
    }
    verdict.robust = verdict.nominal;
    for (const double offset : lengthOffsets_) {
        foldRange(verdict.robust, judgeRangeSlots(box_, boxLength(lengthM, offset), range_),
                  range_.form);
        if (!verdict.robust.good) {
            return verdict;
        }
    }
    return verdict;
}

StationTolerance::StationTolerance(StationJudge nominal, StationJudge box,
                                   std::vector<double> lengthOffsets)
    : nominal_(std::move(nominal)),
      box_(std::move(box)),
      lengthOffsets_(std::move(lengthOffsets)) {}

std::size_t StationTolerance::cables() const {
    const std::vector<StationSlot>& nominal = nominal_.stationSlots();
    return nominal.empty() || nominal.front().points.empty()
               ? 1
               : box_.stationSlots().front().points.size() / nominal.front().points.size();
}

StationTolerance StationTolerance::forSlots(const SweepRequest& request,
                                            const StationRange& station,
                                            const CableTolerance& tolerance) {
    std::vector<std::vector<StationSlot>> perCable;
    for (const CableLine& cable : toleranceCables(request.line, tolerance)) {
        SweepRequest onCable = request;
        onCable.line = cable;
        perCable.push_back(StationJudge::forSlots(onCable, station).stationSlots());
    }
    StationJudge nominal(perCable.front(), station);
    return {std::move(nominal), StationJudge(mergedSlots(std::move(perCable)), station),
            toleranceOffsets(tolerance.lengthM)};
}

StationTolerance StationTolerance::forBands(const CableLine& cable,
                                            const FeedPointsOn& feedPointsOn,
                                            std::span<const FrequencyBand> bands,
                                            const StationRange& station,
                                            const CableTolerance& tolerance) {
    std::vector<std::vector<StationSlot>> perCable;
    for (const CableLine& scaled : toleranceCables(cable, tolerance)) {
        const std::vector<ImpedancePoint> feedPoints = feedPointsOn(scaled);
        perCable.push_back(
            StationJudge::forBands(scaled, feedPoints, bands, station).stationSlots());
    }
    StationJudge nominal(perCable.front(), station);
    return {std::move(nominal), StationJudge(mergedSlots(std::move(perCable)), station),
            toleranceOffsets(tolerance.lengthM)};
}

StationBoxVerdict StationTolerance::judge(double lengthM) const {
    StationBoxVerdict verdict;
    verdict.nominal = nominal_.judge(lengthM);
    if (!verdict.nominal.good) {
        return verdict;
    }
    verdict.robust = verdict.nominal;
    for (const double offset : lengthOffsets_) {
        foldStation(verdict.robust, box_.judge(boxLength(lengthM, offset)));
        if (!verdict.robust.good) {
            return verdict;
        }
    }
    return verdict;
}

StationAtLength StationTolerance::measure(double lengthM) const {
    std::optional<StationAtLength> over;
    for (const double offset : lengthOffsets_) {
        StationAtLength at = box_.measure(boxLength(lengthM, offset));
        if (!over) {
            over = std::move(at);
            continue;
        }
        over->good = over->good && at.good;
        over->linePeakVolts = higherPeak(over->linePeakVolts, at.linePeakVolts);
        over->partPeakVolts = higherPeak(over->partPeakVolts, at.partPeakVolts);
        // The slots come in the same order at every length.
        for (std::size_t s = 0; s < at.perSlot.size(); ++s) {
            StationSlotAt& kept = over->perSlot[s];
            StationSlotAt& slot = at.perSlot[s];
            kept.within = kept.within && slot.within;
            kept.linePeakVolts = higherPeak(kept.linePeakVolts, slot.linePeakVolts);
            kept.linePeakAmps = higherPeak(kept.linePeakAmps, slot.linePeakAmps);
            kept.partPeakVolts = higherPeak(kept.partPeakVolts, slot.partPeakVolts);
            kept.partPeakAmps = higherPeak(kept.partPeakAmps, slot.partPeakAmps);
            if (slot.worst.stationLossDb > kept.worst.stationLossDb) {
                kept.frequencyHz = slot.frequencyHz;
                kept.worst = std::move(slot.worst);
            }
        }
    }
    // The worst slot is the one whose highest station loss over the box is highest.
    double worstLossDb = kNaN;
    over->worstSlot = kNoSlot;
    for (const StationSlotAt& slot : over->perSlot) {
        if (over->worstSlot == kNoSlot || slot.worst.stationLossDb > worstLossDb) {
            over->worstSlot = slot.number;
            worstLossDb = slot.worst.stationLossDb;
        }
    }
    return *over;
}

namespace {

// Rows per block for a judge of `cables` cables at `lengths` lengths each: a block holds about as
// many evaluations as one of the finder without a tolerance, so that a stop comes as soon.
std::size_t blockRowsFor(std::size_t cables, std::size_t lengths) {
    constexpr std::size_t kFewestRows = 64;
    return std::max(kFewestRows, kSweepBlockRows / std::max<std::size_t>(cables * lengths, 1));
}

}  // namespace

std::optional<ToleranceRuns<GoodInterval>> findToleranceIntervals(const RangeTolerance& judge,
                                                                  double startM, double stepM,
                                                                  std::size_t rows,
                                                                  const SweepControl& control) {
    GoodIntervalScan robust(judge.range().form);
    GoodIntervalScan nominal(judge.range().form);
    const bool completed = judgeSweepLengths<BoxVerdict>(
        startM, stepM, rows, [&judge](double lengthM) { return judge.judge(lengthM); },
        [&robust, &nominal](double lengthM, const BoxVerdict& verdict) {
            robust.addRow(lengthM, verdict.robust);
            nominal.addRow(lengthM, verdict.nominal);
        },
        control, blockRowsFor(judge.cables(), judge.lengths()));
    if (!completed) {
        return std::nullopt;
    }
    return ToleranceRuns<GoodInterval>{robust.finish(), nominal.finish()};
}

std::optional<ToleranceRuns<StationInterval>> findToleranceIntervals(const StationTolerance& judge,
                                                                     double startM, double stepM,
                                                                     std::size_t rows,
                                                                     const SweepControl& control) {
    StationIntervalScan robust;
    StationIntervalScan nominal;
    const bool completed = judgeSweepLengths<StationBoxVerdict>(
        startM, stepM, rows, [&judge](double lengthM) { return judge.judge(lengthM); },
        [&robust, &nominal](double lengthM, const StationBoxVerdict& verdict) {
            robust.addRow(lengthM, verdict.robust);
            nominal.addRow(lengthM, verdict.nominal);
        },
        control, blockRowsFor(judge.cables(), judge.lengths()));
    if (!completed) {
        return std::nullopt;
    }
    ToleranceRuns<StationInterval> runs{robust.finish(), nominal.finish()};
    for (StationInterval& interval : runs.robust) {
        setBestFigures(interval, judge.measure(interval.bestM));
    }
    for (StationInterval& interval : runs.nominal) {
        setBestFigures(interval, judge.nominal().measure(interval.bestM));
    }
    return runs;
}

ResultSpread transformSpread(const CableLine& cable, const ImpedancePoint& point, MeasuredAt at,
                             double lengthM, const CableTolerance& tolerance) {
    return transformSpreads(cable, {&point, 1}, at, lengthM, tolerance).front();
}

std::vector<ResultSpread> transformSpreads(const CableLine& cable,
                                           std::span<const ImpedancePoint> points, MeasuredAt at,
                                           double lengthM, const CableTolerance& tolerance) {
    const std::vector<CableLine> cables = toleranceCables(cable, tolerance);
    const std::vector<double> offsets = toleranceOffsets(tolerance.lengthM);
    std::vector<ResultSpread> spreads;
    spreads.reserve(points.size());
    for (const ImpedancePoint& point : points) {
        Extremes r;
        Extremes x;
        for (const CableLine& scaled : cables) {
            const LineAtFrequency line = lineAtFrequency(scaled, point.frequencyHz);
            for (const double offset : offsets) {
                const double length = boxLength(lengthM, offset);
                // As transformPoint takes the point along the line.
                const std::complex<double> result =
                    at == MeasuredAt::Antenna ? inputImpedance(line, point.impedance, length)
                                              : feedPointImpedance(line, point.impedance, length);
                r.add(result.real());
                x.add(result.imag());
            }
        }
        spreads.push_back({r.least, r.most, x.least, x.most});
    }
    return spreads;
}

std::vector<RunRows> rowsOutsideRobust(std::span<const RunRows> nominal,
                                       std::vector<RunRows> robust) {
    std::sort(robust.begin(), robust.end(), [](const RunRows& a, const RunRows& b) {
        return a.first != b.first ? a.first < b.first : a.last < b.last;
    });
    std::vector<RunRows> spans;
    for (const RunRows& run : nominal) {
        std::size_t from = run.first;
        for (const RunRows& inside : robust) {
            if (inside.last < from || inside.first > run.last) {
                continue;
            }
            if (inside.first > from) {
                spans.push_back({from, inside.first - 1});
            }
            from = inside.last + 1;
        }
        if (from <= run.last) {
            spans.push_back({from, run.last});
        }
    }
    return spans;
}

}  // namespace lumavex
