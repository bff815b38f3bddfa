#include "lumavex/ui/MeasurementWindow.h"

#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <initializer_list>
#include <utility>

#include "lumavex/ui/FlowLayout.h"
#include "lumavex/ui/FrequencyChart.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/MeasurementWindowJob.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserSettings.h"
#include "lumavex/ui/WindowPlacement.h"
#include "lumavex/ui/WrappingLabel.h"

// The measurement window: its choices (the file, where it was measured, the cable and length or a
// measured line, the tolerances, the reference), its four charts and the Smith chart on tabs, and
// its commands. Reading and computing a measurement is in MeasurementWindowJob.cpp, the read-outs
// in MeasurementWindowReadout.cpp, the commands in MeasurementWindowCommands.cpp.

namespace lumavex::ui {

namespace {

// Widgets side by side that a narrow window keeps on one line: a label with its field.
QWidget* together(std::initializer_list<QWidget*> widgets) {
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
    }
    return group;
}

// The longest line the length field takes.
constexpr double kLongestLengthM = 100000.0;

}  // namespace

MeasurementWindow::MeasurementWindow(QWidget* owner, UserDialogs& dialogs,
                                     std::filesystem::path folder)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), folder_(std::move(folder)) {
    setWindowTitle(QStringLiteral("Lumavex Measurement"));
    resize(960, 680);
    work_ = new LongWork(this);
    connect(work_, &LongWork::finished, this, [this] { finishJob(); });

    QVBoxLayout* choiceRows = buildChoices();
    buildViews();
    QWidget* buttons = buildButtons();
    // The read-outs and the note wrap in a narrow window; a saved file's long name is cut rather
    // than widening the window.
    readoutLabel_ = new WrappingLabel(WrappingLabel::Height::Tallest);
    readoutLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hoverLabel_ = new WrappingLabel(WrappingLabel::Height::Tallest);
    slotNote_ = new WrappingLabel;
    statusLabel_ = new QLabel;
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // On a screen smaller than the window would be, its content scrolls.
    auto* layout = new QVBoxLayout(scrollingPage(*this));
    layout->addLayout(choiceRows);
    layout->addWidget(tabs_, 1);
    layout->addWidget(readoutLabel_);
    layout->addWidget(hoverLabel_);
    layout->addWidget(slotNote_);
    layout->addWidget(buttons);
    layout->addWidget(statusLabel_);
    // Lengths in the unit the user chose last in the plot window, the impedance as chosen last.
    setLengthUnit(storedLengthUnit());
    setMagnitude(storedMagnitudeView());
    showReadout();
}

// The file, where it was measured, the line's length and cable, and the reference, in rows.
QVBoxLayout* MeasurementWindow::buildChoices() {
    // The file's name wraps; the choices continue on a new line where the window is narrow, each
    // label with its field.
    auto* rows = new QVBoxLayout;
    rows->addLayout(buildFileRow());
    rows->addWidget(fileWarnings_);
    rows->addWidget(buildLineRow());
    rows->addWidget(buildReferenceRow());
    return rows;
}

// The file's name and what the reader said of it, Open and Measure cable.
QHBoxLayout* MeasurementWindow::buildFileRow() {
    fileLabel_ = new WrappingLabel;
    // What the reader said of the file: a line each, shown only when there is something.
    fileWarnings_ = new QLabel;
    fileWarnings_->setTextFormat(Qt::PlainText);
    fileWarnings_->setWordWrap(true);
    fileWarnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileWarnings_->hide();
    auto* open = new QPushButton(QStringLiteral("O&pen\u2026"));
    connect(open, &QPushButton::clicked, this, [this] { chooseFile(); });
    auto* measure = new QPushButton(QStringLiteral("Measure ca&ble\u2026"));
    measure->setToolTip(QStringLiteral(
        "Measures a feed line from an open and a short, a two-port or a known load at its far "
        "end, and fits the catalogue record that describes it"));
    connect(measure, &QPushButton::clicked, this, [this] { measureCable(); });

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(open);
    fileRow->addWidget(measure);
    return fileRow;
}

// Where the measurement was made, the cable and its length or a measured line, and the cable's
// tolerances.
QWidget* MeasurementWindow::buildLineRow() {
    atAntenna_ = new QRadioButton(QStringLiteral("&antenna"));
    atShack_ = new QRadioButton(QStringLiteral("s&hack end, through the line"));
    atAntenna_->setChecked(true);
    auto* where = new QButtonGroup(this);
    where->addButton(atAntenna_);
    where->addButton(atShack_);
    connect(where, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) {
            recompute();
        }
    });
    length_ = new QDoubleSpinBox;
    length_->setDecimals(3);
    length_->setKeyboardTracking(false);
    // The field shows the length in the chosen unit; the length itself is kept in metres, so
    // that a change of unit leaves it as it was.
    connect(length_, &QDoubleSpinBox::valueChanged, this, [this](double shown) {
        lengthM_ = metresFrom(shown, unit_);
        recompute();
    });
    lengthLabel_ = new QLabel;
    lengthLabel_->setBuddy(length_);
    cableLabel_ = new QLabel;
    cableLabel_->setTextFormat(Qt::PlainText);
    throughButton_ = new QPushButton(QStringLiteral("Through a measure&d line\u2026"));
    throughButton_->setToolTip(QStringLiteral(
        "Carries the measurement through a line measured as a two-port file, in place of the "
        "cable and the length"));
    connect(throughButton_, &QPushButton::clicked, this, [this] { chooseLine(); });
    useCable_ = new QPushButton(QStringLiteral("Use the &cable"));
    useCable_->hide();
    connect(useCable_, &QPushButton::clicked, this, [this] { useCable(); });
    throughLabel_ = new QLabel;
    throughLabel_->setTextFormat(Qt::PlainText);
    throughLabel_->hide();
    // The cable's tolerances: with any, the result is drawn as a band over them.
    const auto toleranceBox = [this](double maximum, int decimals, const QString& suffix) {
        auto* box = new QDoubleSpinBox;
        box->setRange(0.0, maximum);
        box->setDecimals(decimals);
        box->setSuffix(suffix);
        box->setKeyboardTracking(false);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
        return box;
    };
    vfTolerance_ = toleranceBox(99.0, 1, QStringLiteral(" %"));
    lossTolerance_ = toleranceBox(100.0, 0, QStringLiteral(" %"));
    lengthTolerance_ = toleranceBox(100.0, 2, QStringLiteral(" m"));

    auto* lineRow = new QWidget;
    auto* line = new FlowLayout(lineRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(together({new QLabel(QStringLiteral("Measured at the")), atAntenna_}));
    line->addWidget(atShack_);
    lengthGroup_ = together({lengthLabel_, length_});
    line->addWidget(lengthGroup_);
    line->addWidget(cableLabel_);
    line->addWidget(throughLabel_);
    line->addWidget(throughButton_);
    line->addWidget(useCable_);
    {
        auto* vfLabel = new QLabel(QStringLiteral("Tolerance: &VF \u00B1"));
        vfLabel->setBuddy(vfTolerance_);
        auto* lossLabel = new QLabel(QStringLiteral("loss &k \u00B1"));
        lossLabel->setBuddy(lossTolerance_);
        auto* lengthLabel = new QLabel(QStringLiteral("l&ength \u00B1"));
        lengthLabel->setBuddy(lengthTolerance_);
        toleranceGroup_ = together(
            {vfLabel, vfTolerance_, lossLabel, lossTolerance_, lengthLabel, lengthTolerance_});
        toleranceGroup_->setToolTip(
            QStringLiteral("How far the cable's velocity factor, its loss and the length may lie "
                           "from the catalogue's and the field's: the result is drawn as a band "
                           "from its least to its most over them"));
        line->addWidget(toleranceGroup_);
    }
    return lineRow;
}

// The reference of the SWR and the Smith chart, the impedance's scale and Fit.
QWidget* MeasurementWindow::buildReferenceRow() {
    reference_ = new QDoubleSpinBox;
    reference_->setRange(0.1, 99999.0);
    reference_->setDecimals(1);
    reference_->setValue(kDefaultReferenceOhms);
    reference_->setSuffix(QStringLiteral(" \u03A9"));
    reference_->setKeyboardTracking(false);
    connect(reference_, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
    auto* referenceLabel = new QLabel(QStringLiteral("SWR and Smith chart against &reference:"));
    referenceLabel->setBuddy(reference_);

    // Fit and the impedance's scale, for the chart shown.
    fit_ = new QToolButton;
    fit_->setText(QStringLiteral("&Fit"));
    fit_->setPopupMode(QToolButton::MenuButtonPopup);
    fit_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fit_->setToolTip(
        QStringLiteral("The whole band, the impedance without its tallest peaks (Home); from "
                       "the menu, every value (Shift+Home). Wheel: zoom, drag: pan, Shift+drag: "
                       "zoom to a box, + and -: zoom, Shift+arrows: pan"));
    auto* fits = new QMenu(fit_);
    QAction* working = fits->addAction(QStringLiteral("&Working region\tHome"));
    QAction* whole = fits->addAction(QStringLiteral("W&hole sweep\tShift+Home"));
    fit_->setMenu(fits);
    connect(fit_, &QToolButton::clicked, this, [this] { fitView(); });
    connect(working, &QAction::triggered, this, [this] { fitView(); });
    connect(whole, &QAction::triggered, this, [this] { fitView(true); });
    magnitude_ = new QCheckBox(QStringLiteral("|&Z|, logarithmic"));
    magnitude_->setToolTip(
        QStringLiteral("The magnitude of both impedances on a logarithmic axis, in place of R "
                       "and X: a resonance's peak of many kilohms and a few ohms at once"));
    connect(magnitude_, &QCheckBox::toggled, this, [this](bool on) {
        setMagnitude(on);
        storeMagnitudeView(on);
    });
    auto* referenceRow = new QWidget;
    auto* reference = new FlowLayout(referenceRow);
    reference->setContentsMargins(0, 0, 0, 0);
    reference->addWidget(together({referenceLabel, reference_}));
    reference->addStretch();
    reference->addWidget(magnitude_);
    reference->addWidget(fit_);
    return referenceRow;
}

// The four views on their tabs, telling the window of the point under the pointer.
void MeasurementWindow::buildViews() {
    tabs_ = new QTabWidget;
    const FrequencyChart::Events events{
        [this](std::optional<std::size_t> point) { setHover(point); },
        [this](std::size_t point) { moveReadoutTo(point); },
        [this](int key) { return readoutKey(key); },
    };
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        auto* chart = new FrequencyChart(kViewTabs[i].tab);
        chart->setEvents(events);
        charts_[i] = chart;
        tabs_->addTab(chart, QString::fromLatin1(kViewTabs[i].title));
    }
    smith_ = new SmithChartView;
    smith_->setEvents(ViewEvents{
        [this](std::optional<Readout> point) {
            setHover(point ? std::optional<std::size_t>(point->row) : std::nullopt);
        },
        [this](Readout pinned) { moveReadoutTo(pinned.row); },
        [this](int key, Qt::KeyboardModifiers) { return readoutKey(key); },
    });
    tabs_->addTab(smith_, QString::fromLatin1(viewTab(ViewTab::Smith).title));
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        tabs_->currentWidget()->setFocus();
        fit_->setEnabled(currentTab() != ViewTab::Smith);
        magnitude_->setEnabled(currentTab() == ViewTab::Impedance);
    });
}

// The commands that need a measurement, and Close.
QWidget* MeasurementWindow::buildButtons() {
    actions_[0] = new QPushButton(QStringLiteral("&Use at the slots"));
    actions_[0]->setToolTip(
        QStringLiteral("Writes the antenna's feed-point impedance at each loaded slot's frequency "
                       "into its load field, in whole ohms"));
    actions_[1] = new QPushButton(QStringLiteral("Save Ima&ge\u2026"));
    actions_[2] = new QPushButton(QStringLiteral("Save &Table\u2026"));
    actions_[3] = new QPushButton(QStringLiteral("Save Touchst&one\u2026"));
    connect(actions_[0], &QPushButton::clicked, this, [this] { useAtSlots(); });
    connect(actions_[1], &QPushButton::clicked, this, [this] { saveImage(); });
    connect(actions_[2], &QPushButton::clicked, this, [this] { saveTable(); });
    connect(actions_[3], &QPushButton::clicked, this, [this] { saveTouchstone(); });
    for (QPushButton* action : actions_) {
        action->setEnabled(false);
    }
    auto* close = new QPushButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { this->close(); });

    auto* row = new QWidget;
    auto* buttons = new FlowLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* action : actions_) {
        buttons->addWidget(action);
    }
    buttons->addStretch();
    buttons->addWidget(mainWindowButton(*this));
    buttons->addWidget(close);

    return row;
}

MeasurementWindow::~MeasurementWindow() {
    work_->abandon();
}

void MeasurementWindow::waitForCable() {
    if (cableWindow_ != nullptr) {
        cableWindow_->waitForWork();
    }
}

void MeasurementWindow::setCable(const CableLine& line, const QString& name) {
    line_ = line;
    cableName_ = name;
    cableLabel_->setText(QStringLiteral("Cable: ") + name);
    recompute();
}

void MeasurementWindow::setLength(double metres) {
    if (metres == lengthM_) {
        return;
    }
    lengthM_ = metres;
    showLengthField();
    recompute();
}

void MeasurementWindow::setLengthUnit(LengthUnit unit) {
    unit_ = unit;
    showLengthField();
    for (FrequencyChart* chart : charts_) {
        chart->setLengthUnit(unit);
    }
}

void MeasurementWindow::showLengthField() {
    lengthLabel_->setText(QStringLiteral("Le&ngth [%1]:").arg(qtext(unitSymbol(unit_))));
    const QSignalBlocker quiet(length_);
    length_->setRange(0.0, lengthIn(kLongestLengthM, unit_));
    length_->setValue(lengthIn(lengthM_, unit_));
}

void MeasurementWindow::setMeasuredAt(MeasuredAt at) {
    (at == MeasuredAt::Antenna ? atAntenna_ : atShack_)->setChecked(true);
}

void MeasurementWindow::setReference(double ohms) {
    reference_->setValue(ohms);
}

void MeasurementWindow::setTolerance(const CableTolerance& tolerance) {
    // One computation for the three.
    for (QDoubleSpinBox* box : {vfTolerance_, lossTolerance_, lengthTolerance_}) {
        box->blockSignals(true);
    }
    vfTolerance_->setValue(tolerance.velocityFactorPercent);
    lossTolerance_->setValue(tolerance.lossPercent);
    lengthTolerance_->setValue(tolerance.lengthM);
    for (QDoubleSpinBox* box : {vfTolerance_, lossTolerance_, lengthTolerance_}) {
        box->blockSignals(false);
    }
    recompute();
}

CableTolerance MeasurementWindow::tolerance() const {
    return {vfTolerance_->value(), lossTolerance_->value(), lengthTolerance_->value()};
}

double MeasurementWindow::lengthM() const {
    return lengthM_;
}

MeasuredAt MeasurementWindow::measuredAt() const {
    return atShack_->isChecked() ? MeasuredAt::Shack : MeasuredAt::Antenna;
}

double MeasurementWindow::referenceOhms() const {
    return reference_->value();
}

void MeasurementWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (shown_ && !event->spontaneous()) {
        shown_(nullptr);
    }
}

void MeasurementWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_ && data_ != nullptr && !event->spontaneous()) {
        shown_(data_);
    }
}

void MeasurementWindow::showTab(ViewTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

ViewTab MeasurementWindow::currentTab() const {
    return static_cast<ViewTab>(tabs_->currentIndex());
}

QChartView& MeasurementWindow::chartView(ViewTab tab) const {
    return *charts_.at(static_cast<std::size_t>(tab));
}

FrequencyChart& MeasurementWindow::chart(ViewTab tab) const {
    return *charts_.at(static_cast<std::size_t>(tab));
}

void MeasurementWindow::fitView(bool wholeSweep) {
    if (currentTab() == ViewTab::Smith) {
        return;
    }
    FrequencyChart& shown = chart(currentTab());
    if (wholeSweep) {
        shown.fitWholeSweep();
    } else {
        shown.fit();
    }
}

void MeasurementWindow::setMagnitude(bool magnitude) {
    {
        const QSignalBlocker quiet(magnitude_);
        magnitude_->setChecked(magnitude);
    }
    chart(ViewTab::Impedance).setMagnitude(magnitude);
}

bool MeasurementWindow::magnitude() const {
    return chart(ViewTab::Impedance).magnitude();
}

}  // namespace lumavex::ui
