#pragma once

#include <QChartView>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/FrequencyView.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/MeasurementData.h"
#include "lumavex/ui/ViewTabs.h"
#include "lumavex/ui/ZoomingChart.h"

class QAbstractAxis;
class QAreaSeries;
class QLineSeries;
class QPainter;
class QValueAxis;

// One of the measurement view's charts over frequency (Impedance, SWR, Loss), with Qt Charts:
// its series are the core's thinned curves (FrequencyView), thinned again over the span shown
// when zoomed, under a legend of its own that draws each entry in its line's pen and wraps, with
// a dotted line at the read-out's frequency and marks where a curve leaves the value axis. With
// the cable's tolerances the Impedance chart draws the result's R and X as bands from their least
// to their most over the tolerances, under the curves. It zooms and pans as the plot window's
// length views do.

namespace lumavex::ui {

class FrequencyChart final : public ZoomingChart {
  public:
    struct Events {
        std::function<void(std::optional<std::size_t>)> hovered;
        std::function<void(std::size_t)> pinned;
        std::function<bool(int key)> key;
    };

    explicit FrequencyChart(ViewTab kind, QWidget* parent = nullptr);

    void setEvents(Events events) { events_ = std::move(events); }
    void setData(std::shared_ptr<const MeasurementData> measurement);
    // The unit of the length a legend names.
    void setLengthUnit(LengthUnit unit);
    void setReadout(std::optional<std::size_t> point);
    // The Impedance chart's |Z| of both impedances on a logarithmic axis, or their R and X.
    void setMagnitude(bool magnitude);
    bool magnitude() const { return magnitude_; }

    // Zoom and pan, as on the plot window's length views: a factor below 1 zooms in about a
    // point of the view; a box drawn on the view; pixels of the view (positive x: higher
    // frequencies).
    void zoomAbout(double factor, QPointF viewPosition) override;
    void zoomToBox(const QRectF& viewRect);
    void panByPixels(QPointF pixels) override;
    // The whole band, with the values of its working region (R and X without their tallest few
    // per cent of peaks; |Z|, the SWR and the loss whole), or with every value.
    void fit() override;
    void fitWholeSweep() override;
    bool isZoomed() const { return bandZoom_.has_value() || valueZoom_.has_value(); }
    // What the axes show now: megahertz, and values (SWR, ohms, dB).
    std::pair<double, double> shownMegahertz() const;
    ValueLimits shownValues() const;
    // The curves' series in the order of the legend, and where they leave the value axis now.
    QList<QLineSeries*> curveSeries() const;
    std::vector<ClipRun> clipRunsNow() const;
    // The legend's entries: each curve's name and pen, then each band's.
    std::vector<LegendItem> legendItems() const;
    // The bands drawn (the result's R and X within the tolerances), each as its lower and upper
    // edge.
    struct BandEdges {
        QString name;
        QLineSeries* lower = nullptr;
        QLineSeries* upper = nullptr;
    };
    std::vector<BandEdges> bands() const;

    // The view drawn afresh at `size` into a painter, at its origin (a copy of the view renders
    // it, so the view on screen keeps its size).
    void renderTo(QPainter& painter, QSize size) const;

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool zoomable() const override { return data_ != nullptr; }
    void keyPressEvent(QKeyEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

  private:
    struct Curve {
        FrequencyCurve curve;
        QString name;
        int colour;
        bool dashed;
        QLineSeries* series = nullptr;
    };

    std::optional<std::size_t> pointAt(QPointF position) const;
    // rebuild() in its steps: the axes, the curves, their points for the band shown, the axes'
    // ranges and the legend.
    void rebuild();
    void addAxes();
    void addCurves();
    void addCurve(FrequencyCurve curve, const QString& name, int colour, bool dashed);
    void addBand(FrequencyCurve least, FrequencyCurve most, const QString& name, int colour,
                 bool hatched);
    void fillCurves();
    void setRanges();
    void layoutLegend();
    // The value axis in the zoom's units (the logarithm for the SWR and |Z|), and back.
    bool logarithmic() const;
    double zoomOf(double value) const;
    double valueOfZoom(double inZoom) const;
    // Shows this band and these values (in the zoom's units), kept inside the file's band and
    // what the view can draw.
    void applyZoom(std::pair<double, double> band, std::optional<ValueLimits> values);
    std::pair<double, double> wholeBand() const;
    // A clip mark's width in megahertz.
    double markWidth() const;
    ValueLimits drawableValues() const;

    ViewTab kind_;
    LengthUnit unit_ = LengthUnit::Metres;
    bool magnitude_ = false;
    std::shared_ptr<const MeasurementData> data_;
    std::optional<std::size_t> readout_;
    Events events_;
    QValueAxis* xAxis_ = nullptr;
    QAbstractAxis* yAxis_ = nullptr;
    std::vector<Curve> curves_;
    std::vector<DecimatedSeries> shown_;  // the curves' samples drawn now
    struct Band {
        FrequencyCurve least;
        FrequencyCurve most;
        QString name;
        int colour;
        bool hatched;  // the reactance's, as its curve is dashed
        QAreaSeries* area = nullptr;
        QLineSeries* lower = nullptr;
        QLineSeries* upper = nullptr;
    };
    std::vector<Band> bands_;
    std::vector<DecimatedSeries> bandShown_;  // each band's least and most, drawn now
    LegendLayout legend_;
    std::optional<std::pair<double, double>> bandZoom_;  // megahertz
    std::optional<ValueLimits> valueZoom_;               // in the zoom's units
    bool wholeValues_ = false;                           // fitWholeSweep() rather than fit()
    std::optional<QPoint> pressedAt_;
    struct Drag {
        bool box = false;
        QPoint to;
        std::pair<double, double> band;
        ValueLimits values;
    };
    std::optional<Drag> drag_;
};

}  // namespace lumavex::ui
