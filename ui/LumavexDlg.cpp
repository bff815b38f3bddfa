#include "lumavex/ui/LumavexDlg.h"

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
#include <QShortcut>
#include <QStyle>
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
#include "lumavex/files/TextFile.h"
#include "lumavex/format/FrequencyInfo.h"
#include "lumavex/format/Report.h"
#include "lumavex/session/Startup.h"
#include "lumavex/ui/AboutDlg.h"
#include "lumavex/ui/DialogBuilder.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/FieldMark.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/LumavexDlgCalculation.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/ProgramIcon.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/TypingLimit.h"
#include "lumavex/ui/UserSettings.h"

namespace lumavex::ui {

namespace {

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

// Delays after showing at which the frame is looked at again, for window managers that report
// their frame only a while after the window has appeared.
constexpr int kFrameChecksMs[] = {50, 250, 1000};

}  // namespace

CLumavexDlg::CLumavexDlg(AppState& state, UserDialogs& dialogs, std::filesystem::path folder)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      dialogs_(dialogs),
      folder_(std::move(folder)),
      configurationSeen_(seenConfiguration(folder_ / kConfigFileName)),
      icon_(programIcon()) {
    buildControls(*this, kMainTemplate, icon_);
    // The reason of a field's mark, left of Exit, for a keyboard user who sees no tooltip.
    fieldNote_ = new QLabel(&templatePage(*this));
    fieldNote_->setObjectName(QStringLiteral("fieldNote"));
    fieldNote_->setTextFormat(Qt::PlainText);
    fieldNote_->setGeometry(dialogUnitsOf(font()).toPixels(7, 279, 255, 24));
    fieldNote_->setWordWrap(true);
    fieldNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    focusFollower_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            showFieldNote(now);
            noteCompanion(now);
        });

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
                notePlotInputs();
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
            notePlotInputs();
        });
    }
    // `activated` comes only from the user (mouse, keys, wheel), never from the program's own
    // selection at set-up or after Load Config.
    connect(&cableList(), &QComboBox::activated, this, [this] { OnCableSelChange(); });

    // The plot window's and the measurement view's key to this window brings back here the one
    // of them that had the keys last.
    auto* companion = new QShortcut(QKeySequence(kSwitchWindowKey), this);
    connect(companion, &QShortcut::activated, this, [this] { bringCompanionForward(); });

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
    if (placedFrame_.height() < state_.winH) {
        // Lower than stored (a small screen): the controls scroll up and down, and the window is
        // widened by the scroll bar where the screen has room, so that they need not scroll
        // sideways too.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const std::int32_t wider = state_.winW > std::numeric_limits<std::int32_t>::max() - bar
                                       ? state_.winW
                                       : state_.winW + bar;
        placedFrame_ = placeOnItsScreen({state_.winX, state_.winY, wider, state_.winH});
    }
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

void CLumavexDlg::OnCalculate() {
    calculate(false);
}

void CLumavexDlg::OnPlot() {
    calculate(true);
}

void CLumavexDlg::noteCompanion(const QWidget* focused) {
    QWidget* window = focused != nullptr ? focused->window() : nullptr;
    if (window != nullptr && (window == plotWindow_ || window == measurementWindow_)) {
        lastCompanion_ = window;
    }
}

void CLumavexDlg::bringCompanionForward() {
    QWidget* companion = lastCompanion_;
    if (companion == nullptr || !companion->isVisible()) {
        companion = plotWindow_ != nullptr && plotWindow_->isVisible()
                        ? static_cast<QWidget*>(plotWindow_)
                        : static_cast<QWidget*>(measurementWindow_);
    }
    if (companion != nullptr) {
        bringForward(*companion);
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
        measurementWindow_->setSlotWriter(
            [this](const SlotLoadAt& loadAt) { return useMeasurementAtSlots(loadAt); });
        measurementWindow_->onShownMeasurement(
            [this](std::shared_ptr<const MeasurementData> measurement) {
                if (plotWindow_ != nullptr) {
                    plotWindow_->tunerPanel().setMeasurement(std::move(measurement));
                }
            });
        // A record the cable window adds goes into the catalogue and at the end of the list.
        measurementWindow_->setCatalogue(
            {folder_ / kCatalogueFileName,
             [this](const std::string& name) { return catalogueHolds(state_.cableLines, name); },
             [this](const std::string& record) { addCableRecord(record); }});
        // Beside the main window on its screen, as the plot window opens.
        openBeside(*measurementWindow_, *this, measurementWindow_->size(), kLeastBesideWidth);
    }
    showMeasurementCable();
    // The length the line was measured through starts as the sweep's Start.
    measurementWindow_->setLength(std::max(0.0, decimalValue(latin1(editOf(kStartEdit).text()))));
    measurementWindow_->openFile(toPath(path));
}

// A record written to the catalogue: the list shows it at its end, as it will when the program
// next opens in the folder; the selection stays.
void CLumavexDlg::addCableRecord(const std::string& record) {
    state_.cableLines.appendText(record);
    QComboBox& list = cableList();
    list.addItem(qtext(cableNameOf(record)));
    list.setToolTip(QString());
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
std::vector<SlotUse> CLumavexDlg::useMeasurementAtSlots(const SlotLoadAt& loadAt) {
    std::vector<SlotUse> uses;
    const auto frequencies = loadedSlotFrequencies(slotFieldTexts());
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        if (!frequencies[i]) {
            continue;
        }
        const MeasuredSlotLoad load = loadAt(*frequencies[i]);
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
        return;
    }
    // The folder's own file now holds this window's working set: Exit may write over it.
    std::error_code error;
    if (std::filesystem::equivalent(toPath(path), folder_ / kConfigFileName, error)) {
        configurationSeen_ = seenConfiguration(folder_ / kConfigFileName);
    }
    if (const std::optional<std::string> kept = keptCopyNotice(toPath(path))) {
        dialogs_.showMessage(this, MessageKind::Information, systemText(*kept));
    }
}

void CLumavexDlg::OnLoadConfig() {
    const QString path = dialogs_.chooseConfigFile(this, FileChoice::LoadConfig,
                                                   fromPath(std::filesystem::path(state_.workDir)));
    if (path.isEmpty()) {
        return;
    }
    if (const Result<> loaded = loadConfigurationFile(state_, toPath(path)); !loaded) {
        // A link or a size is named as such; every other problem keeps its short message.
        dialogs_.showMessage(this, MessageKind::Error,
                             systemText(loaded.problem().messageOr(kFileLoad)));
        return;
    }
    // The folder's own file read again: what it holds now is what the window took.
    std::error_code error;
    if (std::filesystem::equivalent(toPath(path), folder_ / kConfigFileName, error)) {
        configurationSeen_ = seenConfiguration(folder_ / kConfigFileName);
    }
    // The loaded texts are brought into the form the fields show at start-up.
    prepareWindowState(state_);
    fillFields();
    cableList().setCurrentIndex(listSelection(state_));
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    showCableTexts();
    showMeasurementCable();
    notePlotInputs();
}

void CLumavexDlg::OnCableSelChange() {
    if (calculating()) {
        return;
    }
    state_.cableSel = cableListSelection();
    parseCableRecord(state_, static_cast<std::int64_t>(state_.cableSel) + 1);
    showCableTexts();
    showMeasurementCable();
    notePlotInputs();
}

// The plot window says when the fields no longer hold what its sweep was calculated from.
void CLumavexDlg::notePlotInputs() {
    if (plotWindow_ != nullptr && plottedInputs_) {
        plotWindow_->setInputsChanged(fieldInputs() != *plottedInputs_);
    }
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
    std::string problem;
    // Another window in this folder, or an editor, wrote the file since it was read: it is not
    // overwritten unasked.
    if (changedSince(configurationSeen_, file)) {
        const CursorScope arrow(Qt::ArrowCursor);
        const QString question =
            QStringLiteral(
                "%1 was changed by another program since this window read it.\n\n"
                "Keep mine: write this window's working set over it.\n"
                "Keep theirs: leave it as it is now, and save nothing.\n"
                "Save mine as: write this window's working set into another file.")
                .arg(fromPath(file));
        switch (dialogs_.askAboutChangedFile(this, question)) {
            case ChangedFileChoice::KeepMine:
                break;
            case ChangedFileChoice::KeepTheirs:
                return true;
            case ChangedFileChoice::SaveAs: {
                const QString chosen = dialogs_.chooseConfigFile(
                    this, FileChoice::SaveConfig, fromPath(std::filesystem::path(state_.workDir)));
                if (chosen.isEmpty()) {
                    return false;  // back to the window: nothing is lost
                }
                file = toPath(chosen);
                break;
            }
            case ChangedFileChoice::Stay:
                return false;
        }
    }
    for (;;) {
        if (attempt) {
            const Result<> saved = saveWorkingSet(state_, file);
            if (saved) {
                return true;
            }
            problem = saved.problem().message;
        }
        attempt = true;
        const CursorScope arrow(Qt::ArrowCursor);
        switch (dialogs_.askAfterFailedSave(this, systemText(problem))) {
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

}  // namespace lumavex::ui
