#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/ui/AlongLineView.h"
#include "lumavex/ui/LengthPlotView.h"
#include "lumavex/ui/PlotData.h"
#include "lumavex/ui/SavedPicture.h"
#include "lumavex/ui/SmithChartView.h"
#include "lumavex/ui/TunerPanel.h"
#include "lumavex/ui/UserDialogs.h"
#include "lumavex/ui/ViewTabs.h"

class QBoxLayout;
class QCheckBox;
class QToolButton;
class QHBoxLayout;
class QSplitter;
class QPainter;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QProgressDialog;

// The plot window: the last sweep as Impedance, SWR and Loss against length and as a Smith
// chart, on tabs, with a read-out of one point, the SWR reference, the tuner's range with the
// lengths that suit it, and exports of the picture and of the table. It belongs to the main window,
// which hands it every sweep it calculates while it is open, and closes with it.

namespace lumavex::ui {

class LongWork;
class WrappingLabel;

inline constexpr std::string_view kPlotImageFailed = "The image could not be saved as:\n";
inline constexpr std::string_view kPlotTableFailed = "The table could not be saved as:\n";
// The narrowest image Save Image writes, in pixels, whatever the size of the window.
inline constexpr int kPlotImageMinWidth = kPictureMinWidth;
// Save Image's device-pixel ratio: the image has this many pixels for each of the view's, and its
// text and lines are drawn as much larger, so they read as they do on the screen.
inline constexpr double kPlotImageRatio = kPictureRatio;
// A sweep of more cells (rows times traces) than this is rethinned and saved on a worker thread.
inline constexpr std::size_t kThreadedPlotCells = 200'000;
// The positions the Along the line view draws the line's wave at, from the shack to the antenna.
inline constexpr std::size_t kAlongLineSamples = 801;

class PlotWindow final : public QWidget {
  public:
    // Files are suggested in `folder`; boxes and file dialogs go through `dialogs`.
    PlotWindow(QWidget* owner, UserDialogs& dialogs, std::filesystem::path folder);
    ~PlotWindow() override;
    PlotWindow(const PlotWindow&) = delete;
    PlotWindow& operator=(const PlotWindow&) = delete;

    // Shows a new sweep of the cable `cableName`, with the views' numbers made (on a worker
    // thread, say) for a reference; they are made again here when the window's reference differs.
    // The read-out keeps its row where it can.
    void setPlotData(std::shared_ptr<const PlotData> data, const QString& cableName);
    std::shared_ptr<const PlotData> data() const { return data_; }
    // The reference chosen for the SWR and the Smith chart: the cable's Zo (nothing) or ohms.
    std::optional<double> chosenReference() const;
    // Shows a short note where the read-out is, until the read-out next changes.
    void showNote(const QString& note);
    // Whether the main window's fields no longer hold what the sweep shown was calculated from
    // (a load, a frequency, the cable, the sweep): the caption says so ("inputs changed: press
    // F9") and the tuner's runs are dimmed, until a new sweep comes.
    void setInputsChanged(bool changed);

    // The SWR and the Smith chart are against the cable's Zo (nothing) or a resistance in ohms.
    // For a large sweep shown on the SWR or the Smith chart, the view's new numbers are made on a
    // worker thread; until they come, the views and the read-out keep the previous ones.
    void setReference(std::optional<double> ohms);
    // Whether such numbers are being made now.
    bool rethinning() const { return rethin_ != nullptr; }

    // Shaded spans of length on the three length views (a tuner's good ranges, say), and spans
    // shaded lightly (those good only without the cable's tolerances).
    void setShadedIntervals(std::vector<LengthInterval> intervals,
                            std::vector<LengthInterval> lightly = {});
    // Pins the read-out to a row, on the given trace or the present one.
    void moveReadoutTo(std::size_t row, std::optional<std::size_t> trace = std::nullopt);
    // The pinned point: a click, Enter on the keyboard's point, or a tuner run's best length.
    std::optional<Readout> readout() const { return readout_; }
    QString readoutText() const;
    // The transient point under the pointer, or moved to with the keys; nothing when none is.
    std::optional<Readout> hoverReadout() const { return hover_; }
    QString hoverText() const;
    // The line under the buttons that says what the last save did.
    QString statusText() const;

    // The unit every length of the window is shown in: the axes, the read-outs, the Smith chart's
    // legend, the good lengths and Save Table. The window starts in the unit the user chose last
    // (kept in the user's settings); a choice in the window is kept there and told to
    // `unitChosen`. Setting it here keeps nothing.
    void setLengthUnit(LengthUnit unit);
    LengthUnit lengthUnit() const { return unit_; }
    void onLengthUnitChosen(std::function<void(LengthUnit)> unitChosen) {
        unitChosen_ = std::move(unitChosen);
    }

    // Puts a panel to the right of the views.
    void addSidePanel(QWidget* panel);
    // The tuner's range and its good lengths. The window lives as long as the main window, so the
    // range set here holds for the session, over new sweeps and closing and opening the plot.
    TunerPanel& tunerPanel() const { return *tuner_; }
    // The cable's voltage rating in volts peak (not a number: none), for the tuner panel and the
    // Along the line view.
    void setCableRating(double volts);
    // The Along the line view, brought up to date with the pinned point first.
    AlongLineView& alongLineView();

    void showTab(ViewTab tab);
    ViewTab currentTab() const;
    // A view, brought up to date first: a hidden view draws new data only when it is shown.
    LengthPlotView& lengthView(LengthPlotKind kind) const;
    SmithChartView& smithView() const {
        smith_->catchUp();
        return *smith_;
    }

    // Zoom of the current length view: the whole sweep's lengths with the values of the working
    // region (the tuner's range, as the view opens), or with every value.
    void fitView(LengthPlotView::ValueFit fit = LengthPlotView::ValueFit::WorkingRegion);
    // R and X on a symmetric logarithmic axis, or an even one: the user's last choice (kept in
    // the user's settings) at first; a choice in the window is kept there, one here is not.
    void setImpedanceScale(ValueScale scale);
    ValueScale impedanceScale() const;

    // The current view as Save Image writes it: under a caption (imageCaption()), at the view's
    // proportions, at least kPlotImageMinWidth pixels wide, with the device-pixel ratio
    // of setImageRatio() (kPlotImageRatio unless set).
    QImage currentImage() const;
    // The same as an SVG picture.
    QByteArray currentSvg() const;
    // The caption of a saved image: the cable, the sweep, the reference and the pinned point.
    QString imageCaption() const;
    void setImageRatio(double ratio) { imageRatio_ = ratio; }
    // Save Image writes an SVG picture to a file named *.svg and a PNG image to any other.
    void saveImage();
    // Save Table. A large table is written on a worker thread, with the rows done and Cancel (or
    // Esc) in a progress box; the window stays in use, and a cancelled save leaves the file as
    // it was and says "Cancelled" under the buttons.
    void saveTable();
    bool savingTable() const;
    QProgressDialog* tableProgress() const;
    void cancelTableSave();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The constructor's steps, in order.
    void buildViews();
    void buildReferenceChoice();
    QWidget* buildControlsRow();
    QHBoxLayout* buildStatusRow();
    void layOut(QWidget* controls, QHBoxLayout* statusRow);
    void buildTunerPanel();

    void searchAfterDrawing();
    void afterFrame();
    void catchUpHiddenViews();
    void finishTableSave();
    void finishRethin();
    void placeSidePanels();
    void rebuildData();
    // New numbers for the SWR or the Smith chart, thinned on a worker thread.
    void startRethin(std::shared_ptr<const PlotData> data, ViewTab tab);
    // `swrReady` and `smithReady` are the two views' thinnings of `data` made elsewhere (the
    // chart's for `smithRadius`).
    void showData(std::shared_ptr<const PlotData> data,
                  std::optional<LengthThinning> swrReady = std::nullopt,
                  std::optional<std::vector<ThinnedPath>> smithReady = std::nullopt,
                  double smithRadius = 0.0);
    // The tuner panel's range on the views, against the reference they show, and the values of
    // each view's working region.
    RangeMarks rangeMarksNow() const;
    std::optional<ValueLimits> workingRegion(LengthPlotKind kind) const;
    void showRangeMarks();
    void showTitle();
    void showReadout();
    // The Along the line view at the pinned point, when it is shown.
    void showAlongLine();
    QString pointText(const Readout& point) const;
    bool readoutKey(int key, Qt::KeyboardModifiers modifiers);
    QWidget& currentView() const;
    // The current view and its caption, as Save Image draws them.
    CaptionedView captionedView() const;

    UserDialogs& dialogs_;
    std::filesystem::path folder_;
    std::shared_ptr<const CompactSweep> sweep_;
    std::shared_ptr<const PlotData> data_;
    std::optional<Readout> readout_;
    std::optional<Readout> hover_;
    std::vector<LengthInterval> shaded_;
    std::vector<LengthInterval> lightlyShaded_;
    LengthUnit unit_ = LengthUnit::Metres;
    std::function<void(LengthUnit)> unitChosen_;
    QString cableName_;
    bool inputsChanged_ = false;
    double imageRatio_ = kPlotImageRatio;

    QTabWidget* tabs_ = nullptr;
    LengthPlotView* impedance_ = nullptr;
    LengthPlotView* swr_ = nullptr;
    LengthPlotView* loss_ = nullptr;
    SmithChartView* smith_ = nullptr;
    AlongLineView* along_ = nullptr;
    double cableRating_ = std::numeric_limits<double>::quiet_NaN();
    QRadioButton* zoChoice_ = nullptr;
    QRadioButton* ohmsChoice_ = nullptr;
    QDoubleSpinBox* ohms_ = nullptr;
    WrappingLabel* readoutLabel_ = nullptr;
    WrappingLabel* hoverLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QComboBox* units_ = nullptr;
    QToolButton* fit_ = nullptr;
    QCheckBox* logScale_ = nullptr;
    QSplitter* viewsRow_ = nullptr;  // the views, then the side panels
    bool panelsDivided_ = false;     // the user has moved the splitter
    TunerPanel* tuner_ = nullptr;
    // A rethinning on its way, and whether the reference changed again meanwhile.
    LongWork* rethinWork_ = nullptr;
    struct Rethin;
    std::unique_ptr<Rethin> rethin_;
    bool rethinAgain_ = false;
    bool catchUpQueued_ = false;
    // Counts the data shown, so that a rethinning of data shown no longer is dropped.
    std::size_t shownGeneration_ = 0;
    // A Save Table on its way.
    LongWork* tableWork_ = nullptr;
    // Where it goes, and whether the work saved it.
    struct TableSave {
        QString path;
        std::shared_ptr<bool> saved = std::make_shared<bool>(false);
    };
    std::unique_ptr<TableSave> tableSave_;
};

}  // namespace lumavex::ui
