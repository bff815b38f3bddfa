// lumavex: the feed-line calculator's window program.
//
// How the parts meet:
//   start-up  main() creates the QApplication (which takes Qt's own options; the program reads
//             no other argument), the one AppState and the desktop's dialogs, and hands them to
//             CLumavexApp together with the current directory, where every file lives.
//   state     CLumavexApp::InitInstance reads QARNITH.INI over the defaults and the cable
//             catalogue QARNITH_TL.TXT into the AppState (session/Startup).
//   window    CLumavexDlg is built from its template table (DialogTemplates) and filled from the
//             state; it runs modally. F9 reaches its Calculate from anywhere through the
//             application-wide key filter of CLumavexApp.
//   handlers  Calculate, Plot, the Info buttons, Load/Save Config., the measurement, the cable
//             list and Clear all only move texts between the controls and the state and call the
//             core; what they show comes back as numbers and texts of the core.
//   core      the layers below the window, each a library of its own: line (the line model),
//             sweep (the sweep, the finder, the thinning, the views' numbers over frequency),
//             fields (the text rules), format (the report and the tables), files (the
//             configuration, the catalogue, Touchstone files) and session (start-up and the one
//             Calculate).
//   files     Z_QARNITH_RESULT.TXT is opened in the desktop's viewer after each calculation; on
//             Exit the window's state goes back into QARNITH.INI, on Esc nothing is saved.
//
// The window's rooms (ui/):
//   main window      LumavexDlg (its fields in LumavexDlgFields, its Calculate and Plot in
//                    LumavexDlgCalculation), LumavexApp, DialogTemplates, DialogBuilder, FieldMark,
//                    TypingLimit, AboutDlg, UserDialogs (every box and file dialog, so that tests
//                    can answer them), WindowPlacement (where every window opens, its scrolling
//                    page, the key between the windows).
//   plot window      PlotWindow (its read-outs in PlotWindowReadout, its saving in PlotWindowSave)
//                    with the length views (LengthPlotView, its series and axes in LengthPlotAxes,
//                    its painting in LengthPlotPaint, LengthPlotZoom), the Smith chart
//                    (SmithChartView, SmithChartLayout), the standing wave (AlongLineView) and the
//                    TunerPanel (impedance ranges and a real tuner; its search in
//                    TunerPanelSearch, its runs in TunerPanelRuns, its texts in TunerPanelText),
//                    over PlotData and PlotText.
//   measurement      MeasurementWindow (its jobs in MeasurementWindowJob, its read-outs and
//                    commands in MeasurementWindowReadout and MeasurementWindowCommands) with
//                    FrequencyChart and the Smith chart, over MeasurementData (the core's
//                    FrequencyView); the cable window (CableWindow with CableChart over the core's
//                    CableView, and the CableForm it is asked with) measures a feed line and adds
//                    its record to the catalogue.
//   shared           ChartStyle (colours, pens, read-out markers, axes, pictures), ViewTabs,
//                    SavedPicture (Save Image), LongWork (every long job: a worker thread, its
//                    progress box and Cancel, told by signals), FlowLayout and WrappingLabel
//                    (rows of controls and lines of text that wrap on a small screen),
//                    TextBridge, UserSettings.

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "lumavex/fields/AppState.h"
#include "lumavex/files/PlatformFiles.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/ProgramApplication.h"
#include "lumavex/ui/ProgramIcon.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserDialogs.h"

int main(int argc, char* argv[]) {
    // Before any thread: the stacks and the sweep's workers that the process's limits leave room
    // for, with Qt's drawing threads (started by the application) among them.
    lumavex::setSweepWorkerLimit(
        lumavex::platform::fitThreadsToLimits(std::max(1U, std::thread::hardware_concurrency())));
    lumavex::ui::ProgramApplication application(argc, argv);
    QApplication::setApplicationName(lumavex::ui::qtext(lumavex::ui::kApplicationName));
    QApplication::setApplicationVersion(lumavex::ui::qtext(lumavex::ui::kApplicationVersion));
    QApplication::setWindowIcon(lumavex::ui::programIcon());
    // Ctrl+C in the terminal or a SIGTERM lets a file being written over in place be written to
    // its end before the program ends.
    lumavex::platform::endOnSignals();

    lumavex::AppState state;
    lumavex::ui::DesktopDialogs dialogs;
    lumavex::ui::CLumavexApp program(state, dialogs, lumavex::ui::toPath(QDir::currentPath()));
    program.InitInstance();
    if (application.drawingThreadLost()) {
        // Everything is saved; Qt's pool would wait for its lost thread for good at the end.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
