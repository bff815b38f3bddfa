#include "lumavex/ui/MeasurementWindow.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsLayout>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "lumavex/cable/TwoPortLine.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/format/MeasurementNotes.h"
#include "lumavex/format/Table.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/line/Smith.h"
#include "lumavex/session/MeasuredLine.h"
#include "lumavex/ui/FlowLayout.h"
#include "lumavex/ui/FrequencyChart.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/SmithChartView.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserSettings.h"
#include "lumavex/ui/WindowPlacement.h"
#include "lumavex/ui/WrappingLabel.h"

namespace lumavex::ui {

namespace {

constexpr const char* kTableFileName = "lumavex-transform.csv";
constexpr const char* kTouchstoneFileName = "lumavex-result.s1p";

// A file larger than this, or a measurement of more points, is read and computed on a worker
// thread: about a tenth of a second of work in a Release build, so the window never waits long.
constexpr std::uintmax_t kThreadedFileBytes = std::uintmax_t{1} << 20;
constexpr std::size_t kThreadedPoints = 50'000;

// The columns the frequency views are thinned to: a few points a column keep every peak at any
// window width up to this many pixels.
constexpr std::size_t kDrawnColumns = 2048;

// The longest line the length field takes.
constexpr double kLongestLengthM = 100000.0;

}  // namespace

// What a worker is given: the file to read (when `points` is empty) or the points already read,
// and the choices to compute them with.
struct MeasurementWindow::Job {
    std::filesystem::path file;
    QString fileName;
    std::shared_ptr<const std::vector<ImpedancePoint>> points;
    double fileReferenceOhms = 50.0;
    QStringList readerWarnings;
    int filePorts = 1;
    CableLine cable;
    QString cableName;
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
    double referenceOhms = 50.0;
    CableTolerance tolerance;
    // A measured line in place of the cable and length: read from `lineFile` when `line` is
    // null and the name is given.
    std::shared_ptr<const LineFile> line;
    std::filesystem::path lineFile;
    QString lineName;
};

namespace {

struct JobOutcome {
    std::shared_ptr<const MeasurementData> data;
    QString error;  // the reader's message, or why the measurement did not fit into memory
};

// Reads and carries a measurement and makes every number the views draw. Runs on whichever
// thread is given it; it reads and writes nothing of the window's.
template <typename JobType>
JobOutcome runJob(const JobType& job) {
    std::size_t count = job.points != nullptr ? job.points->size() : 0;
    try {
        auto data = std::make_shared<MeasurementData>();
        data->fileName = job.fileName;
        data->points = job.points;
        data->fileReferenceOhms = job.fileReferenceOhms;
        data->readerWarnings = job.readerWarnings;
        data->filePorts = job.filePorts;
        if (data->points == nullptr) {
            Result<MeasurementFile> file = loadMeasurementFile(job.file);
            if (!file) {
                return {nullptr, systemText(file.problem().message)};
            }
            count = file->points.size();
            data->points =
                std::make_shared<const std::vector<ImpedancePoint>>(std::move(file->points));
            data->fileReferenceOhms = file->referenceOhms;
            data->filePorts = file->ports;
            for (const std::string& warning : file->warnings) {
                data->readerWarnings << systemText(warning);
            }
        }
        data->at = job.at;
        data->lengthM = job.lengthM;
        data->line = job.cable;
        data->referenceOhms = job.referenceOhms;
        data->cableName = job.cableName;
        data->tolerance = job.tolerance;
        data->through = job.line;
        data->throughName = job.lineName;
        if (data->through == nullptr && !job.lineFile.empty()) {
            Result<LineFile> read = loadLineFile(job.lineFile);
            if (!read) {
                return {nullptr, systemText(read.problem().message)};
            }
            data->through = std::make_shared<const LineFile>(std::move(read).value());
        }
        std::shared_ptr<const FrequencyView> view;
        if (data->through != nullptr) {
            Result<std::vector<TransformedPoint>> carried =
                transformThroughLine(data->through->line, *data->points, job.at);
            if (!carried) {
                return {nullptr, systemText(carried.problem().message)};
            }
            view = std::make_shared<const FrequencyView>(
                makeFrequencyView(std::move(carried).value(), job.referenceOhms, kDrawnColumns));
        } else {
            view = std::make_shared<const FrequencyView>(
                makeFrequencyView(job.cable, *data->points, job.at, job.lengthM, job.referenceOhms,
                                  kDrawnColumns, job.tolerance));
        }
        if (const Result<> numbers = checkTransformedPoints(view->points, latin1(job.fileName));
            !numbers) {
            return {nullptr, systemText(numbers.problem().message)};
        }
        data->smith = frequencyOnSmithChart(view, job.at, job.referenceOhms);
        const std::string line = data->through != nullptr
                                     ? "the line measured in " + latin1(data->throughName)
                                     : lengthOfCableText(job.lengthM, latin1(job.cableName));
        for (const std::string& note :
             negativeResistanceNotes(countNegativeResistances(view->points), {job.at, line})) {
            data->resultWarnings << qtext(note);
        }
        data->view = std::move(view);
        return {std::move(data), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, QStringLiteral("Not enough memory for this measurement (%L1 points)")
                             .arg(static_cast<qulonglong>(count))};
    }
}

}  // namespace

// A job on its way: what the work hands back, and whether it runs beside the window.
struct MeasurementWindow::Running {
    std::shared_ptr<JobOutcome> outcome = std::make_shared<JobOutcome>();
    bool aside = false;
};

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
    reference_ = new QDoubleSpinBox;
    reference_->setRange(0.1, 99999.0);
    reference_->setDecimals(1);
    reference_->setValue(kDefaultReferenceOhms);
    reference_->setSuffix(QStringLiteral(" \u03A9"));
    reference_->setKeyboardTracking(false);
    connect(reference_, &QDoubleSpinBox::valueChanged, this, [this] { recompute(); });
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
    auto* referenceLabel = new QLabel(QStringLiteral("SWR and Smith chart against &reference:"));
    referenceLabel->setBuddy(reference_);

    // The file's name wraps; the choices continue on a new line where the window is narrow, each
    // label with its field.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(open);
    fileRow->addWidget(measure);
    const auto together = [](std::initializer_list<QWidget*> widgets) {
        auto* group = new QWidget;
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        for (QWidget* widget : widgets) {
            row->addWidget(widget);
        }
        return group;
    };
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
    auto* rows = new QVBoxLayout;
    rows->addLayout(fileRow);
    rows->addWidget(fileWarnings_);
    rows->addWidget(lineRow);
    rows->addWidget(referenceRow);
    return rows;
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

void MeasurementWindow::chooseFile() {
    const QString path = dialogs_.chooseOpenFile(this, OpenChoice::Touchstone, fromPath(folder_));
    if (!path.isEmpty()) {
        openFile(toPath(path));
    }
}

void MeasurementWindow::openFile(const std::filesystem::path& path) {
    if (!line_) {
        return;
    }
    if (running_ != nullptr) {
        pendingFile_ = path;
        return;
    }
    auto job = std::make_unique<Job>();
    job->file = path;
    job->fileName = fromPath(path.filename());
    // Only a small regular file is read on the window's thread; anything else (a large file, a
    // pipe, a device, a file whose size the system does not tell) is opened by a worker, which
    // refuses it or reads it without the window waiting.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const bool large = error || bytes == 0 || bytes > kThreadedFileBytes;
    job->cable = *line_;
    job->cableName = cableName_;
    job->at = measuredAt();
    job->lengthM = lengthM();
    job->referenceOhms = referenceOhms();
    // A new file goes through the measured line the view uses, if it uses one.
    if (data_ != nullptr) {
        job->line = data_->through;
        job->lineName = data_->throughName;
    }
    file_ = path;
    if (large) {
        statusLabel_->setText(QStringLiteral("Reading %1\u2026").arg(job->fileName));
    }
    start(std::move(job), large);
}

std::unique_ptr<MeasurementWindow::Job> MeasurementWindow::jobOnShownPoints() const {
    auto job = std::make_unique<Job>();
    job->fileName = data_->fileName;
    job->points = data_->points;
    job->fileReferenceOhms = data_->fileReferenceOhms;
    job->readerWarnings = data_->readerWarnings;
    job->filePorts = data_->filePorts;
    job->cable = *line_;
    job->cableName = cableName_;
    job->at = measuredAt();
    job->lengthM = lengthM();
    job->referenceOhms = referenceOhms();
    job->tolerance = tolerance();
    return job;
}

void MeasurementWindow::recompute() {
    if (data_ == nullptr || !line_) {
        return;
    }
    if (running_ != nullptr) {
        pendingRecompute_ = true;
        return;
    }
    std::unique_ptr<Job> job = jobOnShownPoints();
    job->line = data_->through;
    job->lineName = data_->throughName;
    const bool large = job->points->size() > kThreadedPoints;
    if (large) {
        statusLabel_->setText(QStringLiteral("Computing\u2026"));
    }
    start(std::move(job), large);
}

void MeasurementWindow::chooseLine() {
    if (data_ == nullptr) {
        return;
    }
    const QString path = dialogs_.chooseOpenFile(this, OpenChoice::MeasuredLine, fromPath(folder_));
    if (!path.isEmpty()) {
        openLine(toPath(path));
    }
}

void MeasurementWindow::openLine(const std::filesystem::path& path) {
    if (data_ == nullptr || !line_ || running_ != nullptr) {
        return;
    }
    std::unique_ptr<Job> job = jobOnShownPoints();
    job->lineFile = path;
    job->lineName = fromPath(path.filename());
    // As a measurement is: a large file, or one whose size is not told, is read beside the window.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const bool large =
        error || bytes == 0 || bytes > kThreadedFileBytes || job->points->size() > kThreadedPoints;
    if (large) {
        statusLabel_->setText(QStringLiteral("Reading %1\u2026").arg(job->lineName));
    }
    start(std::move(job), large);
}

void MeasurementWindow::useCable() {
    if (data_ == nullptr || data_->through == nullptr || !line_ || running_ != nullptr) {
        return;
    }
    std::unique_ptr<Job> job = jobOnShownPoints();
    const bool large = job->points->size() > kThreadedPoints;
    start(std::move(job), large);
}

QString MeasurementWindow::throughText() const {
    if (data_ == nullptr || data_->through == nullptr) {
        return {};
    }
    return QStringLiteral("Through the line measured in ") + data_->throughName;
}

void MeasurementWindow::start(std::unique_ptr<Job> job, bool aside) {
    running_ = std::make_unique<Running>();
    running_->aside = aside;
    LongWork::Work work = [outcome = running_->outcome,
                           job = std::shared_ptr<const Job>(std::move(job))](const WorkControl&) {
        *outcome = runJob(*job);
    };
    if (aside) {
        work_->start(std::move(work));
    } else {
        const CursorScope wait;
        work_->runHere(std::move(work));
    }
}

void MeasurementWindow::finishJob() {
    const std::unique_ptr<Running> run = std::move(running_);
    if (run == nullptr) {
        return;
    }
    if (run->aside) {
        statusLabel_->clear();
    }
    const JobOutcome outcome = std::move(*run->outcome);
    if (outcome.data == nullptr) {
        dialogs_.showMessage(isVisible() ? this : parentWidget(), MessageKind::Error,
                             outcome.error);
    } else {
        showData(outcome.data);
    }
    // What was asked for meanwhile: a new file first, else the view again with today's choices.
    if (pendingFile_) {
        const std::filesystem::path file = *std::exchange(pendingFile_, std::nullopt);
        pendingRecompute_ = false;
        openFile(file);
    } else if (std::exchange(pendingRecompute_, false)) {
        recompute();
    }
}

void MeasurementWindow::waitForWork() {
    while (work_->running()) {
        work_->finishNow();
    }
}

void MeasurementWindow::showData(std::shared_ptr<const MeasurementData> measurement) {
    const bool sameFile = data_ != nullptr && data_->points == measurement->points;
    data_ = std::move(measurement);
    const std::size_t n = data_->size();
    fileLabel_->setText(n == 0 ? data_->fileName
                               : QStringLiteral("%1: %L2 points, %3 to %4 MHz")
                                     .arg(data_->fileName)
                                     .arg(static_cast<qulonglong>(n))
                                     .arg(QString::number(data_->megahertz().front(), 'f', 3),
                                          QString::number(data_->megahertz().back(), 'f', 3)));
    setWindowTitle(QStringLiteral("Lumavex Measurement - %1").arg(data_->fileName));
    fileWarnings_->setText(fileWarningsText());
    fileWarnings_->setVisible(!fileWarnings_->text().isEmpty());
    // Through a measured line, the line's file takes the place of the length and the cable.
    const bool through = data_->through != nullptr;
    throughLabel_->setText(throughText());
    throughLabel_->setVisible(through);
    useCable_->setVisible(through);
    lengthGroup_->setVisible(!through);
    cableLabel_->setVisible(!through);
    toleranceGroup_->setVisible(!through);
    for (FrequencyChart* chart : charts_) {
        chart->setData(data_);
    }
    smith_->setData(data_->smith);
    hover_.reset();
    if (!sameFile) {
        readout_ = n > 0 ? std::optional<std::size_t>(n / 2) : std::nullopt;
        slotNote_->clear();
    } else if (readout_ && *readout_ >= n) {
        readout_ = n > 0 ? std::optional<std::size_t>(n - 1) : std::nullopt;
    }
    for (QPushButton* action : actions_) {
        action->setEnabled(n > 0);
    }
    showReadout();
    if (!isVisible()) {
        QWidget::show();
    }
    raise();
    activateWindow();
    if (shown_) {
        shown_(data_);
    }
}

std::shared_ptr<const MeasurementData> MeasurementWindow::shownMeasurement() const {
    return isVisible() ? data_ : nullptr;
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

void MeasurementWindow::moveReadoutTo(std::size_t point) {
    if (data_ == nullptr || data_->size() == 0) {
        return;
    }
    readout_ = std::min(point, data_->size() - 1);
    showReadout();
}

bool MeasurementWindow::readoutKey(int key) {
    if (!readout_ || data_ == nullptr) {
        return false;
    }
    const std::size_t last = data_->size() - 1;
    const std::size_t page = std::max<std::size_t>(1, data_->size() / 100);
    std::size_t point = *readout_;
    switch (key) {
        case Qt::Key_Left:
            point = point > 0 ? point - 1 : 0;
            break;
        case Qt::Key_Right:
            point = std::min(point + 1, last);
            break;
        case Qt::Key_PageDown:
            point = point > page ? point - page : 0;
            break;
        case Qt::Key_PageUp:
            point = std::min(point + page, last);
            break;
        case Qt::Key_Home:
            point = 0;
            break;
        case Qt::Key_End:
            point = last;
            break;
        default:
            return false;
    }
    moveReadoutTo(point);
    return true;
}

QString MeasurementWindow::readoutText() const {
    if (data_ == nullptr) {
        return QStringLiteral("No measurement: open a Touchstone file.");
    }
    if (!readout_ || *readout_ >= data_->size()) {
        return QStringLiteral("The file holds no point.");
    }
    return pointText(*readout_);
}

QString MeasurementWindow::hoverText() const {
    if (data_ == nullptr || !hover_ || *hover_ >= data_->size()) {
        return {};
    }
    return pointText(*hover_);
}

QString MeasurementWindow::pointText(std::size_t i) const {
    const TransformedPoint& point = data_->view->points[i];
    return QStringLiteral("%1 MHz    measured %2, SWR %3    %4 %5, SWR %6    line loss %7 dB")
        .arg(megahertzText(point.frequencyHz), impedanceText(point.measured),
             QString::number(data_->view->measuredSwr[i], 'f', 2),
             data_->at == MeasuredAt::Antenna ? QStringLiteral("shack end")
                                              : QStringLiteral("antenna"),
             impedanceText(point.result), QString::number(data_->view->resultSwr[i], 'f', 2),
             QString::number(point.totalLossDb, 'f', 3));
}

void MeasurementWindow::setHover(std::optional<std::size_t> point) {
    if (point == hover_) {
        return;
    }
    hover_ = point;
    showReadout();
}

void MeasurementWindow::showReadout() {
    readoutLabel_->setText(readoutText());
    const QString hover = hoverText();
    hoverLabel_->setText(hover.isEmpty() ? QString() : QStringLiteral("Pointer: ") + hover);
    for (FrequencyChart* chart : charts_) {
        chart->setReadout(readout_);
    }
    // The Smith chart marks the result's point.
    const auto mark = [](std::optional<std::size_t> point) {
        return point ? std::optional<Readout>(Readout{*point, 1}) : std::nullopt;
    };
    smith_->setReadout(ReadoutMarks{mark(readout_), mark(hover_)});
}

QString MeasurementWindow::fileWarningsText() const {
    if (data_ == nullptr) {
        return {};
    }
    QStringList lines;
    for (const QStringList* warnings : {&data_->readerWarnings, &data_->resultWarnings}) {
        for (const QString& warning : *warnings) {
            lines << QStringLiteral("Warning: ") + warning;
        }
    }
    if (data_->through != nullptr) {
        for (const std::string& warning : data_->through->warnings) {
            lines << QStringLiteral("Warning: ") + systemText(warning);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString MeasurementWindow::slotNoteText() const {
    return slotNote_->text();
}

QString MeasurementWindow::statusText() const {
    return statusLabel_->text();
}

void MeasurementWindow::setCatalogue(CableWindow::Catalogue catalogue) {
    catalogue_ = std::move(catalogue);
    if (cableWindow_ != nullptr) {
        cableWindow_->setCatalogue(catalogue_);
    }
}

void MeasurementWindow::measureCable() {
    CableForm start;
    start.lengthM = lengthM_;
    start.cableName = cableName_;
    if (line_) {
        start.velocityFactorGuess = line_->velocityFactor;
    }
    // The file shown is the first of the line's files, most likely.
    if (!file_.empty()) {
        start.first = fromPath(file_);
        start.way =
            data_ != nullptr && data_->filePorts == 2 ? CableWay::TwoPort : CableWay::OpenShort;
    }
    const std::optional<CableForm> form =
        dialogs_.askCableMeasurement(this, start, fromPath(folder_));
    if (!form) {
        return;
    }
    CableFiles files;
    files.way = form->way;
    files.first = toPath(form->first);
    files.second = toPath(form->second);
    files.line.lengthM = form->lengthM;
    files.line.velocityFactorGuess = form->velocityFactorGuess;
    files.loadOhms = form->loadOhms;
    if (form->assumeCable && line_) {
        files.assumed = *line_;
        files.assumedName = latin1(cableName_);
    } else {
        files.assumed = CableLine{form->zo, form->velocityFactorGuess};
    }
    if (cableWindow_ == nullptr) {
        // A window of the main window's, as this view is: Main window brings that forward.
        cableWindow_ =
            new CableWindow(parentWidget() != nullptr ? parentWidget() : this, dialogs_, folder_);
        cableWindow_->setWindowIcon(windowIcon());
        cableWindow_->setCatalogue(catalogue_);
        openBeside(*cableWindow_, *this, cableWindow_->size(), kLeastBesideWidth);
    }
    cableWindow_->measure(files);
}

void MeasurementWindow::useAtSlots() {
    if (data_ == nullptr || !slotWriter_) {
        return;
    }
    // The measurement interpolated at each slot's frequency and carried to the feed point, as
    // the view shows it now.
    const OnePortMeasurement measured{*data_->points, data_->fileReferenceOhms};
    const std::vector<SlotUse> uses = slotWriter_([this, &measured](std::int32_t hz) {
        return measuredSlotLoad(
            data_->through != nullptr
                ? feedPointThrough(data_->through->line, measured, data_->at, hz)
                : feedPointAt(data_->line, measured, data_->at, data_->lengthM, hz));
    });
    QStringList filled;
    QStringList outside;
    QStringList unusable;
    QStringList moved;
    for (const SlotUse& use : uses) {
        const QString slot = QStringLiteral("F%1").arg(use.slot + 1);
        const QString at = QStringLiteral("%1 (%2 MHz)").arg(slot, megahertzText(use.frequencyHz));
        switch (use.load.outcome) {
            case MeasuredSlotLoad::Outcome::Filled:
                filled << QStringLiteral("%1 %2%3j%4")
                              .arg(slot)
                              .arg(use.load.resistance)
                              .arg(use.load.reactance < 0 ? QStringLiteral("-")
                                                          : QStringLiteral("+"))
                              .arg(std::abs(use.load.reactance));
                if (use.load.roundingShift > kRoundingNoted) {
                    moved << QStringLiteral("%1 (%2)").arg(slot, impedanceText(use.load.impedance));
                }
                break;
            case MeasuredSlotLoad::Outcome::OutsideFile:
                outside << at;
                break;
            case MeasuredSlotLoad::Outcome::NotAFieldLoad:
                unusable << QStringLiteral("%1 (%2)").arg(at, impedanceText(use.load.impedance));
                break;
        }
    }
    QStringList note;
    if (uses.empty()) {
        note << QStringLiteral("No slot has a load: type a frequency and a load to fill.");
    }
    if (!filled.isEmpty()) {
        note << QStringLiteral("Filled: %1.").arg(filled.join(QStringLiteral(", ")));
    }
    if (!outside.isEmpty()) {
        note << QStringLiteral("Left as they were, outside the file's %1 to %2 MHz: %3.")
                    .arg(QString::number(
                             data_->megahertz().empty() ? 0.0 : data_->megahertz().front(), 'f', 3),
                         QString::number(
                             data_->megahertz().empty() ? 0.0 : data_->megahertz().back(), 'f', 3),
                         outside.join(QStringLiteral(", ")));
    }
    if (!unusable.isEmpty()) {
        note << QStringLiteral("Left as they were, not a load the field holds: %1.")
                    .arg(unusable.join(QStringLiteral(", ")));
    }
    if (!moved.isEmpty()) {
        note << QStringLiteral(
                    "Rounding to whole ohms moves %1 by more than 1 %; the plot "
                    "window's Bands judge the file's exact impedances.")
                    .arg(moved.join(QStringLiteral(", ")));
    }
    slotNote_->setText(note.join(QLatin1Char(' ')));
}

QString MeasurementWindow::imageCaption() const {
    if (data_ == nullptr) {
        return readoutText();
    }
    QString caption = QStringLiteral("%1 measured %2; %3; SWR against %4 \u03A9")
                          .arg(data_->fileName, measuredAtText(data_->at), lineText(*data_, unit_),
                               QString::number(data_->referenceOhms, 'g', 6));
    if (readout_ && *readout_ < data_->size()) {
        caption += QStringLiteral("\nRead-out: ") + pointText(*readout_);
    }
    return caption;
}

CaptionedView MeasurementWindow::captionedView() const {
    return windowPicture(
        *this, *tabs_->currentWidget(), imageCaption(), [this](QPainter& painter, QSize size) {
            if (currentTab() == ViewTab::Smith) {
                smith_->renderTo(painter, size);
            } else {
                static_cast<const FrequencyChart&>(*tabs_->currentWidget()).renderTo(painter, size);
            }
        });
}

QImage MeasurementWindow::currentImage() const {
    return captionedImage(captionedView(), imageRatio_);
}

QByteArray MeasurementWindow::currentSvg() const {
    return captionedSvg(captionedView(), imageRatio_);
}

// Asks where to save, writes through the core's file replacement (a complete new file takes the
// old one's place, or nothing changes) and says what happened.
bool MeasurementWindow::saveWith(SaveChoice choice, const QString& suggestion,
                                 std::string_view failed,
                                 const std::function<bool(const QString& path)>& write) {
    const QString path = dialogs_.chooseSaveFile(this, choice, suggestion);
    if (path.isEmpty()) {
        return false;
    }
    bool saved = false;
    {
        const CursorScope wait;
        saved = write(path);
    }
    if (!saved) {
        statusLabel_->clear();
        dialogs_.showMessage(this, MessageKind::Error, qtext(failed) + path);
        return false;
    }
    statusLabel_->setText(savedStatus(path));
    return true;
}

namespace {

// Writes through a ReplacingWriter: false, with the previous file as it was, when anything failed.
bool replaceWith(const QString& path, const std::function<bool(const TextSink&)>& produce) {
    ReplacingWriter writer(toPath(path));
    if (!writer.ok()) {
        return false;
    }
    const TextSink sink = [&writer](std::string_view text) { return writer.write(text); };
    return produce(sink) && writer.commit();
}

}  // namespace

void MeasurementWindow::saveImage() {
    if (data_ == nullptr) {
        return;
    }
    const QString suggestion = fromPath(folder_ / tabImageName(currentTab(), "lumavex-measured-"));
    saveWith(SaveChoice::Picture, suggestion, kMeasurementImageFailed, [this](const QString& path) {
        return writePicture(path, pictureBytes(captionedView(), path, imageRatio_));
    });
}

void MeasurementWindow::saveTable() {
    if (data_ == nullptr) {
        return;
    }
    saveWith(SaveChoice::Table, fromPath(folder_ / kTableFileName), kMeasurementTableFailed,
             [this](const QString& path) {
                 return replaceWith(path, [this](const TextSink& sink) {
                     return writeTransformTable(data_->view->points, data_->referenceOhms, sink);
                 });
             });
}

void MeasurementWindow::saveTouchstone() {
    if (data_ == nullptr) {
        return;
    }
    std::string line;
    if (data_->through != nullptr) {
        line = "the line measured in " + latin1(data_->throughName);
    } else {
        appendShortest(line, data_->lengthM);
        line += " m of " + latin1(data_->cableName);
    }
    const std::string comment =
        "Lumavex: " + latin1(data_->fileName) +
        (data_->at == MeasuredAt::Antenna ? " measured at the antenna, at the shack end of "
                                          : " measured at the shack end, at the antenna through ") +
        line;
    saveWith(SaveChoice::Touchstone, fromPath(folder_ / kTouchstoneFileName),
             kMeasurementTouchstoneFailed, [this, &comment](const QString& path) {
                 return replaceWith(path, [this, &comment](const TextSink& sink) {
                     return writeTouchstone(data_->view->points, data_->referenceOhms, comment,
                                            sink);
                 });
             });
}

}  // namespace lumavex::ui
