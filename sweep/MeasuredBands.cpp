#include "lumavex/sweep/MeasuredBands.h"

namespace lumavex {

namespace {

// Whether `a` is further from inside than `b`: outside before inside, then the value, as the
// slots of a sweep are ranked.
bool worse(TunerRange::Form form, const SlotJudgement& a, const SlotJudgement& b) {
    if (a.inside != b.inside) {
        return !a.inside;
    }
    return form == TunerRange::Form::Swr ? a.value > b.value : a.value < b.value;
}

}  // namespace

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
        for (const Point& point : bands_[b]) {
            const std::complex<double> zin = inputImpedance(point.line, point.feedPoint, lengthM);
            const SlotJudgement judgement = judgeImpedance(zin.real(), zin.imag(), range);
            if (!bandJudged || worse(range.form, judgement, bandWorst)) {
                bandWorst = judgement;
                bandJudged = true;
            }
        }
        if (!bandJudged) {
            continue;
        }
        allInside = allInside && bandWorst.inside;
        if (verdict.worstSlot == kNoSlot || worse(range.form, bandWorst, worst)) {
            worst = bandWorst;
            verdict.worstSlot = static_cast<int>(b);
        }
    }
    if (verdict.worstSlot != kNoSlot) {
        verdict.good = allInside;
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
