#include "lumavex/ui/PlotWindow.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "lumavex/files/TextFile.h"
#include "lumavex/format/LengthText.h"
#include "lumavex/format/Table.h"
#include "lumavex/ui/FlowLayout.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserSettings.h"
#include "lumavex/ui/WindowPlacement.h"
#include "lumavex/ui/WrappingLabel.h"

namespace lumavex::ui {

namespace {

QString ohmsName(double value) {
    return QString::number(value, 'g', 6);
}

// "Tuner range: R 10 – 2000 Ω, |X| ≤ 2000 Ω"; through a balun the numbers are the tuner's times
// N, at the line's end, and the head says so.
QString boxName(const ImpedanceRegion& box, double balunRatio, const QString& separator) {
    const QString head = balunRatio == 1.0 ? QStringLiteral("Tuner range:")
                                           : QStringLiteral("Tuner range at the line (%1:1 balun):")
                                                 .arg(QString::number(balunRatio, 'g', 10));
    return head + separator +
           QStringLiteral("R %1 \u2013 %2 \u03A9, |X| \u2264 %3 \u03A9")
               .arg(ohmsName(box.rMin), ohmsName(box.rMax), ohmsName(box.xMax));
}

// The SWR or the Smith chart of a sweep of more cells (rows times traces) than this is thinned
// against a new reference on a worker thread (and its Save Table is written on one).
constexpr std::size_t kThreadedRethinCells = kThreadedPlotCells;
// The longest the tuner panel's search of a new sweep waits for the window to draw it.
constexpr int kTunerSearchWaitMs = 1000;

}  // namespace

// A rethinning on its way: the data it thins, what it made, and for which data shown.
struct PlotWindow::Rethin {
    struct Thinned {
        std::optional<LengthThinning> swr;
        std::optional<std::vector<ThinnedPath>> smith;
    };
    std::shared_ptr<const PlotData> data;
    std::shared_ptr<Thinned> thinned = std::make_shared<Thinned>();
    std::size_t generation = 0;
    double radius = 0.0;
};

PlotWindow::PlotWindow(QWidget* owner, UserDialogs& dialogs, std::filesystem::path folder)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), folder_(std::move(folder)) {
    setWindowTitle(QStringLiteral("Lumavex Plot"));
    resize(960, 640);

    tableWork_ = new LongWork(this);
    connect(tableWork_, &LongWork::finished, this, [this] { finishTableSave(); });
    rethinWork_ = new LongWork(this);
    connect(rethinWork_, &LongWork::finished, this, [this] { finishRethin(); });

    buildViews();
    buildReferenceChoice();
    QWidget* controls = buildControlsRow();
    QHBoxLayout* statusRow = buildStatusRow();
    layOut(controls, statusRow);
    buildTunerPanel();
    setLengthUnit(storedLengthUnit());
    setImpedanceScale(storedImpedanceScale());
    showReadout();
}

// The four views on their tabs, telling the window of the point under the pointer.
void PlotWindow::buildViews() {
    tabs_ = new QTabWidget;
    impedance_ = new LengthPlotView(LengthPlotKind::Impedance);
    swr_ = new LengthPlotView(LengthPlotKind::Swr);
    loss_ = new LengthPlotView(LengthPlotKind::Loss);
    smith_ = new SmithChartView;
    along_ = new AlongLineView;
    QWidget* const views[] = {impedance_, swr_, loss_, smith_, along_};
    for (std::size_t i = 0; i < std::size(kViewTabs); ++i) {
        tabs_->addTab(views[i], QString::fromLatin1(kViewTabs[i].title));
    }
    alignPlotAreas({impedance_, swr_, loss_});
    const ViewEvents events{
        [this](std::optional<Readout> hovered) {
            hover_ = hovered;
            showReadout();
        },
        [this](Readout pinned) {
            readout_ = pinned;
            showReadout();
        },
        [this](int key, Qt::KeyboardModifiers modifiers) { return readoutKey(key, modifiers); }};
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setEvents(events);
    }
    smith_->setEvents(events);
}

// The reference of the SWR and the Smith chart: the cable's Zo or a resistance.
void PlotWindow::buildReferenceChoice() {
    zoChoice_ = new QRadioButton(QStringLiteral("Cable &Zo"));
    ohmsChoice_ = new QRadioButton(QStringLiteral("&Resistance"));
    ohmsChoice_->setChecked(true);
    auto* choices = new QButtonGroup(this);
    choices->addButton(zoChoice_);
    choices->addButton(ohmsChoice_);
    ohms_ = new QDoubleSpinBox;
    ohms_->setRange(0.1, 99999.0);
    ohms_->setDecimals(1);
    ohms_->setValue(kDefaultReferenceOhms);
    ohms_->setSuffix(QStringLiteral(" \u03A9"));
    // A new reference means new numbers for a whole sweep: only once the value is complete.
    ohms_->setKeyboardTracking(false);
    connect(choices, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) {
            ohms_->setEnabled(ohmsChoice_->isChecked());
            rebuildData();
        }
    });
    connect(ohms_, &QDoubleSpinBox::valueChanged, this, [this] { rebuildData(); });
}

// The reference, the zoom buttons and the commands, in a row under the views that continues on
// a second line in a narrow window.
QWidget* PlotWindow::buildControlsRow() {
    // Fit: the working region at a click (as the view opens), or either from its menu.
    fit_ = new QToolButton;
    fit_->setText(QStringLiteral("&Fit"));
    fit_->setPopupMode(QToolButton::MenuButtonPopup);
    fit_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fit_->setToolTip(
        QStringLiteral("The whole sweep with the values where the tuner works: its range, or "
                       "without the tallest peaks (Home); from the menu, every value "
                       "(Shift+Home). Wheel: zoom, drag: pan, Shift+drag: zoom to a box, + and "
                       "-: zoom, Shift+arrows: pan"));
    auto* fits = new QMenu(fit_);
    QAction* working = fits->addAction(QStringLiteral("&Working region\tHome"));
    QAction* whole = fits->addAction(QStringLiteral("W&hole sweep\tShift+Home"));
    fit_->setMenu(fits);
    connect(fit_, &QToolButton::clicked, this, [this] { fitView(); });
    connect(working, &QAction::triggered, this, [this] { fitView(); });
    connect(whole, &QAction::triggered, this,
            [this] { fitView(LengthPlotView::ValueFit::WholeSweep); });
    // R and X on a symmetric logarithmic axis: small values and the tallest peaks at once.
    logScale_ = new QCheckBox(QStringLiteral("Log s&cale"));
    logScale_->setToolTip(
        QStringLiteral("R and X on a symmetric logarithmic axis (0, \u00B11, \u00B110, "
                       "\u00B1100 \u03A9 \u2026), so that a few ohms and the tallest peaks "
                       "show at once"));
    connect(logScale_, &QCheckBox::toggled, this, [this](bool on) {
        const ValueScale scale = on ? ValueScale::SymmetricLog : ValueScale::Linear;
        setImpedanceScale(scale);
        storeImpedanceScale(scale);
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        currentView().setFocus();
        fit_->setEnabled(isLengthTab(currentTab()));
        logScale_->setEnabled(currentTab() == ViewTab::Impedance);
        showAlongLine();
    });

    auto* saveImage = new QPushButton(QStringLiteral("Save Ima&ge\u2026"));
    auto* saveTable = new QPushButton(QStringLiteral("Save &Table\u2026"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    connect(saveImage, &QPushButton::clicked, this, [this] { this->saveImage(); });
    connect(saveTable, &QPushButton::clicked, this, [this] { this->saveTable(); });
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc stops a Save Table that runs, and otherwise closes the window.
    connect(escape, &QShortcut::activated, this, [this] {
        if (savingTable()) {
            cancelTableSave();
        } else {
            this->close();
        }
    });

    // The reference's label and its choices stay together on one line.
    auto* reference = new QWidget;
    auto* referenceRow = new QHBoxLayout(reference);
    referenceRow->setContentsMargins(0, 0, 0, 0);
    referenceRow->addWidget(new QLabel(QStringLiteral("SWR and Smith chart against:")));
    referenceRow->addWidget(zoChoice_);
    referenceRow->addWidget(ohmsChoice_);
    referenceRow->addWidget(ohms_);

    auto* row = new QWidget;
    auto* controls = new FlowLayout(row);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(reference);
    controls->addStretch();
    controls->addWidget(logScale_);
    controls->addWidget(fit_);
    controls->addWidget(saveImage);
    controls->addWidget(saveTable);
    controls->addWidget(mainWindowButton(*this));
    controls->addWidget(close);

    return row;
}

// The unit of the lengths and the line that says what the last save did.
QHBoxLayout* PlotWindow::buildStatusRow() {
    // The read-outs wrap in a narrow window; a saved file's long name is cut rather than
    // widening the window.
    readoutLabel_ = new WrappingLabel(WrappingLabel::Height::Tallest);
    readoutLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hoverLabel_ = new WrappingLabel(WrappingLabel::Height::Tallest);
    statusLabel_ = new QLabel;
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The unit of every length shown, as the user chose it last.
    units_ = new QComboBox;
    for (const LengthUnit unit : {LengthUnit::Metres, LengthUnit::Feet}) {
        units_->addItem(qtext(unitName(unit)), static_cast<int>(unit));
    }
    units_->setToolTip(
        QStringLiteral("The unit of the lengths shown here and in Save Table; the sweep's "
                       "fields and the report stay in metres."));
    auto* unitsLabel = new QLabel(QStringLiteral("Units:"));
    unitsLabel->setBuddy(units_);
    connect(units_, &QComboBox::activated, this, [this](int index) {
        const auto unit = static_cast<LengthUnit>(units_->itemData(index).toInt());
        setLengthUnit(unit);
        storeLengthUnit(unit);
        if (unitChosen_) {
            unitChosen_(unit);
        }
    });

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(unitsLabel);
    statusRow->addWidget(units_);
    statusRow->addSpacing(12);
    statusRow->addWidget(statusLabel_, 1);
    return statusRow;
}

void PlotWindow::layOut(QWidget* controls, QHBoxLayout* statusRow) {
    // The views and the side panels share a splitter, so that a panel can be narrowed or folded
    // away (drag its edge to the side) and the views get the room.
    viewsRow_ = new QSplitter(Qt::Horizontal);
    viewsRow_->setObjectName(QStringLiteral("viewsSplitter"));
    viewsRow_->addWidget(tabs_);
    viewsRow_->setCollapsible(0, false);
    viewsRow_->setStretchFactor(0, 1);
    connect(viewsRow_, &QSplitter::splitterMoved, this, [this] { panelsDivided_ = true; });
    // On a screen smaller than the window would be, its content scrolls.
    auto* layout = new QVBoxLayout(scrollingPage(*this));
    layout->addWidget(viewsRow_, 1);
    layout->addWidget(readoutLabel_);
    layout->addWidget(hoverLabel_);
    layout->addWidget(controls);
    layout->addLayout(statusRow);
}

// The tuner's range beside the views: its good runs shade the length views, and a run picked in
// its list moves the read-out to the run's best length.
void PlotWindow::buildTunerPanel() {
    tuner_ = new TunerPanel;
    tuner_->setEvents(TunerPanelEvents{
        [this](std::vector<LengthInterval> good, std::vector<LengthInterval> nominalOnly) {
            // The panel searches again whenever its range, balun, loss limit or tolerances
            // change.
            setShadedIntervals(std::move(good), std::move(nominalOnly));
            showRangeMarks();
            showAlongLine();
        },
        [this](const GoodInterval& interval) {
            // The read-out on the band that limits the run's best length.
            std::optional<std::size_t> trace;
            for (std::size_t t = 0; data_ != nullptr && t < data_->traces.size(); ++t) {
                if (data_->traces[t].slot == interval.worstSlotAtBest) {
                    trace = t;
                }
            }
            moveReadoutTo(interval.bestRow, trace);
        }});
    addSidePanel(scrollingPanel(tuner_));
}

void PlotWindow::setLengthUnit(LengthUnit unit) {
    unit_ = unit;
    units_->setCurrentIndex(units_->findData(static_cast<int>(unit)));
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setLengthUnit(unit);
    }
    smith_->setLengthUnit(unit);
    tuner_->setLengthUnit(unit);
    showReadout();
}

void PlotWindow::setPlotData(std::shared_ptr<const PlotData> data, const QString& cableName) {
    cableName_ = cableName;
    setInputsChanged(false);
    sweep_ = data->sweep;
    zoChoice_->setText(
        QStringLiteral("Cable &Zo (%1 \u03A9)").arg(sweep_->request().line.zo, 0, 'g', 6));
    if (data->referenceOhms == chosenReference().value_or(sweep_->request().line.zo) &&
        data->swrBalunRatio == rangeMarksNow().swrBalunRatio) {
        showData(std::move(data));
    } else {
        data.reset();
        rebuildData();
    }
    searchAfterDrawing();
}

void PlotWindow::searchAfterDrawing() {
    // The tuner panel's search of a large sweep starts once the window has drawn it (or after a
    // while, should it not be drawn), so that the first frame has the cores to itself.
    tuner_->setSweep(sweep_, true);
    QTimer::singleShot(kTunerSearchWaitMs, tuner_,
                       [tuner = tuner_] { tuner->startWaitingSearch(); });
}

bool PlotWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A frame of the window has been drawn and shown.
    if (event->type() == QEvent::UpdateRequest) {
        afterFrame();
    }
    return handled;
}

void PlotWindow::afterFrame() {
    // After this frame: the tuner panel's search and the tabs not shown.
    if (tuner_->searching()) {
        QTimer::singleShot(0, tuner_, [tuner = tuner_] { tuner->startWaitingSearch(); });
    }
    if (!catchUpQueued_) {
        catchUpQueued_ = true;
        QTimer::singleShot(0, this, [this] { catchUpHiddenViews(); });
    }
}

void PlotWindow::catchUpHiddenViews() {
    catchUpQueued_ = false;
    // One view at a time, each from the event loop, so that the window keeps answering between.
    // At the shown view's size, which the tab has when it is shown: thinned once, not again then.
    const QSize size = currentView().size();
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        if (view->needsCatchUp()) {
            view->resize(size);
            view->catchUp();
            catchUpQueued_ = true;
            QTimer::singleShot(0, this, [this] { catchUpHiddenViews(); });
            return;
        }
    }
    if (smith_->needsCatchUp()) {
        smith_->resize(size);
        smith_->catchUp();
    }
}

void PlotWindow::setInputsChanged(bool changed) {
    inputsChanged_ = changed;
    showTitle();
    tuner_->setDimmed(changed);
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setShadingDimmed(changed);
    }
}

void PlotWindow::showTitle() {
    QString title = QStringLiteral("Lumavex Plot - %1").arg(cableName_);
    if (inputsChanged_) {
        title += QStringLiteral(" - inputs changed: press F9");
    }
    setWindowTitle(title);
}

void PlotWindow::showNote(const QString& note) {
    readoutLabel_->setText(note);
}

void PlotWindow::setReference(std::optional<double> ohms) {
    // One rebuild below, not one for each control that changes.
    const QSignalBlocker quietOhms(ohms_);
    const QSignalBlocker quietZo(zoChoice_);
    const QSignalBlocker quietResistance(ohmsChoice_);
    if (ohms) {
        ohms_->setValue(*ohms);
        ohmsChoice_->setChecked(true);
    } else {
        zoChoice_->setChecked(true);
    }
    ohms_->setEnabled(ohmsChoice_->isChecked());
    rebuildData();
}

std::optional<double> PlotWindow::chosenReference() const {
    if (zoChoice_->isChecked()) {
        return std::nullopt;
    }
    return ohms_->value();
}

PlotWindow::~PlotWindow() {
    // The window goes: a table on its way is left as it was, and nothing more is shown.
    tableWork_->abandon();
    rethinWork_->abandon();
}

void PlotWindow::rebuildData() {
    if (sweep_ == nullptr) {
        return;
    }
    if (rethinning()) {
        // The running one is dropped when it ends and the newest choice is made then.
        rethinAgain_ = true;
        return;
    }
    std::shared_ptr<const PlotData> data =
        makePlotData(sweep_, chosenReference().value_or(sweep_->request().line.zo),
                     rangeMarksNow().swrBalunRatio);
    const ViewTab tab = currentTab();
    if (isVisible() && (tab == ViewTab::Swr || tab == ViewTab::Smith) &&
        sweep_->rows() * sweep_->traces() > kThreadedRethinCells) {
        startRethin(std::move(data), tab);
        return;
    }
    const CursorScope wait;
    showData(std::move(data));
}

void PlotWindow::startRethin(std::shared_ptr<const PlotData> data, ViewTab tab) {
    rethin_ = std::make_unique<Rethin>();
    rethin_->data = data;
    rethin_->generation = shownGeneration_;
    rethin_->radius = smith_->thinningRadius();
    // A pair, not structured bindings: Debian 12's clang 14 cannot capture those in a lambda.
    const std::pair<int, std::optional<LengthInterval>> wanted = swr_->thinningWanted();
    // Only the data and plain numbers go to the work; it touches no widget.
    rethinWork_->start([thinned = rethin_->thinned, data = std::move(data), tab,
                        columns = wanted.first, zoom = wanted.second,
                        radius = rethin_->radius](const WorkControl&) {
        if (tab == ViewTab::Swr) {
            thinned->swr = thinLengthView(*data, LengthPlotKind::Swr, columns, zoom);
        } else {
            thinned->smith = thinSmithChart(*data, radius);
        }
    });
}

void PlotWindow::finishRethin() {
    const std::unique_ptr<Rethin> done = std::move(rethin_);
    if (done == nullptr) {
        return;
    }
    if (rethinAgain_) {
        rethinAgain_ = false;
        rebuildData();
        return;
    }
    if (rethinWork_->outOfMemory()) {
        // The views keep what they showed; thinning here instead would run out as well.
        showNote(QStringLiteral("Not enough memory for this view of the sweep (%L1 rows \u00D7 "
                                "%2 slots): it stays as it was.")
                     .arg(static_cast<qulonglong>(done->data->rows()))
                     .arg(static_cast<qulonglong>(done->data->traces.size())));
        return;
    }
    if (done->generation == shownGeneration_) {
        showData(done->data, std::move(done->thinned->swr), std::move(done->thinned->smith),
                 done->radius);
    }
}

RangeMarks PlotWindow::rangeMarksNow() const {
    if (sweep_ == nullptr) {
        return {};
    }
    return rangeMarks(tuner_->range(), chosenReference().value_or(sweep_->request().line.zo));
}

void PlotWindow::showRangeMarks() {
    if (data_ == nullptr || tuner_ == nullptr) {
        return;
    }
    const RangeMarks marks = rangeMarksNow();
    if (data_->swrBalunRatio != marks.swrBalunRatio) {
        // The SWR view shows the tuner's side of a new balun: new numbers, and this again.
        rebuildData();
        return;
    }
    const TunerRange range = tuner_->range();
    LimitLines impedance;
    if (marks.impedance) {
        const ImpedanceRegion& box = *marks.impedance;
        impedance = {{box.rMin, box.rMax, box.xMax, -box.xMax},
                     boxName(box, range.balunRatio, QStringLiteral(" "))};
    }
    impedance_->setLimitLines(std::move(impedance));
    // A new range or balun brings its limits into view.
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setWorkingRegion(workingRegion(view->kind()));
    }
    LimitLines swr;
    if (marks.maxSwr) {
        swr = {{*marks.maxSwr},
               QStringLiteral("Tuner range: SWR \u2264 %1").arg(ohmsName(*marks.maxSwr))};
    }
    swr_->setLimitLines(std::move(swr));
    LimitLines loss;
    if (marks.maxLossDb) {
        loss = {{*marks.maxLossDb},
                QStringLiteral("Loss limit: %1 dB").arg(ohmsName(*marks.maxLossDb))};
    }
    loss_->setLimitLines(std::move(loss));
    SmithRangeMark smith{marks.smithCircle, marks.smithBox, {}};
    if (marks.smithBox && marks.impedance) {
        smith.name = boxName(*marks.impedance, range.balunRatio, QStringLiteral("\n"));
    } else if (marks.smithCircle) {
        smith.name = QStringLiteral("Tuner range:\nSWR \u2264 %1 against %2 \u03A9")
                         .arg(ohmsName(range.maxSwr), ohmsName(range.referenceOhms));
        if (range.balunRatio != 1.0) {
            smith.name += QStringLiteral("\nthrough a %1:1 balun")
                              .arg(QString::number(range.balunRatio, 'g', 10));
        }
    }
    smith_->setRangeMark(std::move(smith));
}

void PlotWindow::showData(std::shared_ptr<const PlotData> data,
                          std::optional<LengthThinning> swrReady,
                          std::optional<std::vector<ThinnedPath>> smithReady, double smithRadius) {
    data_ = std::move(data);
    ++shownGeneration_;
    // The tabs not shown thin a large sweep after the first frame (catchUpHiddenViews()), so
    // that the window shows the sweep as soon as it can; a small one all at once.
    const bool large = data_->rows() * data_->traces.size() > kThreadedRethinCells;
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setDeferredWhileHidden(large);
    }
    smith_->setDeferredWhileHidden(large);
    // The read-out keeps its row where it can; the views draw the new data once, with it and
    // their working region.
    hover_.reset();
    if (data_->rows() == 0 || data_->traces.empty()) {
        readout_.reset();
    } else {
        const Readout previous = readout_.value_or(Readout{});
        readout_ = Readout{std::min(previous.row, data_->rows() - 1),
                           std::min(previous.trace, data_->traces.size() - 1)};
    }
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->expect(ReadoutMarks{readout_, std::nullopt}, workingRegion(view->kind()));
    }
    impedance_->setData(data_);
    swr_->setData(data_, std::move(swrReady));
    loss_->setData(data_);
    smith_->setData(data_, std::move(smithReady), smithRadius);
    showReadout();
    showRangeMarks();
}

void PlotWindow::setShadedIntervals(std::vector<LengthInterval> intervals,
                                    std::vector<LengthInterval> lightly) {
    shaded_ = std::move(intervals);
    lightlyShaded_ = std::move(lightly);
    for (LengthPlotView* view : {impedance_, swr_, loss_}) {
        view->setShadedIntervals(shaded_);
        view->setLightlyShadedIntervals(lightlyShaded_);
    }
}

void PlotWindow::moveReadoutTo(std::size_t row, std::optional<std::size_t> trace) {
    if (data_ == nullptr || data_->rows() == 0 || data_->traces.empty()) {
        return;
    }
    readout_ =
        Readout{std::min(row, data_->rows() - 1),
                std::min(trace.value_or(readout_ ? readout_->trace : 0), data_->traces.size() - 1)};
    hover_.reset();
    showReadout();
}

void PlotWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeSidePanels();
}

void PlotWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSidePanels();
}

// Until the user moves the splitter: each side panel as wide as it asks (up to two fifths of the
// row), the views the rest. After that the user's own division stays.
void PlotWindow::placeSidePanels() {
    if (panelsDivided_ || !isVisible() || viewsRow_->count() < 2) {
        return;
    }
    QList<int> sizes = viewsRow_->sizes();
    int total = 0;
    for (const int size : sizes) {
        total += size;
    }
    int views = total;
    for (int i = 1; i < viewsRow_->count(); ++i) {
        sizes[i] = std::min(viewsRow_->widget(i)->sizeHint().width(), total * 2 / 5);
        views -= sizes[i];
    }
    sizes[0] = std::max(views, 0);
    viewsRow_->setSizes(sizes);
}

void PlotWindow::addSidePanel(QWidget* panel) {
    viewsRow_->addWidget(panel);
    viewsRow_->setStretchFactor(viewsRow_->indexOf(panel), 0);
}

void PlotWindow::showTab(ViewTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

ViewTab PlotWindow::currentTab() const {
    return static_cast<ViewTab>(tabs_->currentIndex());
}

LengthPlotView& PlotWindow::lengthView(LengthPlotKind kind) const {
    LengthPlotView* view = loss_;
    if (kind == LengthPlotKind::Impedance) {
        view = impedance_;
    } else if (kind == LengthPlotKind::Swr) {
        view = swr_;
    }
    view->catchUp();
    return *view;
}

void PlotWindow::fitView(LengthPlotView::ValueFit fit) {
    if (!isLengthTab(currentTab())) {
        return;
    }
    auto& view = static_cast<LengthPlotView&>(currentView());
    if (fit == LengthPlotView::ValueFit::WholeSweep) {
        view.fitWholeSweep();
    } else {
        view.fit();
    }
}

void PlotWindow::setImpedanceScale(ValueScale scale) {
    {
        const QSignalBlocker quiet(logScale_);
        logScale_->setChecked(scale == ValueScale::SymmetricLog);
    }
    impedance_->setValueScale(scale);
}

ValueScale PlotWindow::impedanceScale() const {
    return impedance_->valueScale();
}

std::optional<ValueLimits> PlotWindow::workingRegion(LengthPlotKind kind) const {
    const TunerRange range = tuner_->range();
    if (sweep_ == nullptr || !range.valid()) {
        return std::nullopt;
    }
    switch (kind) {
        case LengthPlotKind::Impedance: {
            // R and X of the region at the line's end, where the view's impedances are, with the
            // zero line and a little room around them.
            const ImpedanceRegion region = lineEndRegion(range);
            const double low = -region.xMax;
            const double high = std::max(region.rMax, region.xMax);
            const double room = (high - low) * 0.05;
            return ValueLimits{low - room, high + room};
        }
        case LengthPlotKind::Swr:
            if (rangeMarksNow().maxSwr) {
                return ValueLimits{1.0, range.maxSwr * 1.25};
            }
            return std::nullopt;
        case LengthPlotKind::Loss:
            if (range.hasLossLimit()) {
                return ValueLimits{0.0, std::max(range.maxLossDb * 1.25, 0.1)};
            }
            return std::nullopt;
    }
    return std::nullopt;
}

QWidget& PlotWindow::currentView() const {
    return *tabs_->currentWidget();
}

}  // namespace lumavex::ui
