#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <Qt>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QApplication;
class QChartView;
class QWidget;

// The look the views share (the plot window's length views and Smith chart, the measurement
// view's charts): the traces' colours, the tuner's limit pen, the read-out's markers, the axes'
// colours and the drawing of a view into a picture; and what every view tells its window about
// the point under the pointer.

namespace lumavex::ui {

// Which point the read-out shows: a row of the data and one of its traces.
struct Readout {
    std::size_t row = 0;
    std::size_t trace = 0;
};

// The pinned read-out point and the transient one under the pointer (or the keys), as a view
// marks them.
struct ReadoutMarks {
    std::optional<Readout> pinned;
    std::optional<Readout> hover;
};

// What a view tells its window.
struct ViewEvents {
    // The pointer is over this point, or (nothing) has left the view.
    std::function<void(std::optional<Readout>)> hovered;
    std::function<void(Readout)> pinned;                                // a click on this point
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> key;  // true: the key was used
};

// Pixels the pointer may move between press and release for a click.
inline constexpr int kClickSlackPx = 4;
inline bool isClick(QPoint pressed, QPoint released) {
    return (released - pressed).manhattanLength() <= kClickSlackPx;
}

// --- Contrast, after WCAG 2.1 (W3C, "Web Content Accessibility Guidelines 2.1", 2018) --------

// A colour's relative luminance, 0 for black to 1 for white (its alpha ignored).
double relativeLuminance(const QColor& colour);
// The contrast ratio of two colours, from 1:1 (the same) to 21:1 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// What a translucent colour looks like drawn over an opaque one.
QColor drawnOver(const QColor& colour, const QColor& background);

// What the charts keep to against their background (the palette's Base): a line at least 3:1, as
// WCAG asks of graphics, and a shaded band at least 1.5:1, so that it shows without hiding the
// lines drawn over it.
inline constexpr double kLineContrast = 3.0;
inline constexpr double kShadeContrast = 1.5;

// `colour`, or the nearest shade of it towards the palette's text colour (darker on a light
// background, lighter on a dark one) that has at least `ratio` against `background`.
QColor readableOn(const QColor& colour, const QColor& background, double ratio);

// The colour of a slot: the Okabe-Ito set, which readers with any common colour-vision
// deficiency can tell apart (M. Okabe, K. Ito, "Color Universal Design", 2008), each shaded as
// far as it needs to have kLineContrast against the palette's Base, so that it shows on a light,
// a dark or a high-contrast desktop. Its black is the palette's text colour.
QColor traceColour(int slot, const QPalette& palette);
// The same a step back: the traces other than the pinned one when many are shown, paler (nearer
// the background) but still at kLineContrast.
QColor recedingTraceColour(int slot, const QPalette& palette);

// A chart shows more traces than this, the ones not pinned recede (recedingTraceColour, thinner)
// so the pinned one stands out; the pinned one is always drawn last, over the others, and thicker.
inline constexpr std::size_t kTracesBeforeReceding = 4;
// The width of a trace's line: the pinned one, one of a few, one of many.
double traceWidth(bool pinned, std::size_t shownTraces);
// The width of a dashed trace (a reactance) that is not pinned. Qt's raster engine dashes a
// cosmetic pen of one pixel in its line drawer but a wider one by filling a polygon for every
// dash: on a sweep crowded with resonances a wider pen made each repaint of the Impedance view
// about twenty times slower (0.6 s for a million rows of eight slots).
inline constexpr double kDashedTraceWidth = 1.0;

// The shading of a span (a tuner's good lengths): the palette's Highlight, as translucent as it
// can be while it keeps kShadeContrast against the Base.
QColor shadeColour(const QPalette& palette);

// Whether the palette is a dark one (light text on a dark base).
bool isDarkPalette(const QPalette& palette);

// A dark palette for the Fusion style, as a desktop with a dark theme gives the program: what the
// dark pictures of the manual and the contrast checks use.
QPalette darkFusionPalette();
// The look of the manual's pictures: the Fusion style, in its light colours or the dark ones.
void usePictureStyle(QApplication& application, bool dark);

inline QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// A palette with every colour set on its own: handed to a widget without a parent (a copy of a
// view that renders a picture), an inherited palette would give way to the program's default one.
QPalette ownPalette(const QPalette& inherited);

// The pen of a tuner's limits on every view: the palette's text colour, so it shows on a light
// and a dark desktop, dashed and dotted, unlike any trace.
QPen limitPen(const QPalette& palette);

// A read-out marker that shows on any trace colour, the black one and the yellow one included: a
// ring of the background around a ring of the text colour. The pinned point is filled with its
// trace's colour; the transient one under the pointer is an open ring of it.
void drawReadoutMarker(QPainter& painter, QPointF at, const QColor& colour, const QPalette& palette,
                       bool pinned);

// --- Legends, drawn by the views themselves -----------------------------------------------

// An entry: a sample of its line in its own pen (solid, dashed, thick or thin) and its name.
struct LegendItem {
    QString name;
    QPen pen;
};
// Where the entries go in a legend `width` wide from its top left: left to right, a new row where
// the next would not fit, so that every name stays whole; `height` is what the rows take.
struct LegendLayout {
    std::vector<QRectF> boxes;
    double height = 0.0;
};
LegendLayout layOutLegend(const std::vector<LegendItem>& items, const QFont& font, double width);
void paintLegend(QPainter& painter, const std::vector<LegendItem>& items,
                 const LegendLayout& layout, QPointF origin, const QFont& font,
                 const QPalette& palette);

// --- Where a trace leaves the value axis -------------------------------------------------

// The runs of `points` (in ascending x) between `fromX` and `toX` that lie beyond `low` or
// `high`: each run's extreme point and whether it went above.
struct ClipRun {
    QPointF extreme;
    bool above = true;
};
// Runs that lie closer together than a mark is wide (in x, in the points' own units given by
// `markWidth`) count as one, marked at the more extreme of them.
std::vector<ClipRun> clipRuns(const QList<QPointF>& points, double fromX, double toX, double low,
                              double high, double markWidth = 0.0);
// The width of a clip mark, in pixels.
inline constexpr double kClipMarkWidthPx = 10.0;
// A small triangle in the trace's colour at `edge`, on the plot's top or bottom edge, pointing
// the way the trace went.
void drawClipMark(QPainter& painter, QPointF edge, bool above, const QColor& colour,
                  const QPalette& palette);

// A chart view in the desktop's colours: square, edge to edge, its background the palette's
// Base, its legend, axes, titles and grid lines in shades of its Text.
void styleChartView(QChartView& view);
void colourChart(QChartView& view);

// A copy of a view, set up to be drawn at `size` into a picture (never shown on the screen) with
// the view's palette and font.
void prepareCopy(QWidget& copy, const QWidget& view, QSize size);
// Draws a prepared chart copy into the painter at its origin, once its layout is done.
void paintChartCopy(QChartView& copy, QPainter& painter);

// A view drawn afresh into an image of `size` pixels on its Base colour, by its renderTo().
template <typename View>
QImage renderedImage(const View& view, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(view.palette().color(QPalette::Base));
    QPainter painter(&image);
    view.renderTo(painter, size);
    return image;
}

}  // namespace lumavex::ui
