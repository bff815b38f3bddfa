#pragma once

#include <QRect>
#include <QSize>
#include <Qt>
#include <cstdint>

class QPushButton;
class QScrollArea;
class QWidget;

// Where the windows open and how they fit: the main window where the configuration says, brought
// onto a screen, the plot and measurement windows beside it, each no larger than the screen's
// free area, with content that scrolls where the screen is smaller than the window would be.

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
// room beside the owner puts it over the owner: no larger than kOverOwnerShare of the free area
// each way, in the corner of the area away from the owner's middle, so that some of the owner
// stays in sight to click on.
inline constexpr double kOverOwnerShare = 0.85;
FrameRect placeBeside(const FrameRect& owner, std::int32_t width, std::int32_t height,
                      std::int32_t minWidth, const FrameRect& available);

// The free area of the screen that holds the stored rectangle's centre, else of the main screen,
// and the rectangle placed on it (placeOnScreen). The stored numbers may be anything: only the
// placed rectangle, which lies on a screen, becomes a QRect.
QRect placeOnItsScreen(const FrameRect& stored);

// Sizes and moves `window` beside `owner` on the owner's screen (placeBeside): `wanted` is the size
// of its content, `leastWidth` the narrowest it is still worth placing beside the owner at. The
// window's frame is taken to be as large as the owner's.
void openBeside(QWidget& window, const QWidget& owner, QSize wanted, int leastWidth);
// The narrowest the plot window and the measurement view open at beside the main window.
inline constexpr int kLeastBesideWidth = 600;

// Puts a window's content on a page in a scroll area that fills the window, and returns the page
// for the content's layout: a window no larger than a small screen keeps every control reachable,
// and the scroll bars show only while the window is smaller than its content can be.
QWidget* scrollingPage(QWidget& window);

// A side panel in a scroll area of its own, which scrolls up and down when the window is lower
// than the panel.
QScrollArea* scrollingPanel(QWidget* panel);

// The key that brings the main window forward from the plot window or the measurement view, and
// in the main window the one of them that had the keys last back.
inline constexpr Qt::Key kSwitchWindowKey = Qt::Key_F6;

// Raises a visible window above the others and gives it the keys.
void bringForward(QWidget& window);

// The "Main window" button of a window that belongs to the main window (its parent): it, and
// kSwitchWindowKey anywhere in the window, bring the main window forward.
QPushButton* mainWindowButton(QWidget& window);

}  // namespace lumavex::ui
