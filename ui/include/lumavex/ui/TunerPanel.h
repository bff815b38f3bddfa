#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/TunerRange.h"
#include "lumavex/ui/PlotData.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTableWidget;

// The plot window's "Tuner range" panel: the range a tuner can match (an SWR limit against a
// resistance, or a box of R and |X| as tuner manuals state it), an optional limit on the line's
// total loss, the balun between the line and the tuner, the runs of lengths of the window's sweep
// at which every loaded slot is inside it, as the core's finder gives them and in the order
// chosen, and a table of each slot's input impedance, SWR or margin and loss at the best length
// of the run picked in the list. The panel turns the finder's numbers into text and hands the
// runs to its window for shading; it computes nothing itself.

namespace lumavex::ui {

class LongWork;
class WrappingLabel;

// What the panel tells its window.
struct TunerPanelEvents {
    std::function<void(std::vector<LengthInterval>)> shade;  // the good runs, or none
    std::function<void(const GoodInterval&)> picked;         // a run chosen in the list
};

// The box a tuner's manual might state, for a start: R from 10 to 1000 ohm, |X| up to 1000 ohm.
inline constexpr double kDefaultBoxRMin = 10.0;
inline constexpr double kDefaultBoxRMax = 1000.0;
inline constexpr double kDefaultBoxXMax = 1000.0;
// The loss limit when it is first switched on, in dB.
inline constexpr double kDefaultMaxLossDb = 3.0;

inline constexpr std::string_view kTunerRangeInvalid =
    "Not a range: every value above 0, the SWR limit above 1, R min below R max.";
inline constexpr std::string_view kTunerNoInterval = "No length keeps every band inside the range.";
inline constexpr std::string_view kTunerOutOfMemory =
    "Not enough memory for the search of this sweep: no lengths are shown.";

class TunerPanel final : public QGroupBox {
  public:
    explicit TunerPanel(QWidget* parent = nullptr);
    ~TunerPanel() override;
    TunerPanel(const TunerPanel&) = delete;
    TunerPanel& operator=(const TunerPanel&) = delete;

    // Wide enough for the detail table of eight bands, whatever it holds yet.
    QSize sizeHint() const override;

    void setEvents(TunerPanelEvents events) { events_ = std::move(events); }

    // A new sweep to judge; the range stays as it is. With `startLater`, the search of a sweep
    // that is searched beside the window waits for startWaitingSearch() (or for a new range):
    // the plot window starts it once it has drawn the sweep, so the two do not share the cores.
    void setSweep(std::shared_ptr<const CompactSweep> sweep, bool startLater = false);
    void startWaitingSearch();

    // The range in the controls (with the loss limit and the balun ratio), and setting them
    // (one search, not one per control). A balun ratio that cannot be read is not a number,
    // which makes the range not valid.
    TunerRange range() const;
    void setRange(const TunerRange& range);

    // Dims the runs and their details: they were found for a sweep whose inputs have changed.
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }

    // The unit of the lengths in the list and under it; the runs stay as they are.
    void setLengthUnit(LengthUnit unit);
    LengthUnit lengthUnit() const { return unit_; }

    // The order of the runs in the list.
    RunOrder order() const;
    void setOrder(RunOrder order);

    // The good runs of the sweep against the range (none for a range that is not valid, nor
    // while they are being searched for).
    const std::vector<GoodInterval>& intervals() const { return intervals_; }
    // Whether the runs of a large sweep are being searched for beside the window: the list fills
    // when they are found. A new sweep or range stops the search and starts another.
    bool searching() const { return search_ != nullptr || searchWaits_; }
    // Picks a run of the list, as a click on it does.
    void pick(int index);

    QListWidget& list() const { return *list_; }
    // "5 runs, least loss first": how many runs the list holds, in which order.
    QString listCaption() const;
    QString message() const;
    // The picked run's best length and the table of each band there: a row a band, a column
    // each of band, R, X, SWR or margin, and loss (nothing while no run is picked).
    QString detailsHeading() const;
    QTableWidget& details() const { return *details_; }
    // The same as text, a line a band: "F2 7.100 MHz: 25.8 + j242.4 Ω, margin 0.88, loss 4.58 dB"
    // under the heading.
    QString impedancesText() const;
    // A band at the picked run's best length, as a row of the detail table shows it.
    struct DetailRow;
    std::vector<DetailRow> detailRows() const;

  private:
    // The constructor's steps, in order.
    void buildRangeForms();
    QFormLayout* buildLimits();
    void buildRunList();

    QDoubleSpinBox* ohmsBox(double minimum, double value);
    void showValues(int form);
    void search();
    void stopSearch();
    void searchFinished();
    void showIntervals();
    void showPicked();
    void showDetails();
    QString runText(const GoodInterval& interval) const;

    LongWork* searchWork_ = nullptr;
    struct Search;
    std::unique_ptr<Search> search_;

    std::shared_ptr<const CompactSweep> sweep_;
    std::vector<GoodInterval> intervals_;
    TunerPanelEvents events_;
    bool quiet_ = false;  // while setRange fills the controls
    bool dimmed_ = false;
    bool searchWaits_ = false;  // for startWaitingSearch()
    bool outOfMemory_ = false;  // the last search ran out of memory
    LengthUnit unit_ = LengthUnit::Metres;

    QComboBox* form_ = nullptr;
    QStackedWidget* values_ = nullptr;
    QDoubleSpinBox* reference_ = nullptr;
    QDoubleSpinBox* maxSwr_ = nullptr;
    QDoubleSpinBox* rMin_ = nullptr;
    QDoubleSpinBox* rMax_ = nullptr;
    QDoubleSpinBox* xMax_ = nullptr;
    QCheckBox* lossLimited_ = nullptr;
    QDoubleSpinBox* maxLoss_ = nullptr;
    QComboBox* balun_ = nullptr;
    QComboBox* order_ = nullptr;
    WrappingLabel* message_ = nullptr;
    WrappingLabel* listLabel_ = nullptr;
    QListWidget* list_ = nullptr;
    WrappingLabel* detailsHead_ = nullptr;
    QTableWidget* details_ = nullptr;
};

}  // namespace lumavex::ui
