// lumavex-plot-screenshot FOLDER IMPEDANCE.png SMITH.png
//     Opens the program in FOLDER, presses Plot and saves the plot window with its Impedance
//     view and with its Smith chart, for the README.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/AppState.h"
#include "calc/ChartMath.h"
#include "ui/LumavexApp.h"
#include "ui/PlotWindow.h"
#include "ui/ProgramIcon.h"
#include "ui/TextBridge.h"
#include "ui/UserDialogs.h"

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

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: lumavex-plot-screenshot FOLDER IMPEDANCE.png SMITH.png\n", stderr);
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
    const std::vector<std::function<void()>> steps = {
        [&] {
            if (CLumavexDlg* window = program.mainWindow()) {
                window->OnPlot();
            }
        },
        [&] {
            if (PlotWindow* window = plotWindow()) {
                window->resize(1100, 720);
                // The read-out on the second slot, a little past the middle of the sweep.
                const auto lengths = window->data()->lengths();
                window->moveReadoutTo(lumavex::nearestRow(lengths, 14.0), 1);
                window->showTab(PlotTab::Impedance);
            }
        },
        [&] { save(plotWindow(), args.at(2)); },
        [&] {
            if (PlotWindow* window = plotWindow()) {
                // Against the line's own Zo, each path circles the centre at its SWR.
                window->setReference(std::nullopt);
                window->showTab(PlotTab::Smith);
            }
        },
        [&] {
            save(plotWindow(), args.at(3));
            if (CLumavexDlg* window = program.mainWindow()) {
                window->reject();
            }
        },
    };
    runSteps(application, steps, 0, 1000);
    program.InitInstance();
    if (saved != 2) {
        std::fputs("lumavex-plot-screenshot: the pictures could not be saved\n", stderr);
        return 1;
    }
    return 0;
}
