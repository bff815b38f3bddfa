#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

// A view's picture as Save Image writes it, in the plot window and in the measurement view
// alike: the view drawn afresh under a caption, as a PNG at a device-pixel ratio (text and lines
// as much larger, so that they read as on the screen) or as an SVG picture.

namespace lumavex::ui {

// The narrowest picture, in pixels of a PNG at ratio 1, whatever the size of the window.
inline constexpr int kPictureMinWidth = 1600;
// The device-pixel ratio of a saved PNG: it has this many pixels for each of the view's.
inline constexpr double kPictureRatio = 2.0;

struct CaptionedView {
    QString title;         // the SVG picture's title
    QString caption;       // a line or more, "\n" between them
    QSize viewSize;        // the view on the screen, for its proportions
    QFont font;            // of the caption
    QPalette palette;      // its Base behind everything, its Text for the caption
    int dotsPerInch = 96;  // of the screen the view's text is laid out for
    // Draws the view at the painter's origin in `size` units of it.
    std::function<void(QPainter& painter, QSize size)> paintView;
};

// The picture of `shown`, drawn by `paintView`, as `window` shows it: the window's title, font,
// palette and screen resolution.
CaptionedView windowPicture(const QWidget& window, const QWidget& shown, QString caption,
                            std::function<void(QPainter& painter, QSize size)> paintView);

// The picture's size in the view's units, for a PNG of `ratio`: the view's proportions, at least
// kPictureMinWidth pixels wide, and the caption's lines above it (their height in
// `captionHeight`).
QSize captionedSize(const CaptionedView& view, double ratio, int* captionHeight);
QImage captionedImage(const CaptionedView& view, double ratio);
QByteArray captionedSvg(const CaptionedView& view, double ratio);
// The file's bytes: an SVG picture for a name ending in ".svg" (in any case), a PNG otherwise;
// empty when the picture could not be made.
QByteArray pictureBytes(const CaptionedView& view, const QString& path, double ratio);
// Replaces the file at `path` by the complete picture, or leaves it as it was: false then.
bool writePicture(const QString& path, const QByteArray& bytes);

}  // namespace lumavex::ui
