#include "lumavex/sweep/MeasuredBands.h"

namespace lumavex {

MeasuredBands::MeasuredBands(const CableLine& cable, std::span<const ImpedancePoint> feedPoints,
                             std::span<const FrequencyBand> bands) {
    bands_.resize(bands.size());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        for (const ImpedancePoint& point : feedPoints) {
            if (point.frequencyHz >= bands[b].lowHz && point.frequencyHz <= bands[b].highHz) {
                bands_[b].push_back({lineAtFrequency(cable, point.frequencyHz), point.impedance});
            }
        }
    }
}

int MeasuredBands::emptyBand() const {
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        if (bands_[b].empty()) {
            return static_cast<int>(b);
        }
    }
    return kNoSlot;
}

RowVerdict MeasuredBands::judgeLength(double lengthM, const TunerRange& range) const {
    RowVerdict verdict;
    bool allInside = true;
    SlotJudgement worst;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        bool bandJudged = false;
        SlotJudgement bandWorst;
        double bandLossDb = 0.0;
        for (const Point& point : bands_[b]) {
            const LinePoint at = lineQuantities(point.line, point.feedPoint, lengthM);
            const SlotJudgement judgement = judgeImpedance(at.zinR, at.zinX, range);
            if (!bandJudged || worse(range.form, judgement, bandWorst)) {
                bandWorst = judgement;
            }
            if (!bandJudged || higherLoss(at.totalLossDb, bandLossDb)) {
                bandLossDb = at.totalLossDb;
            }
            bandJudged = true;
        }
        if (!bandJudged) {
            continue;
        }
        // A band's loss is that of its point with the highest loss.
        if (verdict.lossSlot == kNoSlot || higherLoss(bandLossDb, verdict.lossDb)) {
            verdict.lossSlot = static_cast<int>(b);
            verdict.lossDb = bandLossDb;
        }
        allInside = allInside && bandWorst.inside;
        if (verdict.worstSlot == kNoSlot || worse(range.form, bandWorst, worst)) {
            worst = bandWorst;
            verdict.worstSlot = static_cast<int>(b);
        }
    }
    if (verdict.worstSlot != kNoSlot) {
        verdict.good = allInside && (!range.hasLossLimit() || verdict.lossDb <= range.maxLossDb);
        verdict.worstValue = worst.value;
    }
    return verdict;
}

std::vector<GoodInterval> findGoodIntervals(const MeasuredBands& bands,
                                            std::span<const double> lengths,
                                            const TunerRange& range) {
    GoodIntervalScan scan(range.form);
    for (const double length : lengths) {
        scan.addRow(length, bands.judgeLength(length, range));
    }
    return scan.finish();
}

}  // namespace lumavex
