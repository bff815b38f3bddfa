#include "ui/LumavexDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "lumavex/fields/FieldReading.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/format/FrequencyInfo.h"
#include "lumavex/format/Report.h"
#include "lumavex/session/Startup.h"
#include "ui/AboutDlg.h"
#include "ui/DialogBuilder.h"
#include "ui/DialogTemplates.h"
#include "ui/FieldMark.h"
#include "ui/LongWork.h"
#include "ui/MeasurementWindow.h"
#include "ui/PlotWindow.h"
#include "ui/ProgramIcon.h"
#include "ui/TextBridge.h"
#include "ui/TypingLimit.h"
#include "ui/UserSettings.h"

namespace lumavex::ui {

namespace {

// Shown in the cable list in place of a name when the catalogue gives none: %1 is the
// catalogue's file name, %2 the folder it is read from.
constexpr std::string_view kNoCables = "No cables: put %1 in %2";

// Shown when the report was written but the desktop found nothing to open it with.
constexpr std::string_view kNoViewer =
    "The report could not be opened in a viewer. It is saved as:\n";

// Buttons whose click goes straight to a handler without arguments.
struct CommandWiring {
    int id;
    void (CLumavexDlg::*handler)();
};

constexpr CommandWiring kCommands[] = {
    {kClearAllButton, &CLumavexDlg::OnClearAll},
    {kCalculateButton, &CLumavexDlg::OnCalculate},
    {kSaveConfigButton, &CLumavexDlg::OnSaveConfig},
    {kLoadConfigButton, &CLumavexDlg::OnLoadConfig},
    {kPlotButton, &CLumavexDlg::OnPlot},
    {kMeasurementButton, &CLumavexDlg::OnMeasurement},
};

// Marks the window busy for as long as it lives, as a calculation does.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

// Sweeps of more cells than this (rows times loaded slots) run on a worker thread with a progress
// box; smaller ones take milliseconds and run at once, with the window waiting, as they always did.
constexpr std::size_t kThreadedCells = 200'000;
// After this long a running calculation shows its progress box.
constexpr int kProgressDelayMs = 300;

// Delays after showing at which the frame is looked at again, for window managers that report
// their frame only a while after the window has appeared.
constexpr int kFrameChecksMs[] = {50, 250, 1000};

// The free area of the screen that holds the rectangle's centre, else of the main screen, and
// the rectangle placed on it. The stored numbers may be anything: they are added in 64 bits, and
// only the placed rectangle, which lies on a screen, becomes a QRect.
QRect placeOnItsScreen(const FrameRect& stored) {
    const std::int64_t centreX = std::int64_t{stored.x} + stored.width / 2;
    const std::int64_t centreY = std::int64_t{stored.y} + stored.height / 2;
    const auto fitsInt = [](std::int64_t value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    QScreen* screen = fitsInt(centreX) && fitsInt(centreY)
                          ? QGuiApplication::screenAt(
                                QPoint(static_cast<int>(centreX), static_cast<int>(centreY)))
                          : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    if (area.isEmpty()) {
        return QRect(0, 0, 0, 0);  // no screen at all: the window cannot show anyway
    }
    const FrameRect placed =
        placeOnScreen(stored, {area.x(), area.y(), area.width(), area.height()});
    return QRect(placed.x, placed.y, placed.width, placed.height);
}

}  // namespace

namespace {

// What a calculation hands back to the window: written by the work, read once it has finished.
struct CalculationResults {
    CalculationOutcome outcome;
    std::shared_ptr<const PlotData> plot;
};

// The work of a calculation, on whichever thread runs it: the sweep, the report and, for a plot,
// the views' numbers against `reference` (nothing: the cable's Zo), the SWR through the balun of
// the plot's tuner range where that range asks for it.
void runCalculationWork(CalculationJob job, const SweepControl& control,
                        std::optional<double> reference, const TunerRange& range,
                        CalculationResults& results) {
    const bool keep = job.keepSweep;
    const double zo = job.prepared.request.line.zo;
    results.outcome = runCalculationJob(std::move(job), control);
    if (keep && results.outcome.status.completed()) {
        auto sweep = std::make_shared<const CompactSweep>(std::move(results.outcome.sweep));
        const double ohms = reference.value_or(zo);
        results.plot = makePlotData(std::move(sweep), ohms, rangeMarks(range, ohms).swrBalunRatio);
    }
}

}  // namespace

// A calculation on its way: what the window does with its results once it has finished.
struct CLumavexDlg::RunningCalculation {
    std::shared_ptr<CalculationResults> results = std::make_shared<CalculationResults>();
    std::size_t rows = 0;
    std::size_t loadedSlots = 0;
    bool plot = false;      // Plot: no report, the plot window raised
    bool plotting = false;  // the plot window gets the sweep
    QString cableName;
    std::filesystem::path report;
};

FrameRect placeOnScreen(const FrameRect& stored, const FrameRect& available) {
    if (available.width < 1 || available.height < 1) {
        return stored;
    }
    // Each axis on its own: the length is cut to the area's, then the start is moved just far
    // enough for the whole length to lie inside. A rectangle already inside meets both bounds.
    const auto axis = [](std::int32_t start, std::int32_t length, std::int32_t areaStart,
                         std::int32_t areaLength) {
        const std::int32_t fitted = std::clamp(length, std::int32_t{1}, areaLength);
        const std::int64_t lastStart = std::int64_t{areaStart} + areaLength - fitted;
        const auto moved =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(start, areaStart, lastStart));
        return std::pair{moved, fitted};
    };
    const auto [x, width] = axis(stored.x, stored.width, available.x, available.width);
    const auto [y, height] = axis(stored.y, stored.height, available.y, available.height);
    return {x, y, width, height};
}

FrameRect placeBeside(const FrameRect& owner, std::int32_t width, std::int32_t height,
                      std::int32_t minWidth, const FrameRect& available) {
    constexpr std::int64_t kGap = 8;
    const std::int64_t right =
        std::int64_t{available.x} + available.width - (std::int64_t{owner.x} + owner.width + kGap);
    const std::int64_t left = std::int64_t{owner.x} - kGap - available.x;
    const std::int64_t room = std::max(right, left);
    const bool onRight = width <= right || (width > left && right >= left);
    if (room < std::min<std::int64_t>(width, minWidth)) {
        return placeOnScreen({static_cast<std::int32_t>(std::int64_t{owner.x} + owner.width + kGap),
                              owner.y, width, height},
                             available);
    }
    const auto fitted = static_cast<std::int32_t>(std::min<std::int64_t>(width, room));
    const std::int64_t x = onRight ? std::int64_t{owner.x} + owner.width + kGap
                                   : std::int64_t{owner.x} - kGap - fitted;
    // The height and the top as placeOnScreen makes them; x is already on the screen.
    const FrameRect placed =
        placeOnScreen({static_cast<std::int32_t>(x), owner.y, fitted, height}, available);
    return {static_cast<std::int32_t>(x), placed.y, fitted, placed.height};
}

CLumavexDlg::CLumavexDlg(AppState& state, UserDialogs& dialogs, std::filesystem::path folder)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs),
      folder_(std::move(folder)),
      icon_(programIcon()) {
    buildControls(*this, kMainTemplate, icon_);
    // The reason of a field's mark, left of Exit, for a keyboard user who sees no tooltip.
    fieldNote_ = new QLabel(this);
    fieldNote_->setObjectName(QStringLiteral("fieldNote"));
    fieldNote_->setTextFormat(Qt::PlainText);
    fieldNote_->setGeometry(dialogUnitsOf(font()).toPixels(7, 279, 255, 24));
    fieldNote_->setWordWrap(true);
    fieldNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { showFieldNote(now); });

    calculation_ = new LongWork(this);
    connect(calculation_, &LongWork::finished, this, [this] { finishCalculation(); });

    for (const CommandWiring& command : kCommands) {
        connect(control<QPushButton>(*this, command.id), &QPushButton::clicked, this,
                [this, handler = command.handler] { (this->*handler)(); });
    }
    for (const SlotControls& slot : kSlotControls) {
        connect(control<QPushButton>(*this, slot.infoButton), &QPushButton::clicked, this,
                [this, id = slot.infoButton] { OnFrequencyInfo(id); });
    }
    connect(control<QPushButton>(*this, kExitButton), &QPushButton::clicked, this,
            [this] { done(kExitResult); });
    // Every change of a slot's text, typed or set by the program, marks or clears both of its
    // fields (whether a frequency gives one depends on the load beside it) and renews the loss
    // beside Zo and VF, which is given at the first loaded slot's frequency.
    for (std::size_t slot = 0; slot < kSlotControls.size(); ++slot) {
        for (const int id :
             {kSlotControls[slot].frequencyEdit, kSlotControls[slot].impedanceEdit}) {
            connect(&editOf(id), &QLineEdit::textChanged, this, [this, slot] {
                markSlot(slot);
                showCableLoss();
                showFieldNote(QApplication::focusWidget());
            });
        }
    }
    // A sweep field marked empty by a refused calculation loses the mark once something is typed.
    for (const int id : {kStartEdit, kStepEdit, kStopEdit}) {
        QLineEdit& edit = editOf(id);
        connect(&edit, &QLineEdit::textChanged, this, [this, &edit] {
            if (edit.property(kMarkProperty).toBool()) {
                clearFieldMark(edit);
                showFieldNote(QApplication::focusWidget());
            }
        });
    }
    // `activated` comes only from the user (mouse, keys, wheel), never from the program's own
    // selection at set-up or after Load Config.
    connect(&cableList(), &QComboBox::activated, this, [this] { OnCableSelChange(); });

    // F1 opens the About box as well, for desktops where a context menu is hard to find.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { OnSysCommand(kAboutCommand); });

    OnInitDialog();
}

void CLumavexDlg::OnInitDialog() {
#ifdef Q_OS_WIN
    if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
        const std::wstring banner = qtext(kBanner).toStdWString();
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kAboutCommand, banner.c_str());
    }
#endif
    setWindowIcon(icon_);

    // The stored rectangle is the outer frame, brought onto its screen where it is not wholly
    // on it. Before the window is shown its frame is not known, so it is placed as if it had
    // none and corrected in settleFrame.
    placedFrame_ = placeOnItsScreen({state_.winX, state_.winY, state_.winW, state_.winH});
    move(placedFrame_.topLeft());
    resize(placedFrame_.size());
    framePending_ = true;

    prepareWindowState(state_);
    fillFields();
    fillCableCombo();
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    showCableTexts();
    cableList().setFocus();
}

void CLumavexDlg::fillFields() {
    clearFields();
    const SlotTexts shown = shownSlotTexts(state_);
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        QLineEdit& frequency = editOf(kSlotControls[i].frequencyEdit);
        setTypingLimit(frequency, static_cast<int>(kFrequencyFieldChars));
        setProgramText(frequency, qtext(shown.freq[i]));
    }
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        QLineEdit& load = editOf(kSlotControls[i].impedanceEdit);
        setTypingLimit(load, static_cast<int>(kLoadFieldChars));
        setProgramText(load, qtext(shown.load[i]));
    }
    const SweepTexts sweep = shownSweepTexts(state_);
    const struct {
        int id;
        int limit;
        const std::string& text;
    } sweepFields[] = {
        {kStartEdit, kStartFieldChars, sweep.start},
        {kStepEdit, kStepFieldChars, sweep.step},
        {kStopEdit, kStopFieldChars, sweep.stop},
    };
    for (const auto& field : sweepFields) {
        setTypingLimit(editOf(field.id), field.limit);
        setProgramText(editOf(field.id), qtext(field.text));
    }
}

void CLumavexDlg::clearFields() {
    for (const SlotControls& slot : kSlotControls) {
        setProgramText(editOf(slot.frequencyEdit), QString());
    }
    for (const SlotControls& slot : kSlotControls) {
        setProgramText(editOf(slot.impedanceEdit), QString());
    }
}

void CLumavexDlg::fillCableCombo() {
    QComboBox& list = cableList();
    for (std::int32_t record = 1; record <= state_.cableCount; ++record) {
        parseCableRecord(state_, record);
        list.addItem(qtext(state_.cable.name));
    }
    if (state_.cableCount == 0) {
        // A placeholder is no entry: it cannot be chosen and leaves the selection at -1, which
        // the calculation and QARNITH.INI see as before.
        const QString hint = qtext(kNoCables).arg(qtext(kCatalogueFileName),
                                                  QDir::toNativeSeparators(fromPath(folder_)));
        list.setPlaceholderText(hint);
        list.setToolTip(hint);
    }
    list.setCurrentIndex(listSelection(state_));
}

void CLumavexDlg::showCableTexts() {
    control<QLabel>(*this, kZoLabel)->setText(qtext(state_.cable.zoText));
    control<QLabel>(*this, kVfLabel)->setText(qtext(state_.cable.vfText));
    showCableLoss();
}

void CLumavexDlg::showCableLoss() {
    const CableLoss loss = cableLoss(state_.cable);
    QLabel* label = control<QLabel>(*this, kLossLabel);
    // Per 100 m, or per 100 ft when the plot window's lengths are in feet.
    label->setText(qtext(cableLossText(loss, slotFieldTexts(), storedLengthUnit())));
    label->setToolTip(qtext(cableLossToolTip(loss)));
}

void CLumavexDlg::markSlot(std::size_t slot) {
    QLineEdit& frequency = editOf(kSlotControls[slot].frequencyEdit);
    QLineEdit& load = editOf(kSlotControls[slot].impedanceEdit);
    const SlotReading reading = slotReading(latin1(frequency.text()), latin1(load.text()));
    showFieldReading(frequency, reading.frequency);
    showFieldReading(load, reading.load);
}

void CLumavexDlg::OnCalculate() {
    calculate(false);
}

void CLumavexDlg::OnPlot() {
    calculate(true);
}

// Calculate writes the report and opens it in the viewer; Plot writes no report and shows the plot
// window instead. Both update the plot window while it is open. A large sweep runs on a worker
// thread: the window stays in use, Calculate, Plot and F9 wait for it, and Cancel (or Esc) leaves
// the previous report and plot as they were.
void CLumavexDlg::calculate(bool plot) {
    // A Calculate that arrives while one runs (F9 in its own message box) is refused; it must not
    // touch the cursor either.
    if (calculating()) {
        return;
    }
    const BusyScope preparing(busy_);
    const CursorScope wait;
    const std::filesystem::path report = folder_ / kReportFileName;
    // The whole sweep's numbers are kept only for a plot that shows them.
    const bool plotting = plot || (plotWindow_ != nullptr && plotWindow_->isVisible());
    PreparedSweep prepared;
    const CalculationStatus status = prepareCalculation(state_, fieldInputs(), prepared);
    // A missing sweep parameter is refused before the fields are read back; every other answer
    // comes after, when the state holds the frequencies the calculation took from them.
    if (status.result != CalculationResult::ParameterMissing) {
        showUsedFrequencies();
    }
    if (!status.completed()) {
        if (!plot) {
            // A refused Calculate leaves no report, as it always has.
            std::error_code ignored;
            std::filesystem::remove(report, ignored);
        }
        showError(status.message);
        if (status.result == CalculationResult::ParameterMissing) {
            markEmptySweepFields();
        }
        return;
    }

    auto running = std::make_unique<RunningCalculation>();
    running->rows = prepared.rows;
    running->loadedSlots = static_cast<std::size_t>(
        std::count_if(prepared.request.loads.begin(), prepared.request.loads.end(),
                      [](const std::optional<SlotLoad>& load) { return load.has_value(); }));
    running->plot = plot;
    running->plotting = plotting;
    running->cableName = qtext(state_.cable.name);
    running->report = report;
    CalculationJob job{std::move(prepared), reportHeader(state_),
                       plot ? std::filesystem::path() : report, plotting};
    const std::optional<double> reference = plotWindow_ != nullptr
                                                ? plotWindow_->chosenReference()
                                                : std::optional<double>(kDefaultReferenceOhms);
    // The plot's tuner range, for the SWR it shows through a balun (the default range has none).
    const TunerRange range =
        plotWindow_ != nullptr ? plotWindow_->tunerPanel().range() : TunerRange{};
    const bool large =
        running->rows * std::max<std::size_t>(running->loadedSlots, 1) > kThreadedCells;
    const std::size_t rows = running->rows;
    // Only the job, plain values and the results go to the work; it touches no widget.
    LongWork::Work work = [results = running->results, job = std::move(job), reference,
                           range](const WorkControl& control) mutable {
        runCalculationWork(std::move(job), control.sweepControl(), reference, range, *results);
    };
    running_ = std::move(running);
    if (!large) {
        calculation_->runHere(std::move(work));
        return;
    }
    enableCommands(false);
    const QString verb = plot ? QStringLiteral("Plotting") : QStringLiteral("Calculating");
    calculation_->start(
        std::move(work),
        ProgressBox{rows, kProgressDelayMs, [verb](std::size_t done, std::size_t all) {
                        return QStringLiteral("%1: %L2 of %L3 rows")
                            .arg(verb)
                            .arg(static_cast<qulonglong>(done))
                            .arg(static_cast<qulonglong>(all));
                    }});
}

void CLumavexDlg::cancelCalculation() {
    calculation_->cancel();
}

QProgressDialog* CLumavexDlg::progressDialog() const {
    return calculation_->progressBox();
}

bool CLumavexDlg::calculationRunning() const {
    return calculation_->running();
}

void CLumavexDlg::enableCommands(bool enabled) {
    for (const int id : {kCalculateButton, kPlotButton}) {
        control<QPushButton>(*this, id)->setEnabled(enabled);
    }
}

// Ends a running calculation without showing anything: the window is going.
void CLumavexDlg::abandonCalculation() {
    calculation_->abandon();
    running_.reset();
}

void CLumavexDlg::finishCalculation() {
    if (running_ == nullptr) {
        return;  // abandoned while its end was on its way
    }
    const std::unique_ptr<RunningCalculation> run = std::move(running_);
    enableCommands(true);
    CalculationResults& results = *run->results;
    // The boxes that follow still count as the calculation: F9 in them is refused.
    const BusyScope busy(busy_);
    if (calculation_->outOfMemory()) {
        const CursorScope arrow(Qt::ArrowCursor);
        dialogs_.showMessage(
            this, MessageKind::Error,
            QStringLiteral("Not enough memory for this sweep (%L1 rows \u00D7 %2 slots)")
                .arg(static_cast<qulonglong>(run->rows))
                .arg(static_cast<qulonglong>(run->loadedSlots)));
        return;
    }
    CalculationOutcome& outcome = results.outcome;
    if (outcome.status.result == CalculationResult::Cancelled) {
        if (run->plotting && plotWindow_ != nullptr && plotWindow_->isVisible()) {
            plotWindow_->showNote(qtext(kCancelled));
        } else {
            const CursorScope arrow(Qt::ArrowCursor);
            dialogs_.showMessage(this, MessageKind::Information, qtext(kCancelled));
        }
        return;
    }
    if (!outcome.status.completed()) {
        showError(outcome.status.message);
        return;
    }
    if (run->plotting && results.plot != nullptr) {
        showPlot(std::move(results.plot), run->cableName, run->plot);
    }
    if (!run->plot) {
        reportWritten(run->report);
    }
}

void CLumavexDlg::showFieldNote(QWidget* focused) {
    auto* edit = qobject_cast<QLineEdit*>(focused);
    const bool marked =
        edit != nullptr && edit->parentWidget() == this && edit->property(kMarkProperty).toBool();
    fieldNote_->setText(marked ? edit->toolTip() : QString());
}

// After "Parameter missing": which fields are empty, marked, and the keys on the first of them.
void CLumavexDlg::markEmptySweepFields() {
    QLineEdit* first = nullptr;
    for (const int id : {kStartEdit, kStepEdit, kStopEdit}) {
        QLineEdit& edit = editOf(id);
        if (edit.text().isEmpty()) {
            markField(edit, QString::fromLatin1(kEmptySweepFieldReason));
            first = first != nullptr ? first : &edit;
        }
    }
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
        showFieldNote(first);
    }
}

void CLumavexDlg::showUsedFrequencies() {
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        const std::string& used = state_.freqText[i];
        // A text beginning with '-' is no frequency and stays as typed, so that the next
        // read-back stores it again; a canonical one reads back as itself.
        if (used.starts_with('-')) {
            continue;
        }
        // Only a changed text is set: setting one moves the cursor and clears the undo history.
        QLineEdit& frequency = editOf(kSlotControls[i].frequencyEdit);
        if (frequency.text() != qtext(used)) {
            setProgramText(frequency, qtext(used));
        }
    }
}

void CLumavexDlg::showPlot(std::shared_ptr<const PlotData> plotData, const QString& cableName,
                           bool raise) {
    const bool opening = plotWindow_ == nullptr;
    if (opening) {
        plotWindow_ = new PlotWindow(this, dialogs_, folder_);
        plotWindow_->setWindowIcon(icon_);
        plotWindow_->onLengthUnitChosen([this](LengthUnit unit) {
            showCableLoss();
            if (measurementWindow_ != nullptr) {
                measurementWindow_->setLengthUnit(unit);
            }
        });
    }
    plotWindow_->setPlotData(std::move(plotData), cableName);
    // Beside the main window on its screen, so that neither hides the other; placed once its
    // texts are in (the cable's Zo widens its controls), no narrower than it can be, so that
    // showing it does not widen it past the screen's edge.
    if (const QScreen* screen = this->screen(); opening && screen != nullptr) {
        const QRect owner = frameGeometry();
        const QRect area = screen->availableGeometry();
        const int minWidth = plotWindow_->minimumSizeHint().width();
        const FrameRect at =
            placeBeside({owner.x(), owner.y(), owner.width(), owner.height()},
                        std::max(plotWindow_->width(), minWidth), plotWindow_->height(), minWidth,
                        {area.x(), area.y(), area.width(), area.height()});
        plotWindow_->resize(at.width, at.height);
        plotWindow_->move(at.x, at.y);
    }
    if (raise) {
        plotWindow_->show();
        plotWindow_->raise();
        plotWindow_->activateWindow();
        // Some platforms drop an activation asked for before the new window is up; once more
        // from the event loop, so the keys go to the plot.
        QTimer::singleShot(0, plotWindow_, [plot = plotWindow_] { plot->activateWindow(); });
    }
}

void CLumavexDlg::OnMeasurement() {
    const QString path = dialogs_.chooseOpenFile(this, OpenChoice::Touchstone, fromPath(folder_));
    if (path.isEmpty()) {
        return;
    }
    state_.cableSel = cableListSelection();
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    if (!cableDataValid(state_.cable)) {
        showError(kInvalidCableData);
        return;
    }
    if (measurementWindow_ == nullptr) {
        measurementWindow_ = new MeasurementWindow(this, dialogs_, folder_);
        measurementWindow_->setWindowIcon(icon_);
        measurementWindow_->setSlotWriter([this](std::span<const ImpedancePoint> feedPoints) {
            return useMeasurementAtSlots(feedPoints);
        });
        // Beside the main window on its screen, as the plot window opens.
        if (const QScreen* screen = this->screen()) {
            const QRect owner = frameGeometry();
            const QRect area = screen->availableGeometry();
            const FrameRect at = placeBeside(
                {owner.x(), owner.y(), owner.width(), owner.height()}, measurementWindow_->width(),
                measurementWindow_->height(), measurementWindow_->minimumSizeHint().width(),
                {area.x(), area.y(), area.width(), area.height()});
            measurementWindow_->resize(at.width, at.height);
            measurementWindow_->move(at.x, at.y);
        }
    }
    showMeasurementCable();
    // The length the line was measured through starts as the sweep's Start.
    measurementWindow_->setLength(std::max(0.0, decimalValue(latin1(editOf(kStartEdit).text()))));
    measurementWindow_->openFile(toPath(path));
}

// The selected cable, for the measurement view while it is open. A cable that cannot be computed
// with leaves the view on the one before.
void CLumavexDlg::showMeasurementCable() {
    if (measurementWindow_ != nullptr && cableDataValid(state_.cable)) {
        measurementWindow_->setCable(cableLine(state_.cable), qtext(state_.cable.name));
    }
}

// "Use at the slots": each loaded slot's load field gets the feed-point impedance at its
// frequency, in whole ohms; a slot the measurement does not reach keeps its text.
std::vector<SlotUse> CLumavexDlg::useMeasurementAtSlots(
    std::span<const ImpedancePoint> feedPoints) {
    std::vector<SlotUse> uses;
    const auto frequencies = loadedSlotFrequencies(slotFieldTexts());
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        if (!frequencies[i]) {
            continue;
        }
        const MeasuredSlotLoad load = measuredSlotLoad(feedPoints, *frequencies[i]);
        if (load.outcome == MeasuredSlotLoad::Outcome::Filled) {
            setProgramText(editOf(kSlotControls[i].impedanceEdit),
                           qtext(impedanceFieldText({load.resistance, load.reactance})));
        }
        uses.push_back({static_cast<int>(i), *frequencies[i], load});
    }
    return uses;
}

void CLumavexDlg::OnFrequencyInfo(int infoButton) {
    for (const SlotControls& slot : kSlotControls) {
        if (slot.infoButton != infoButton) {
            continue;
        }
        const std::optional<FrequencyInfo> info =
            frequencyInfo(latin1(editOf(slot.frequencyEdit).text()), state_.cable.velocityFactor,
                          state_.dipoleFactor, kSpeedOfLight, cableLoss(state_.cable));
        if (info) {
            dialogs_.showMessage(this,
                                 info->isError ? MessageKind::Error : MessageKind::Information,
                                 qtext(info->text));
        }
        return;
    }
}

void CLumavexDlg::OnSaveConfig() {
    const QString path = dialogs_.chooseConfigFile(this, FileChoice::SaveConfig,
                                                   fromPath(std::filesystem::path(state_.workDir)));
    if (path.isEmpty()) {
        return;
    }
    state_.cableSel = cableListSelection();
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    readBackFields(state_, slotFieldTexts());
    readSweepTexts(state_, sweepFieldTexts());
    if (!saveConfiguration(state_, toPath(path))) {
        dialogs_.showMessage(this, MessageKind::Error, qtext(kFileSave));
    }
}

void CLumavexDlg::OnLoadConfig() {
    const QString path = dialogs_.chooseConfigFile(this, FileChoice::LoadConfig,
                                                   fromPath(std::filesystem::path(state_.workDir)));
    if (path.isEmpty()) {
        return;
    }
    if (const FileProblem problem = loadConfigurationFile(state_, toPath(path))) {
        // A link or a size is named as such; every other problem keeps its short message.
        const std::string named = fileProblemMessage(problem);
        dialogs_.showMessage(this, MessageKind::Error,
                             named.empty() ? qtext(kFileLoad) : systemText(named));
        return;
    }
    // The loaded texts are brought into the form the fields show at start-up.
    prepareWindowState(state_);
    fillFields();
    cableList().setCurrentIndex(listSelection(state_));
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    showCableTexts();
    showMeasurementCable();
}

void CLumavexDlg::OnCableSelChange() {
    if (calculating()) {
        return;
    }
    state_.cableSel = cableListSelection();
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    showCableTexts();
    showMeasurementCable();
}

void CLumavexDlg::OnClearAll() {
    clearFields();
}

void CLumavexDlg::OnSysCommand(unsigned command) {
    if ((command & 0xFFF0U) == kAboutCommand) {
        CAboutDlg about(this, icon_);
        about.exec();
    }
}

void CLumavexDlg::OnDestroy() {
    const QRect frame = frameGeometry();
    state_.winX = frame.x();
    state_.winY = frame.y();
    state_.winW = frame.width();
    state_.winH = frame.height();
    readBackFields(state_, slotFieldTexts());
    readSweepTexts(state_, sweepFieldTexts());
    state_.cableSel = cableListSelection();
}

CLumavexDlg::~CLumavexDlg() {
    // The focus moves while the base classes take the controls down; by then this window is
    // no longer one to show a note in.
    disconnect(focusFollower_);
    abandonCalculation();
}

void CLumavexDlg::done(int result) {
    abandonCalculation();
    // Taken while the window still shows: once hidden, its frame is no longer known.
    OnDestroy();
    if (result == kExitResult && !saveBeforeClosing()) {
        return;
    }
    if (plotWindow_ != nullptr) {
        plotWindow_->close();
    }
    if (measurementWindow_ != nullptr) {
        measurementWindow_->close();
    }
    QDialog::done(result);
}

// Exit saves the working set while the window still shows, so a save that fails can be tried
// again, made elsewhere or given up, and nothing typed is lost without the user's word. False
// when the user stays in the window.
bool CLumavexDlg::saveBeforeClosing() {
    std::filesystem::path file = folder_ / kConfigFileName;
    bool attempt = true;
    FileProblem problem;
    for (;;) {
        if (attempt) {
            problem = saveWorkingSet(state_, file);
            if (!problem) {
                return true;
            }
        }
        attempt = true;
        const CursorScope arrow(Qt::ArrowCursor);
        switch (dialogs_.askAfterFailedSave(this, systemText(saveProblemMessage(problem)))) {
            case FailedSaveChoice::Retry:
                break;
            case FailedSaveChoice::SaveAs: {
                const QString chosen = dialogs_.chooseConfigFile(
                    this, FileChoice::SaveConfig, fromPath(std::filesystem::path(state_.workDir)));
                if (chosen.isEmpty()) {
                    attempt = false;  // asked again, with the same file
                } else {
                    file = toPath(chosen);
                }
                break;
            }
            case FailedSaveChoice::Leave:
                return true;
            case FailedSaveChoice::Stay:
                return false;
        }
    }
}

void CLumavexDlg::reject() {
    // Esc while a calculation runs stops the calculation, not the program.
    if (calculationRunning()) {
        cancelCalculation();
        return;
    }
    done(kCancelResult);
}

FieldInputs CLumavexDlg::fieldInputs() const {
    return {sweepFieldTexts(), cableListSelection(), slotFieldTexts()};
}

SweepTexts CLumavexDlg::sweepFieldTexts() const {
    return {latin1(editOf(kStartEdit).text()), latin1(editOf(kStepEdit).text()),
            latin1(editOf(kStopEdit).text())};
}

std::int32_t CLumavexDlg::cableListSelection() const {
    return cableList().currentIndex();
}

SlotTexts CLumavexDlg::slotFieldTexts() const {
    SlotTexts texts;
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        texts.freq[i] = latin1(editOf(kSlotControls[i].frequencyEdit).text());
        texts.load[i] = latin1(editOf(kSlotControls[i].impedanceEdit).text());
    }
    return texts;
}

void CLumavexDlg::showError(std::string_view message) {
    // The box gets the normal pointer; the wait cursor returns when it closes.
    const CursorScope arrow(Qt::ArrowCursor);
    dialogs_.showMessage(this, MessageKind::Error, qtext(message));
}

void CLumavexDlg::reportWritten(const std::filesystem::path& reportPath) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(reportPath, error);
    if (error) {
        full = reportPath;
    }
    const QString shown = fromPath(full);
    if (!dialogs_.openViewer(shown)) {
        const CursorScope arrow(Qt::ArrowCursor);
        dialogs_.showMessage(this, MessageKind::Information, qtext(kNoViewer) + shown);
    }
}

bool CLumavexDlg::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (framePending_) {
        switch (event->type()) {
            case QEvent::Show:
                for (const int delay : kFrameChecksMs) {
                    QTimer::singleShot(delay, this, [this] { settleFrame(); });
                }
                settleFrame();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                settleFrame();
                break;
            default:
                break;
        }
    }
    return handled;
}

void CLumavexDlg::settleFrame() {
    if (!framePending_ || !isVisible()) {
        return;
    }
    const QSize border = frameGeometry().size() - size();
    if (border.width() <= 0 && border.height() <= 0) {
        return;  // no frame yet, or none at all: the window already has the placed size
    }
    framePending_ = false;
    resize(placedFrame_.size() - border);
    move(placedFrame_.topLeft());
}

#ifdef Q_OS_WIN
bool CLumavexDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0U) == kAboutCommand) {
        OnSysCommand(static_cast<unsigned>(msg->wParam));
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#else
void CLumavexDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const QAction* about = menu.addAction(qtext(kBanner));
    if (menu.exec(event->globalPos()) == about) {
        OnSysCommand(kAboutCommand);
    }
}
#endif

QLineEdit& CLumavexDlg::editOf(int id) const {
    return *control<QLineEdit>(*this, id);
}

QComboBox& CLumavexDlg::cableList() const {
    return *control<QComboBox>(*this, kCableList);
}

}  // namespace lumavex::ui
