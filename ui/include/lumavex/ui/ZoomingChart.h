#pragma once

#include <QChartView>
#include <QPointF>
#include <QRectF>
#include <optional>

class QKeyEvent;
class QWheelEvent;

// What the length views and the frequency chart share in zooming: the wheel, the zoom and pan
// keys, and where the pointer and a box dragged over the view lie in the plot area. Each view says
// what zooming, panning and fitting mean for its own axes.

namespace lumavex::ui {

// A wheel notch zooms by this factor; the keys + and - by the same.
inline constexpr double kZoomStep = 0.8;
// A pan key moves the view by this part of the plot.
inline constexpr double kPanKeyFraction = 0.1;

class ZoomingChart : public QChartView {
  public:
    using QChartView::QChartView;

    // A factor below 1 zooms in, about a point of the view (outside the plot: its middle).
    virtual void zoomAbout(double factor, QPointF viewPosition) = 0;
    // Moves what is shown by pixels of the view (positive x: to the right).
    virtual void panByPixels(QPointF pixels) = 0;
    // The view's working region, and every value.
    virtual void fit() = 0;
    virtual void fitWholeSweep() = 0;

  protected:
    // Whether the view has anything to zoom; over an empty one the wheel scrolls the page.
    virtual bool zoomable() const = 0;
    void wheelEvent(QWheelEvent* event) override;
    // + and -: zoom about the middle; Shift with an arrow: pan; Home: fit(), Shift+Home:
    // fitWholeSweep(). Whether `event` was one of these keys, taken.
    bool zoomKey(const QKeyEvent& event);
    // The point of the plot area under `viewPosition`, its middle where it lies outside.
    QPointF plotPointAt(QPointF viewPosition) const;
    // The plot area's part of a box drawn on the view; nothing where it is too small to zoom to.
    std::optional<QRectF> plotBoxOf(const QRectF& viewRect) const;
};

}  // namespace lumavex::ui
