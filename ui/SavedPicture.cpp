#include "lumavex/ui/SavedPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "lumavex/files/TextFile.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// Room around the caption, in the view's units.
constexpr int kCaptionMargin = 8;

void paintCaptioned(const CaptionedView& view, QPainter& painter, QSize size, int captionHeight) {
    painter.fillRect(QRect(QPoint(0, 0), size), view.palette.color(QPalette::Base));
    painter.setFont(view.font);
    painter.setPen(view.palette.color(QPalette::Text));
    painter.drawText(QRect(kCaptionMargin, kCaptionMargin, size.width() - 2 * kCaptionMargin,
                           captionHeight - 2 * kCaptionMargin),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, view.caption);
    if (view.paintView) {
        painter.save();
        painter.translate(0, captionHeight);
        view.paintView(painter, QSize(size.width(), size.height() - captionHeight));
        painter.restore();
    }
}

}  // namespace

CaptionedView windowPicture(const QWidget& window, const QWidget& shown, QString caption,
                            std::function<void(QPainter& painter, QSize size)> paintView) {
    CaptionedView view;
    view.title = window.windowTitle();
    view.caption = std::move(caption);
    view.viewSize = shown.size();
    view.font = window.font();
    view.palette = window.palette();
    view.dotsPerInch = window.logicalDpiY();
    view.paintView = std::move(paintView);
    return view;
}

QSize captionedSize(const CaptionedView& view, double ratio, int* captionHeight) {
    // The view's proportions at no less than the minimum width, in the view's units.
    const int shownWidth = view.viewSize.width();
    const int width =
        std::max(static_cast<int>(std::ceil(kPictureMinWidth / std::max(ratio, 0.01))), shownWidth);
    const int height = shownWidth > 0 ? view.viewSize.height() * width / shownWidth : width * 5 / 8;
    const QFontMetrics metrics(view.font);
    const int lines = static_cast<int>(view.caption.count(QLatin1Char('\n'))) + 1;
    *captionHeight = lines * metrics.lineSpacing() + 2 * kCaptionMargin;
    return {width, std::max(height, 1) + *captionHeight};
}

QImage captionedImage(const CaptionedView& view, double ratio) {
    int captionHeight = 0;
    const QSize size = captionedSize(view, ratio, &captionHeight);
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(view.palette.color(QPalette::Base));
    QPainter painter(&image);
    paintCaptioned(view, painter, size, captionHeight);
    return image;
}

QByteArray captionedSvg(const CaptionedView& view, double ratio) {
    int captionHeight = 0;
    const QSize size = captionedSize(view, ratio, &captionHeight);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // The views lay their text out for the screen; the picture writes each run of text (a "Ω"
    // is a run of its own) at the place the screen gave it, in a font size worked out at this
    // resolution. At the generator's own 72 dots an inch a 9-point label shrinks to 9 units
    // where the screen gave it 12, and the runs of a title drift apart: "SWR against 50" with
    // its "Ω" far beyond, or lost past the title's end.
    svg.setResolution(view.dotsPerInch);
    svg.setTitle(view.title);
    svg.setDescription(view.caption);
    QPainter painter(&svg);
    paintCaptioned(view, painter, size, captionHeight);
    painter.end();
    return bytes;
}

QByteArray pictureBytes(const CaptionedView& view, const QString& path, double ratio) {
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return captionedSvg(view, ratio);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !captionedImage(view, ratio).save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

bool writePicture(const QString& path, const QByteArray& bytes) {
    // The file is replaced only by the complete new picture.
    return !bytes.isEmpty() &&
           replaceFile(toPath(path),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace lumavex::ui
