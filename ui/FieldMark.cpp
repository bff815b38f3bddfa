#include "lumavex/ui/FieldMark.h"

#include <QStyle>

#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// #d35400 has a contrast of about 4:1 against a white field and 3.4:1 against a dark grey one.
constexpr auto kMarkStyle = R"(QLineEdit[misread="true"] { border: 2px solid #d35400; })";

void setMarked(QLineEdit& edit, bool marked) {
    if (edit.property(kMarkProperty).toBool() == marked) {
        return;
    }
    // The style sheet comes with the first mark, so a field that never needs one keeps the
    // desktop's own look untouched.
    if (edit.styleSheet().isEmpty()) {
        edit.setStyleSheet(QString::fromLatin1(kMarkStyle));
    }
    edit.setProperty(kMarkProperty, marked);
    edit.style()->unpolish(&edit);
    edit.style()->polish(&edit);
    edit.update();
}

}  // namespace

void showFieldReading(QLineEdit& edit, const FieldReading& reading) {
    const QString note = qtext(readingNoteText(reading));
    edit.setToolTip(note);
    edit.setAccessibleDescription(note);
    setMarked(edit, !reading.asTyped());
}

void markField(QLineEdit& edit, const QString& reason) {
    edit.setToolTip(reason);
    edit.setAccessibleDescription(reason);
    setMarked(edit, true);
}

void clearFieldMark(QLineEdit& edit) {
    edit.setToolTip(QString());
    edit.setAccessibleDescription(QString());
    setMarked(edit, false);
}

}  // namespace lumavex::ui
