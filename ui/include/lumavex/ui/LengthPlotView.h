#pragma once

#include <QChartView>
#include <QImage>
#include <QMarginsF>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/PlotData.h"
#include "lumavex/ui/ZoomingChart.h"

class QLineSeries;
class QValueAxis;

// The plot window's three views over length (Impedance, SWR, Loss). Each draws the shared
// PlotData through the core's thinning (a few points per pixel column), marks the read-out point,
// shades spans of length and the tuner's limits, zooms and pans, and reports the point under the
// pointer and the read-out keys to its window.

namespace lumavex::ui {

enum class LengthPlotKind { Impedance, Swr, Loss };

// A tuner's limits across a view over length: a line at each value, named once in the legend.
struct LimitLines {
    std::vector<double> values;
    QString name;
};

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

// The numbers a length view of `kind` draws, shared by its drawing and its zoom: what it can draw
// (beyond it a value is drawn at the edge) and a trace's value at a row from the row's full
// numbers (`second` is X for the impedance, the matched loss for the loss).
ValueLimits drawnLimits(LengthPlotKind kind);
double shownValue(const PlotData& data, std::size_t trace, LengthPlotKind kind, bool second,
                  std::size_t row);

// How a value axis maps its values: evenly, logarithmically (the SWR) or symmetric-
// logarithmically (R and X, when chosen: symmetricLog).
enum class ValueScale { Linear, Log, SymmetricLog };

// Where a trace leaves the value axis: a mark at the edge of the plot area, in the chart's
// coordinates, above or below it.
struct ClipMark {
    std::size_t trace = 0;
    double x = 0.0;
    bool above = true;
};

// Impedance, SWR or loss against length, with Qt Charts.
class LengthPlotView final : public ZoomingChart {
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
    // The read-out's marks and the working region that go with the data of the next setData(),
    // taken without drawing the data shown now again, so that the new data is drawn once, with
    // its pinned trace on top and its scale.
    void expect(ReadoutMarks marks, std::optional<ValueLimits> region);
    void setShadedIntervals(std::vector<LengthInterval> intervals);
    const std::vector<LengthInterval>& shadedIntervals() const { return shaded_; }
    // Spans shaded lightly: lengths good only for the catalogue's cable, not within its
    // tolerances.
    void setLightlyShadedIntervals(std::vector<LengthInterval> intervals);
    const std::vector<LengthInterval>& lightlyShadedIntervals() const { return lightlyShaded_; }
    // Shades them paler: runs found for a sweep whose inputs have changed.
    void setShadingDimmed(bool dimmed);
    bool shadingDimmed() const { return shadingDimmed_; }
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
    void zoomAbout(double factor, QPointF viewPosition) override;
    // Zooms to a box drawn on the view.
    void zoomToBox(const QRectF& viewRect);
    // Moves what is shown by pixels of the view (positive x: to longer lengths).
    void panByPixels(QPointF pixels) override;
    // Sets the value axis alone, keeping the lengths (for the SWR, values from 1 up).
    void setValueRange(double low, double high);
    // The whole sweep's lengths, with the values of the working region (fit(), as the view opens)
    // or of every value (fitWholeSweep()). The working region is the one set (a tuner's range,
    // with room around it), else for the impedance a scale that leaves out the tallest few per
    // cent of the peaks (robustLimits), else every value.
    void fit() override;
    void fitWholeSweep() override;
    enum class ValueFit { WorkingRegion, WholeSweep };
    // The working region's values (nothing: none). A new region shows at once: a zoom of the
    // values gives way to it, so that new limits (another balun, say) come into view.
    void setWorkingRegion(std::optional<ValueLimits> region);
    const std::optional<ValueLimits>& workingRegion() const { return workingRegion_; }
    // The impedance's R and X on a symmetric logarithmic value axis, or an even one.
    void setValueScale(ValueScale scale);
    ValueScale valueScale() const;
    // Where the traces leave the value axis now (each run beyond it marked once, at its extreme).
    std::vector<ClipMark> clipMarks() const;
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
    bool zoomable() const override { return data_ != nullptr; }
    void keyPressEvent(QKeyEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuildSeries();
    void layoutLegend();
    std::optional<Readout> pointAt(QPointF viewPosition) const;
    void thinToWidth(bool again = false);
    // What the axes take of a thinning: its lowest and highest values, and for the impedance
    // the same without the tallest peaks. Kept, so that a new working region sets the axes
    // without thinning again.
    struct ThinnedValues {
        double low = 0.0;
        double high = 1.0;
        ValueLimits robust{1.0, 0.0};  // low > high: none
    };
    void setAxisRanges(const ThinnedValues& values);
    LengthInterval wholeLengths() const;
    // Shows these lengths and values (the SWR's as their logarithms); out-of-range parts are
    // moved back inside the sweep and the view's limits.
    void applyZoom(LengthInterval lengths, std::optional<ValueLimits> axisValues);
    ValueLimits shownAxisValues() const;
    void applyPalette();
    // The traces' pens (the pinned one thicker, the others receding when many are shown) and
    // the pinned one drawn over the others.
    void styleTraces();
    QPen tracePen(std::size_t trace, bool second) const;
    std::optional<std::size_t> pinnedTrace() const;
    // A value in the series' units (the symmetric logarithm's, where chosen), in the zoom's (the
    // logarithm for the SWR too), and back.
    double seriesOf(double value) const;
    double valueOfSeries(double inSeries) const;
    double zoomOf(double value) const;
    double valueOfZoom(double inZoom) const;
    double zoomOfSeries(double inSeries) const { return zoomOf(valueOfSeries(inSeries)); }
    // The values the axis shows when the user has not zoomed them, for the thinning drawn.
    ValueLimits openingValues(const ThinnedValues& thinned, bool* round) const;
    void setValueAxis(ValueLimits values, bool round);
    // The parts drawBackground() draws under the chart (the shading) and drawForeground() over
    // it, in order.
    std::vector<LegendItem> legendItems() const;
    void paintLegendAbove(QPainter& painter) const;
    void paintShading(QPainter& painter) const;
    void paintLimits(QPainter& painter) const;
    void paintClipMarks(QPainter& painter) const;
    void paintReadoutMark(QPainter& painter, bool pinned) const;
    // Where a length lies across the view, in the chart's coordinates.
    double xOfLength(double metres) const;

    // A length in metres on the length axis, and back.
    double axisLength(double metres) const { return lengthIn(metres, unit_); }
    double metresOnAxis(double axisLength) const { return metresFrom(axisLength, unit_); }

    LengthPlotKind kind_;
    LengthUnit unit_ = LengthUnit::Metres;
    std::shared_ptr<const PlotData> data_;
    ReadoutMarks marks_;
    std::vector<LengthInterval> shaded_;
    std::vector<LengthInterval> lightlyShaded_;
    bool shadingDimmed_ = false;
    LimitLines limits_;
    ViewEvents events_;
    std::vector<TraceSeries> series_;
    // The legend, drawn above the plot in as many rows as its entries need: the traces, then the
    // tuner's limits.
    LegendLayout legend_;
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
    std::optional<ValueLimits> valueZoom_;  // in the zoom's units: the SWR's logarithm
    ValueFit valueFit_ = ValueFit::WorkingRegion;
    std::optional<ValueLimits> workingRegion_;
    bool symmetricLog_ = false;
    ThinnedValues thinnedValues_;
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

}  // namespace lumavex::ui
