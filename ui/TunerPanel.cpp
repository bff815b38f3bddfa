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

#include "lumavex/fields/BandText.h"
#include "lumavex/fields/FrequencyText.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/format/MeasurementNotes.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/WrappingLabel.h"

namespace lumavex::ui {

// Sweeps of more cells than this (rows times loaded slots) are searched on a worker thread; a
// smaller one takes a few milliseconds and is searched at once.
constexpr std::size_t kSearchedAsideCells = 200'000;

// A search on its way: its range and tolerance, and the runs the work found (nothing when it was
// stopped; without a tolerance the nominal runs are not searched for and stay empty).
struct TunerPanel::Search {
    TunerRange range;
    CableTolerance tolerance;
    std::shared_ptr<std::optional<ToleranceRuns<GoodInterval>>> found =
        std::make_shared<std::optional<ToleranceRuns<GoodInterval>>>();
    // The Tuner choice's runs.
    bool station = false;
    std::shared_ptr<std::optional<ToleranceRuns<StationInterval>>> foundStation =
        std::make_shared<std::optional<ToleranceRuns<StationInterval>>>();
};

namespace {

// The largest value a range box takes, in ohms (or an SWR).
constexpr double kLargestValue = 1.0e6;

// The choices in the order of the list, with their names.
constexpr struct {
    RangeChoice choice;
    const char* name;
} kChoices[] = {
    {RangeChoice::Swr, "SWR at most"},
    {RangeChoice::Box, "R and X box"},
    {RangeChoice::Tuner, "Tuner"},
};

// What is judged, in the order of the list, with the names.
constexpr struct {
    JudgedChoice choice;
    const char* name;
} kJudgedChoices[] = {
    {JudgedChoice::Slots, "The slots"},
    {JudgedChoice::Bands, "Bands of the measurement"},
};

// A note of the core's, as a sentence of the panel: its first letter a capital, a full stop after.
QString sentence(const std::string& note) {
    QString text = qtext(note);
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text + QLatin1Char('.');
}

// The networks in the order of their list, with their names.
constexpr struct {
    TunerNetwork network;
    const char* name;
} kNetworks[] = {
    {TunerNetwork::L, "L (low-pass)"},
    {TunerNetwork::T, "T (high-pass)"},
    {TunerNetwork::Pi, "Pi (low-pass)"},
};

// How long a tuner's search runs before its progress box shows, in milliseconds.
constexpr int kStationProgressDelayMs = 400;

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

// The largest tolerances the fields take: a VF tolerance of 100 % would be a cable of no speed.
constexpr double kLargestVfTolerance = 99.0;
constexpr double kLargestLossTolerance = 100.0;
constexpr double kLargestLengthTolerance = 100.0;

// How long a search with tolerances runs before its progress box shows, in milliseconds.
constexpr int kToleranceProgressDelayMs = 400;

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

// "112 pF", "19.1 pF", "3.3 µH": a part's value to three significant digits.
QString partText(double value, const char* unit) {
    return QStringLiteral("%1 %2").arg(QString::number(value, 'g', 3), QString::fromUtf8(unit));
}

// "756 V", "6.7 kV"
QString voltsText(double volts) {
    return volts >= 1000.0 ? QStringLiteral("%1 kV").arg(decimalText(volts / 1000.0, 1))
                           : QStringLiteral("%1 V").arg(decimalText(volts, 0));
}

// "1500 W"
QString wattsText(double watts) {
    return QStringLiteral("%1 W").arg(QString::number(watts, 'g', 6));
}

// A tuner's setting in words: "T, C1 112 pF, L 3.3 µH, C2 500 pF".
QString settingText(const TunerSetting& setting) {
    const QString l = partText(setting.inductanceHenries * 1e6, "\u00B5H");
    switch (setting.form) {
        case TunerForm::LOut:
            return QStringLiteral("L (C at the output), C %1, L %2")
                .arg(partText(setting.c1Farads * 1e12, "pF"), l);
        case TunerForm::LIn:
            return QStringLiteral("L (C at the input), C %1, L %2")
                .arg(partText(setting.c1Farads * 1e12, "pF"), l);
        case TunerForm::T:
        case TunerForm::Pi:
            return QStringLiteral("%1, C1 %2, L %3, C2 %4")
                .arg(setting.form == TunerForm::T ? QStringLiteral("T") : QStringLiteral("Pi"),
                     partText(setting.c1Farads * 1e12, "pF"), l,
                     partText(setting.c2Farads * 1e12, "pF"));
        case TunerForm::None:
            break;
    }
    return QStringLiteral("no match");
}

// The part with the highest peak voltage and its name: "C1", "L", "C2" ("C" for an L's).
std::pair<QString, double> busiestPart(const TunerSetting& setting, const TunerStress& stress) {
    const bool isL = setting.form == TunerForm::LOut || setting.form == TunerForm::LIn;
    std::pair<QString, double> busiest{isL ? QStringLiteral("C") : QStringLiteral("C1"),
                                       stress.c1.peakVolts};
    if (stress.inductor.peakVolts > busiest.second) {
        busiest = {QStringLiteral("L"), stress.inductor.peakVolts};
    }
    if (!isL && stress.c2.peakVolts > busiest.second) {
        busiest = {QStringLiteral("C2"), stress.c2.peakVolts};
    }
    return busiest;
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

    buildJudgedChoice();
    buildRangeForms();
    QFormLayout* limits = buildLimits();
    QFormLayout* tolerance = buildTolerance();
    buildRunList();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(judgedRow_);
    layout->addWidget(form_);
    layout->addWidget(values_);
    layout->addLayout(limits);
    layout->addLayout(tolerance);
    layout->addWidget(message_);
    layout->addWidget(listLabel_);
    layout->addWidget(list_, 1);
    layout->addWidget(detailsHead_);
    layout->addWidget(details_);
    layout->addWidget(settings_);
    // Wide enough for a run's line; the views keep the rest of the window.
    setMinimumWidth(260);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    search();
}

// What is judged, and the bands typed for the Bands choice; shown only while there is a
// measurement to judge.
void TunerPanel::buildJudgedChoice() {
    judged_ = new QComboBox;
    for (const auto& choice : kJudgedChoices) {
        judged_->addItem(QString::fromLatin1(choice.name));
    }
    auto* judgedLabel = new QLabel(QStringLiteral("&Judge:"));
    judgedLabel->setBuddy(judged_);
    bandsEdit_ = new QLineEdit;
    bandsEdit_->setPlaceholderText(QStringLiteral("3.5-3.8 7.0-7.2 14.0-14.35"));
    bandsEdit_->setToolTip(
        QStringLiteral("Bands as LOW-HIGH in MHz, separated by spaces: each is judged over every "
                       "point of the measurement inside it and at its edges, with the exact "
                       "feed-point impedances."));
    auto* bandsLabel = new QLabel(QStringLiteral("Ba&nds [MHz]:"));
    bandsLabel->setBuddy(bandsEdit_);

    judgedRow_ = new QWidget;
    auto* rows = new QFormLayout(judgedRow_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addRow(judgedLabel, judged_);
    bandsRow_ = new QWidget;
    auto* bandsForm = new QFormLayout(bandsRow_);
    bandsForm->setContentsMargins(0, 0, 0, 0);
    bandsForm->addRow(bandsLabel, bandsEdit_);
    rows->addRow(bandsRow_);
    judgedRow_->hide();
    bandsRow_->hide();
    connect(judged_, &QComboBox::currentIndexChanged, this, [this] {
        bandsRow_->setVisible(judged() == JudgedChoice::Bands);
        search();
    });
    connect(bandsEdit_, &QLineEdit::editingFinished, this, [this] {
        if (bandsEdit_->isModified()) {
            bandsEdit_->setModified(false);
            search();
        }
    });
}

void TunerPanel::setMeasurement(std::shared_ptr<const MeasurementData> measurement) {
    const bool judgedBands = bandsJudged();
    measurement_ = std::move(measurement);
    judgedRow_->setVisible(measurement_ != nullptr);
    if (judgedBands || bandsJudged()) {
        search();
    }
}

JudgedChoice TunerPanel::judged() const {
    return kJudgedChoices[static_cast<std::size_t>(std::max(judged_->currentIndex(), 0))].choice;
}

bool TunerPanel::bandsJudged() const {
    return measurement_ != nullptr && judged() == JudgedChoice::Bands;
}

QString TunerPanel::bandsText() const {
    return bandsEdit_->text();
}

void TunerPanel::setBands(const QString& text) {
    quiet_ = true;
    bandsEdit_->setText(text);
    setJudged(JudgedChoice::Bands);
    quiet_ = false;
    search();
}

void TunerPanel::setJudged(JudgedChoice choice) {
    for (std::size_t i = 0; i < std::size(kJudgedChoices); ++i) {
        if (kJudgedChoices[i].choice == choice) {
            judged_->setCurrentIndex(static_cast<int>(i));
        }
    }
}

bool TunerPanel::prepareBands() {
    if (sweep_ == nullptr) {
        return false;
    }
    const std::string typed = latin1(bandsEdit_->text());
    const Result<TypedBands> read = readBands(typed);
    if (!read) {
        bandNote_ = qtext(read.problem().message) + QLatin1Char('.');
        return false;
    }
    bandTexts_.assign(read->texts.begin(), read->texts.end());
    bands_ = read->bands;
    // The file's points, carried to the feed point as the measurement view carries them, on the
    // sweep's line.
    const MeasurementData& m = *measurement_;
    auto measured = std::make_shared<const MeasuredBands>(
        sweep_->request().line, OnePortMeasurement{*m.points, m.fileReferenceOhms},
        m.through != nullptr ? carrierThrough(m.through->line, m.at)
                             : carrierAlong(m.line, m.at, m.lengthM),
        bands_);
    if (const std::optional<BandPastFile> past = measured->pastFile()) {
        bandNote_ =
            sentence(bandPastFileText(bandTexts_[static_cast<std::size_t>(past->band)], *past));
        return false;
    }
    const std::string line = m.through != nullptr
                                 ? "the line measured in " + latin1(m.throughName)
                                 : lengthOfCableText(m.lengthM, latin1(m.cableName));
    QStringList notes;
    bool judgeable = true;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        const MeasuredBands::Count& count = measured->counts()[b];
        if (count.negative > 0) {
            notes << sentence(bandNegativeText(bandTexts_[b], count, {m.at, line}));
            judgeable = judgeable && count.judged > 0;
        }
    }
    bandNote_ = notes.join(QLatin1Char('\n'));
    if (!judgeable) {
        return false;
    }
    measuredBands_ = std::move(measured);
    return true;
}

QString TunerPanel::judgedName(int index) const {
    if (measuredBands_ != nullptr && index >= 0 &&
        static_cast<std::size_t>(index) < bandTexts_.size()) {
        return qtext(bandTexts_[static_cast<std::size_t>(index)]) + QStringLiteral(" MHz");
    }
    return slotName(*sweep_, index);
}

QString TunerPanel::judgedShortName(int index) const {
    if (measuredBands_ != nullptr) {
        return judgedName(index);
    }
    return QStringLiteral("F%1").arg(index + 1);
}

StationJudge TunerPanel::stationJudge(const StationRange& chosen) const {
    if (measuredBands_ != nullptr) {
        return StationJudge::forBands(sweep_->request().line, measuredBands_->judgedFeedPoints(),
                                      bands_, chosen);
    }
    return StationJudge::forSlots(sweep_->request(), chosen);
}

// The range's two forms, an SWR limit against a resistance or a box of R and |X|, on one stack.
void TunerPanel::buildRangeForms() {
    form_ = new QComboBox;
    for (const auto& choice : kChoices) {
        form_->addItem(QString::fromLatin1(choice.name));
    }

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
    buildTunerPage();
    connect(form_, &QComboBox::currentIndexChanged, this, [this](int index) {
        showValues(index);
        search();
    });
    showValues(0);
}

// The Tuner choice: the network, what it matches to, its parts' Q and ranges, and a power.
void TunerPanel::buildTunerPage() {
    network_ = new QComboBox;
    for (const auto& network : kNetworks) {
        network_->addItem(QString::fromLatin1(network.name));
    }
    network_->setCurrentIndex(1);
    connect(network_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    const Tuner defaults;
    tunerReference_ = ohmsBox(0.0, defaults.referenceOhms);
    inductorQ_ = valueBox(0.1, kLargestValue, defaults.inductorQ, 1, {});
    capacitorQ_ = valueBox(0.1, kLargestValue, defaults.capacitorQ, 1, {});
    cMin_ = valueBox(0.0, kLargestValue, defaults.capacitanceMinFarads * 1e12, 1,
                     QStringLiteral(" pF"));
    cMax_ = valueBox(0.0, kLargestValue, defaults.capacitanceMaxFarads * 1e12, 1,
                     QStringLiteral(" pF"));
    lMin_ =
        valueBox(0.0, 10000.0, defaults.inductanceMinHenries * 1e6, 2, QStringLiteral(" \u00B5H"));
    lMax_ =
        valueBox(0.0, 10000.0, defaults.inductanceMaxHenries * 1e6, 2, QStringLiteral(" \u00B5H"));
    // The power, off at first: the voltages are worked out only at a power.
    powerOn_ = new QCheckBox(QStringLiteral("At a &power:"));
    power_ = valueBox(0.0, kLargestValue, kDefaultTunerPowerWatts, 0, QStringLiteral(" W"));
    power_->setEnabled(false);
    withinRating_ = new QCheckBox(QStringLiteral("Line within its &rating"));
    withinRating_->setEnabled(false);
    withinRating_->setToolTip(
        QStringLiteral("Keeps only the lengths whose line sees at most the cable's voltage "
                       "rating (the catalogue's seventh field) at the power."));
    connect(powerOn_, &QCheckBox::toggled, this, [this](bool on) {
        power_->setEnabled(on);
        withinRating_->setEnabled(on && !std::isnan(cableRating_));
        search();
    });
    connect(withinRating_, &QCheckBox::toggled, this, [this] { search(); });

    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Network:"), network_);
    form->addRow(QStringLiteral("Matches to:"), tunerReference_);
    form->addRow(QStringLiteral("Q of L:"), inductorQ_);
    form->addRow(QStringLiteral("Q of C:"), capacitorQ_);
    form->addRow(QStringLiteral("C from:"), cMin_);
    form->addRow(QStringLiteral("C to:"), cMax_);
    form->addRow(QStringLiteral("L from:"), lMin_);
    form->addRow(QStringLiteral("L to:"), lMax_);
    form->addRow(powerOn_, power_);
    form->addRow(withinRating_);
    values_->addWidget(page);
}

QDoubleSpinBox* TunerPanel::valueBox(double minimum, double maximum, double value, int decimals,
                                     const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { search(); });
    return box;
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

// The cable's tolerances: how far its velocity factor and loss may lie from the catalogue's, and
// the cut from the length asked for. 0 is none.
QFormLayout* TunerPanel::buildTolerance() {
    vfTolerance_ = valueBox(0.0, kLargestVfTolerance, 0.0, 1, QStringLiteral(" %"));
    vfTolerance_->setToolTip(
        QStringLiteral("How far the cable's velocity factor may lie from the catalogue's: the "
                       "runs are the lengths good for every velocity factor within it."));
    lossTolerance_ = valueBox(0.0, kLargestLossTolerance, 0.0, 0, QStringLiteral(" %"));
    lossTolerance_->setToolTip(
        QStringLiteral("How far the cable's loss may lie from the catalogue's, every loss "
                       "figure alike."));
    lengthTolerance_ = valueBox(0.0, kLargestLengthTolerance, 0.0, 2, QStringLiteral(" m"));
    lengthTolerance_->setToolTip(QStringLiteral("How far the cut may lie from the length."));
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* label;
        QDoubleSpinBox* box;
    } rows[] = {{"Tolerance, &VF \u00B1:", vfTolerance_},
                {"Loss &k \u00B1:", lossTolerance_},
                {"Lengt&h \u00B1:", lengthTolerance_}};
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.label));
        label->setBuddy(row.box);
        form->addRow(label, row.box);
    }
    return form;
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

RangeChoice TunerPanel::choice() const {
    return kChoices[static_cast<std::size_t>(std::max(form_->currentIndex(), 0))].choice;
}

TunerRange TunerPanel::impedanceRange() const {
    TunerRange chosen = choice() == RangeChoice::Box
                            ? TunerRange::box(rMin_->value(), rMax_->value(), xMax_->value())
                            : TunerRange::swr(reference_->value(), maxSwr_->value());
    chosen.balunRatio = balunRatioOf(balun_->currentText());
    if (lossLimited_->isChecked()) {
        chosen.maxLossDb = maxLoss_->value();
    }
    return chosen;
}

TunerRange TunerPanel::range() const {
    TunerRange chosen = impedanceRange();
    if (tunerChosen()) {
        chosen.balunRatio = std::numeric_limits<double>::quiet_NaN();
    }
    return chosen;
}

StationRange TunerPanel::station() const {
    StationRange chosen;
    Tuner& tuner = chosen.tuner;
    tuner.network =
        kNetworks[static_cast<std::size_t>(std::max(network_->currentIndex(), 0))].network;
    tuner.referenceOhms = tunerReference_->value();
    tuner.inductorQ = inductorQ_->value();
    tuner.capacitorQ = capacitorQ_->value();
    tuner.capacitanceMinFarads = cMin_->value() / 1e12;
    tuner.capacitanceMaxFarads = cMax_->value() / 1e12;
    tuner.inductanceMinHenries = lMin_->value() / 1e6;
    tuner.inductanceMaxHenries = lMax_->value() / 1e6;
    chosen.balunRatio = balunRatioOf(balun_->currentText());
    if (lossLimited_->isChecked()) {
        chosen.maxLossDb = maxLoss_->value();
    }
    if (powerOn_->isChecked()) {
        chosen.powerWatts = power_->value();
        if (withinRating_->isChecked() && !std::isnan(cableRating_)) {
            chosen.maxLineVolts = cableRating_;
        }
    }
    return chosen;
}

void TunerPanel::setStation(const StationRange& chosen) {
    quiet_ = true;
    const Tuner& tuner = chosen.tuner;
    for (std::size_t i = 0; i < std::size(kNetworks); ++i) {
        if (kNetworks[i].network == tuner.network) {
            network_->setCurrentIndex(static_cast<int>(i));
        }
    }
    tunerReference_->setValue(tuner.referenceOhms);
    inductorQ_->setValue(tuner.inductorQ);
    capacitorQ_->setValue(tuner.capacitorQ);
    cMin_->setValue(tuner.capacitanceMinFarads * 1e12);
    cMax_->setValue(tuner.capacitanceMaxFarads * 1e12);
    lMin_->setValue(tuner.inductanceMinHenries * 1e6);
    lMax_->setValue(tuner.inductanceMaxHenries * 1e6);
    powerOn_->setChecked(chosen.hasPower());
    if (chosen.hasPower()) {
        power_->setValue(chosen.powerWatts);
    }
    withinRating_->setChecked(chosen.maxLineVolts != std::numeric_limits<double>::infinity());
    lossLimited_->setChecked(chosen.maxLossDb != std::numeric_limits<double>::infinity());
    if (lossLimited_->isChecked()) {
        maxLoss_->setValue(chosen.maxLossDb);
    }
    const QString balun = balunText(chosen.balunRatio);
    const int listed = balun_->findText(balun);
    if (listed >= 0) {
        balun_->setCurrentIndex(listed);
    }
    balun_->setEditText(balun);
    form_->setCurrentIndex(static_cast<int>(std::size(kChoices)) - 1);
    quiet_ = false;
    search();
}

void TunerPanel::setCableRating(double volts) {
    if (volts == cableRating_ || (std::isnan(volts) && std::isnan(cableRating_))) {
        return;
    }
    cableRating_ = volts;
    withinRating_->setEnabled(powerOn_->isChecked() && !std::isnan(volts));
    withinRating_->setText(
        std::isnan(volts) ? QStringLiteral("Line within its &rating")
                          : QStringLiteral("Line within its &rating (%1)").arg(voltsText(volts)));
    if (tunerChosen()) {
        search();
    }
}

double TunerPanel::viewPower() const {
    return powerOn_->isChecked() ? power_->value() : kDefaultTunerPowerWatts;
}

std::optional<StationRange> TunerPanel::viewStation() const {
    if (!tunerChosen()) {
        return std::nullopt;
    }
    return station();
}

CableTolerance TunerPanel::tolerance() const {
    return {vfTolerance_->value(), lossTolerance_->value(), lengthTolerance_->value()};
}

void TunerPanel::setTolerance(const CableTolerance& tolerance) {
    quiet_ = true;
    vfTolerance_->setValue(tolerance.velocityFactorPercent);
    lossTolerance_->setValue(tolerance.lossPercent);
    lengthTolerance_->setValue(tolerance.lengthM);
    quiet_ = false;
    search();
}

std::size_t TunerPanel::runCount() const {
    return tunerChosen() ? stationIntervals_.size() : intervals_.size();
}

void TunerPanel::setRange(const TunerRange& range) {
    quiet_ = true;
    form_->setCurrentIndex(static_cast<int>(
        range.form == TunerRange::Form::Box ? RangeChoice::Box : RangeChoice::Swr));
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

namespace {

// The runs of `nominal` that hold none of `robust`.
template <typename Interval>
std::vector<Interval> holdingNone(const std::vector<Interval>& nominal,
                                  const std::vector<Interval>& robust) {
    std::vector<Interval> out;
    for (const Interval& run : nominal) {
        if (std::none_of(robust.begin(), robust.end(), [&run](const Interval& inside) {
                return run.firstRow <= inside.firstRow && inside.lastRow <= run.lastRow;
            })) {
            out.push_back(run);
        }
    }
    return out;
}

}  // namespace

void TunerPanel::keepRuns(ToleranceRuns<GoodInterval> runs, TunerRange::Form form,
                          const CableTolerance& tolerance) {
    clearRuns();
    shownStation_ = false;
    shownTolerance_ = tolerance;
    intervals_ = std::move(runs.robust);
    orderGoodIntervals(intervals_, order(), form);
    nominalIntervals_ = std::move(runs.nominal);
    nominalOnly_ = holdingNone(nominalIntervals_, intervals_);
}

void TunerPanel::keepRuns(ToleranceRuns<StationInterval> runs, const CableTolerance& tolerance) {
    clearRuns();
    shownStation_ = true;
    shownTolerance_ = tolerance;
    stationIntervals_ = std::move(runs.robust);
    orderStationIntervals(stationIntervals_, order());
    nominalStationIntervals_ = std::move(runs.nominal);
    nominalOnlyStation_ = holdingNone(nominalStationIntervals_, stationIntervals_);
}

namespace {

// Whether two cables are the same line model.
bool sameCable(const CableLine& a, const CableLine& b) {
    return a.zo == b.zo && a.velocityFactor == b.velocityFactor && a.k0 == b.k0 && a.k1 == b.k1 &&
           a.k2 == b.k2 && a.speedOfLight == b.speedOfLight;
}

}  // namespace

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
    const SweepRequest& request = sweep_->request();
    const std::size_t rows = sweep_->rows();
    const std::size_t judgedPoints =
        measuredBands_ != nullptr ? measuredBands_->judgedFeedPoints().size() : sweep_->traces();
    const bool large = rows * std::max<std::size_t>(judgedPoints, 1) > kSearchedAsideCells;
    if (!forStation && !within.any() && !large) {
        if (measuredBands_ != nullptr) {
            keepRuns(ToleranceRuns<GoodInterval>{*findGoodIntervals(*measuredBands_, request.startM,
                                                                    request.stepM, rows, chosen),
                                                 {}},
                     chosen.form, {});
        } else {
            keepRuns(ToleranceRuns<GoodInterval>{findGoodIntervals(request, rows, chosen), {}},
                     chosen.form, {});
        }
        showIntervals();
        return;
    }
    search_ = std::make_unique<Search>();
    search_->station = forStation;
    search_->range = chosen;
    search_->tolerance = within;
    // Each cable of a tolerance box takes the measurement back to the feed point its own way,
    // where it was measured through the sweep's cable; through a measured line or another cable
    // it is what it is.
    FeedPointsOn feedPointsOn;
    if (measuredBands_ != nullptr) {
        const std::shared_ptr<const MeasurementData> m = measurement_;
        const bool alongThisCable = m->through == nullptr && sameCable(m->line, request.line);
        const FeedPointCarrier fixed = m->through != nullptr
                                           ? carrierThrough(m->through->line, m->at)
                                           : carrierAlong(m->line, m->at, m->lengthM);
        feedPointsOn = [m, alongThisCable, fixed, bands = bands_](const CableLine& onCable) {
            const FeedPointCarrier carry =
                alongThisCable ? carrierAlong(onCable, m->at, m->lengthM) : fixed;
            return MeasuredBands(onCable, {*m->points, m->fileReferenceOhms}, carry, bands)
                .judgedFeedPoints();
        };
    }
    // On the sweep's workers beside the window, with the rows judged and Cancel in a progress
    // box: a tuner solve per length and slot, or the cables of a tolerance, take their time on a
    // long sweep. From the sweep's full numbers, worked out again: the runs and their figures are
    // those of `lumavex-cli find`, also at the edges of the range.
    std::optional<ProgressBox> box;
    if (forStation || within.any()) {
        box = ProgressBox{
            rows, within.any() ? kToleranceProgressDelayMs : kStationProgressDelayMs,
            [label = forStation && within.any()
                         ? QStringLiteral(
                               "Judging the lengths for the tuner within the tolerances: %L1 of "
                               "%L2")
                     : within.any()
                         ? QStringLiteral("Judging the lengths within the tolerances: %L1 of %L2")
                         : QStringLiteral("Judging the lengths for the tuner: %L1 of %L2")](
                std::size_t done, std::size_t all) {
                return label.arg(static_cast<qulonglong>(done)).arg(static_cast<qulonglong>(all));
            }};
    }
    std::optional<StationJudge> judge;
    if (forStation && !within.any()) {
        judge = stationJudge(chosenStation);
    }
    searchWork_->start(
        [found = search_->found, foundStation = search_->foundStation, sweep = sweep_,
         bands = measuredBands_, bandList = bands_, feedPointsOn, judge, forStation, chosen,
         chosenStation, within](const WorkControl& control) {
            const SweepRequest& on = sweep->request();
            const std::size_t all = sweep->rows();
            const SweepControl sweepControl = control.sweepControl();
            if (forStation && within.any()) {
                *foundStation = findToleranceIntervals(
                    bands != nullptr ? StationTolerance::forBands(on.line, feedPointsOn, bandList,
                                                                  chosenStation, within)
                                     : StationTolerance::forSlots(on, chosenStation, within),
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
        box);
    // Without a thread the window searched itself, and the runs are shown already.
    if (searching()) {
        showIntervals();
    }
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
    // The rows of each nominal run that no robust run holds, as spans of their lengths.
    std::vector<LengthInterval> spans;
    if (sweep_ == nullptr) {
        return spans;
    }
    const std::span<const double> lengths = sweep_->lengths();
    std::vector<std::pair<std::size_t, std::size_t>> robust;
    std::vector<std::pair<std::size_t, std::size_t>> nominal;
    for (const GoodInterval& run : intervals_) {
        robust.emplace_back(run.firstRow, run.lastRow);
    }
    for (const StationInterval& run : stationIntervals_) {
        robust.emplace_back(run.firstRow, run.lastRow);
    }
    for (const GoodInterval& run : nominalIntervals_) {
        nominal.emplace_back(run.firstRow, run.lastRow);
    }
    for (const StationInterval& run : nominalStationIntervals_) {
        nominal.emplace_back(run.firstRow, run.lastRow);
    }
    std::sort(robust.begin(), robust.end());
    for (const auto& [first, last] : nominal) {
        std::size_t from = first;
        for (const auto& [robustFirst, robustLast] : robust) {
            if (robustLast < from || robustFirst > last) {
                continue;
            }
            if (robustFirst > from) {
                spans.push_back({lengths[from], lengths[robustFirst - 1]});
            }
            from = robustLast + 1;
        }
        if (from <= last && last < lengths.size()) {
            spans.push_back({lengths[from], lengths[last]});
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
