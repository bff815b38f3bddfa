#include "lumavex/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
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

FrameRect placeBeside(const FrameRect& owner, std::int32_t width, std::int32_t height,
                      std::int32_t minWidth, const FrameRect& available) {
    constexpr std::int64_t kGap = 8;
    const std::int64_t right =
        std::int64_t{available.x} + available.width - (std::int64_t{owner.x} + owner.width + kGap);
    const std::int64_t left = std::int64_t{owner.x} - kGap - available.x;
    const std::int64_t room = std::max(right, left);
    const bool onRight = width <= right || (width > left && right >= left);
    if (room < std::min<std::int64_t>(width, minWidth)) {
        return placeOnScreen({static_cast<std::int32_t>(std::int64_t{owner.x} + owner.width + kGap),
                              owner.y, width, height},
                             available);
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

void openBeside(QWidget& window, const QWidget& owner, int width) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect frame = owner.frameGeometry();
    const QRect area = screen->availableGeometry();
    const FrameRect at = placeBeside({frame.x(), frame.y(), frame.width(), frame.height()}, width,
                                     window.height(), window.minimumSizeHint().width(),
                                     {area.x(), area.y(), area.width(), area.height()});
    window.resize(at.width, at.height);
    window.move(at.x, at.y);
}

}  // namespace lumavex::ui
