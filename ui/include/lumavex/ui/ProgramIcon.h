#pragma once

#include <QIcon>

namespace lumavex::ui {

// The program's 32 x 32 icon, used for the window and the About box: a Smith chart with the
// circle a load travels along a line, in 16 colours or fewer.
QIcon programIcon();

}  // namespace lumavex::ui
