#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QScrollArea>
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

// Creates the template's controls on the dialog's template page (templatePage), in template
// order, so that the Tab order is the template order. A label with a mnemonic gets the next
// control that takes the focus as its buddy. Sets the caption, the font and the template size.
void buildControls(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon);

QString controlName(int id);

// The name of the scroll area that fills a dialog built from a template.
inline constexpr const char* kTemplateAreaName = "templateArea";

// The page that holds a template's controls at their template positions: the size of the
// template, in a scroll area that fills the dialog, so that on a screen smaller than the template
// (or with a larger font) the window fits the screen and every control stays reachable. A dialog
// not built from a template is its own page.
inline QWidget& templatePage(const QWidget& dialog) {
    const auto* area = dialog.findChild<QScrollArea*>(QLatin1String(kTemplateAreaName),
                                                      Qt::FindDirectChildrenOnly);
    return area != nullptr && area->widget() != nullptr ? *area->widget()
                                                        : const_cast<QWidget&>(dialog);
}

// The control with number `id`, or null when the dialog has none of that kind.
template <typename Widget>
Widget* control(const QWidget& dialog, int id) {
    return templatePage(dialog).findChild<Widget*>(controlName(id), Qt::FindDirectChildrenOnly);
}

}  // namespace lumavex::ui
