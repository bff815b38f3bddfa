// lumavex-screenshot FOLDER OUTPUT.png [--dark] [--type CONTROL=TEXT]... [--tooltip CONTROL]
// Opens the main window as the program would in FOLDER, waits until it is drawn, saves a picture
// of it and leaves without saving anything. --type first types TEXT into the edit numbered
// CONTROL (through its typing limit, as a person would); --tooltip shows that control's tooltip
// and takes it into the picture, which is then taken from the screen; --dark draws the window in
// a dark desktop's colours.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <utility>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/DialogBuilder.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/ProgramIcon.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/UserDialogs.h"

namespace {

constexpr auto kUsage =
    "usage: lumavex-screenshot FOLDER OUTPUT.png [--dark] [--type CONTROL=TEXT]... "
    "[--tooltip CONTROL]\n";

struct Options {
    QString folder;
    QString output;
    std::vector<std::pair<int, QString>> typed;
    int tooltip = 0;  // no control has number 0
    bool dark = false;
};

bool parseControl(const QString& text, int& id) {
    bool ok = false;
    id = text.toInt(&ok);
    return ok && id > 0;
}

bool parseOptions(const QStringList& args, Options& options) {
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--type") && i + 1 < args.size()) {
            const QString value = args.at(++i);
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            int id = 0;
            if (equals < 0 || !parseControl(value.left(equals), id)) {
                return false;
            }
            options.typed.emplace_back(id, value.mid(equals + 1));
        } else if (arg == QLatin1String("--tooltip") && i + 1 < args.size()) {
            if (!parseControl(args.at(++i), options.tooltip)) {
                return false;
            }
        } else if (arg == QLatin1String("--dark")) {
            options.dark = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    options.folder = positional.at(0);
    options.output = positional.at(1);
    return true;
}

// The picture of the window, and of the tooltip beside it when one shows.
QPixmap takePicture(QWidget& window, bool withTooltip) {
    if (!withTooltip) {
        return window.grab();
    }
    QRect area = window.frameGeometry();
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits("QTipLabel")) {
            area = area.united(top->geometry());
        }
    }
    return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Options options;
    if (!parseOptions(QApplication::arguments(), options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication::setWindowIcon(lumavex::ui::programIcon());
    lumavex::ui::usePictureStyle(application, options.dark);

    lumavex::AppState state;
    lumavex::ui::DesktopDialogs dialogs;
    lumavex::ui::CLumavexApp program(state, dialogs,
                                     lumavex::ui::toPath(QDir(options.folder).absolutePath()));
    bool saved = false;
    bool controlsFound = true;
    QTimer::singleShot(1500, &application, [&] {
        lumavex::ui::CLumavexDlg* window = program.mainWindow();
        if (window == nullptr) {
            return;
        }
        for (const auto& [id, text] : options.typed) {
            auto* edit = lumavex::ui::control<QLineEdit>(*window, id);
            if (edit == nullptr) {
                controlsFound = false;
                continue;
            }
            edit->setFocus();
            edit->selectAll();
            edit->insert(text);
        }
        QWidget* tipped = options.tooltip != 0
                              ? lumavex::ui::control<QWidget>(*window, options.tooltip)
                              : nullptr;
        controlsFound = controlsFound && (options.tooltip == 0 || tipped != nullptr);
        // The cursor goes back to the cable list: no caret blinks in the typed field.
        if (QWidget* list = lumavex::ui::control<QWidget>(*window, lumavex::ui::kCableList)) {
            list->setFocus();
        }
        if (tipped != nullptr && !tipped->toolTip().isEmpty()) {
            const QPoint below = tipped->mapToGlobal(QPoint(tipped->width() / 2, tipped->height()));
            QToolTip::showText(below, tipped->toolTip(), tipped);
        }
        // Time for the marks and the tooltip to be drawn.
        QTimer::singleShot(500, &application, [&, window, withTooltip = tipped != nullptr] {
            saved = takePicture(*window, withTooltip).save(options.output, "PNG");
            window->reject();
        });
    });
    program.InitInstance();
    if (!controlsFound) {
        std::fputs("lumavex-screenshot: no such control in the window\n", stderr);
        return 2;
    }
    if (!saved) {
        std::fputs("lumavex-screenshot: the picture could not be saved\n", stderr);
        return 1;
    }
    return 0;
}
