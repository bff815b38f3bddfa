#include "lumavex/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

namespace lumavex::ui {

FrameRect placeOnScreen(const FrameRect& stored, const FrameRect& available) {
    if (available.width < 1 || available.height < 1) {
        return stored;
    }
    // Each axis on its own: the length is cut to the area's, then the start is moved just far
    // enough for the whole length to lie inside. A rectangle already inside meets both bounds.
    const auto axis = [](std::int32_t start, std::int32_t length, std::int32_t areaStart,
                         std::int32_t areaLength) {
        const std::int32_t fitted = std::clamp(length, std::int32_t{1}, areaLength);
        const std::int64_t lastStart = std::int64_t{areaStart} + areaLength - fitted;
        const auto moved =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(start, areaStart, lastStart));
        return std::pair{moved, fitted};
    };
    const auto [x, width] = axis(stored.x, stored.width, available.x, available.width);
    const auto [y, height] = axis(stored.y, stored.height, available.y, available.height);
    return {x, y, width, height};
}

namespace {

// Over the owner, in the corner of the free area away from the owner's middle.
FrameRect placeOver(const FrameRect& owner, std::int32_t width, std::int32_t height,
                    const FrameRect& available) {
    const auto share = [](std::int32_t length) {
        return std::max<std::int32_t>(1, static_cast<std::int32_t>(length * kOverOwnerShare));
    };
    const std::int32_t fittedWidth = std::clamp(width, std::int32_t{1}, share(available.width));
    const std::int32_t fittedHeight = std::clamp(height, std::int32_t{1}, share(available.height));
    // Twice the middles, so that nothing is halved.
    const std::int64_t ownerMiddleX = 2 * std::int64_t{owner.x} + owner.width;
    const std::int64_t areaMiddleX = 2 * std::int64_t{available.x} + available.width;
    const std::int64_t ownerMiddleY = 2 * std::int64_t{owner.y} + owner.height;
    const std::int64_t areaMiddleY = 2 * std::int64_t{available.y} + available.height;
    const std::int32_t x =
        ownerMiddleX > areaMiddleX ? available.x : available.x + available.width - fittedWidth;
    const std::int32_t y =
        ownerMiddleY < areaMiddleY ? available.y + available.height - fittedHeight : available.y;
    return {x, y, fittedWidth, fittedHeight};
}

}  // namespace

FrameRect placeBeside(const FrameRect& owner, std::int32_t width, std::int32_t height,
                      std::int32_t minWidth, const FrameRect& available) {
    constexpr std::int64_t kGap = 8;
    const std::int64_t right =
        std::int64_t{available.x} + available.width - (std::int64_t{owner.x} + owner.width + kGap);
    const std::int64_t left = std::int64_t{owner.x} - kGap - available.x;
    const std::int64_t room = std::max(right, left);
    const bool onRight = width <= right || (width > left && right >= left);
    if (room < std::min<std::int64_t>(width, minWidth)) {
        return placeOver(owner, width, height, available);
    }
    const auto fitted = static_cast<std::int32_t>(std::min<std::int64_t>(width, room));
    const std::int64_t x = onRight ? std::int64_t{owner.x} + owner.width + kGap
                                   : std::int64_t{owner.x} - kGap - fitted;
    // The height and the top as placeOnScreen makes them; x is already on the screen.
    const FrameRect placed =
        placeOnScreen({static_cast<std::int32_t>(x), owner.y, fitted, height}, available);
    return {static_cast<std::int32_t>(x), placed.y, fitted, placed.height};
}

// The stored numbers are added in 64 bits.
QRect placeOnItsScreen(const FrameRect& stored) {
    const std::int64_t centreX = std::int64_t{stored.x} + stored.width / 2;
    const std::int64_t centreY = std::int64_t{stored.y} + stored.height / 2;
    const auto fitsInt = [](std::int64_t value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    QScreen* screen = fitsInt(centreX) && fitsInt(centreY)
                          ? QGuiApplication::screenAt(
                                QPoint(static_cast<int>(centreX), static_cast<int>(centreY)))
                          : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    if (area.isEmpty()) {
        return QRect(0, 0, 0, 0);  // no screen at all: the window cannot show anyway
    }
    const FrameRect placed =
        placeOnScreen(stored, {area.x(), area.y(), area.width(), area.height()});
    return QRect(placed.x, placed.y, placed.width, placed.height);
}

void openBeside(QWidget& window, const QWidget& owner, QSize wanted, int leastWidth) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect frame = owner.frameGeometry();
    // The frame the desktop puts around a window, as it does around the owner.
    const QSize border = frame.size() - owner.size();
    const QRect area = screen->availableGeometry();
    const FrameRect at =
        placeBeside({frame.x(), frame.y(), frame.width(), frame.height()},
                    wanted.width() + border.width(), wanted.height() + border.height(),
                    leastWidth + border.width(), {area.x(), area.y(), area.width(), area.height()});
    window.resize(std::max(1, at.width - border.width()), std::max(1, at.height - border.height()));
    // A window's position is that of its frame.
    window.move(at.x, at.y);
}

namespace {

// A window's page: it asks its scroll area for no more than the least height its content can
// take at a width (rows that wrap to more lines included), so that it scrolls only when the
// window is lower than that, and otherwise fills the window.
class ScrollingPage final : public QWidget {
  public:
    int heightForWidth(int width) const override {
        return layout() != nullptr ? layout()->totalMinimumHeightForWidth(width)
                                   : QWidget::heightForWidth(width);
    }
};

}  // namespace

QWidget* scrollingPage(QWidget& window) {
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("windowPage"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    auto* page = new ScrollingPage;
    area->setWidget(page);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return page;
}

QScrollArea* scrollingPanel(QWidget* panel) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(panel);
    // No narrower than the panel can be, with the room of the scroll bar it needs on a low screen.
    area->setSizePolicy(panel->sizePolicy());
    area->setMinimumWidth(std::max(panel->minimumWidth(), panel->minimumSizeHint().width()) +
                          area->verticalScrollBar()->sizeHint().width());
    return area;
}

void bringForward(QWidget& window) {
    if (!window.isVisible()) {
        return;
    }
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.raise();
    window.activateWindow();
}

QPushButton* mainWindowButton(QWidget& window) {
    auto* button = new QPushButton(QStringLiteral("Main &window"));
    const QString key = QKeySequence(kSwitchWindowKey).toString(QKeySequence::NativeText);
    button->setToolTip(QStringLiteral("Brings the main window forward (%1); %1 there brings "
                                      "this window back")
                           .arg(key));
    const auto toOwner = [&window] {
        if (QWidget* owner = window.parentWidget()) {
            bringForward(*owner->window());
        }
    };
    QObject::connect(button, &QPushButton::clicked, &window, toOwner);
    auto* shortcut = new QShortcut(QKeySequence(kSwitchWindowKey), &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, toOwner);
    return button;
}

}  // namespace lumavex::ui
