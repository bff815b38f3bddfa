#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

#include "lumavex/ui/DialogTemplates.h"

// Builds a dialog's widgets from its template and finds them again by number.

namespace lumavex::ui {

// Pixels per dialog unit of a font: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.
struct DialogUnits {
    int charWidth;
    int charHeight;

    QRect toPixels(int x, int y, int w, int h) const;
};

DialogUnits dialogUnitsOf(const QFont& font);

// The font the templates are laid out in: the desktop's general font at 8 points.
QFont dialogFont();

// Creates the template's controls as direct children of `dialog`, in template order, so that
// the Tab order is the template order. A label with a mnemonic gets the next control that takes
// the focus as its buddy. Sets the caption, the font and the template size.
void buildControls(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon);

QString controlName(int id);

// The control with number `id`, or null when the dialog has none of that kind.
template <typename Widget>
Widget* control(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(controlName(id), Qt::FindDirectChildrenOnly);
}

}  // namespace lumavex::ui
