#include "lumavex/ui/FlowLayout.h"

#include <QSpacerItem>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace lumavex::ui {

FlowLayout::FlowLayout(QWidget* row) : QLayout(row) {}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addStretch() {
    stretches_.append(static_cast<int>(items_.size()));
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) {
        return nullptr;
    }
    stretches_.removeAll(index);
    for (int& stretch : stretches_) {
        if (stretch > index) {
            --stretch;
        }
    }
    invalidate();
    return items_.takeAt(index);
}

int FlowLayout::spacingBetween() const {
    if (spacing() >= 0) {
        return spacing();
    }
    const QWidget* parent = parentWidget();
    return parent != nullptr
               ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent)
               : 6;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item, on as many lines as that takes.
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line (heightForWidth says how many lines it takes).
    int width = 0;
    int height = 0;
    const int gap = spacingBetween();
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        width += (width > 0 ? gap : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

namespace {

// An item on its line, at the size it takes there.
struct Placed {
    QLayoutItem* item;
    QSize size;
    bool stretch;
};

// The items in lines: each line as many as fit in `area`, every item at its size hint (or
// narrower, down to its minimum, when it is alone on a line too narrow for it).
QList<QList<Placed>> itemsInLines(const QList<QLayoutItem*>& items, const QList<int>& stretches,
                                  const QRect& area, int gap) {
    QList<QList<Placed>> lines(1);
    int lineWidth = 0;
    for (int i = 0; i < items.size(); ++i) {
        QLayoutItem* item = items.at(i);
        const bool stretch = stretches.contains(i);
        if (item->isEmpty() && !stretch) {
            continue;
        }
        QSize size = stretch ? QSize(0, 0) : item->sizeHint();
        if (size.width() > area.width() && !stretch) {
            // Narrowed to the line, down to its minimum: a wrapping label takes more lines.
            size.setWidth(std::max(area.width(), item->minimumSize().width()));
            if (item->hasHeightForWidth()) {
                size.setHeight(item->heightForWidth(size.width()));
            }
        }
        const int needed = (lines.last().isEmpty() ? 0 : gap) + size.width();
        if (!lines.last().isEmpty() && lineWidth + needed > area.width() && !stretch) {
            lines.append(QList<Placed>());
            lineWidth = 0;
        }
        lineWidth += (lines.last().isEmpty() ? 0 : gap) + size.width();
        lines.last().append(Placed{item, size, stretch});
    }
    return lines;
}

// The lines one under another from the top of `area`, each item in the middle of its line's
// height (set only when `apply`); the height they take.
int placeLines(const QList<QList<Placed>>& lines, const QRect& area, int gap, bool apply) {
    int y = area.y();
    bool first = true;
    bool afterStretch = false;  // the lines after one with a stretch keep to the right
    for (const QList<Placed>& line : lines) {
        int used = 0;
        int height = 0;
        int stretches = 0;
        int shown = 0;
        for (const Placed& placed : line) {
            if (placed.stretch) {
                ++stretches;
                continue;
            }
            used += (shown > 0 ? gap : 0) + placed.size.width();
            height = std::max(height, placed.size.height());
            ++shown;
        }
        if (shown == 0) {
            afterStretch = afterStretch || stretches > 0;
            continue;
        }
        if (!first) {
            y += gap;
        }
        first = false;
        // The room left on the line goes to its stretches, shared out evenly; a line of the
        // items after a stretch has its room on the left.
        const int spare = std::max(0, area.width() - used);
        int x = area.x() + (stretches == 0 && afterStretch ? spare : 0);
        afterStretch = afterStretch || stretches > 0;
        bool afterItem = false;
        for (const Placed& placed : line) {
            if (placed.stretch) {
                x += stretches > 0 ? spare / stretches : 0;
                continue;
            }
            if (afterItem) {
                x += gap;
            }
            if (apply) {
                // Each item in the middle of its line's height.
                const int top = y + (height - placed.size.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(x, top), placed.size));
            }
            x += placed.size.width();
            afterItem = true;
        }
        y += height;
    }
    return y - area.y();
}

}  // namespace

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int gap = spacingBetween();
    return placeLines(itemsInLines(items_, stretches_, area, gap), area, gap, apply) +
           margins.top() + margins.bottom();
}

}  // namespace lumavex::ui
