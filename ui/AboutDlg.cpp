#include "lumavex/ui/AboutDlg.h"

#include <QPushButton>

#include "lumavex/ui/DialogBuilder.h"
#include "lumavex/ui/DialogTemplates.h"

namespace lumavex::ui {

CAboutDlg::CAboutDlg(QWidget* owner, const QIcon& icon)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    buildControls(*this, kAboutTemplate, icon);
    setWindowIcon(icon);
    setFixedSize(size());
    connect(control<QPushButton>(*this, kExitButton), &QPushButton::clicked, this,
            &QDialog::accept);
}

}  // namespace lumavex::ui
