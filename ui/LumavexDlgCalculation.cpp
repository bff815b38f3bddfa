#include "lumavex/ui/LumavexDlgCalculation.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "lumavex/ui/DialogBuilder.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/TextBridge.h"

// The main window's Calculate and Plot: the request prepared from the fields and refused where it
// must be, the one Calculate run at once or on a worker with its progress box, and its results
// shown: the report in the viewer, the sweep in the plot window.

namespace lumavex::ui {

namespace {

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

// The work of a calculation, on whichever thread runs it: the one Calculate into the report at
// `report` (none for Plot) and, for a plot, the views' numbers against `reference` (nothing: the
// cable's Zo), the SWR through the balun of the plot's tuner range where that range asks for it.
void runCalculationWork(CalculationRequest request, const std::filesystem::path& report,
                        const SweepControl& control, std::optional<double> reference,
                        const TunerRange& range, CalculationResults& results) {
    const bool keep = request.keepSweep;
    const double zo = request.sweep ? request.sweep->request.line.zo : 0.0;
    ReportFile file(report);
    results.outcome = runCalculation(std::move(request), report.empty() ? nullptr : &file, control);
    if (keep && *results.outcome) {
        auto sweep = std::make_shared<const CompactSweep>(std::move(**results.outcome));
        const double ohms = reference.value_or(zo);
        results.plot = makePlotData(std::move(sweep), ohms, rangeMarks(range, ohms).swrBalunRatio);
    }
}

}  // namespace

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
    bool plotting = plot || (plotWindow_ != nullptr && plotWindow_->isVisible());
    CalculationRequest request = prepareCalculation(state_, fieldInputs());
    // A missing sweep parameter is refused before the fields are read back; every other answer
    // comes after, when the state holds the frequencies the calculation took from them.
    const bool parameterMissing =
        !request.sweep && request.sweep.problem().kind == ProblemKind::ParameterMissing;
    if (!parameterMissing) {
        showUsedFrequencies();
    }
    // What the plot is made from, with the frequencies as the calculation took them.
    const FieldInputs used = fieldInputs();
    if (!request.sweep) {
        // Calculate's refusal leaves no report; Plot writes none.
        ReportFile file(report);
        const Result<CompactSweep> refused =
            runCalculation(std::move(request), plot ? nullptr : &file);
        showError(refused.problem().message);
        if (parameterMissing) {
            markEmptySweepFields();
        }
        return;
    }

    // The plot shows the sweep as a real line: a sweep below 0 m is refused there, and Calculate
    // then writes its report without touching an open plot.
    if (const Result<> lengths = checkLineLengths(*request.sweep); !lengths) {
        if (plot) {
            showError(lengths.problem().message);
            return;
        }
        if (plotting) {
            plotWindow_->showNote(systemText(lengths.problem().message));
        }
        plotting = false;
    }

    startCalculation(std::move(request), plot, plotting, used, report);
}

void CLumavexDlg::startCalculation(CalculationRequest request, bool plot, bool plotting,
                                   const FieldInputs& used, const std::filesystem::path& report) {
    auto running = std::make_unique<RunningCalculation>();
    running->rows = request.sweep->rows;
    running->loadedSlots = static_cast<std::size_t>(loadedSlots(request.sweep->request));
    running->plot = plot;
    running->plotting = plotting;
    running->cableName = qtext(state_.cable.name);
    running->cableRating = state_.cable.voltageRating;
    running->report = report;
    running->inputs = used;
    request.keepSweep = plotting;
    const std::filesystem::path reportFile = plot ? std::filesystem::path() : report;
    const std::optional<double> reference = plotWindow_ != nullptr
                                                ? plotWindow_->chosenReference()
                                                : std::optional<double>(kDefaultReferenceOhms);
    // The plot's tuner range, for the SWR it shows through a balun (the default range has none).
    const TunerRange range =
        plotWindow_ != nullptr ? plotWindow_->tunerPanel().range() : TunerRange{};
    const bool large =
        running->rows * std::max<std::size_t>(running->loadedSlots, 1) > kThreadedCells;
    const std::size_t rows = running->rows;
    // Only the request, plain values and the results go to the work; it touches no widget.
    LongWork::Work work = [results = running->results, request = std::move(request), reportFile,
                           reference, range](const WorkControl& control) mutable {
        runCalculationWork(std::move(request), reportFile, control.sweepControl(), reference, range,
                           *results);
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
    const Result<CompactSweep>& outcome = *results.outcome;
    if (!outcome && outcome.problem().kind == ProblemKind::Cancelled) {
        if (run->plotting && plotWindow_ != nullptr && plotWindow_->isVisible()) {
            plotWindow_->showNote(qtext(kCancelled));
        } else {
            const CursorScope arrow(Qt::ArrowCursor);
            dialogs_.showMessage(this, MessageKind::Information, qtext(kCancelled));
        }
        return;
    }
    if (!outcome) {
        showError(outcome.problem().message);
        return;
    }
    if (run->plotting && results.plot != nullptr) {
        plottedInputs_ = run->inputs;
        showPlot(std::move(results.plot), run->cableName, run->plot, run->cableRating);
        notePlotInputs();
    }
    if (!run->plot) {
        reportWritten(run->report);
    }
}

void CLumavexDlg::showPlot(std::shared_ptr<const PlotData> plotData, const QString& cableName,
                           bool raise, double cableRating) {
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
        // The tuner panel judges bands of the measurement the view shows.
        if (measurementWindow_ != nullptr) {
            plotWindow_->tunerPanel().setMeasurement(measurementWindow_->shownMeasurement());
        }
    }
    plotWindow_->setCableRating(cableRating);
    plotWindow_->setPlotData(std::move(plotData), cableName);
    // Beside the main window on its screen, so that neither hides the other, or over it but
    // smaller than the screen where there is no room beside it.
    if (opening) {
        openBeside(*plotWindow_, *this, plotWindow_->size(), kLeastBesideWidth);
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

}  // namespace lumavex::ui
