#pragma once

#include <QLineEdit>
#include <QString>

// Typing limits on edits. A limit restricts what the user types or pastes; a text the program
// puts into the edit is kept whole, however long. (QLineEdit::setMaxLength would cut it.)

namespace lumavex::ui {

// Sets or changes the most characters the user can bring the edit to.
void setTypingLimit(QLineEdit& edit, int limit);

// Puts a text into the edit on the program's behalf: never cut by the typing limit.
void setProgramText(QLineEdit& edit, const QString& text);

}  // namespace lumavex::ui
