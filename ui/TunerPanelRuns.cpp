#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "lumavex/fields/FrequencyText.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/TunerPanel.h"
#include "lumavex/ui/TunerPanelText.h"
#include "lumavex/ui/WrappingLabel.h"

// The tuner panel's runs: the list of good lengths with its caption and note, and for the picked
// run the bands' table and the tuner's settings at its best length.

namespace lumavex::ui {

using namespace tuner_panel;

// One band of the detail table.
struct TunerPanel::DetailRow {
    QString band;              // "F2 7.100 MHz"
    QString slotAndMegahertz;  // "F2 7.100"
    TunerRange::Form form;
    LinePoint point;
    SlotJudgement judged;
};

namespace {

// The detail table's columns, in order: the heading (which may depend on the range's form), a
// band's cell, and the widest text the cell can hold (for the panel's width). A column added here
// is filled, sized and counted in the panel's width with the others.
struct DetailColumn {
    QString (*heading)(TunerRange::Form form);
    QString (*cell)(const TunerPanel::DetailRow& row);
    const char* widest;
    Qt::Alignment alignment;
};

const DetailColumn kDetailColumns[] = {
    {[](TunerRange::Form) { return QStringLiteral("Band [MHz]"); },
     [](const TunerPanel::DetailRow& row) { return row.slotAndMegahertz; }, "F8 28.500",
     Qt::AlignLeft},
    {[](TunerRange::Form) { return QStringLiteral("R [\u03A9]"); },
     [](const TunerPanel::DetailRow& row) { return decimalText(row.point.zinR, 1); }, "88888.8",
     Qt::AlignRight},
    {[](TunerRange::Form) { return QStringLiteral("X [\u03A9]"); },
     [](const TunerPanel::DetailRow& row) { return signedText(row.point.zinX); }, "\u221288888.8",
     Qt::AlignRight},
    {[](TunerRange::Form form) {
         return form == TunerRange::Form::Swr ? QStringLiteral("SWR") : QStringLiteral("Margin");
     },
     [](const TunerPanel::DetailRow& row) { return decimalText(row.judged.value, 2); }, "888.88",
     Qt::AlignRight},
    {[](TunerRange::Form) { return QStringLiteral("Loss [dB]"); },
     [](const TunerPanel::DetailRow& row) {
         return std::isnan(row.point.totalLossDb) ? QStringLiteral("?")
                                                  : decimalText(row.point.totalLossDb, 2);
     },
     "88.88", Qt::AlignRight},
};

}  // namespace

// What the search found: a note, the runs, and the impedances at the picked run's best length.
void TunerPanel::buildRunList() {
    message_ = new WrappingLabel;

    list_ = new QListWidget;
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setWordWrap(true);
    list_->setAlternatingRowColors(true);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showPicked(); });
    listLabel_ = new WrappingLabel;
    listLabel_->setText(QStringLiteral("Goo&d lengths:"));
    listLabel_->setBuddy(list_);

    // The bands at the picked run's best length: a heading that wraps, and a table as tall as
    // its rows, its columns as wide as their texts.
    detailsHead_ = new WrappingLabel;
    detailsHead_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_ = new QTableWidget(0, static_cast<int>(std::size(kDetailColumns)));
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->setSelectionMode(QAbstractItemView::NoSelection);
    details_->setFocusPolicy(Qt::NoFocus);
    details_->setWordWrap(false);
    details_->setShowGrid(false);
    details_->setAlternatingRowColors(true);
    details_->verticalHeader()->setVisible(false);
    details_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    details_->horizontalHeader()->setHighlightSections(false);
    details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    details_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    detailsHead_->hide();
    details_->hide();

    // The Tuner choice's settings at the picked run's best length, a line a band.
    settings_ = new WrappingLabel;
    settings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    settings_->hide();
}

QSize TunerPanel::sizeHint() const {
    const QSize base = QGroupBox::sizeHint();
    // The detail table of the widest texts its columns can hold, and its frame.
    const QFontMetrics metrics(details_->font());
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details_) +
                        2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, details_) + 4;
    int table = 2 * details_->frameWidth();
    for (const DetailColumn& column : kDetailColumns) {
        table += std::max(metrics.horizontalAdvance(QString::fromUtf8(column.widest)),
                          metrics.horizontalAdvance(column.heading(TunerRange::Form::Box))) +
                 padding;
    }
    const QMargins margins = contentsMargins();
    const int wanted = table + margins.left() + margins.right() +
                       2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    return {std::max(base.width(), wanted), base.height()};
}

void TunerPanel::clearRuns() {
    intervals_.clear();
    stationIntervals_.clear();
    nominalIntervals_.clear();
    nominalStationIntervals_.clear();
    nominalOnly_.clear();
    nominalOnlyStation_.clear();
    shownTolerance_ = {};
    cancelled_ = false;
}

void TunerPanel::keepRuns(ToleranceRuns<GoodInterval> runs, TunerRange::Form form,
                          const CableTolerance& tolerance) {
    clearRuns();
    shownStation_ = false;
    shownTolerance_ = tolerance;
    intervals_ = std::move(runs.robust);
    orderGoodIntervals(intervals_, order(), form);
    nominalIntervals_ = std::move(runs.nominal);
    nominalOnly_ = runsHoldingNone(nominalIntervals_, intervals_);
}

void TunerPanel::keepRuns(ToleranceRuns<StationInterval> runs, const CableTolerance& tolerance) {
    clearRuns();
    shownStation_ = true;
    shownTolerance_ = tolerance;
    stationIntervals_ = std::move(runs.robust);
    orderStationIntervals(stationIntervals_, order());
    nominalStationIntervals_ = std::move(runs.nominal);
    nominalOnlyStation_ = runsHoldingNone(nominalStationIntervals_, stationIntervals_);
}

std::size_t TunerPanel::entryCount() const {
    return intervals_.size() + stationIntervals_.size() + nominalOnly_.size() +
           nominalOnlyStation_.size();
}

QString TunerPanel::entryText(std::size_t entry) const {
    const auto span = [this](double fromM, double toM) {
        return QStringLiteral("%1 \u2013 %2 %3")
            .arg(qtext(lengthText(fromM, unit_)), qtext(lengthText(toM, unit_)),
                 qtext(unitSymbol(unit_)));
    };
    const QString within = toleranceText(shownTolerance_, unit_);
    // A run within the tolerances, after the run without them that holds it.
    const auto robust = [&](const auto& run, const auto& nominal, const QString& text) {
        const auto* holding = holdingRun(run, nominal);
        if (within.isEmpty() || holding == nullptr) {
            return text;
        }
        return QStringLiteral("%1; within %2: %3")
            .arg(span(holding->firstM, holding->lastM), within, text);
    };
    const auto nominalOnly = [&](const auto& run) {
        return QStringLiteral("%1; none within %2").arg(span(run.firstM, run.lastM), within);
    };
    if (entry < intervals_.size()) {
        return robust(intervals_[entry], nominalIntervals_, runText(intervals_[entry]));
    }
    entry -= intervals_.size();
    if (entry < stationIntervals_.size()) {
        return robust(stationIntervals_[entry], nominalStationIntervals_,
                      runText(stationIntervals_[entry]));
    }
    entry -= stationIntervals_.size();
    if (entry < nominalOnly_.size()) {
        return nominalOnly(nominalOnly_[entry]);
    }
    return nominalOnly(nominalOnlyStation_[entry - nominalOnly_.size()]);
}

std::vector<LengthInterval> TunerPanel::nominalOnlySpans() const {
    std::vector<LengthInterval> spans;
    if (sweep_ == nullptr) {
        return spans;
    }
    std::vector<RunRows> robust;
    std::vector<RunRows> nominal;
    const auto addRows = [](std::vector<RunRows>& to, const auto& runs) {
        for (const auto& run : runs) {
            to.push_back({run.firstRow, run.lastRow});
        }
    };
    addRows(robust, intervals_);
    addRows(robust, stationIntervals_);
    addRows(nominal, nominalIntervals_);
    addRows(nominal, nominalStationIntervals_);
    const std::span<const double> lengths = sweep_->lengths();
    for (const RunRows& rows : rowsOutsideRobust(nominal, std::move(robust))) {
        if (rows.last < lengths.size()) {
            spans.push_back({lengths[rows.first], lengths[rows.last]});
        }
    }
    return spans;
}

void TunerPanel::showIntervals() {
    {
        // The list is refilled whole; its one pick comes after.
        const QSignalBlocker quietList(list_);
        list_->clear();
        for (std::size_t entry = 0; entry < entryCount(); ++entry) {
            list_->addItem(entryText(entry));
        }
    }
    listLabel_->setText(QStringLiteral("Goo&d lengths: %1").arg(listCaption()));
    message_->setText(message());
    message_->setVisible(!message_->text().isEmpty());
    std::vector<LengthInterval> shaded;
    shaded.reserve(intervals_.size());
    for (const GoodInterval& interval : intervals_) {
        shaded.push_back({interval.firstM, interval.lastM});
    }
    for (const StationInterval& interval : stationIntervals_) {
        shaded.push_back({interval.firstM, interval.lastM});
    }
    if (events_.shade) {
        events_.shade(std::move(shaded), nominalOnlySpans());
    }
    showPicked();
}

QString TunerPanel::runText(const GoodInterval& interval) const {
    const auto length = [this](double metres) { return qtext(lengthText(metres, unit_)); };
    return QStringLiteral("%1 \u2013 %2 %3, best %4 %3 (worst %5, %6; loss up to %7, %8)")
        .arg(length(interval.firstM), length(interval.lastM), qtext(unitSymbol(unit_)),
             length(interval.bestM), judgedName(interval.worstSlotAtBest),
             judgementText(range().form, interval.worstValueAtBest),
             lossText(interval.totalLossDbAtBest), judgedShortName(interval.lossSlotAtBest));
}

QString TunerPanel::runText(const StationInterval& interval) const {
    const auto length = [this](double metres) { return qtext(lengthText(metres, unit_)); };
    QString text =
        QStringLiteral(
            "%1 \u2013 %2 %3, best %4 %3 (station loss up to %5 dB on %6: line %7, "
            "tuner %8)")
            .arg(length(interval.firstM), length(interval.lastM), qtext(unitSymbol(unit_)),
                 length(interval.bestM), decimalText(interval.stationLossDbAtBest, 1),
                 judgedShortName(interval.worstSlotAtBest),
                 decimalText(interval.lineLossDbAtBest, 1),
                 decimalText(interval.tunerLossDbAtBest, 1));
    if (interval.linePeakVoltsAtBest > cableRating_) {
        text += QStringLiteral("; line %1, over its %2 rating")
                    .arg(voltsText(interval.linePeakVoltsAtBest), voltsText(cableRating_));
    }
    return text;
}

void TunerPanel::setLengthUnit(LengthUnit unit) {
    unit_ = unit;
    for (std::size_t i = 0; i < entryCount() && i < static_cast<std::size_t>(list_->count()); ++i) {
        list_->item(static_cast<int>(i))->setText(entryText(i));
    }
    showDetails();
}

QString TunerPanel::listCaption() const {
    const std::size_t runs = runCount();
    QString count = runs == 1 ? QStringLiteral("1 run") : QStringLiteral("%1 runs").arg(runs);
    const RunOrder chosen = order();
    QString how = QStringLiteral("shortest first");
    if (tunerChosen() && chosen != RunOrder::Length) {
        how = QStringLiteral("least station loss first");
    } else if (chosen == RunOrder::Margin) {
        how = range().form == TunerRange::Form::Swr ? QStringLiteral("lowest SWR first")
                                                    : QStringLiteral("largest margin first");
    } else if (chosen == RunOrder::Loss) {
        how = QStringLiteral("least loss first");
    }
    if (searching()) {
        return QStringLiteral("searching\u2026");
    }
    const QString within = toleranceText(shownTolerance_, unit_);
    if (!within.isEmpty()) {
        count += QStringLiteral(" within ") + within;
    }
    const std::size_t more = nominalOnly_.size() + nominalOnlyStation_.size();
    const QString without = more == 0 ? QString() : QStringLiteral(" (%1 more without)").arg(more);
    if (runs == 0) {
        return within.isEmpty() ? QStringLiteral("none")
                                : QStringLiteral("none within %1%2").arg(within, without);
    }
    return count + QStringLiteral(", ") + how + without;
}

QString TunerPanel::message() const {
    // What is said of the bands comes first: a refusal alone, the points left out before the rest.
    if (bandsJudged() && measuredBands_ == nullptr && !searching()) {
        return bandNote_;
    }
    QString rest;
    const bool valid = tunerChosen() ? station().valid() : range().valid();
    if (outOfMemory_) {
        rest = qtext(kTunerOutOfMemory);
    } else if (!valid) {
        rest = qtext(tunerChosen() ? kStationInvalid : kTunerRangeInvalid);
    } else if (sweep_ == nullptr || searching()) {
    } else if (cancelled_) {
        rest = qtext(kSearchCancelled);
    } else if (runCount() == 0) {
        const bool nominal = !nominalIntervals_.empty() || !nominalStationIntervals_.empty();
        rest = qtext(nominal         ? kToleranceNoInterval
                     : tunerChosen() ? kStationNoInterval
                                     : kTunerNoInterval);
    }
    if (bandNote_.isEmpty() || !bandsJudged()) {
        return rest;
    }
    return rest.isEmpty() ? bandNote_ : bandNote_ + QLatin1Char('\n') + rest;
}

const GoodInterval* TunerPanel::pickedRun() const {
    const int picked = list_->currentRow();
    if (picked < 0) {
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(picked);
    if (row < intervals_.size()) {
        return &intervals_[row];
    }
    const std::size_t after = intervals_.size() + stationIntervals_.size();
    if (row >= after && row - after < nominalOnly_.size()) {
        return &nominalOnly_[row - after];
    }
    return nullptr;
}

const StationInterval* TunerPanel::pickedStationRun() const {
    const int picked = list_->currentRow();
    if (picked < 0) {
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(picked);
    if (row >= intervals_.size() && row - intervals_.size() < stationIntervals_.size()) {
        return &stationIntervals_[row - intervals_.size()];
    }
    const std::size_t after = intervals_.size() + stationIntervals_.size() + nominalOnly_.size();
    if (row >= after && row - after < nominalOnlyStation_.size()) {
        return &nominalOnlyStation_[row - after];
    }
    return nullptr;
}

void TunerPanel::pick(int index) {
    list_->setCurrentRow(index);
}

void TunerPanel::showPicked() {
    showDetails();
    if (const GoodInterval* run = pickedRun(); run != nullptr && events_.picked) {
        GoodInterval picked = *run;
        if (measuredBands_ != nullptr) {
            picked.worstSlotAtBest = kNoSlot;  // a band is no trace of the sweep
        }
        events_.picked(picked);
    }
    if (const StationInterval* picked = pickedStationRun(); picked != nullptr && events_.picked) {
        // The window moves its read-out to the best length, on the band that costs most there.
        const StationInterval& run = *picked;
        GoodInterval best;
        best.firstRow = run.firstRow;
        best.lastRow = run.lastRow;
        best.bestRow = run.bestRow;
        best.firstM = run.firstM;
        best.lastM = run.lastM;
        best.bestM = run.bestM;
        best.worstSlotAtBest = measuredBands_ != nullptr ? kNoSlot : run.worstSlotAtBest;
        events_.picked(best);
    }
}

QString TunerPanel::settingsText() const {
    const StationInterval* picked = pickedStationRun();
    if (sweep_ == nullptr || picked == nullptr) {
        return {};
    }
    const StationInterval& run = *picked;
    const StationRange chosen = station();
    const StationAtLength at = stationJudge(chosen).measure(run.bestM);
    QStringList lines{QStringLiteral("The tuner at %1 %2:")
                          .arg(qtext(lengthText(run.bestM, unit_)), qtext(unitSymbol(unit_)))};
    for (const StationSlotAt& slot : at.perSlot) {
        const StationAtPoint& point = slot.worst;
        QString line = QStringLiteral("%1: %2, loss %3 dB")
                           .arg(judgedName(slot.number), settingText(point.setting),
                                decimalText(point.setting.lossDb, 1));
        if (point.tunerStress && point.lineStress) {
            const auto [part, volts] = busiestPart(point.setting, *point.tunerStress);
            line += QStringLiteral(", %1 peak across %2 at %3; line %4")
                        .arg(voltsText(volts), part, wattsText(chosen.powerWatts),
                             voltsText(point.lineStress->voltage.value));
            if (point.lineStress->voltage.value > cableRating_) {
                line += QStringLiteral(", over its %1 rating").arg(voltsText(cableRating_));
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString TunerPanel::detailsHeading() const {
    const GoodInterval* picked = pickedRun();
    if (sweep_ == nullptr || picked == nullptr) {
        return {};
    }
    const GoodInterval& interval = *picked;
    const TunerRange chosen = range();
    const QString best = QStringLiteral("%1 %2").arg(qtext(lengthText(interval.bestM, unit_)),
                                                     qtext(unitSymbol(unit_)));
    if (chosen.balunRatio != 1.0) {
        return QStringLiteral("Input impedance at %1 (the tuner sees it through %2):")
            .arg(best, balunText(chosen.balunRatio));
    }
    return QStringLiteral("Input impedance at %1:").arg(best);
}

std::vector<TunerPanel::DetailRow> TunerPanel::detailRows() const {
    std::vector<DetailRow> rows;
    const GoodInterval* picked = pickedRun();
    if (sweep_ == nullptr || picked == nullptr) {
        return rows;
    }
    const GoodInterval& interval = *picked;
    if (interval.bestRow >= sweep_->rows()) {
        return rows;
    }
    const TunerRange chosen = range();
    if (measuredBands_ != nullptr) {
        // Each band at its worst point there.
        const std::vector<MeasuredBands::WorstPoint> worst =
            measuredBands_->worstPointsAt(interval.bestM, chosen);
        for (std::size_t b = 0; b < worst.size(); ++b) {
            if (worst[b].judged) {
                rows.push_back({judgedName(static_cast<int>(b)),
                                QStringLiteral("%1 (%2)").arg(qtext(bandTexts_[b]),
                                                              megahertzText(worst[b].frequencyHz)),
                                chosen.form, worst[b].line, worst[b].judgement});
            }
        }
        return rows;
    }
    for (std::size_t trace = 0; trace < sweep_->traces(); ++trace) {
        const LinePoint point = sweep_->exactPoint(trace, interval.bestRow);
        const int slot = sweep_->slotOf(trace);
        const std::optional<SlotLoad>& load =
            sweep_->request().loads[static_cast<std::size_t>(slot)];
        const QString megahertz =
            load ? qtext(frequencyMegahertzText(load->frequencyHz)) : QString();
        rows.push_back({slotName(*sweep_, slot),
                        QStringLiteral("F%1 %2").arg(slot + 1).arg(megahertz), chosen.form, point,
                        judgeImpedance(point.zinR, point.zinX, chosen)});
    }
    return rows;
}

void TunerPanel::showDetails() {
    const QString settings = settingsText();
    settings_->setText(settings);
    settings_->setVisible(!settings.isEmpty());
    const std::vector<DetailRow> rows = detailRows();
    detailsHead_->setText(detailsHeading());
    detailsHead_->setVisible(!rows.empty());
    details_->setVisible(!rows.empty());
    details_->setRowCount(static_cast<int>(rows.size()));
    const TunerRange::Form form = range().form;
    for (std::size_t c = 0; c < std::size(kDetailColumns); ++c) {
        const DetailColumn& column = kDetailColumns[c];
        auto* heading = new QTableWidgetItem(column.heading(form));
        heading->setTextAlignment(column.alignment);
        details_->setHorizontalHeaderItem(static_cast<int>(c), heading);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            auto* cell = new QTableWidgetItem(column.cell(rows[r]));
            cell->setTextAlignment(column.alignment | Qt::AlignVCenter);
            details_->setItem(static_cast<int>(r), static_cast<int>(c), cell);
        }
    }
    // As tall as its rows: the panel scrolls, not the table.
    details_->resizeColumnsToContents();
    details_->resizeRowsToContents();
    int height = 2 * details_->frameWidth() + details_->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < details_->rowCount(); ++r) {
        height += details_->rowHeight(r);
    }
    details_->setFixedHeight(height);
}

QString TunerPanel::impedancesText() const {
    const std::vector<DetailRow> rows = detailRows();
    if (rows.empty()) {
        return {};
    }
    QStringList lines{detailsHeading()};
    for (const DetailRow& row : rows) {
        lines << QStringLiteral("%1: %2, %3, loss %4")
                     .arg(row.band, impedanceText({row.point.zinR, row.point.zinX}),
                          judgementText(row.form, row.judged.value),
                          lossText(row.point.totalLossDb));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lumavex::ui
