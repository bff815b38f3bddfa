#include "lumavex/ui/TunerPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "lumavex/fields/BandText.h"
#include "lumavex/format/MeasurementNotes.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/TunerPanelText.h"
#include "lumavex/ui/WrappingLabel.h"

// The tuner panel's controls: what is judged, the range's forms, the tuner's page, the limits and
// the tolerances, built in order and read back as the core's values. The search is in
// TunerPanelSearch.cpp, the run list and its details in TunerPanelRuns.cpp.

namespace lumavex::ui {

using namespace tuner_panel;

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

// The networks in the order of their list, with their names.
constexpr struct {
    TunerNetwork network;
    const char* name;
} kNetworks[] = {
    {TunerNetwork::L, "L (low-pass)"},
    {TunerNetwork::T, "T (high-pass)"},
    {TunerNetwork::Pi, "Pi (low-pass)"},
};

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

// The largest tolerances the fields take: a VF tolerance of 100 % would be a cable of no speed.
constexpr double kLargestVfTolerance = 99.0;
constexpr double kLargestLossTolerance = 100.0;
constexpr double kLargestLengthTolerance = 100.0;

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

}  // namespace lumavex::ui
