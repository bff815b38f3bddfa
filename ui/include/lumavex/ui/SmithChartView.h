#pragma once

#include <QImage>
#include <QPoint>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/line/Smith.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/PlotData.h"

// The Smith chart of the plot window (each loaded slot's path over the sweep's lengths) and of
// the measurement view (the measured and the resulting impedance over the file's frequencies):
// one view over what it is handed as SmithChartData.

namespace lumavex::ui {

// The tuner's range on the Smith chart: the circle of its SWR limit or the outline of its box,
// named in the legend (a line a "\n").
struct SmithRangeMark {
    std::optional<ChartCircle> circle;
    std::optional<ChartRegion> box;
    QString name;
};

// A Smith chart's path as drawn: the rows kept and their points.
struct ThinnedPath {
    std::vector<std::size_t> rows;
    std::vector<ChartPoint> points;  // the rows' points in chart units
    // The polyline drawn, in chart units: the rows' points and, for a slot's path, the line's
    // points between rows far apart on the chart.
    QPolygonF polygon;
};
// A path of chart points as drawn on a chart of `radius` pixels: the rows kept (thinPath) and
// their points, straight between them.
ThinnedPath thinChartPath(std::span<const ChartPoint> path, double radius);

// What the chart draws: traces of points against one reference, one point for each row.
// Shared, read only, by the view and the copies that draw its picture; made whole before it is
// handed over, on any thread.
class SmithChartData {
  public:
    struct Trace {
        int colour = 0;     // traceColour()'s slot
        QString legend;     // "F2 7.100 MHz", "measured at the antenna"
        QString shortName;  // in the label of a first-point marker shared by traces: "F2"
        int number = 0;     // the number key that hides and shows it (1 to 9)
        QString key;        // keeps the trace hidden over new data
    };

    virtual ~SmithChartData() = default;

    double referenceOhms = kDefaultReferenceOhms;
    std::size_t rows = 0;
    std::vector<Trace> traces;

    // A row's place on the chart from its full numbers (the read-out's marks, the first point).
    virtual ChartPoint exactPoint(std::size_t trace, std::size_t row) const = 0;
    // Every trace's path as drawn on a chart of `radius` pixels.
    virtual std::vector<ThinnedPath> thinned(double radius) const = 0;
    // The legend's words for the open square at each path's first point.
    virtual QString firstPointCaption(LengthUnit unit) const = 0;
};

// Every trace of the plot window's sweep thinned for a chart of `radius` pixels, from the data
// alone: between rows far apart on the chart, a slot's path follows its line.
std::vector<ThinnedPath> thinSmithChart(const PlotData& data, double radius);
// The plot window's sweep as the chart draws it: each loaded slot's path over the lengths.
std::shared_ptr<const SmithChartData> sweepOnSmithChart(std::shared_ptr<const PlotData> data);

// The Smith chart, drawn with QPainter: the chart's grid, each trace's path, the first point of
// each path and the read-out point.
class SmithChartView final : public QWidget {
  public:
    // The legend's indent for an entry's sample, the least room between two texts, and the
    // first-point marker's size, in pixels.
    static constexpr double kLegendIndentPx = 30.0;
    static constexpr double kLabelGapPx = 2.0;
    static constexpr double kMarkerSizePx = 9.0;

    explicit SmithChartView(QWidget* parent = nullptr);

    // New data; `ready` is its thinning made elsewhere, taken when it was made for
    // thinningRadius().
    void setData(std::shared_ptr<const SmithChartData> chartData,
                 std::optional<std::vector<ThinnedPath>> ready = std::nullopt,
                 double readyRadius = 0.0);
    // The plot window's sweep (sweepOnSmithChart).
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
    // The trace a number key stands for.
    std::optional<std::size_t> traceOfKey(int key) const;
    // The trace whose legend entry is under `position`.
    std::optional<std::size_t> legendTraceAt(QPointF position) const;
    std::vector<PlacedText> gridLabels(const QTransform& chart) const;
    std::vector<PlacedText> legendLines() const;
    // The three steps of textLayout(), in order, each keeping clear of the boxes `taken`.
    std::vector<FirstMarker> placeFirstMarkers(const QTransform& chart,
                                               std::vector<QRectF>& taken) const;
    std::vector<PlacedText> placeLegend(std::vector<QRectF>& taken) const;
    void placeMarkerLabels(std::vector<FirstMarker>& markers, std::vector<QRectF>& taken) const;
    using ThinnedTrace = ThinnedPath;
    void thinToSize();
    void paintGrid(QPainter& painter, const QTransform& chart) const;
    void paintGridLabels(QPainter& painter, const TextLayout& layout) const;
    void paintLegend(QPainter& painter, const TextLayout& layout) const;
    void paintFirstMarkers(QPainter& painter, const TextLayout& layout) const;
    void paintRangeMark(QPainter& painter, const QTransform& chart) const;

    std::shared_ptr<const SmithChartData> data_;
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
