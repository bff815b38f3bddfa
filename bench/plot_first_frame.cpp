// The whole window's way from a press of Plot to the plot window's first drawn frame, sweep
// included, in a working folder: the time scripts/bench.sh sets against `lumavex-cli report` of
// the same folder. Then, with the plot open, the reference switch on the SWR view (its new numbers
// made off the window's thread, until they are drawn) and `recalculations` presses of F9 (each
// writes the report and renews the plot), so that the process's peak memory, read by /usr/bin/time,
// covers repeated recalculation too. Between them, Save Table (into the folder, removed after).
//   plot_first_frame FOLDER [RECALCULATIONS]
// Prints one line per step: its name, its wall time in seconds and the process's peak memory so
// far in kB.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "lumavex/fields/AppState.h"
#include "lumavex/files/PlatformFiles.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/LumavexDlg.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/ProgramApplication.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserDialogs.h"

namespace lumavex::ui {
namespace {

// No person to answer: messages go to standard error, no viewer opens.
class QuietDialogs final : public UserDialogs {
  public:
    void showMessage(QWidget*, MessageKind, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    }
    QString chooseConfigFile(QWidget*, FileChoice, const QString&) override { return {}; }
    // Save Table's file.
    QString chooseSaveFile(QWidget*, SaveChoice, const QString& suggestion) override {
        return suggestion;
    }
    bool openViewer(const QString&) override { return true; }
};

void waitForCalculation(const CLumavexDlg& window) {
    while (window.calculationRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Notes each paint of a widget of the plot window; the widget paints right after.
class PaintWatch final : public QObject {
  public:
    explicit PaintWatch(const QWidget& window) : window_(window) {}
    bool painted = false;

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<const QWidget*>(target);
            painted = painted || (widget != nullptr && widget->window() == &window_);
        }
        return false;
    }

  private:
    const QWidget& window_;
};

// Lets the window draw its next frame, as it does on the screen: the paint the event loop does
// when the window is shown or its views change. Only when none comes is the window drawn into an
// image instead.
void drawFrame(PlotWindow& plot) {
    PaintWatch watch(plot);
    QCoreApplication::instance()->installEventFilter(&watch);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&watch);
    if (!watch.painted) {
        std::fprintf(stderr, "no frame painted: drawn into an image\n");
        plot.grab();
    }
}

// The process's peak resident memory so far in kB, from Linux's /proc (0 elsewhere).
long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

void report(const char* step, const QElapsedTimer& clock) {
    std::printf("%s %.3f %ld\n", step, static_cast<double>(clock.nsecsElapsed()) / 1e9,
                peakKilobytes());
    std::fflush(stdout);
}

}  // namespace
}  // namespace lumavex::ui

int main(int argc, char** argv) {
    using namespace lumavex::ui;
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot_first_frame FOLDER [RECALCULATIONS]\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program starts: threads fitted to the process's limits, and its own application.
    lumavex::setSweepWorkerLimit(
        lumavex::platform::fitThreadsToLimits(std::max(1U, std::thread::hardware_concurrency())));
    ProgramApplication application(argc, argv);
    const int recalculations = argc > 2 ? std::atoi(argv[2]) : 0;
    lumavex::AppState state;
    QuietDialogs dialogs;
    CLumavexApp program(state, dialogs, toPath(QString::fromLocal8Bit(argv[1])));
    int failed = 1;
    QTimer::singleShot(0, [&] {
        CLumavexDlg* window = program.mainWindow();
        if (window == nullptr) {
            return;
        }
        QElapsedTimer clock;
        clock.start();
        window->OnPlot();
        waitForCalculation(*window);
        PlotWindow* plot = window->plotWindow();
        if (plot != nullptr) {
            drawFrame(*plot);
            report("plot", clock);
            failed = 0;

            // The switch on the SWR view, which it redraws: until its new numbers are drawn. The
            // tuner panel's search of the new sweep, which starts after the first frame, is let
            // finish first, as it has long before anyone reaches for the reference.
            plot->showTab(ViewTab::Swr);
            drawFrame(*plot);
            while (plot->tunerPanel().searching()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
            }
            clock.restart();
            plot->setReference(75.0);
            while (plot->rethinning()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
            }
            drawFrame(*plot);
            report("reference", clock);

            // Save Table: its start, until the window's thread is free again (the table is
            // written beside it, with its progress), then the whole table.
            clock.restart();
            plot->saveTable();
            report("table-start", clock);
            while (plot->savingTable()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
            }
            report("table", clock);
            std::filesystem::remove(std::filesystem::path(argv[1]) / "lumavex-table.csv");

            for (int i = 0; i < recalculations; ++i) {
                clock.restart();
                window->OnCalculate();
                waitForCalculation(*window);
                drawFrame(*plot);
                report("recalculate", clock);
            }
        }
        window->reject();
    });
    program.InitInstance();
    if (application.drawingThreadLost()) {
        std::fflush(nullptr);
        std::_Exit(failed);  // as the program ends then
    }
    return failed;
}
