#pragma once

#include <QObject>
#include <QString>
#include <filesystem>

#include "lumavex/fields/AppState.h"
#include "lumavex/ui/LumavexDlg.h"
#include "lumavex/ui/UserDialogs.h"

namespace lumavex::ui {

// The program from start-up to shutdown: it fills the state from the folder's files (naming any
// that is there but cannot be read) and runs the main window modally; Exit saves QARNITH.INI
// before the window closes. While the window
// runs it watches every key of the program, so F9 reaches Calculate also from inside the About
// box, a message box or a file dialog, and every box that closes, so the window below gets the
// keyboard back.
// What a window says when a step of it ran out of memory: "Not enough memory for this step of
// <its title>: it stays as it was. …".
QString outOfMemoryText(const QWidget* window);

class CLumavexApp final : public QObject {
  public:
    CLumavexApp(AppState& state, UserDialogs& dialogs, std::filesystem::path folder);

    // Returns the window's result: 1 after Exit (or Enter), 2 after Esc or the close box.
    int InitInstance();

    // The running main window, or null outside InitInstance.
    CLumavexDlg* mainWindow() const { return mainWindow_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AppState& state_;
    UserDialogs& dialogs_;
    std::filesystem::path folder_;
    CLumavexDlg* mainWindow_ = nullptr;
};

}  // namespace lumavex::ui
