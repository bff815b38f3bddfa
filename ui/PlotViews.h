#pragma once

#include <QChartView>
#include <QImage>
#include <QMarginsF>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "ui/PlotData.h"

class QLineSeries;
class QValueAxis;

// The four views of the plot window. Each draws the shared PlotData through the core's thinning
// (a few points per pixel column, or per pixel of the Smith chart's path), marks the read-out
// point and reports the point under the pointer and the read-out keys to its window.

namespace lumavex::ui {

// What a view tells its window.
struct ViewEvents {
    // The pointer is over this point, or (nothing) has left the view.
    std::function<void(std::optional<Readout>)> hovered;
    std::function<void(Readout)> pinned;                                // a click on this point
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> key;  // true: the key was used
};

// The pinned read-out point and the transient one under the pointer (or the keys), as a view
// marks them.
struct ReadoutMarks {
    std::optional<Readout> pinned;
    std::optional<Readout> hover;
};

enum class LengthPlotKind { Impedance, Swr, Loss };

// A tuner's limits across a view over length: a line at each value, named once in the legend.
struct LimitLines {
    std::vector<double> values;
    QString name;
};

// The tuner's range on the Smith chart: the circle of its SWR limit or the outline of its box,
// named in the legend (a line a "\n").
struct SmithRangeMark {
    std::optional<ChartCircle> circle;
    std::optional<ChartRegion> box;
    QString name;
};

// A palette with every colour set on its own: handed to a widget without a parent (a copy of a
// view that renders a picture), an inherited palette would give way to the program's default one.
QPalette ownPalette(const QPalette& inherited);

// The pen of a tuner's limits on every view: the palette's text colour, so it shows on a light
// and a dark desktop, dashed and dotted, unlike any trace.
QPen limitPen(const QPalette& palette);

// What a length view draws of its data at a number of columns and a zoom, worked out from the
// data alone, so that a worker thread can make it for the view to take.
struct LengthThinning {
    int columns = 0;
    std::optional<LengthInterval> zoom;
    std::size_t firstRow = 0;  // the rows drawn start here; the samples' rows count from it
    std::vector<DecimatedSeries> series;  // each trace's first series, then its second if any
    double low = std::numeric_limits<double>::infinity();  // over every series
    double high = -std::numeric_limits<double>::infinity();
};
LengthThinning thinLengthView(const PlotData& data, LengthPlotKind kind, int columns,
                              std::optional<LengthInterval> zoom);

// A Smith chart's path as drawn: the rows kept and their points.
struct ThinnedPath {
    std::vector<std::size_t> rows;
    std::vector<ChartPoint> points;  // the rows' points in chart units
    // The polyline drawn, in chart units: the rows' points and, for a slot's path, the line's
    // points between rows far apart on the chart.
    QPolygonF polygon;
};
// Every trace's path thinned for a chart of `radius` pixels, from the data alone.
std::vector<ThinnedPath> thinSmithChart(const PlotData& data, double radius);

// Impedance, SWR or loss against length, with Qt Charts.
class LengthPlotView final : public QChartView {
  public:
    explicit LengthPlotView(LengthPlotKind kind, QWidget* parent = nullptr);

    LengthPlotKind kind() const { return kind_; }
    // New data; `ready` is its thinning made elsewhere, taken when it fits the view's present
    // width and zoom (thinningWanted()).
    void setData(std::shared_ptr<const PlotData> plotData,
                 std::optional<LengthThinning> ready = std::nullopt);
    // The columns and the zoom the view would thin its data for now.
    std::pair<int, std::optional<LengthInterval>> thinningWanted() const;
    // With this set, a hidden view keeps new data and thins it only once it is shown (or
    // catchUp() is called): a tab nobody looks at costs nothing.
    void setDeferredWhileHidden(bool defer) { deferHidden_ = defer; }
    // Draws data that came while the view was hidden.
    void catchUp();
    bool needsCatchUp() const { return stale_; }
    void setReadout(ReadoutMarks marks);
    void setShadedIntervals(std::vector<LengthInterval> intervals);
    const std::vector<LengthInterval>& shadedIntervals() const { return shaded_; }
    // The tuner's limits on this view (none: no values).
    void setLimitLines(LimitLines lines);
    const LimitLines& limitLines() const { return limits_; }
    void setEvents(ViewEvents events) { events_ = std::move(events); }
    // The unit of the length axis. The series hold their lengths in it; everything else of the
    // view (zoom, shading, the read-out) keeps metres.
    void setLengthUnit(LengthUnit unit);
    LengthUnit lengthUnit() const { return unit_; }

    // A trace's series: for Impedance R then X, for SWR the one, for Loss total then matched
    // (`second` is null where the kind has one series a trace).
    struct TraceSeries {
        QLineSeries* first = nullptr;
        QLineSeries* second = nullptr;
    };
    TraceSeries traceSeries(std::size_t trace) const { return series_.at(trace); }

    // The view drawn afresh at `size`, as an image (a copy of the view renders it, so the view
    // on screen keeps its size).
    QImage renderImage(QSize size) const;
    // The same into a painter, at its origin, in `size` units of it: an image of any device-pixel
    // ratio, or a vector picture.
    void renderTo(QPainter& painter, QSize size) const;

    // Zoom and pan. Unzoomed, the view shows the whole sweep with the value axis fitted to it;
    // zoomed, the lengths and values chosen, with every row of a short span drawn.
    // A factor below 1 zooms in, about a point of the view (outside the plot: its middle).
    void zoomAbout(double factor, QPointF viewPosition);
    // Zooms to a box drawn on the view.
    void zoomToBox(const QRectF& viewRect);
    // Moves what is shown by pixels of the view (positive x: to longer lengths).
    void panByPixels(QPointF pixels);
    // Sets the value axis alone, keeping the lengths (for the SWR, values from 1 up).
    void setValueRange(double low, double high);
    // Back to the whole sweep.
    void fit();
    bool isZoomed() const { return lengthZoom_.has_value() || valueZoom_.has_value(); }
    // The ranges the axes show now.
    LengthInterval shownLengths() const;
    ValueLimits shownValues() const;

    // Room added left and right of the plot area (see alignPlotAreas).
    void setPlotAreaPadding(double left, double right);
    double leftPadding() const { return padding_.first; }
    double rightPadding() const { return padding_.second; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuildSeries();
    void layoutLegend();
    std::optional<Readout> pointAt(QPointF viewPosition) const;
    void thinToWidth(bool again = false);
    void setAxisRanges(double low, double high);
    LengthInterval wholeLengths() const;
    // Shows these lengths and values (the SWR's as their logarithms); out-of-range parts are
    // moved back inside the sweep and the view's limits.
    void applyZoom(LengthInterval lengths, std::optional<ValueLimits> axisValues);
    ValueLimits shownAxisValues() const;
    void applyPalette();

    // A length in metres on the length axis, and back.
    double axisLength(double metres) const { return lengthIn(metres, unit_); }
    double metresOnAxis(double axisLength) const { return metresFrom(axisLength, unit_); }

    LengthPlotKind kind_;
    LengthUnit unit_ = LengthUnit::Metres;
    std::shared_ptr<const PlotData> data_;
    ReadoutMarks marks_;
    std::vector<LengthInterval> shaded_;
    LimitLines limits_;
    ViewEvents events_;
    std::vector<TraceSeries> series_;
    // The legend, drawn above the plot in as many rows as its entries need.
    struct LegendEntry {
        QRectF box;             // in the view
        std::size_t trace = 0;  // kLimitEntry: the tuner's limits
    };
    static constexpr std::size_t kLimitEntry = static_cast<std::size_t>(-1);
    std::vector<LegendEntry> legend_;
    std::optional<QPoint> pressedAt_;
    // A drag: a pan from where it began, or (with Shift) a box to zoom to.
    struct Drag {
        bool box = false;
        QPoint to;
        LengthInterval lengths;
        ValueLimits axisValues;
    };
    std::optional<Drag> drag_;
    std::optional<LengthInterval> lengthZoom_;
    std::optional<ValueLimits> valueZoom_;  // in axis units: the SWR's logarithm
    QLineSeries* zeroLine_ = nullptr;
    QValueAxis* lengthAxis_ = nullptr;
    QAbstractAxis* yAxis_ = nullptr;
    int thinnedColumns_ = 0;
    std::pair<double, double> padding_{0.0, 0.0};
    QMarginsF layoutMargins_;  // the chart layout's own, without the padding
    std::optional<LengthThinning> ready_;
    bool deferHidden_ = false;
    bool stale_ = false;  // data_ came while hidden and is not drawn yet
};

// Keeps the plot areas of length views that take turns in one place (the tabs of a window) at
// the same left and right edges, so that the length axis stays where it is when the tab changes.
// Each view is padded by what the widest value labels and titles of the others take more than
// its own, again whenever a plot area moves (a new size, range, unit or font).
void alignPlotAreas(std::vector<LengthPlotView*> views);

// The Smith chart, drawn with QPainter: the chart's grid, each trace's path over the sweep, the
// first length of the sweep and the read-out point.
class SmithChartView final : public QWidget {
  public:
    explicit SmithChartView(QWidget* parent = nullptr);

    // New data; `ready` is its thinning made elsewhere, taken when it was made for
    // thinningRadius().
    void setData(std::shared_ptr<const PlotData> plotData,
                 std::optional<std::vector<ThinnedPath>> ready = std::nullopt,
                 double readyRadius = 0.0);
    // The chart's radius in pixels that its paths are thinned for at the present size.
    double thinningRadius() const;
    // As for the length views: a hidden chart thins new data only once it is shown.
    void setDeferredWhileHidden(bool defer) { deferHidden_ = defer; }
    void catchUp() { thinToSize(); }
    bool needsCatchUp() const {
        return data_ != nullptr && thinned_.size() != data_->traces.size();
    }
    void setReadout(ReadoutMarks marks);
    void setRangeMark(SmithRangeMark mark);
    const SmithRangeMark& rangeMark() const { return rangeMark_; }
    void setEvents(ViewEvents events) { events_ = std::move(events); }
    // The unit of the legend's first length.
    void setLengthUnit(LengthUnit unit);

    // Where the chart's unit circle lies in the widget (y up in chart units).
    QTransform chartTransform() const;
    // The rows drawn of each trace at the present size.
    const std::vector<std::size_t>& drawnRows(std::size_t trace) const {
        return thinned_.at(trace).rows;
    }
    // Their points in chart units.
    const std::vector<ChartPoint>& drawnPoints(std::size_t trace) const {
        return thinned_.at(trace).points;
    }

    // The polyline drawn of each trace, in chart units: the drawn rows and, between rows far
    // apart on the chart, the line's points between their lengths.
    const QPolygonF& drawnPath(std::size_t trace) const { return thinned_.at(trace).polygon; }

    // A trace hidden from the chart (its legend entry clicked, or its number pressed: the slot's
    // number, or the entry's place for a trace that is no slot's). Its entry stays, greyed and
    // struck through. Kept for a slot over new data.
    bool isTraceHidden(std::size_t trace) const;
    void setTraceHidden(std::size_t trace, bool hidden);

    // Where the view puts its texts at the present size, in the widget: the grid's labels, the
    // legend's lines (a trace's entry: `trace` set) and the first-length markers. Markers that
    // would cover each other are drawn as one, labelled with the traces they stand for.
    enum class TextKind { Grid, Title, Trace, FirstLength, RangeMark, RangeMarkMore };
    struct PlacedText {
        QRectF box;
        QString text;
        TextKind kind = TextKind::Grid;
        std::size_t trace = 0;  // of a Trace entry
    };
    struct FirstMarker {
        QPointF at;
        std::vector<std::size_t> traces;  // visible ones, in trace order
        QRectF label;                     // empty for a marker of one trace
    };
    struct TextLayout {
        std::vector<PlacedText> grid;
        std::vector<PlacedText> legend;
        std::vector<FirstMarker> markers;
    };
    TextLayout textLayout() const;

    QImage renderImage(QSize size) const;
    void renderTo(QPainter& painter, QSize size) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::optional<Readout> pointAt(QPointF position) const;
    // The hidden-trace key of a trace: its slot, or its name for a trace that is no slot's.
    QString traceKey(std::size_t trace) const;
    // The trace a number key stands for.
    std::optional<std::size_t> traceOfKey(int key) const;
    // The trace whose legend entry is under `position`.
    std::optional<std::size_t> legendTraceAt(QPointF position) const;
    std::vector<PlacedText> gridLabels(const QTransform& chart) const;
    std::vector<PlacedText> legendLines() const;
    using ThinnedTrace = ThinnedPath;
    void thinToSize();
    // A row's place on the chart from its full numbers (the read-out's marks, the first length).
    ChartPoint exactChartPoint(std::size_t trace, std::size_t row) const;
    void paintGrid(QPainter& painter, const QTransform& chart) const;
    void paintGridLabels(QPainter& painter, const TextLayout& layout) const;
    void paintLegend(QPainter& painter, const TextLayout& layout) const;
    void paintFirstMarkers(QPainter& painter, const TextLayout& layout) const;
    void paintRangeMark(QPainter& painter, const QTransform& chart) const;

    std::shared_ptr<const PlotData> data_;
    LengthUnit unit_ = LengthUnit::Metres;
    ReadoutMarks marks_;
    SmithRangeMark rangeMark_;
    ViewEvents events_;
    std::vector<ThinnedTrace> thinned_;
    std::optional<QPoint> pressedAt_;
    double thinnedRadius_ = 0.0;
    std::vector<QString> hidden_;  // traceKey()s
    std::optional<std::vector<ThinnedPath>> ready_;
    double readyRadius_ = 0.0;
    bool deferHidden_ = false;
};

}  // namespace lumavex::ui
