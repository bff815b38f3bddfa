#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/sweep/MeasuredSlots.h"
#include "lumavex/ui/CableWindow.h"
#include "lumavex/ui/MeasurementData.h"
#include "lumavex/ui/SavedPicture.h"
#include "lumavex/ui/UserDialogs.h"
#include "lumavex/ui/ViewTabs.h"

class QChartView;
class QCheckBox;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The measurement view: a Touchstone file carried along the main window's cable, over frequency.
// Where the file was measured (at the antenna, or at the shack end through the line) and the
// line's length are chosen here; the tabs show R and X of the measured and the resulting
// impedances, the SWR of both, the line's total loss and both on a Smith chart, with a read-out
// of one frequency, exports of the picture, the table and the result as a Touchstone file, and
// "Use at the slots", which puts the antenna's feed-point impedance into the main window's slots.
// "Through a measured line..." carries the file through a line measured as a two-port in place of
// the cable and length, and "Measure cable..." measures a feed line in the cable window.
// The window only shows: reading, carrying and interpolating are the core's.

namespace lumavex::ui {

class FrequencyChart;
class LongWork;
class SmithChartView;
class WrappingLabel;

inline constexpr std::string_view kMeasurementImageFailed = "The image could not be saved as:\n";
inline constexpr std::string_view kMeasurementTableFailed = "The table could not be saved as:\n";
inline constexpr std::string_view kMeasurementTouchstoneFailed =
    "The Touchstone file could not be saved as:\n";

class MeasurementWindow final : public QWidget {
  public:
    // Writes the loads the measurement gives into the owner's slots and says what each loaded
    // slot got.
    using SlotWriter = std::function<std::vector<SlotUse>(const SlotLoadAt&)>;

    // Files are suggested in and opened from `folder`; boxes and file dialogs go through
    // `dialogs`.
    MeasurementWindow(QWidget* owner, UserDialogs& dialogs, std::filesystem::path folder);
    // Waits for a worker that still runs.
    ~MeasurementWindow() override;

    // The line: the owner's selected cable. A change computes the view again.
    void setCable(const CableLine& line, const QString& name);
    // The length of the line in metres, whatever the unit the field shows it in.
    void setLength(double metres);
    // The unit of the length field and of the lengths the views and the saved image name. The
    // window starts in the unit the user chose last (in the plot window).
    void setLengthUnit(LengthUnit unit);
    LengthUnit lengthUnit() const { return unit_; }
    void setMeasuredAt(MeasuredAt at);
    void setReference(double ohms);
    // The cable's tolerances (all 0: none): the Impedance chart draws the result's R and X as
    // bands over them. A measured line in place of the cable takes none.
    void setTolerance(const CableTolerance& tolerance);
    CableTolerance tolerance() const;
    void setSlotWriter(SlotWriter writer) { slotWriter_ = std::move(writer); }
    // Told of each measurement the view shows, and of nothing once the view is hidden or closed:
    // the plot window's tuner panel judges its bands meanwhile.
    using ShownMeasurement = std::function<void(std::shared_ptr<const MeasurementData>)>;
    void onShownMeasurement(ShownMeasurement shown) { shown_ = std::move(shown); }
    // The measurement shown now, or nothing while the view is hidden.
    std::shared_ptr<const MeasurementData> shownMeasurement() const;

    // Reads a Touchstone file and shows it, on a worker thread when it is large. The window shows
    // itself once the file is read; a file that cannot be read gets a box with the reader's
    // message, and the window keeps what it showed.
    void openFile(const std::filesystem::path& path);
    // Asks for a file and opens it.
    void chooseFile();
    // Whether a worker is reading or computing.
    bool busy() const { return running_ != nullptr; }
    // Waits until the worker and any work queued behind it are done, and shows the result.
    void waitForWork();

    std::shared_ptr<const MeasurementData> data() const { return data_; }
    double lengthM() const;
    MeasuredAt measuredAt() const;
    double referenceOhms() const;

    void showTab(ViewTab tab);
    ViewTab currentTab() const;
    QChartView& chartView(ViewTab tab) const;
    FrequencyChart& chart(ViewTab tab) const;
    // Fit of the current chart: the whole band with its working values, or with every value.
    void fitView(bool wholeSweep = false);
    // The Impedance tab's |Z| on a logarithmic axis, or R and X: the user's last choice (kept in
    // the user's settings) at first; a choice in the window is kept there, one here is not.
    void setMagnitude(bool magnitude);
    bool magnitude() const;

    // The read-out moved to a point, by its index in the file, and its text.
    void moveReadoutTo(std::size_t point);
    QString readoutText() const;
    // The text of the point under the pointer, while it is over a view.
    QString hoverText() const;
    // What the reader warned of in the file shown, and the points of negative resistance it has as
    // measured or after the line, a "Warning: " line each (nothing when all is as it should be).
    QString fileWarningsText() const;
    // What the last "Use at the slots" did, and what the last save did.
    QString slotNoteText() const;
    QString statusText() const;

    void useAtSlots();

    // Through a measured line...: asks for a two-port file and carries the measurement through
    // that line in place of the cable and the length (a box says why a file cannot be used, and
    // the view stays as it was); useCable() goes back to the cable and length. Both wait for a
    // worker that runs.
    void chooseLine();
    void openLine(const std::filesystem::path& path);
    void useCable();
    // "Through the line measured in feedline.s2p", or nothing while the cable is used.
    QString throughText() const;

    // Measure cable...: asks for the line's files and length and measures it in the cable window.
    void measureCable();
    CableWindow* cableWindow() const { return cableWindow_; }
    // Waits for the cable window's worker, if any.
    void waitForCable();
    // Where the cable window adds a record: the main window's catalogue and cable list.
    void setCatalogue(CableWindow::Catalogue catalogue);

    // The current view as Save Image writes it: under a caption (imageCaption()) as the plot
    // window's, a PNG at the device-pixel ratio of setImageRatio() (kPictureRatio unless set) or
    // an SVG picture.
    QImage currentImage() const;
    QByteArray currentSvg() const;
    // The file, where it was measured, the line's length and cable, the reference, and the
    // read-out's point.
    QString imageCaption() const;
    void setImageRatio(double ratio) { imageRatio_ = ratio; }
    // Save Image writes an SVG picture to a file named *.svg and a PNG image to any other.
    void saveImage();
    void saveTable();
    void saveTouchstone();

  protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The constructor's steps, in order.
    QVBoxLayout* buildChoices();
    QHBoxLayout* buildFileRow();
    QWidget* buildLineRow();
    QWidget* buildReferenceRow();
    void buildViews();
    QWidget* buildButtons();

    struct Job;
    struct Running;
    std::unique_ptr<Job> jobOnShownPoints() const;
    void recompute();
    void start(std::unique_ptr<Job> job, bool aside);
    void finishJob();
    void showData(std::shared_ptr<const MeasurementData> measurement);
    void showReadout();
    void setHover(std::optional<std::size_t> point);
    QString pointText(std::size_t point) const;
    bool readoutKey(int key);
    void showLengthField();
    CaptionedView captionedView() const;
    bool saveWith(SaveChoice choice, const QString& suggestion, std::string_view failed,
                  const std::function<bool(const QString& path)>& write);

    UserDialogs& dialogs_;
    std::filesystem::path folder_;
    SlotWriter slotWriter_;
    ShownMeasurement shown_;
    std::optional<CableLine> line_;
    QString cableName_;
    std::shared_ptr<const MeasurementData> data_;
    std::filesystem::path file_;  // the file shown, or asked for last
    CableWindow* cableWindow_ = nullptr;
    CableWindow::Catalogue catalogue_;
    std::optional<std::size_t> readout_;
    std::optional<std::size_t> hover_;
    LongWork* work_ = nullptr;
    std::unique_ptr<Running> running_;
    // Asked for while the worker ran: a file to read, or the view to be computed again.
    std::optional<std::filesystem::path> pendingFile_;
    bool pendingRecompute_ = false;
    double lengthM_ = 0.0;
    LengthUnit unit_ = LengthUnit::Metres;
    double imageRatio_ = kPictureRatio;

    WrappingLabel* fileLabel_ = nullptr;
    QLabel* fileWarnings_ = nullptr;
    QRadioButton* atAntenna_ = nullptr;
    QRadioButton* atShack_ = nullptr;
    QDoubleSpinBox* length_ = nullptr;
    QDoubleSpinBox* vfTolerance_ = nullptr;
    QDoubleSpinBox* lossTolerance_ = nullptr;
    QDoubleSpinBox* lengthTolerance_ = nullptr;
    QWidget* toleranceGroup_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QLabel* cableLabel_ = nullptr;
    QWidget* lengthGroup_ = nullptr;
    QLabel* throughLabel_ = nullptr;
    QPushButton* throughButton_ = nullptr;
    QPushButton* useCable_ = nullptr;
    QDoubleSpinBox* reference_ = nullptr;
    QToolButton* fit_ = nullptr;
    QCheckBox* magnitude_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<FrequencyChart*, 3> charts_{};
    SmithChartView* smith_ = nullptr;
    WrappingLabel* readoutLabel_ = nullptr;
    WrappingLabel* hoverLabel_ = nullptr;
    WrappingLabel* slotNote_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    std::array<QPushButton*, 4> actions_{};  // need a measurement: use, image, table, Touchstone
};

}  // namespace lumavex::ui
