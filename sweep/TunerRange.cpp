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

// Whether slot judgement `a` is further from inside than `b`: any outside slot before an inside
// one, so that the worst slot of a row that is not good always fails.
bool worse(TunerRange::Form form, const SlotJudgement& a, const SlotJudgement& b) {
    if (a.inside != b.inside) {
        return !a.inside;
    }
    return worseValue(form, a.value, b.value);
}

}  // namespace

bool TunerRange::valid() const {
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

SlotJudgement judgeImpedance(double zinR, double zinX, const TunerRange& range) {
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
    }
    if (verdict.worstSlot != kNoSlot) {
        verdict.good = allInside;
        verdict.worstValue = worst.value;
    }
    return verdict;
}

std::vector<RowVerdict> judgeSweep(const SweepResult& sweep, const TunerRange& range) {
    std::vector<RowVerdict> verdicts;
    verdicts.reserve(sweep.lengths.size());
    for (std::size_t row = 0; row < sweep.lengths.size(); ++row) {
        verdicts.push_back(judgeRow(sweep.points, row, range));
    }
    return verdicts;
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
        open_ = GoodInterval{
            row, row, row, lengthM, lengthM, lengthM, verdict.worstSlot, verdict.worstValue};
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

std::vector<GoodInterval> findGoodIntervals(const SweepResult& sweep, const TunerRange& range) {
    GoodIntervalScan scan(range.form);
    for (std::size_t row = 0; row < sweep.lengths.size(); ++row) {
        scan.addRow(sweep.lengths[row], judgeRow(sweep.points, row, range));
    }
    return scan.finish();
}

std::vector<GoodInterval> findGoodIntervals(const SweepRequest& request, std::size_t rows,
                                            const TunerRange& range) {
    GoodIntervalScan scan(range.form);
    runSweep(request, rows, {.line = true}, {},
             [&scan, &range](SweepBlock& block) { scan.addBlock(block, range); });
    return scan.finish();
}

}  // namespace lumavex
