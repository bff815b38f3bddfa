#include "lumavex/ui/WrappingLabel.h"

#include <QResizeEvent>
#include <algorithm>

namespace lumavex::ui {

WrappingLabel::WrappingLabel(Height height, QWidget* parent) : QLabel(parent), height_(height) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight(true);
}

void WrappingLabel::setText(const QString& text) {
    QLabel::setText(text);
    fitHeight(false);
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        fitHeight(true);
    }
}

void WrappingLabel::fitHeight(bool newWidth) {
    // At least a line, also while empty, so that a read-out does not come and go.
    const int line = fontMetrics().lineSpacing();
    const int needed = std::max(line, width() > 0 ? heightForWidth(width()) : line);
    const int wanted =
        height_ == Height::Tallest && !newWidth ? std::max(needed, minimumHeight()) : needed;
    if (wanted != minimumHeight() || wanted != maximumHeight()) {
        setFixedHeight(wanted);
    }
}

}  // namespace lumavex::ui
