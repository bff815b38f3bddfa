#include "lumavex/ui/WindowControls.h"

#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <utility>

#include "lumavex/ui/FlowLayout.h"
#include "lumavex/ui/WindowPlacement.h"

namespace lumavex::ui {

QToolButton* fitButton(QWidget& window, const QString& toolTip, std::function<void()> working,
                       std::function<void()> whole) {
    auto* fit = new QToolButton;
    fit->setText(QStringLiteral("&Fit"));
    fit->setPopupMode(QToolButton::MenuButtonPopup);
    fit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fit->setToolTip(toolTip);
    auto* fits = new QMenu(fit);
    QAction* workingRegion = fits->addAction(QStringLiteral("&Working region\tHome"));
    QAction* wholeSweep = fits->addAction(QStringLiteral("W&hole sweep\tShift+Home"));
    fit->setMenu(fits);
    QObject::connect(fit, &QToolButton::clicked, &window, working);
    QObject::connect(workingRegion, &QAction::triggered, &window, std::move(working));
    QObject::connect(wholeSweep, &QAction::triggered, &window, std::move(whole));
    return fit;
}

QWidget* commandRow(QWidget& window, std::span<QPushButton* const> actions) {
    auto* close = new QPushButton(QStringLiteral("Close"));
    QObject::connect(close, &QPushButton::clicked, &window, [&window] { window.close(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, &window, [&window] { window.close(); });
    auto* row = new QWidget;
    auto* buttons = new FlowLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* action : actions) {
        buttons->addWidget(action);
    }
    buttons->addStretch();
    buttons->addWidget(mainWindowButton(window));
    buttons->addWidget(close);
    return row;
}

}  // namespace lumavex::ui
