#include "lumavex/ui/TunerPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "lumavex/fields/FrequencyText.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WrappingLabel.h"

namespace lumavex::ui {

// Sweeps of more cells than this (rows times loaded slots) are searched on a worker thread; a
// smaller one takes a few milliseconds and is searched at once.
constexpr std::size_t kSearchedAsideCells = 200'000;

// A search on its way: its range, and the runs the work found (nothing when it was stopped).
struct TunerPanel::Search {
    TunerRange range;
    std::shared_ptr<std::optional<std::vector<GoodInterval>>> found =
        std::make_shared<std::optional<std::vector<GoodInterval>>>();
};

namespace {

// The largest value a range box takes, in ohms (or an SWR).
constexpr double kLargestValue = 1.0e6;

// The forms in the order of the choice.
constexpr TunerRange::Form kForms[] = {TunerRange::Form::Swr, TunerRange::Form::Box};

// The orders of the runs in the order of the choice, with their names.
constexpr struct {
    RunOrder order;
    const char* choice;
} kOrders[] = {
    {RunOrder::Length, "Shortest first"},
    {RunOrder::Margin, "Best match first"},
    {RunOrder::Loss, "Least loss first"},
};

// The balun ratios offered; any other N:1 can be typed.
constexpr const char* kBaluns[] = {"1:1", "4:1", "9:1"};

// The largest loss limit, in dB.
constexpr double kLargestLossDb = 1000.0;

// The ratio N of a balun typed as "N:1" or "N", in the C locale as every number of the program;
// not a number for anything else.
double balunRatioOf(const QString& text) {
    QString ratio = text.trimmed();
    const qsizetype colon = ratio.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (ratio.mid(colon + 1).trimmed() != QLatin1String("1")) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        ratio = ratio.left(colon).trimmed();
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(ratio, &ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

// "4:1" for 4, "2.25:1" for 2.25.
QString balunText(double ratio) {
    return QStringLiteral("%1:1").arg(QString::number(ratio, 'g', 10));
}

// "SWR 3.20" or "margin 0.88": a slot's value against the range.
QString judgementText(TunerRange::Form form, double value) {
    return form == TunerRange::Form::Swr ? QStringLiteral("SWR %1").arg(decimalText(value, 2))
                                         : QStringLiteral("margin %1").arg(decimalText(value, 2));
}

// "3.48 dB"
QString lossText(double lossDb) {
    return QStringLiteral("%1 dB").arg(std::isnan(lossDb) ? QStringLiteral("?")
                                                          : decimalText(lossDb, 2));
}

// "F2 7.100 MHz"
QString slotName(const CompactSweep& sweep, int slot) {
    const std::optional<SlotLoad>& load = sweep.request().loads[static_cast<std::size_t>(slot)];
    const QString frequency = load ? qtext(frequencyCaption(load->frequencyHz)) : QString();
    return QStringLiteral("F%1 %2").arg(slot + 1).arg(frequency);
}

// A signed value with one decimal and a true minus sign: "+242.4", "−209.7".
QString signedText(double value) {
    const QString sign = value < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    return sign + decimalText(std::abs(value), 1);
}

}  // namespace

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

TunerPanel::TunerPanel(QWidget* parent) : QGroupBox(QStringLiteral("T&uner range"), parent) {
    searchWork_ = new LongWork(this);
    connect(searchWork_, &LongWork::finished, this, [this] { searchFinished(); });

    buildRangeForms();
    QFormLayout* limits = buildLimits();
    buildRunList();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addWidget(values_);
    layout->addLayout(limits);
    layout->addWidget(message_);
    layout->addWidget(listLabel_);
    layout->addWidget(list_, 1);
    layout->addWidget(detailsHead_);
    layout->addWidget(details_);
    // Wide enough for a run's line; the views keep the rest of the window.
    setMinimumWidth(260);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    search();
}

// The range's two forms, an SWR limit against a resistance or a box of R and |X|, on one stack.
void TunerPanel::buildRangeForms() {
    form_ = new QComboBox;
    form_->addItem(QStringLiteral("SWR at most"));
    form_->addItem(QStringLiteral("R and X box"));

    reference_ = ohmsBox(0.0, kDefaultReferenceOhms);
    maxSwr_ = new QDoubleSpinBox;
    maxSwr_->setRange(1.0, kLargestValue);
    maxSwr_->setDecimals(2);
    maxSwr_->setValue(TunerRange{}.maxSwr);
    maxSwr_->setKeyboardTracking(false);
    connect(maxSwr_, &QDoubleSpinBox::valueChanged, this, [this] { search(); });
    auto* swrPage = new QWidget;
    auto* swrForm = new QFormLayout(swrPage);
    swrForm->setContentsMargins(0, 0, 0, 0);
    swrForm->addRow(QStringLiteral("SWR:"), maxSwr_);
    swrForm->addRow(QStringLiteral("Against:"), reference_);

    rMin_ = ohmsBox(0.0, kDefaultBoxRMin);
    rMax_ = ohmsBox(0.0, kDefaultBoxRMax);
    xMax_ = ohmsBox(0.0, kDefaultBoxXMax);
    auto* boxPage = new QWidget;
    auto* boxForm = new QFormLayout(boxPage);
    boxForm->setContentsMargins(0, 0, 0, 0);
    boxForm->addRow(QStringLiteral("R from:"), rMin_);
    boxForm->addRow(QStringLiteral("R to:"), rMax_);
    boxForm->addRow(QStringLiteral("|X| up to:"), xMax_);

    values_ = new QStackedWidget;
    values_->addWidget(swrPage);
    values_->addWidget(boxPage);
    connect(form_, &QComboBox::currentIndexChanged, this, [this](int index) {
        showValues(index);
        search();
    });
    showValues(0);
}

// The loss limit, the balun and the order of the runs.
QFormLayout* TunerPanel::buildLimits() {
    // The loss limit, off at first; its value waits, greyed, until it is switched on.
    lossLimited_ = new QCheckBox(QStringLiteral("Loss &at most:"));
    maxLoss_ = new QDoubleSpinBox;
    maxLoss_->setRange(0.0, kLargestLossDb);
    maxLoss_->setDecimals(2);
    maxLoss_->setValue(kDefaultMaxLossDb);
    maxLoss_->setSuffix(QStringLiteral(" dB"));
    maxLoss_->setKeyboardTracking(false);
    maxLoss_->setEnabled(false);
    connect(maxLoss_, &QDoubleSpinBox::valueChanged, this, [this] { search(); });
    connect(lossLimited_, &QCheckBox::toggled, this, [this](bool on) {
        maxLoss_->setEnabled(on);
        search();
    });

    // The balun: a ratio from the list or typed, read once the typing is done.
    balun_ = new QComboBox;
    balun_->setEditable(true);
    balun_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* ratio : kBaluns) {
        balun_->addItem(QString::fromLatin1(ratio));
    }
    balun_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\s*[0-9]*\.?[0-9]*\s*(:\s*1?\s*)?)")), balun_));
    balun_->setToolTip(
        QStringLiteral("The impedance ratio N:1 between the line and the tuner: the tuner's "
                       "range applies to the line's input impedance divided by N."));
    connect(balun_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(balun_->lineEdit(), &QLineEdit::editingFinished, this, [this] { search(); });
    auto* balunLabel = new QLabel(QStringLiteral("&Balun:"));
    balunLabel->setBuddy(balun_);

    order_ = new QComboBox;
    for (const auto& order : kOrders) {
        order_->addItem(QString::fromLatin1(order.choice));
    }
    connect(order_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    auto* orderLabel = new QLabel(QStringLiteral("&Order:"));
    orderLabel->setBuddy(order_);

    auto* limits = new QFormLayout;
    limits->setContentsMargins(0, 0, 0, 0);
    limits->addRow(lossLimited_, maxLoss_);
    limits->addRow(balunLabel, balun_);
    limits->addRow(orderLabel, order_);

    return limits;
}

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

QDoubleSpinBox* TunerPanel::ohmsBox(double minimum, double value) {
    auto* box = new QDoubleSpinBox;
    box->setRange(minimum, kLargestValue);
    box->setDecimals(1);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" \u03A9"));
    // A new value means a new search over the whole sweep: only once it is complete.
    box->setKeyboardTracking(false);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { search(); });
    return box;
}

void TunerPanel::showValues(int form) {
    values_->setCurrentIndex(form);
    // The stack takes the height of the page shown, not of its tallest one.
    for (int page = 0; page < values_->count(); ++page) {
        values_->widget(page)->setSizePolicy(
            QSizePolicy::Preferred, page == form ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    values_->adjustSize();
}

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
    if (*done->found) {
        intervals_ = std::move(**done->found);
        orderGoodIntervals(intervals_, order(), done->range.form);
    }
    showIntervals();
}

void TunerPanel::setSweep(std::shared_ptr<const CompactSweep> sweep, bool startLater) {
    sweep_ = std::move(sweep);
    if (startLater && !quiet_ && sweep_ != nullptr &&
        sweep_->rows() * std::max<std::size_t>(sweep_->traces(), 1) > kSearchedAsideCells) {
        stopSearch();
        intervals_.clear();
        searchWaits_ = true;
        showIntervals();
        return;
    }
    search();
}

void TunerPanel::startWaitingSearch() {
    if (searchWaits_) {
        search();
    }
}

TunerRange TunerPanel::range() const {
    TunerRange chosen =
        kForms[static_cast<std::size_t>(form_->currentIndex())] == TunerRange::Form::Box
            ? TunerRange::box(rMin_->value(), rMax_->value(), xMax_->value())
            : TunerRange::swr(reference_->value(), maxSwr_->value());
    chosen.balunRatio = balunRatioOf(balun_->currentText());
    if (lossLimited_->isChecked()) {
        chosen.maxLossDb = maxLoss_->value();
    }
    return chosen;
}

void TunerPanel::setRange(const TunerRange& range) {
    quiet_ = true;
    form_->setCurrentIndex(range.form == TunerRange::Form::Box ? 1 : 0);
    reference_->setValue(range.referenceOhms);
    maxSwr_->setValue(range.maxSwr);
    rMin_->setValue(range.rMin);
    rMax_->setValue(range.rMax);
    xMax_->setValue(range.xMax);
    lossLimited_->setChecked(range.hasLossLimit());
    if (range.hasLossLimit()) {
        maxLoss_->setValue(range.maxLossDb);
    }
    const QString balun = balunText(range.balunRatio);
    const int listed = balun_->findText(balun);
    if (listed >= 0) {
        balun_->setCurrentIndex(listed);
    }
    balun_->setEditText(balun);
    quiet_ = false;
    search();
}

void TunerPanel::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) {
        return;
    }
    dimmed_ = dimmed;
    // The texts in the desktop's colour for text that does not apply now.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(details_)}) {
        QPalette colours = palette();
        if (dimmed) {
            for (const auto role : {QPalette::Text, QPalette::HighlightedText}) {
                colours.setColor(QPalette::Active, role,
                                 colours.color(QPalette::Disabled, QPalette::Text));
                colours.setColor(QPalette::Inactive, role,
                                 colours.color(QPalette::Disabled, QPalette::Text));
            }
            colours.setColor(QPalette::Active, QPalette::Highlight,
                             colours.color(QPalette::Disabled, QPalette::Highlight));
            colours.setColor(QPalette::Inactive, QPalette::Highlight,
                             colours.color(QPalette::Disabled, QPalette::Highlight));
        }
        view->setPalette(colours);
    }
    detailsHead_->setEnabled(!dimmed);
}

RunOrder TunerPanel::order() const {
    return kOrders[static_cast<std::size_t>(order_->currentIndex())].order;
}

void TunerPanel::setOrder(RunOrder order) {
    for (std::size_t i = 0; i < std::size(kOrders); ++i) {
        if (kOrders[i].order == order) {
            order_->setCurrentIndex(static_cast<int>(i));
        }
    }
}

void TunerPanel::search() {
    if (quiet_) {
        return;
    }
    searchWaits_ = false;
    outOfMemory_ = false;
    stopSearch();
    const TunerRange chosen = range();
    intervals_.clear();
    if (sweep_ != nullptr && chosen.valid()) {
        // From the sweep's full numbers, worked out again block by block: the runs and their
        // figures are those of `lumavex-cli find`, also at the edges of the range.
        if (sweep_->rows() * std::max<std::size_t>(sweep_->traces(), 1) > kSearchedAsideCells) {
            search_ = std::make_unique<Search>();
            search_->range = chosen;
            searchWork_->start(
                [found = search_->found, sweep = sweep_, chosen](const WorkControl& control) {
                    *found = findGoodIntervals(sweep->request(), sweep->rows(), chosen,
                                               {control.stop(), {}});
                });
            // Without a thread the window searched itself, and the runs are shown already.
            if (searching()) {
                showIntervals();
            }
            return;
        }
        intervals_ = findGoodIntervals(sweep_->request(), sweep_->rows(), chosen);
        orderGoodIntervals(intervals_, order(), chosen.form);
    }
    showIntervals();
}

void TunerPanel::showIntervals() {
    {
        // The list is refilled whole; its one pick comes after.
        const QSignalBlocker quietList(list_);
        list_->clear();
        for (const GoodInterval& interval : intervals_) {
            list_->addItem(runText(interval));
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
    if (events_.shade) {
        events_.shade(std::move(shaded));
    }
    showPicked();
}

QString TunerPanel::runText(const GoodInterval& interval) const {
    const auto length = [this](double metres) { return qtext(lengthText(metres, unit_)); };
    return QStringLiteral("%1 \u2013 %2 %3, best %4 %3 (worst %5, %6; loss up to %7, F%8)")
        .arg(length(interval.firstM), length(interval.lastM), qtext(unitSymbol(unit_)),
             length(interval.bestM), slotName(*sweep_, interval.worstSlotAtBest),
             judgementText(range().form, interval.worstValueAtBest),
             lossText(interval.totalLossDbAtBest))
        .arg(interval.lossSlotAtBest + 1);
}

void TunerPanel::setLengthUnit(LengthUnit unit) {
    unit_ = unit;
    for (std::size_t i = 0; i < intervals_.size() && i < static_cast<std::size_t>(list_->count());
         ++i) {
        list_->item(static_cast<int>(i))->setText(runText(intervals_[i]));
    }
    showDetails();
}

QString TunerPanel::listCaption() const {
    QString count = intervals_.size() == 1 ? QStringLiteral("1 run")
                                           : QStringLiteral("%1 runs").arg(intervals_.size());
    const RunOrder chosen = order();
    QString how = QStringLiteral("shortest first");
    if (chosen == RunOrder::Margin) {
        how = range().form == TunerRange::Form::Swr ? QStringLiteral("lowest SWR first")
                                                    : QStringLiteral("largest margin first");
    } else if (chosen == RunOrder::Loss) {
        how = QStringLiteral("least loss first");
    }
    if (searching()) {
        return QStringLiteral("searching\u2026");
    }
    return intervals_.empty() ? QStringLiteral("none") : count + QStringLiteral(", ") + how;
}

QString TunerPanel::message() const {
    if (!range().valid()) {
        return qtext(kTunerRangeInvalid);
    }
    if (outOfMemory_) {
        return qtext(kTunerOutOfMemory);
    }
    if (sweep_ != nullptr && intervals_.empty() && !searching()) {
        return qtext(kTunerNoInterval);
    }
    return {};
}

void TunerPanel::pick(int index) {
    list_->setCurrentRow(index);
}

void TunerPanel::showPicked() {
    showDetails();
    const int row = list_->currentRow();
    if (row >= 0 && static_cast<std::size_t>(row) < intervals_.size() && events_.picked) {
        events_.picked(intervals_[static_cast<std::size_t>(row)]);
    }
}

QString TunerPanel::detailsHeading() const {
    const int picked = list_->currentRow();
    if (sweep_ == nullptr || picked < 0 || static_cast<std::size_t>(picked) >= intervals_.size()) {
        return {};
    }
    const GoodInterval& interval = intervals_[static_cast<std::size_t>(picked)];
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
    const int picked = list_->currentRow();
    if (sweep_ == nullptr || picked < 0 || static_cast<std::size_t>(picked) >= intervals_.size()) {
        return rows;
    }
    const GoodInterval& interval = intervals_[static_cast<std::size_t>(picked)];
    if (interval.bestRow >= sweep_->rows()) {
        return rows;
    }
    const TunerRange chosen = range();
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
