#include "lumavex/sweep/MeasuredBands.h"

#include <algorithm>

#include "lumavex/sweep/MeasuredSlots.h"

namespace lumavex {

FeedPointCarrier carrierAlong(const CableLine& cable, MeasuredAt at, double lengthM) {
    return
        [cable, at, lengthM](const ImpedancePoint& point) -> std::optional<std::complex<double>> {
            if (at == MeasuredAt::Antenna) {
                return point.impedance;
            }
            return transformPoint(cable, point, at, lengthM).feedPoint;
        };
}

FeedPointCarrier carrierThrough(const TwoPortLine& line, MeasuredAt at) {
    return [&line, at](const ImpedancePoint& point) -> std::optional<std::complex<double>> {
        if (at == MeasuredAt::Antenna) {
            return point.impedance;
        }
        const Result<std::vector<TransformedPoint>> carried =
            transformThroughLine(line, {&point, 1}, at);
        if (!carried) {
            return std::nullopt;
        }
        return carried->front().feedPoint;
    };
}

MeasuredBands::MeasuredBands(const CableLine& cable, const OnePortMeasurement& measured,
                             const FeedPointCarrier& carry, std::span<const FrequencyBand> bands) {
    bands_.resize(bands.size());
    frequencies_.resize(bands.size());
    counts_.resize(bands.size());
    const std::span<const ImpedancePoint> points = measured.points;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const FrequencyBand& band = bands[b];
        if (points.empty() || band.lowHz < points.front().frequencyHz) {
            pastFile_ = BandPastFile{static_cast<int>(b), true,
                                     points.empty() ? 0.0 : points.front().frequencyHz};
            break;
        }
        if (band.highHz > points.back().frequencyHz) {
            pastFile_ = BandPastFile{static_cast<int>(b), false, points.back().frequencyHz};
            break;
        }
    }
    if (pastFile_) {
        return;
    }
    const auto add = [&](std::size_t b, const ImpedancePoint& point) {
        const std::optional<std::complex<double>> carried = carry(point);
        if (!carried) {
            return;
        }
        const std::complex<double> feed = *carried;
        if (feed.real() < 0.0) {
            ++counts_[b].negative;
            return;
        }
        ++counts_[b].judged;
        bands_[b].push_back({lineAtFrequency(cable, point.frequencyHz), feed});
        frequencies_[b].push_back(point.frequencyHz);
    };
    // An edge between two points of the file: the measurement interpolated there.
    const auto addEdge = [&](std::size_t b, double hz) {
        const auto on = std::lower_bound(
            points.begin(), points.end(), hz,
            [](const ImpedancePoint& point, double f) { return point.frequencyHz < f; });
        if (on != points.end() && on->frequencyHz == hz) {
            return;  // a point of the file, judged with the others
        }
        if (const std::optional<std::complex<double>> z = interpolateImpedance(measured, hz)) {
            add(b, {hz, *z});
        }
    };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        addEdge(b, bands[b].lowHz);
        auto point =
            std::lower_bound(points.begin(), points.end(), bands[b].lowHz,
                             [](const ImpedancePoint& p, double f) { return p.frequencyHz < f; });
        for (; point != points.end() && point->frequencyHz <= bands[b].highHz; ++point) {
            add(b, *point);
        }
        if (bands[b].highHz != bands[b].lowHz) {
            addEdge(b, bands[b].highHz);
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

std::vector<ImpedancePoint> MeasuredBands::judgedFeedPoints() const {
    std::vector<ImpedancePoint> points;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        for (std::size_t i = 0; i < bands_[b].size(); ++i) {
            points.push_back({frequencies_[b][i], bands_[b][i].feedPoint});
        }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const ImpedancePoint& a, const ImpedancePoint& b) {
                         return a.frequencyHz < b.frequencyHz;
                     });
    const auto same = [](const ImpedancePoint& a, const ImpedancePoint& b) {
        return a.frequencyHz == b.frequencyHz;
    };
    points.erase(std::unique(points.begin(), points.end(), same), points.end());
    return points;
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

std::vector<MeasuredBands::WorstPoint> MeasuredBands::worstPointsAt(double lengthM,
                                                                    const TunerRange& range) const {
    std::vector<WorstPoint> out(bands_.size());
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        for (std::size_t i = 0; i < bands_[b].size(); ++i) {
            const Point& point = bands_[b][i];
            const LinePoint at = lineQuantities(point.line, point.feedPoint, lengthM);
            const SlotJudgement judgement = judgeImpedance(at.zinR, at.zinX, range);
            if (!out[b].judged || worse(range.form, judgement, out[b].judgement)) {
                out[b] = {true, frequencies_[b][i], at, judgement};
            }
        }
    }
    return out;
}

std::vector<GoodInterval> findGoodIntervals(const MeasuredBands& bands,
                                            std::span<const double> lengths,
                                            const TunerRange& range) {
    return *findGoodIntervals(bands, lengths, range, SweepControl{});
}

std::optional<std::vector<GoodInterval>> findGoodIntervals(const MeasuredBands& bands,
                                                           std::span<const double> lengths,
                                                           const TunerRange& range,
                                                           const SweepControl& control) {
    // Progress and the stop request are looked at every so many lengths.
    constexpr std::size_t kLengthsBetweenLooks = 256;
    GoodIntervalScan scan(range.form);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i % kLengthsBetweenLooks == 0 && i != 0) {
            if (control.stop.stop_requested()) {
                return std::nullopt;
            }
            if (control.progress) {
                control.progress(i);
            }
        }
        scan.addRow(lengths[i], bands.judgeLength(lengths[i], range));
    }
    return scan.finish();
}

}  // namespace lumavex
