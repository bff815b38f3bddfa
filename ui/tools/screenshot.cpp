// lumavex-screenshot FOLDER OUTPUT.png
// Opens the main window as the program would in FOLDER, waits until it is drawn, saves a picture
// of it and leaves without saving anything.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "app/AppState.h"
#include "ui/LumavexApp.h"
#include "ui/ProgramIcon.h"
#include "ui/TextBridge.h"
#include "ui/UserDialogs.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: lumavex-screenshot FOLDER OUTPUT.png\n", stderr);
        return 2;
    }
    QApplication::setWindowIcon(lumavex::ui::programIcon());

    lumavex::AppState state;
    lumavex::ui::DesktopDialogs dialogs;
    lumavex::ui::CLumavexApp program(state, dialogs,
                                     lumavex::ui::toPath(QDir(args.at(1)).absolutePath()));
    bool saved = false;
    QTimer::singleShot(1500, &application, [&] {
        if (lumavex::ui::CLumavexDlg* window = program.mainWindow()) {
            saved = window->grab().save(args.at(2), "PNG");
            window->reject();
        }
    });
    program.InitInstance();
    if (!saved) {
        std::fputs("lumavex-screenshot: the picture could not be saved\n", stderr);
        return 1;
    }
    return 0;
}
