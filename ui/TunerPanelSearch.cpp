#include <algorithm>
#include <utility>

#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/TunerPanel.h"

// The tuner panel's search: at once for a small sweep, on the sweep's workers beside the window
// for a large one, for a tuner or within the tolerances, and what it found kept for the list.

namespace lumavex::ui {

// Sweeps of more cells than this (rows times loaded slots) are searched on a worker thread; a
// smaller one takes a few milliseconds and is searched at once.
constexpr std::size_t kSearchedAsideCells = 200'000;

namespace {

// How long a tuner's search runs before its progress box shows, in milliseconds.
constexpr int kStationProgressDelayMs = 400;

// How long a search with tolerances runs before its progress box shows, in milliseconds.
constexpr int kToleranceProgressDelayMs = 400;

// Whether two cables are the same line model.
bool sameCable(const CableLine& a, const CableLine& b) {
    return a.zo == b.zo && a.velocityFactor == b.velocityFactor && a.k0 == b.k0 && a.k1 == b.k1 &&
           a.k2 == b.k2 && a.speedOfLight == b.speedOfLight;
}

}  // namespace

TunerPanel::~TunerPanel() {
    stopSearch();
}

void TunerPanel::stopSearch() {
    // The sweep stops after its block in hand: a wait of milliseconds.
    searchWork_->abandon();
    search_.reset();
}

void TunerPanel::searchFinished() {
    const std::unique_ptr<Search> done = std::move(search_);
    if (done == nullptr) {
        return;
    }
    outOfMemory_ = searchWork_->outOfMemory();
    // A search that was cancelled leaves the runs found before it in the list.
    if (done->station && *done->foundStation) {
        keepRuns(std::move(**done->foundStation), done->tolerance);
    } else if (!done->station && *done->found) {
        keepRuns(std::move(**done->found), done->range.form, done->tolerance);
    } else if (!outOfMemory_) {
        cancelled_ = true;
    }
    showIntervals();
}

void TunerPanel::setSweep(std::shared_ptr<const CompactSweep> sweep, bool startLater) {
    sweep_ = std::move(sweep);
    if (startLater && !quiet_ && sweep_ != nullptr &&
        sweep_->rows() * std::max<std::size_t>(sweep_->traces(), 1) > kSearchedAsideCells) {
        stopSearch();
        clearRuns();
        searchWaits_ = true;
        showIntervals();
        return;
    }
    // The runs of another sweep mean nothing for this one.
    clearRuns();
    search();
}

void TunerPanel::startWaitingSearch() {
    if (searchWaits_) {
        search();
    }
}

void TunerPanel::search() {
    if (quiet_) {
        return;
    }
    searchWaits_ = false;
    outOfMemory_ = false;
    stopSearch();
    const bool judgedBefore = measuredBands_ != nullptr;
    measuredBands_.reset();
    bandNote_.clear();
    // Bands that cannot be judged leave the list empty, and the note says why.
    if (bandsJudged() && !prepareBands()) {
        clearRuns();
        showIntervals();
        return;
    }
    const bool forStation = tunerChosen();
    const CableTolerance within = tolerance();
    const StationRange chosenStation = station();
    const TunerRange chosen = range();
    if (sweep_ == nullptr || !(forStation ? chosenStation.valid() : chosen.valid())) {
        clearRuns();
        showIntervals();
        return;
    }
    // A search beside the window keeps the runs listed until it has found others (a cancelled
    // one, for good), as long as they are of the same choice over the same slots.
    if (forStation != shownStation_ || judgedBefore || measuredBands_ != nullptr) {
        clearRuns();
    }
    cancelled_ = false;
    const std::size_t judgedPoints =
        measuredBands_ != nullptr ? measuredBands_->judgedFeedPoints().size() : sweep_->traces();
    const bool large =
        sweep_->rows() * std::max<std::size_t>(judgedPoints, 1) > kSearchedAsideCells;
    if (!forStation && !within.any() && !large) {
        searchAtOnce(chosen);
        showIntervals();
        return;
    }
    searchAside(forStation ? std::optional<StationRange>(chosenStation) : std::nullopt, chosen,
                within);
    // Without a thread the window searched itself, and the runs are shown already.
    if (searching()) {
        showIntervals();
    }
}

void TunerPanel::searchAtOnce(const TunerRange& chosen) {
    const SweepRequest& request = sweep_->request();
    const std::size_t rows = sweep_->rows();
    if (measuredBands_ != nullptr) {
        keepRuns(ToleranceRuns<GoodInterval>{*findGoodIntervals(*measuredBands_, request.startM,
                                                                request.stepM, rows, chosen),
                                             {}},
                 chosen.form, {});
    } else {
        keepRuns(ToleranceRuns<GoodInterval>{findGoodIntervals(request, rows, chosen), {}},
                 chosen.form, {});
    }
}

FeedPointsOn TunerPanel::feedPointsOnCables() const {
    // Each cable of a tolerance box takes the measurement back to the feed point its own way,
    // where it was measured through the sweep's cable; through a measured line or another cable
    // it is what it is.
    if (measuredBands_ == nullptr) {
        return {};
    }
    const std::shared_ptr<const MeasurementData> m = measurement_;
    const bool alongThisCable = m->through == nullptr && sameCable(m->line, sweep_->request().line);
    const FeedPointCarrier fixed = m->through != nullptr ? carrierThrough(m->through->line, m->at)
                                                         : carrierAlong(m->line, m->at, m->lengthM);
    return [m, alongThisCable, fixed, bands = bands_](const CableLine& onCable) {
        const FeedPointCarrier carry =
            alongThisCable ? carrierAlong(onCable, m->at, m->lengthM) : fixed;
        return MeasuredBands(onCable, {*m->points, m->fileReferenceOhms}, carry, bands)
            .judgedFeedPoints();
    };
}

namespace {

// The box of a search for a tuner or within tolerances, which take their time on a long sweep; a
// plain search beside the window shows none.
std::optional<ProgressBox> searchProgressBox(std::size_t rows, bool forStation, bool within) {
    if (!forStation && !within) {
        return std::nullopt;
    }
    return ProgressBox{
        rows, within ? kToleranceProgressDelayMs : kStationProgressDelayMs,
        [label = forStation && within
                     ? QStringLiteral("Judging the lengths for the tuner within the tolerances: "
                                      "%L1 of %L2")
                 : within ? QStringLiteral("Judging the lengths within the tolerances: %L1 of %L2")
                          : QStringLiteral("Judging the lengths for the tuner: %L1 of %L2")](
            std::size_t done, std::size_t all) {
            return label.arg(static_cast<qulonglong>(done)).arg(static_cast<qulonglong>(all));
        }};
}

}  // namespace

void TunerPanel::searchAside(const std::optional<StationRange>& forStation,
                             const TunerRange& chosen, const CableTolerance& within) {
    search_ = std::make_unique<Search>();
    search_->station = forStation.has_value();
    search_->range = chosen;
    search_->tolerance = within;
    std::optional<StationJudge> judge;
    if (forStation && !within.any()) {
        judge = stationJudge(*forStation);
    }
    // On the sweep's workers beside the window, with the rows judged and Cancel in a progress
    // box. From the sweep's full numbers, worked out again: the runs and their figures are those
    // of `lumavex-cli find`, also at the edges of the range.
    searchWork_->start(
        [found = search_->found, foundStation = search_->foundStation, sweep = sweep_,
         bands = measuredBands_, bandList = bands_, feedPointsOn = feedPointsOnCables(), judge,
         forStation, chosen, within](const WorkControl& control) {
            const SweepRequest& on = sweep->request();
            const std::size_t all = sweep->rows();
            const SweepControl sweepControl = control.sweepControl();
            if (forStation && within.any()) {
                *foundStation = findToleranceIntervals(
                    bands != nullptr ? StationTolerance::forBands(on.line, feedPointsOn, bandList,
                                                                  *forStation, within)
                                     : StationTolerance::forSlots(on, *forStation, within),
                    on.startM, on.stepM, all, sweepControl);
            } else if (forStation) {
                std::optional<std::vector<StationInterval>> runs =
                    findStationIntervals(*judge, on.startM, on.stepM, all, sweepControl);
                if (runs) {
                    *foundStation = ToleranceRuns<StationInterval>{std::move(*runs), {}};
                }
            } else if (within.any()) {
                *found = findToleranceIntervals(
                    bands != nullptr
                        ? RangeTolerance::forBands(on.line, feedPointsOn, bandList, chosen, within)
                        : RangeTolerance::forSlots(on, chosen, within),
                    on.startM, on.stepM, all, sweepControl);
            } else {
                std::optional<std::vector<GoodInterval>> runs =
                    bands != nullptr
                        ? findGoodIntervals(*bands, on.startM, on.stepM, all, chosen, sweepControl)
                        : findGoodIntervals(on, all, chosen, {control.stop(), {}});
                if (runs) {
                    *found = ToleranceRuns<GoodInterval>{std::move(*runs), {}};
                }
            }
        },
        searchProgressBox(sweep_->rows(), forStation.has_value(), within.any()));
}

}  // namespace lumavex::ui
