// lumavex-plot-screenshot FOLDER IMPEDANCE.png SMITH.png
//     Opens the program in FOLDER, presses Plot and saves the plot window with its Impedance
//     view and with its Smith chart, for the manual.
// lumavex-plot-screenshot --tuner RMIN RMAX XMAX RUN FOLDER TUNER.png
//     The same, with the tuner panel set to a box of R from RMIN to RMAX and |X| up to XMAX ohms
//     and its good run number RUN (from 1) picked, on the Impedance view.
//     With --vf-tolerance PCT before it, the cable's velocity factor is within PCT per cent, and
//     RUN counts the runs within it.
// lumavex-plot-screenshot --station NETWORK WATTS RUN FOLDER TUNER.png ALONG.png
//     The same with the tuner panel's Tuner choice (l, t or pi, at WATTS) and its run RUN picked,
//     on the Impedance view, and then the Along the line view at the run's best length.
// lumavex-plot-screenshot --desktop FOLDER SCREEN.png
//     Presses Plot and saves the whole screen, with the plot window where it opened beside the
//     main window (under a window manager, with the windows' frames).
// --dark before any of them draws the windows in a dark desktop's colours.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/TunerRange.h"
#include "lumavex/tuner/TunerOptions.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/ProgramIcon.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserDialogs.h"

namespace {

using namespace lumavex::ui;

// Runs `steps` one after another, `delayMs` apart, once the program's window is up.
void runSteps(QApplication& application, const std::vector<std::function<void()>>& steps,
              std::size_t next, int delayMs) {
    if (next >= steps.size()) {
        return;
    }
    QTimer::singleShot(delayMs, &application, [&application, &steps, next, delayMs] {
        steps[next]();
        runSteps(application, steps, next + 1, delayMs);
    });
}

}  // namespace

// Long as a script is: the arguments, then the steps that make the pictures, in the order they run.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments();
    usePictureStyle(application, args.removeAll(QStringLiteral("--dark")) > 0);
    const bool desktop = args.removeAll(QStringLiteral("--desktop")) > 0;
    lumavex::CableTolerance tolerance;
    if (const qsizetype at = args.indexOf(QStringLiteral("--vf-tolerance"));
        at > 0 && at + 1 < args.size()) {
        tolerance.velocityFactorPercent = args.at(at + 1).toDouble();
        args.remove(at, 2);
    }
    // The tuner's box and the run to pick, for the tuner picture.
    std::optional<lumavex::TunerRange> box;
    std::optional<lumavex::StationRange> station;
    int run = 0;
    if (args.size() == 8 && args.at(1) == QStringLiteral("--station")) {
        const auto network = lumavex::tunerNetworkNamed(args.at(2).toStdString());
        station.emplace();
        station->tuner.network = network.value_or(lumavex::TunerNetwork::T);
        station->powerWatts = args.at(3).toDouble();
        run = args.at(4).toInt();
        args = QStringList{args.at(0), args.at(5), args.at(6), args.at(7)};
    }
    if (args.size() == 8 && args.at(1) == QStringLiteral("--tuner")) {
        box = lumavex::TunerRange::box(args.at(2).toDouble(), args.at(3).toDouble(),
                                       args.at(4).toDouble());
        run = args.at(5).toInt();
        args = QStringList{args.at(0), args.at(6), args.at(7)};
    }
    const qsizetype pictures = box || desktop ? 1 : 2;
    if (station && (args.size() != 4 || run < 1)) {
        std::fputs(
            "usage: lumavex-plot-screenshot --station NETWORK WATTS RUN FOLDER TUNER.png "
            "ALONG.png\n",
            stderr);
        return 2;
    }
    if (!station && (args.size() != 1 + 1 + pictures || (box && (!box->valid() || run < 1)))) {
        std::fputs(
            "usage: lumavex-plot-screenshot [--dark] FOLDER IMPEDANCE.png SMITH.png\n"
            "       lumavex-plot-screenshot [--dark] [--vf-tolerance PCT] --tuner RMIN RMAX XMAX "
            "RUN\n"
            "                               FOLDER TUNER.png\n"
            "       lumavex-plot-screenshot [--dark] --desktop FOLDER SCREEN.png\n"
            "       lumavex-plot-screenshot [--dark] --station NETWORK WATTS RUN FOLDER "
            "TUNER.png ALONG.png\n",
            stderr);
        return 2;
    }
    QApplication::setWindowIcon(programIcon());

    lumavex::AppState state;
    DesktopDialogs dialogs;
    CLumavexApp program(state, dialogs, toPath(QDir(args.at(1)).absolutePath()));
    int saved = 0;
    const auto save = [&saved](QWidget* widget, const QString& file) {
        if (widget != nullptr && widget->grab().save(file, "PNG")) {
            ++saved;
        }
    };
    const auto plotWindow = [&program]() -> PlotWindow* {
        CLumavexDlg* window = program.mainWindow();
        return window != nullptr ? window->plotWindow() : nullptr;
    };
    const auto closeProgram = [&program] {
        if (CLumavexDlg* window = program.mainWindow()) {
            window->reject();
        }
    };
    const auto pressPlot = [&program] {
        if (CLumavexDlg* window = program.mainWindow()) {
            window->OnPlot();
        }
    };
    std::vector<std::function<void()>> steps;
    if (desktop) {
        steps = {
            pressPlot,
            [&] {
                QScreen* screen = QGuiApplication::primaryScreen();
                if (screen != nullptr && screen->grabWindow(0).save(args.at(2), "PNG")) {
                    ++saved;
                }
                closeProgram();
            },
        };
    } else if (station) {
        steps = {
            pressPlot,
            [&] {
                if (PlotWindow* window = plotWindow()) {
                    window->resize(1280, 760);
                    window->showTab(ViewTab::Impedance);
                    window->tunerPanel().setStation(*station);
                }
            },
            [&] {
                if (PlotWindow* window = plotWindow()) {
                    window->tunerPanel().pick(run - 1);
                }
            },
            [&] { save(plotWindow(), args.at(2)); },
            [&] {
                if (PlotWindow* window = plotWindow()) {
                    window->showTab(ViewTab::AlongLine);
                }
            },
            [&] {
                save(plotWindow(), args.at(3));
                closeProgram();
            },
        };
    } else if (box) {
        steps = {
            pressPlot,
            [&] {
                if (PlotWindow* window = plotWindow()) {
                    window->resize(1280, 720);
                    window->showTab(ViewTab::Impedance);
                    window->tunerPanel().setRange(*box);
                    window->tunerPanel().setTolerance(tolerance);
                }
            },
            [&] {
                // A search with a tolerance runs beside the window: its runs are listed by now.
                if (PlotWindow* window = plotWindow()) {
                    window->tunerPanel().pick(run - 1);
                }
            },
            [&] {
                save(plotWindow(), args.at(2));
                closeProgram();
            },
        };
    } else {
        steps = {
            pressPlot,
            [&] {
                if (PlotWindow* window = plotWindow()) {
                    window->resize(1100, 720);
                    // The read-out on the second slot, a little past the middle of the sweep.
                    const auto lengths = window->data()->lengths();
                    window->moveReadoutTo(lumavex::nearestRow(lengths, 14.0), 1);
                    window->showTab(ViewTab::Impedance);
                }
            },
            [&] { save(plotWindow(), args.at(2)); },
            [&] {
                if (PlotWindow* window = plotWindow()) {
                    // Against the line's own Zo, each path circles the centre at its SWR.
                    window->setReference(std::nullopt);
                    window->showTab(ViewTab::Smith);
                }
            },
            [&] {
                save(plotWindow(), args.at(3));
                closeProgram();
            },
        };
    }
    runSteps(application, steps, 0, 1000);
    program.InitInstance();
    if (saved != pictures) {
        std::fputs("lumavex-plot-screenshot: the pictures could not be saved\n", stderr);
        return 1;
    }
    return 0;
}
