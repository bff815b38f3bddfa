#include "lumavex/sweep/TunerRange.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace lumavex {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

// Whether value `a` is further from inside than `b` (of the same form).
bool worseValue(TunerRange::Form form, double a, double b) {
    return form == TunerRange::Form::Swr ? a > b : a < b;
}

}  // namespace

bool TunerRange::valid() const {
    if (!positive(balunRatio) || std::isnan(maxLossDb) || maxLossDb < 0.0) {
        return false;
    }
    if (form == Form::Swr) {
        return positive(referenceOhms) && std::isfinite(maxSwr) && maxSwr > 1.0;
    }
    return positive(rMin) && positive(rMax) && positive(xMax) && rMin < rMax;
}

ImpedanceRegion impedanceRegion(const TunerRange& range) {
    if (range.form == TunerRange::Form::Box) {
        return {range.rMin, range.rMax, range.xMax};
    }
    const double r0 = range.referenceOhms;
    const double s = range.maxSwr;
    return {r0 / s, r0 * s, r0 * (s * s - 1.0) / (2.0 * s)};
}

ImpedanceRegion lineEndRegion(const TunerRange& range) {
    const ImpedanceRegion region = impedanceRegion(range);
    const double n = range.balunRatio;
    return {region.rMin * n, region.rMax * n, region.xMax * n};
}

RangeMarks rangeMarks(const TunerRange& range, double viewReferenceOhms) {
    RangeMarks marks;
    if (!range.valid()) {
        return marks;
    }
    if (range.hasLossLimit()) {
        marks.maxLossDb = range.maxLossDb;
    }
    if (range.form == TunerRange::Form::Box) {
        const ImpedanceRegion box = lineEndRegion(range);
        marks.impedance = box;
        marks.smithBox = boxRegion(box.rMin, box.rMax, box.xMax, viewReferenceOhms);
        return marks;
    }
    if (range.referenceOhms == viewReferenceOhms) {
        marks.maxSwr = range.maxSwr;
        marks.swrBalunRatio = range.balunRatio;
    }
    marks.smithCircle =
        swrCircle(range.maxSwr, range.referenceOhms * range.balunRatio, viewReferenceOhms);
    return marks;
}

bool worse(TunerRange::Form form, const SlotJudgement& a, const SlotJudgement& b) {
    if (a.inside != b.inside) {
        return !a.inside;
    }
    return worseValue(form, a.value, b.value);
}

bool higherLoss(double a, double b) {
    if (std::isnan(b)) {
        return false;
    }
    return std::isnan(a) || a > b;
}

SlotJudgement judgeImpedance(double zinR, double zinX, const TunerRange& range) {
    const std::complex<double> seen = throughBalun({zinR, zinX}, range.balunRatio);
    zinR = seen.real();
    zinX = seen.imag();
    if (range.form == TunerRange::Form::Swr) {
        // +infinity for a Zin that is not a number, so such a slot is outside.
        const double swr = standingWaveRatio({zinR, zinX}, range.referenceOhms);
        return {swr <= range.maxSwr, swr};
    }
    // Inside is decided by the comparisons themselves, not by the sign of the margin, whose
    // divisions could round a tiny negative difference to -0.
    const double reactance = std::abs(zinX);
    const bool inside = zinR >= range.rMin && zinR <= range.rMax && reactance <= range.xMax;
    const double margin =
        std::min({(zinR - range.rMin) / range.rMin, (range.rMax - zinR) / range.rMax,
                  (range.xMax - reactance) / range.xMax});
    // An infinite part already gives -infinity; a part that is not a number is placed there too.
    return {inside, std::isnan(zinR) || std::isnan(zinX) ? -kInfinity : margin};
}

NoWorseCheck::NoWorseCheck(const TunerRange& range, const SlotJudgement& than)
    : balunRatio_(range.balunRatio) {
    // Below both the limit and the worst SWR so far: inside, and not worse.
    if (range.form == TunerRange::Form::Swr && than.inside) {
        bound_ = SwrBound(range.referenceOhms, std::min(than.value, range.maxSwr));
    }
}

bool NoWorseCheck::certainlyNoWorse(double zinR, double zinX) const {
    return bound_.certainlyBelow(throughBalun({zinR, zinX}, balunRatio_));
}

RowVerdict judgeRow(const std::array<std::vector<LinePoint>, kSlotCount>& points, std::size_t row,
                    const TunerRange& range) {
    RowVerdict verdict;
    bool allInside = true;
    SlotJudgement worst;
    for (int i = 0; i < kSlotCount; ++i) {
        if (points[i].empty()) {
            continue;
        }
        const LinePoint& point = points[i][row];
        const SlotJudgement judgement = judgeImpedance(point.zinR, point.zinX, range);
        allInside = allInside && judgement.inside;
        // Strictly worse only: of equal slots the lowest keeps the place.
        if (verdict.worstSlot == kNoSlot || worse(range.form, judgement, worst)) {
            worst = judgement;
            verdict.worstSlot = i;
        }
        if (verdict.lossSlot == kNoSlot || higherLoss(point.totalLossDb, verdict.lossDb)) {
            verdict.lossSlot = i;
            verdict.lossDb = point.totalLossDb;
        }
    }
    if (verdict.worstSlot != kNoSlot) {
        // Without a limit the loss plays no part, so that a loss that is not a number (a load
        // with negative resistance) leaves the range's verdict alone.
        verdict.good = allInside && (!range.hasLossLimit() || verdict.lossDb <= range.maxLossDb);
        verdict.worstValue = worst.value;
    }
    return verdict;
}

void GoodIntervalScan::addRow(double lengthM, const RowVerdict& verdict) {
    const std::size_t row = nextRow_++;
    if (!verdict.good) {
        if (open_) {
            intervals_.push_back(*open_);
            open_.reset();
        }
        return;
    }
    if (!open_) {
        open_ = GoodInterval{row,
                             row,
                             row,
                             lengthM,
                             lengthM,
                             lengthM,
                             verdict.worstSlot,
                             verdict.worstValue,
                             verdict.lossSlot,
                             verdict.lossDb};
        return;
    }
    open_->lastRow = row;
    open_->lastM = lengthM;
    // Strictly better only: of equal rows the first, the shorter length, stays best.
    if (worseValue(form_, open_->worstValueAtBest, verdict.worstValue)) {
        open_->bestRow = row;
        open_->bestM = lengthM;
        open_->worstSlotAtBest = verdict.worstSlot;
        open_->worstValueAtBest = verdict.worstValue;
        open_->lossSlotAtBest = verdict.lossSlot;
        open_->totalLossDbAtBest = verdict.lossDb;
    }
}

void GoodIntervalScan::addBlock(const SweepBlock& block, const TunerRange& range) {
    for (std::size_t k = 0; k < block.lengths.size(); ++k) {
        addRow(block.lengths[k], judgeRow(block.line, k, range));
    }
}

std::vector<GoodInterval> GoodIntervalScan::finish() {
    if (open_) {
        intervals_.push_back(*open_);
        open_.reset();
    }
    return std::move(intervals_);
}

std::vector<GoodInterval> findGoodIntervals(const SweepRequest& request, std::size_t rows,
                                            const TunerRange& range) {
    GoodIntervalScan scan(range.form);
    runSweep(request, rows, {.line = true}, {},
             [&scan, &range](SweepBlock& block) { scan.addBlock(block, range); });
    return scan.finish();
}

std::optional<std::vector<GoodInterval>> findGoodIntervals(const SweepRequest& request,
                                                           std::size_t rows,
                                                           const TunerRange& range,
                                                           const SweepControl& control) {
    GoodIntervalScan scan(range.form);
    if (!runSweep(
            request, rows, {.line = true}, {},
            [&scan, &range](SweepBlock& block) { scan.addBlock(block, range); }, kSweepBlockRows,
            control)) {
        return std::nullopt;
    }
    return scan.finish();
}

void orderGoodIntervals(std::vector<GoodInterval>& intervals, RunOrder order,
                        TunerRange::Form form) {
    // The runs come in length order; a stable sort keeps it among equal ones.
    switch (order) {
        case RunOrder::Length:
            return;
        case RunOrder::Margin:
            std::stable_sort(intervals.begin(), intervals.end(),
                             [form](const GoodInterval& a, const GoodInterval& b) {
                                 return worseValue(form, b.worstValueAtBest, a.worstValueAtBest);
                             });
            return;
        case RunOrder::Loss:
            std::stable_sort(intervals.begin(), intervals.end(),
                             [](const GoodInterval& a, const GoodInterval& b) {
                                 return higherLoss(b.totalLossDbAtBest, a.totalLossDbAtBest);
                             });
            return;
    }
}

}  // namespace lumavex
