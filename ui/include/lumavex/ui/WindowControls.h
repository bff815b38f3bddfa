#pragma once

#include <QString>
#include <functional>
#include <span>

class QPushButton;
class QToolButton;
class QWidget;

// Controls that the plot window, the measurement view and the cable window build alike.

namespace lumavex::ui {

// The Fit button of a window's views: a click and its menu's "Working region" (Home) call
// `working`, "Whole sweep" (Shift+Home) calls `whole`.
QToolButton* fitButton(QWidget& window, const QString& toolTip, std::function<void()> working,
                       std::function<void()> whole);

// The row of a window's commands: `actions`, then on the right the Main window button and Close;
// Close and Esc close the window. The row continues on a second line in a narrow window.
QWidget* commandRow(QWidget& window, std::span<QPushButton* const> actions);

}  // namespace lumavex::ui
