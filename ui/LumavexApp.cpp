#include "lumavex/ui/LumavexApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "lumavex/fields/Messages.h"
#include "lumavex/session/Startup.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/ProgramApplication.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

CLumavexApp::CLumavexApp(AppState& state, UserDialogs& dialogs, std::filesystem::path folder)
    : state_(state), dialogs_(dialogs), folder_(std::move(folder)) {
#if defined(__GLIBC__)
    // Blocks of a megabyte and more (a plot's columns, a sweep's lengths) come from the system
    // and go back to it when freed. Left to itself, glibc raises this threshold to the size of
    // the largest block freed so far, keeps such blocks in its heaps afterwards, and the
    // program's memory grows with every recalculation of a large plot.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

int CLumavexApp::InitInstance() {
    // The program ends when InitInstance returns, not when its last window closes; a message box
    // before the window opens (a file of the folder that cannot be read) must get its own loop.
    QApplication::setQuitOnLastWindowClosed(false);
    ConfigurationSeen configurationSeen;
    {
        // Each of the folder's files is read once; one that is there but cannot be used is
        // named before the window opens, which then starts as without it.
        const FolderFiles files = readFolder(folder_);
        startUp(state_, files);
        configurationSeen = seenConfiguration(files);
        for (const std::string& problem : startUpProblems(files)) {
            dialogs_.showMessage(nullptr, MessageKind::Error, systemText(problem));
        }
        if (files.keptCopy) {
            dialogs_.showMessage(nullptr, MessageKind::Information, systemText(*files.keptCopy));
        }
    }

    // A step of a window that runs out of memory is left undone, and said so.
    ProgramApplication* application = ProgramApplication::instance();
    if (application != nullptr) {
        application->onOutOfMemory([this](QWidget* window) {
            dialogs_.showMessage(window, MessageKind::Error, outOfMemoryText(window));
        });
    }
    int result = kCancelResult;
    {
        CLumavexDlg window(state_, dialogs_, folder_);
        window.setConfigurationSeen(configurationSeen);
        mainWindow_ = &window;
        qApp->installEventFilter(this);
        result = window.exec();
        qApp->removeEventFilter(this);
        mainWindow_ = nullptr;
    }

    if (application != nullptr) {
        application->onOutOfMemory({});
    }
    // Exit saved QARNITH.INI before the window closed (or the user chose to leave without).
    if (result == kExitResult) {
        clearLists(state_);
    }
    return result;
}

QString outOfMemoryText(const QWidget* window) {
    const QString name = window != nullptr && !window->windowTitle().isEmpty()
                             ? window->windowTitle()
                             : QStringLiteral("the window");
    return QStringLiteral(
               "Not enough memory for this step of %1: it stays as it was. A sweep of "
               "fewer lengths or slots needs less.")
        .arg(name);
}

bool CLumavexApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && mainWindow_ != nullptr) {
        // Every box that closes hands the keyboard on, also those a file dialog opens by itself
        // (the replace question, the missing-file warning).
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget != nullptr && widget->isWindow() && widget->isModal()) {
            reactivateTopWindow();
        }
    }
    if (event->type() == QEvent::KeyPress && mainWindow_ != nullptr) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        constexpr Qt::KeyboardModifiers kChordKeys =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (key->key() == Qt::Key_F9 && (key->modifiers() & kChordKeys) == 0) {
            mainWindow_->OnCalculate();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumavex::ui
