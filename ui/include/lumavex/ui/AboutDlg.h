#pragma once

#include <QDialog>
#include <QIcon>

namespace lumavex::ui {

// The About box: icon, program name and version, maker, and OK. Every way of closing it just
// closes it.
class CAboutDlg final : public QDialog {
  public:
    CAboutDlg(QWidget* owner, const QIcon& icon);
};

}  // namespace lumavex::ui
