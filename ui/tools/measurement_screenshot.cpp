// lumavex-measurement-screenshot [--dark] [--tab impedance] FOLDER MEASUREMENT.s1p OUTPUT.png
//     Opens the program in FOLDER, opens MEASUREMENT.s1p in the measurement view (measured at the
//     antenna, the line as long as the sweep's Start), uses it at the slots and saves the view
//     with its Smith chart (or with its Impedance tab), for the manual; --dark in a dark
//     desktop's colours; --vf-tolerance PCT before FOLDER with the cable's velocity factor within
//     PCT per cent.
// lumavex-measurement-screenshot --bands BANDS RMIN RMAX XMAX RUN FOLDER MEASUREMENT.s1p PLOT.png
//     Opens MEASUREMENT.s1p in the measurement view and the plot window beside it, whose tuner
//     panel judges BANDS of the measurement ("3.5-3.8 7.0-7.2") against a box of R from RMIN to
//     RMAX and |X| up to XMAX ohms, picks its good run number RUN (from 1) and saves the plot
//     window.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/ProgramIcon.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserDialogs.h"

namespace {

using namespace lumavex::ui;

// The desktop's dialogs, except that the file to open is the one given.
class GivenFile : public DesktopDialogs {
  public:
    explicit GivenFile(QString file) : file_(std::move(file)) {}
    QString chooseOpenFile(QWidget*, OpenChoice, const QString&) override { return file_; }

  private:
    QString file_;
};

}  // namespace

// Long as a script is: the arguments, then the steps that make the pictures, in the order they run.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments();
    usePictureStyle(application, args.removeAll(QStringLiteral("--dark")) > 0);
    lumavex::CableTolerance tolerance;
    if (const qsizetype at = args.indexOf(QStringLiteral("--vf-tolerance"));
        at > 0 && at + 1 < args.size()) {
        tolerance.velocityFactorPercent = args.at(at + 1).toDouble();
        args.remove(at, 2);
    }
    // The plot window's Bands, when asked for.
    struct Bands {
        QString text;
        lumavex::TunerRange box;
        int run = 0;
    };
    std::optional<Bands> bands;
    if (args.size() == 10 && args.at(1) == QStringLiteral("--bands")) {
        bands = Bands{args.at(2),
                      lumavex::TunerRange::box(args.at(3).toDouble(), args.at(4).toDouble(),
                                               args.at(5).toDouble()),
                      args.at(6).toInt()};
        args.remove(1, 6);
    }
    ViewTab tab = ViewTab::Smith;
    if (args.size() == 6 && args.at(1) == QStringLiteral("--tab") &&
        args.at(2) == QStringLiteral("impedance")) {
        tab = ViewTab::Impedance;
        args.remove(1, 2);
    }
    if (args.size() != 4) {
        std::fputs(
            "usage: lumavex-measurement-screenshot [--dark] [--tab impedance] [--vf-tolerance "
            "PCT] FOLDER MEASUREMENT.s1p OUTPUT.png\n"
            "       lumavex-measurement-screenshot [--dark] --bands BANDS RMIN RMAX XMAX RUN "
            "FOLDER MEASUREMENT.s1p PLOT.png\n",
            stderr);
        return 2;
    }
    QApplication::setWindowIcon(programIcon());

    lumavex::AppState state;
    GivenFile dialogs(QDir(args.at(2)).absolutePath());
    CLumavexApp program(state, dialogs, toPath(QDir(args.at(1)).absolutePath()));
    bool saved = false;
    const auto view = [&program]() -> MeasurementWindow* {
        CLumavexDlg* window = program.mainWindow();
        return window != nullptr ? window->measurementWindow() : nullptr;
    };
    const auto plot = [&program]() -> PlotWindow* {
        CLumavexDlg* window = program.mainWindow();
        return window != nullptr ? window->plotWindow() : nullptr;
    };
    std::vector<std::function<void()>> steps = {
        [&] {
            if (CLumavexDlg* window = program.mainWindow()) {
                window->OnMeasurement();
            }
        },
        [&] {
            if (MeasurementWindow* window = view()) {
                window->waitForWork();
                if (tolerance.any()) {
                    window->setTolerance(tolerance);
                    window->waitForWork();
                }
                window->resize(1100, 760);
                window->showTab(tab);
                window->useAtSlots();
                // The read-out at 7.1 MHz.
                if (window->data() != nullptr) {
                    window->moveReadoutTo(lumavex::nearestRow(window->data()->megahertz(), 7.1));
                }
            }
        },
        [&] {
            MeasurementWindow* window = view();
            saved = window != nullptr && window->grab().save(args.at(3), "PNG");
            if (CLumavexDlg* main = program.mainWindow()) {
                main->reject();
            }
        },
    };
    if (bands) {
        steps = {
            steps.front(),
            [&] {
                if (MeasurementWindow* window = view()) {
                    window->waitForWork();
                }
                if (CLumavexDlg* window = program.mainWindow()) {
                    window->OnPlot();
                }
            },
            [&] {
                if (PlotWindow* window = plot()) {
                    window->resize(1240, 820);
                    TunerPanel& panel = window->tunerPanel();
                    panel.setRange(bands->box);
                    panel.setBands(bands->text);
                    panel.pick(bands->run - 1);
                    window->showTab(ViewTab::Impedance);
                }
            },
            [&] {
                PlotWindow* window = plot();
                saved = window != nullptr && window->grab().save(args.at(3), "PNG");
                if (CLumavexDlg* main = program.mainWindow()) {
                    main->reject();
                }
            },
        };
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        QTimer::singleShot(1000 * static_cast<int>(i + 1), &application, steps[i]);
    }
    program.InitInstance();
    if (!saved) {
        std::fputs("lumavex-measurement-screenshot: the picture could not be saved\n", stderr);
        return 1;
    }
    return 0;
}
