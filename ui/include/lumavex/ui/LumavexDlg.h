#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "lumavex/ui/MeasurementData.h"
#include "lumavex/ui/UserDialogs.h"
#include "lumavex/ui/WindowPlacement.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;

namespace lumavex::ui {

class LongWork;
class PlotWindow;
class MeasurementWindow;
struct PlotData;

// The main window. It keeps no data of its own: every handler looks its controls up by number,
// moves their texts into or out of the state and hands the work to the core.
class CLumavexDlg final : public QDialog {
  public:
    // Builds the controls and runs the set-up, so the window is ready to show. Every file the
    // window writes or reads by name lives in `folder`.
    CLumavexDlg(AppState& state, UserDialogs& dialogs, std::filesystem::path folder);
    // Stops a calculation that still runs and waits for its thread.
    ~CLumavexDlg() override;

    // Command handlers, as the buttons, F9, the cable list and the About item reach them.
    void OnCalculate();
    void OnPlot();
    // Opens a Touchstone file in the measurement view, on the selected cable.
    void OnMeasurement();
    void OnFrequencyInfo(int infoButton);
    void OnSaveConfig();
    void OnLoadConfig();
    void OnCableSelChange();
    void OnClearAll();
    void OnSysCommand(unsigned command);

    // Ends the window with 1 (Exit) or 2; the window's state is copied into the state first.
    void done(int result) override;
    void reject() override;

    // Whether a calculation, or a box it shows, is running (on the window's thread or its own).
    bool calculating() const { return busy_ || calculationRunning(); }

    // What the controls hold.
    SweepTexts sweepFieldTexts() const;
    std::int32_t cableListSelection() const;
    SlotTexts slotFieldTexts() const;
    FieldInputs fieldInputs() const;

    // The plot window, once Plot has opened it (it is a child of this window).
    PlotWindow* plotWindow() const { return plotWindow_; }
    // The measurement view, once a file has been opened (it is a child of this window).
    MeasurementWindow* measurementWindow() const { return measurementWindow_; }

    // A large calculation runs on a worker thread while the window stays in use; its progress
    // box appears after a moment. Cancel there, or Esc in this window, stops it.
    bool calculationRunning() const;
    void cancelCalculation();
    // The progress box of the running calculation (nothing when none runs).
    QProgressDialog* progressDialog() const;

    // What the folder's QARNITH.INI held when the state was read from it (the window reads it
    // again when it is built, which start-up replaces with what it read). Exit asks before it
    // writes over a file another program changed since.
    void setConfigurationSeen(ConfigurationSeen seen) { configurationSeen_ = std::move(seen); }

  protected:
    bool event(QEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#else
    void contextMenuEvent(QContextMenuEvent* event) override;
#endif

  private:
    void OnInitDialog();
    void OnDestroy();
    void fillFields();
    void clearFields();
    void fillCableCombo();
    void addCableRecord(const std::string& record);
    void showCableTexts();
    void showCableLoss();
    void markSlot(std::size_t slot);
    void markEmptySweepFields();
    void showFieldNote(QWidget* focused);
    void showUsedFrequencies();
    void settleFrame();
    void calculate(bool plot);
    // Calculate's second step, for a request that is not refused: at once, or on a worker with
    // its progress box for a large sweep; `plotting` keeps the sweep for the plot window.
    void startCalculation(CalculationRequest request, bool plot, bool plotting,
                          const FieldInputs& used, const std::filesystem::path& report);
    void finishCalculation();
    void abandonCalculation();
    void enableCommands(bool enabled);
    void showPlot(std::shared_ptr<const PlotData> plotData, const QString& cableName, bool raise,
                  double cableRating);
    void showError(std::string_view message);
    bool saveBeforeClosing();
    void reportWritten(const std::filesystem::path& reportPath);
    std::vector<SlotUse> useMeasurementAtSlots(const SlotLoadAt& loadAt);
    void showMeasurementCable();
    // The plot window or measurement view that had the keys last, and bringing it back.
    void noteCompanion(const QWidget* focused);
    void notePlotInputs();
    void bringCompanionForward();

    QLineEdit& editOf(int id) const;
    QComboBox& cableList() const;

    AppState& state_;
    // A calculation (and the boxes it shows) is running: Calculate, F9 and the cable list wait.
    bool busy_ = false;
    UserDialogs& dialogs_;
    std::filesystem::path folder_;
    ConfigurationSeen configurationSeen_;
    QIcon icon_;
    // Under the buttons: the reason of the mark on the field that has the keys.
    QLabel* fieldNote_ = nullptr;
    QMetaObject::Connection focusFollower_;  // the note follows the focus
    // The outer rectangle set up from the state, and whether it still has to be corrected once
    // the desktop has put its frame around the window (the frame's size is known only then).
    QRect placedFrame_;
    bool framePending_ = false;
    PlotWindow* plotWindow_ = nullptr;
    MeasurementWindow* measurementWindow_ = nullptr;
    QPointer<QWidget> lastCompanion_;
    // The fields the plot window's sweep was calculated from.
    std::optional<FieldInputs> plottedInputs_;
    // The calculation's long work, and what the window does with its results.
    LongWork* calculation_ = nullptr;
    struct RunningCalculation;
    std::unique_ptr<RunningCalculation> running_;
};

}  // namespace lumavex::ui
