#pragma once

#include <QRect>
#include <cstdint>

class QWidget;

// Where the windows open: the main window where the configuration says, brought onto a screen,
// and the plot and measurement windows beside it.

namespace lumavex::ui {

// A window's outer rectangle in screen pixels, with any values the configuration may hold.
struct FrameRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const FrameRect&) const = default;
};

// Where a window stored at `stored` opens on a screen whose free area (without panels and task
// bars) is `available`. A rectangle wholly inside the area stays exactly as stored. Any other is
// moved the shortest way onto it, and made smaller only where it is larger than the area; a side
// shorter than one pixel becomes one pixel long.
FrameRect placeOnScreen(const FrameRect& stored, const FrameRect& available);

// Where a window of `width` × `height` opens beside `owner` on a screen whose free area is
// `available`: right of it, else left of it, else on the side with more room and made narrower to
// fit there (no narrower than `minWidth`), level with its top. Only a screen without that much
// room beside the owner puts it over the owner, placed as placeOnScreen places it.
FrameRect placeBeside(const FrameRect& owner, std::int32_t width, std::int32_t height,
                      std::int32_t minWidth, const FrameRect& available);

// The free area of the screen that holds the stored rectangle's centre, else of the main screen,
// and the rectangle placed on it (placeOnScreen). The stored numbers may be anything: only the
// placed rectangle, which lies on a screen, becomes a QRect.
QRect placeOnItsScreen(const FrameRect& stored);

// Sizes and moves `window`, `width` wide, beside `owner` on the owner's screen (placeBeside), no
// narrower than the window can be.
void openBeside(QWidget& window, const QWidget& owner, int width);

}  // namespace lumavex::ui
