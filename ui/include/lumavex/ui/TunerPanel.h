#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/MeasuredBands.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/TunerRange.h"
#include "lumavex/ui/MeasurementData.h"
#include "lumavex/ui/PlotData.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTableWidget;

// The plot window's "Tuner range" panel: the range a tuner can match (an SWR limit against a
// resistance, or a box of R and |X| as tuner manuals state it), or a real tuner (the Tuner choice:
// its network, its parts' Q and ranges, and a power), an optional limit on the line's total loss
// (the station's, for a tuner), the balun between the line and the tuner, the runs of lengths of
// the window's sweep at which every loaded slot is inside it (or matched), as the core's finders
// give them and in the order chosen, and for the run picked in the list each slot at its best
// length: a table of input impedance, SWR or margin and loss, or the tuner's settings, losses and
// voltages. While the measurement view shows a measurement, the Bands choice judges whole bands of
// it instead of the slots, as find --touchstone does: every point of the file inside each band
// typed and its edges, with the exact feed-point impedances. With the cable's tolerances (the
// Tolerance fields: its velocity factor, loss and cut each known only within so much) the runs
// are those good for every cable and cut within them, each listed with the run without them that
// holds it, and the lengths good only without them are listed and shaded lightly. The panel
// turns the finders' numbers into text and hands the runs to its window for shading; it computes
// nothing itself.

namespace lumavex::ui {

class LongWork;
class WrappingLabel;

// What the panel tells its window.
struct TunerPanelEvents {
    // The good runs (within the tolerances, when there are any), and the lengths good only for
    // the catalogue's cable: the first shaded strongly, the others lightly.
    std::function<void(std::vector<LengthInterval> good, std::vector<LengthInterval> nominalOnly)>
        shade;
    std::function<void(const GoodInterval&)> picked;  // a run chosen in the list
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
inline constexpr std::string_view kStationInvalid =
    "Not a tuner: each Q above 0, each part's minimum below its maximum.";
inline constexpr std::string_view kStationNoInterval = "The tuner matches every band at no length.";
inline constexpr std::string_view kToleranceNoInterval =
    "No length stays good for every cable within the tolerances.";
inline constexpr std::string_view kSearchCancelled =
    "Cancelled: the runs listed were found before.";
// The power of the Tuner choice when it is first switched on, in watts.
inline constexpr double kDefaultTunerPowerWatts = 100.0;

// The panel's range choices, in the order of its list: an impedance range of either form, or a
// tuner. A new choice is an entry here, in the list's names and a page of values.
enum class RangeChoice { Swr, Box, Tuner };

// What the panel judges, in the order of its list: the sweep's loaded slots, or bands of the
// measurement (offered while the measurement view shows one). A new choice is an entry here and
// in the list's names.
enum class JudgedChoice { Slots, Bands };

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
    // While the Tuner choice is made the views mark no impedance range: the range is then not
    // valid (its balun ratio is not a number).
    TunerRange range() const;
    void setRange(const TunerRange& range);

    // The choice of the list; whether it is the Tuner.
    RangeChoice choice() const;
    bool tunerChosen() const { return choice() == RangeChoice::Tuner; }
    // The Tuner choice's station (with the balun, the loss limit, the power when it is on and the
    // cable's rating when the line is kept within it), and setting it, which makes the choice.
    StationRange station() const;
    void setStation(const StationRange& station);
    // The cable's voltage rating in volts peak (not a number: none): a run or band whose line
    // sees more at the power is marked, and the line can be kept within it.
    void setCableRating(double volts);
    // The power the Along the line view shows the line at: the Tuner choice's, or 100 W.
    double viewPower() const;
    // The station the Along the line view carries the power through: the Tuner choice's.
    std::optional<StationRange> viewStation() const;

    // The cable's tolerances in the Tolerance fields (all 0: none), and setting them (one search).
    CableTolerance tolerance() const;
    void setTolerance(const CableTolerance& tolerance);

    // The measurement the measurement view shows, or nothing once it is closed: the Bands choice
    // is offered while there is one (and the slots are judged while there is none).
    void setMeasurement(std::shared_ptr<const MeasurementData> measurement);
    JudgedChoice judged() const;
    // Whether bands of a measurement are judged now: the choice made, and a measurement there.
    bool bandsJudged() const;
    // The bands as typed ("3.5-3.8 7.0-7.2 14.0-14.35", as find's --band takes them, separated by
    // spaces or semicolons), and typing them, which makes the Bands choice.
    QString bandsText() const;
    void setBands(const QString& text);
    void setJudged(JudgedChoice choice);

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
    // The same for the Tuner choice (none for the other choices).
    const std::vector<StationInterval>& stationIntervals() const { return stationIntervals_; }
    // With a tolerance, the runs above are the robust ones and these the runs without it (none
    // without a tolerance), in length order.
    const std::vector<GoodInterval>& nominalIntervals() const { return nominalIntervals_; }
    const std::vector<StationInterval>& nominalStationIntervals() const {
        return nominalStationIntervals_;
    }
    // The Tuner choice's settings at the picked run's best length, a line a band: "F2 7.100 MHz:
    // T, C1 112 pF, L 3.3 µH, C2 500 pF, loss 0.5 dB, 1.9 kV peak across C1 at 1500 W".
    QString settingsText() const;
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
    void buildJudgedChoice();

    QDoubleSpinBox* ohmsBox(double minimum, double value);
    void showValues(int form);
    void search();
    // The search's steps: a small sweep's plain search in the window's own time, or a search on
    // the sweep's workers (for a tuner when `forStation` holds its range).
    void searchAtOnce(const TunerRange& chosen);
    void searchAside(const std::optional<StationRange>& forStation, const TunerRange& chosen,
                     const CableTolerance& within);
    // How each cable of a tolerance box takes the measurement's bands to its feed point.
    FeedPointsOn feedPointsOnCables() const;
    void stopSearch();
    void searchFinished();
    void showIntervals();
    void showPicked();
    void showDetails();
    QString runText(const GoodInterval& interval) const;
    QString runText(const StationInterval& interval) const;
    // The list's entries: the runs (within the tolerances, when there are any), then those good
    // only without them.
    std::size_t entryCount() const;
    QString entryText(std::size_t entry) const;
    void clearRuns();
    void keepRuns(ToleranceRuns<GoodInterval> runs, TunerRange::Form form,
                  const CableTolerance& tolerance);
    void keepRuns(ToleranceRuns<StationInterval> runs, const CableTolerance& tolerance);
    // The lengths of the nominal runs that no robust run covers, as the plots shade them.
    std::vector<LengthInterval> nominalOnlySpans() const;
    // The run picked in the list (a robust one, or one good only without the tolerances).
    const GoodInterval* pickedRun() const;
    const StationInterval* pickedStationRun() const;
    QFormLayout* buildTolerance();
    void buildTunerPage();
    QDoubleSpinBox* valueBox(double minimum, double maximum, double value, int decimals,
                             const QString& suffix);
    TunerRange impedanceRange() const;
    std::size_t runCount() const;
    // The bands of the measurement for the sweep, with what is said of them; false when they
    // cannot be judged (the note says why).
    bool prepareBands();
    // A judged slot or band by its 0-based number: "F2 7.100 MHz" or "7.0-7.2 MHz", and as the
    // run's loss names it, "F2" or "7.0-7.2 MHz".
    QString judgedName(int index) const;
    QString judgedShortName(int index) const;
    StationJudge stationJudge(const StationRange& chosen) const;

    LongWork* searchWork_ = nullptr;
    // A search on its way: its range and tolerance, and the runs the work found (nothing when it
    // was stopped; without a tolerance the nominal runs are not searched for and stay empty).
    struct Search {
        TunerRange range;
        CableTolerance tolerance;
        std::shared_ptr<std::optional<ToleranceRuns<GoodInterval>>> found =
            std::make_shared<std::optional<ToleranceRuns<GoodInterval>>>();
        // The Tuner choice's runs.
        bool station = false;
        std::shared_ptr<std::optional<ToleranceRuns<StationInterval>>> foundStation =
            std::make_shared<std::optional<ToleranceRuns<StationInterval>>>();
    };
    std::unique_ptr<Search> search_;

    std::shared_ptr<const CompactSweep> sweep_;
    std::shared_ptr<const MeasurementData> measurement_;
    // The bands of the last search of the Bands choice, as typed and read, and what is said of
    // them (a refusal, or the points left out).
    std::shared_ptr<const MeasuredBands> measuredBands_;
    std::vector<std::string> bandTexts_;
    std::vector<FrequencyBand> bands_;
    QString bandNote_;
    std::vector<GoodInterval> intervals_;
    std::vector<StationInterval> stationIntervals_;
    // With a tolerance: the runs without it, those of them that hold no robust run (listed after
    // the robust ones), and the tolerance the runs shown were found with.
    std::vector<GoodInterval> nominalIntervals_;
    std::vector<StationInterval> nominalStationIntervals_;
    std::vector<GoodInterval> nominalOnly_;
    std::vector<StationInterval> nominalOnlyStation_;
    CableTolerance shownTolerance_;
    bool shownStation_ = false;  // whether the runs shown are the Tuner choice's
    bool cancelled_ = false;     // the last search was cancelled: the runs shown are older
    double cableRating_ = std::numeric_limits<double>::quiet_NaN();
    TunerPanelEvents events_;
    bool quiet_ = false;  // while setRange fills the controls
    bool dimmed_ = false;
    bool searchWaits_ = false;  // for startWaitingSearch()
    bool outOfMemory_ = false;  // the last search ran out of memory
    LengthUnit unit_ = LengthUnit::Metres;

    QWidget* judgedRow_ = nullptr;
    QComboBox* judged_ = nullptr;
    QLineEdit* bandsEdit_ = nullptr;
    QWidget* bandsRow_ = nullptr;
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
    WrappingLabel* settings_ = nullptr;
    // The Tuner choice's page.
    QComboBox* network_ = nullptr;
    QDoubleSpinBox* tunerReference_ = nullptr;
    QDoubleSpinBox* inductorQ_ = nullptr;
    QDoubleSpinBox* capacitorQ_ = nullptr;
    QDoubleSpinBox* cMin_ = nullptr;
    QDoubleSpinBox* cMax_ = nullptr;
    QDoubleSpinBox* lMin_ = nullptr;
    QDoubleSpinBox* lMax_ = nullptr;
    QCheckBox* powerOn_ = nullptr;
    QDoubleSpinBox* power_ = nullptr;
    QCheckBox* withinRating_ = nullptr;
    // The tolerances of the cable.
    QDoubleSpinBox* vfTolerance_ = nullptr;
    QDoubleSpinBox* lossTolerance_ = nullptr;
    QDoubleSpinBox* lengthTolerance_ = nullptr;
};

}  // namespace lumavex::ui
