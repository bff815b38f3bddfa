#include "lumavex/sweep/MeasuredBands.h"

#include <algorithm>

#include "lumavex/sweep/LengthJudging.h"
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

namespace {

// One band at one length while its points are judged: the worst point and the highest loss so
// far, as judgeLength folds them, and the check of points against that worst point.
struct BandSoFar {
    bool judged = false;
    SlotJudgement worst;
    NoWorseCheck noWorse;
    double lossDb = 0.0;
};

}  // namespace

void MeasuredBands::judgeForRuns(std::span<const double> lengths, const TunerRange& range,
                                 std::vector<RowVerdict>& out) const {
    const std::size_t bandCount = bands_.size();
    std::vector<BandSoFar> soFar(lengths.size() * bandCount);  // length k's band b at k * bands + b
    // The lengths still good, in order; a length leaves at its first point that fails.
    std::vector<std::size_t> alive(lengths.size());
    for (std::size_t k = 0; k < alive.size(); ++k) {
        alive[k] = k;
    }
    const bool lossLimit = range.hasLossLimit();
    for (std::size_t b = 0; b < bandCount && !alive.empty(); ++b) {
        for (const Point& point : bands_[b]) {
            std::size_t kept = 0;
            for (const std::size_t k : alive) {
                const LinePoint at = lineQuantities(point.line, point.feedPoint, lengths[k]);
                BandSoFar& band = soFar[k * bandCount + b];
                // Inside and no worse needs no more than the loss; anything else is judged
                // as judgeLength judges it.
                bool fails = false;
                if (!band.noWorse.certainlyNoWorse(at.zinR, at.zinX)) {
                    const SlotJudgement judgement = judgeImpedance(at.zinR, at.zinX, range);
                    fails = !judgement.inside;
                    if (!band.judged || worse(range.form, judgement, band.worst)) {
                        band.worst = judgement;
                        band.noWorse = NoWorseCheck(range, judgement);
                    }
                }
                if (!band.judged || higherLoss(at.totalLossDb, band.lossDb)) {
                    band.lossDb = at.totalLossDb;
                }
                band.judged = true;
                fails = fails || (lossLimit && !(at.totalLossDb <= range.maxLossDb));
                if (!fails) {
                    alive[kept++] = k;
                }
            }
            alive.resize(kept);
            if (alive.empty()) {
                break;
            }
        }
    }
    const std::size_t first = out.size();
    out.resize(first + lengths.size());
    for (const std::size_t k : alive) {
        // Every point of this length was inside and within the loss limit: the bands' worst
        // points and losses give the verdict, in judgeLength's order and with its ties.
        RowVerdict& verdict = out[first + k];
        SlotJudgement worst;
        for (std::size_t b = 0; b < bandCount; ++b) {
            const BandSoFar& band = soFar[k * bandCount + b];
            if (!band.judged) {
                continue;
            }
            if (verdict.lossSlot == kNoSlot || higherLoss(band.lossDb, verdict.lossDb)) {
                verdict.lossSlot = static_cast<int>(b);
                verdict.lossDb = band.lossDb;
            }
            if (verdict.worstSlot == kNoSlot || worse(range.form, band.worst, worst)) {
                worst = band.worst;
                verdict.worstSlot = static_cast<int>(b);
            }
        }
        if (verdict.worstSlot != kNoSlot) {
            verdict.good = !lossLimit || verdict.lossDb <= range.maxLossDb;
            verdict.worstValue = worst.value;
        }
    }
}

std::optional<std::vector<GoodInterval>> findGoodIntervals(const MeasuredBands& bands,
                                                           double startM, double stepM,
                                                           std::size_t rows,
                                                           const TunerRange& range,
                                                           const SweepControl& control) {
    GoodIntervalScan scan(range.form);
    const bool completed = judgeSweepBlocks<RowVerdict>(
        startM, stepM, rows,
        [&bands, &range](std::span<const double> lengths, std::vector<RowVerdict>& verdicts) {
            bands.judgeForRuns(lengths, range, verdicts);
        },
        [&scan](double lengthM, const RowVerdict& verdict) { scan.addRow(lengthM, verdict); },
        control);
    if (!completed) {
        return std::nullopt;
    }
    return scan.finish();
}

}  // namespace lumavex
