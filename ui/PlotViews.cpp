#include "ui/PlotViews.h"

#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineF>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "lumavex/format/LengthText.h"
#include "ui/PlotText.h"
#include "ui/TextBridge.h"

namespace lumavex::ui {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What the views can draw; beyond it a value is drawn at the edge. An impedance or a loss that
// large is off any useful scale, and an SWR above 1000 reads the same as one of 1000.
constexpr ValueLimits kImpedanceLimits{-1e5, 1e5};
constexpr ValueLimits kSwrLimits{1.0, 1e3};
constexpr ValueLimits kLossLimits{-100.0, 100.0};
// The SWR axis runs from 1 to 100, or to 1000 when a trace goes higher.
constexpr double kSwrAxisTop = 100.0;

// The Smith chart's grid: its constant-resistance circles and constant-reactance arcs.
constexpr double kGridValues[] = {0.2, 0.5, 1.0, 2.0, 5.0};
// At most this many tick intervals on the length axis.
constexpr int kLengthTicks = 8;
// Pixels of a view's width per thinned column.
constexpr int kPixelsPerColumn = 2;
// Half the width of a shaded span that holds one length only.
constexpr double kNarrowestShadeHalfPx = 1.5;
// The Smith chart keeps a point of a path whenever it has moved this many pixels: short enough
// that the path still looks round.
constexpr double kPathSpacingPixels = 3.0;
// Points a path is drawn in at a time.
constexpr qsizetype kPolylinePiece = 64;
// Between rows further apart than this on the chart, a slot's path follows its line; points
// added so, at most, a trace (beyond them the rest is drawn as thinned).
constexpr double kSmoothChordPixels = 4.0;
constexpr std::size_t kMaxSmoothPoints = 20000;
// The Smith chart's legend: its distance from the view's edges and the room for an entry's
// sample line; the least room between two texts; the first-length marker's size.
constexpr double kSmithLegendMarginPx = 10.0;
constexpr double kSmithLegendIndentPx = 30.0;
constexpr double kLabelGapPx = 2.0;
constexpr double kMarkerSizePx = 9.0;

// A trace in a shared first-length marker's label: "F2", or the name of a trace that is no slot's.
QString markerName(const PlotTrace& trace) {
    return trace.ownName ? trace.name : QStringLiteral("F%1").arg(trace.slot + 1);
}

ValueLimits limitsOf(LengthPlotKind kind) {
    switch (kind) {
        case LengthPlotKind::Impedance:
            return kImpedanceLimits;
        case LengthPlotKind::Swr:
            return kSwrLimits;
        case LengthPlotKind::Loss:
            return kLossLimits;
    }
    return {};
}

// The value a view shows for a trace at a row, from the row's full numbers: `second` is X
// (Impedance) or the matched loss.
double shownValue(const PlotData& data, std::size_t trace, LengthPlotKind kind, bool second,
                  std::size_t row) {
    const LinePoint point = data.exactPoint(trace, row);
    double value = 0.0;
    switch (kind) {
        case LengthPlotKind::Impedance:
            value = second ? point.zinX : point.zinR;
            break;
        case LengthPlotKind::Swr:
            value = data.shownSwr(point.zinR, point.zinX);
            break;
        case LengthPlotKind::Loss:
            value = second ? point.matchedLossDb : point.totalLossDb;
            break;
    }
    const ValueLimits limits = limitsOf(kind);
    return std::isnan(value) ? value : std::clamp(value, limits.low, limits.high);
}

QString valueAxisTitle(LengthPlotKind kind, const PlotData* data) {
    switch (kind) {
        case LengthPlotKind::Impedance:
            return QStringLiteral("Zin [\u03A9]  (R solid, X dashed)");
        case LengthPlotKind::Swr: {
            const QString reference = QString::number(
                data != nullptr ? data->referenceOhms : kDefaultReferenceOhms, 'g', 6);
            if (data != nullptr && data->swrBalunRatio != 1.0) {
                // The tuner's side of its balun, so that the tuner's SWR limit applies.
                const QString ratio = QString::number(data->swrBalunRatio, 'g', 10);
                return QStringLiteral("SWR of Zin/%1 (through the %1:1 balun) against %2 \u03A9")
                    .arg(ratio, reference);
            }
            return QStringLiteral("SWR against %1 \u03A9").arg(reference);
        }
        case LengthPlotKind::Loss:
            return QStringLiteral("Loss [dB]  (total thick, matched thin)");
    }
    return {};
}

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// A read-out marker that shows on any trace colour, the black one and the yellow one included: a
// ring of the background around a ring of the text colour. The pinned point is filled with its
// trace's colour; the transient one under the pointer is an open ring of it.
void drawReadoutMarker(QPainter& painter, QPointF at, const QColor& colour, const QPalette& palette,
                       bool pinned) {
    painter.save();
    const double radius = pinned ? 5.5 : 6.5;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(QPalette::Base), 5.0));
    painter.drawEllipse(at, radius, radius);
    painter.setPen(QPen(palette.color(QPalette::Text), 1.5));
    painter.setBrush(pinned ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawEllipse(at, radius, radius);
    if (!pinned) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 2.0));
        painter.drawEllipse(at, radius - 2.0, radius - 2.0);
    }
    painter.restore();
}

// Pixels the pointer may move between press and release for a click.
constexpr int kClickSlackPx = 4;
// The legend's sample line, the gap after it and the room between entries.
constexpr double kLegendSwatchPx = 22.0;
constexpr double kLegendGapPx = 6.0;
constexpr double kLegendSpacingPx = 18.0;

// A wheel notch zooms by this factor; the keys + and - by the same.
constexpr double kZoomStep = 0.8;
// A pan key moves the view by this part of the plot.
constexpr double kPanKeyFraction = 0.1;
// The narrowest zoom: this part of the sweep's lengths, or of the value limits.
constexpr double kNarrowestZoom = 1e-7;

// The value axis in its own units: the SWR's axis is logarithmic.
double toAxis(LengthPlotKind kind, double value) {
    return kind == LengthPlotKind::Swr ? std::log10(value) : value;
}
double fromAxis(LengthPlotKind kind, double axis) {
    return kind == LengthPlotKind::Swr ? std::pow(10.0, axis) : axis;
}

bool isClick(QPoint pressed, QPoint released) {
    return (released - pressed).manhattanLength() <= kClickSlackPx;
}

// A view drawn afresh into an image of `size` pixels on its Base colour (renderTo()).
template <typename View>
QImage renderedImage(const View& view, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(view.palette().color(QPalette::Base));
    QPainter painter(&image);
    view.renderTo(painter, size);
    return image;
}

}  // namespace

QPalette ownPalette(const QPalette& inherited) {
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            own.setBrush(colourGroup, colourRole, inherited.brush(colourGroup, colourRole));
        }
    }
    return own;
}

QPen limitPen(const QPalette& palette) {
    QPen pen(withAlpha(palette.color(QPalette::Text), 230), 1.5, Qt::DashDotLine);
    pen.setCosmetic(true);
    return pen;
}

// --- LengthPlotView ------------------------------------------------------------------------

LengthPlotView::LengthPlotView(LengthPlotKind kind, QWidget* parent)
    : QChartView(new QChart, parent), kind_(kind) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    chart()->setMargins(QMargins(4, 4, 8, 4));
    chart()->setBackgroundRoundness(0);
    // The shading, the limits and the read-out are drawn over the chart from its geometry of the
    // moment: a change of any part of the chart (a new axis range after a new reference, say)
    // repaints them whole, not only where the chart's items changed.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    connect(chart(), &QChart::plotAreaChanged, viewport(), qOverload<>(&QWidget::update));
    if (const QGraphicsLayout* layout = chart()->layout()) {
        qreal left = 0;
        qreal top = 0;
        qreal right = 0;
        qreal bottom = 0;
        layout->getContentsMargins(&left, &top, &right, &bottom);
        layoutMargins_ = QMarginsF(left, top, right, bottom);
    }
    // The views draw their own legend, which wraps where Qt Charts' would cut its entries short.
    chart()->legend()->setVisible(false);
    rebuildSeries();
}

void LengthPlotView::setData(std::shared_ptr<const PlotData> plotData,
                             std::optional<LengthThinning> ready) {
    // The same sweep against another reference: only the SWR changes, the other views keep what
    // they have thinned.
    const bool sameNumbers = data_ != nullptr && plotData != nullptr &&
                             data_->sweep == plotData->sweep && kind_ != LengthPlotKind::Swr;
    data_ = std::move(plotData);
    if (sameNumbers) {
        return;
    }
    ready_ = std::move(ready);
    if (deferHidden_ && !isVisible() && data_ != nullptr) {
        // Drawn when shown; what the series held of the previous data goes now.
        stale_ = true;
        ready_.reset();
        chart()->removeAllSeries();
        series_.clear();
        zeroLine_ = nullptr;
        thinnedColumns_ = 0;
        return;
    }
    stale_ = true;
    catchUp();
}

void LengthPlotView::catchUp() {
    if (!stale_) {
        return;
    }
    stale_ = false;
    // A zoom stays over a new reference or sweep where it still shows some of the sweep.
    if (data_ == nullptr || data_->rows() == 0) {
        lengthZoom_.reset();
        valueZoom_.reset();
    } else if (lengthZoom_) {
        const LengthInterval whole = wholeLengths();
        const double from = std::max(lengthZoom_->fromM, whole.fromM);
        const double to = std::min(lengthZoom_->toM, whole.toM);
        if (to > from && (to - from) < (whole.toM - whole.fromM)) {
            lengthZoom_ = LengthInterval{from, to};
        } else {
            lengthZoom_.reset();
        }
    }
    rebuildSeries();
}

std::pair<int, std::optional<LengthInterval>> LengthPlotView::thinningWanted() const {
    // About a column for every two pixels of the view: at most four points for two pixel
    // columns of the plot, which looks the same as one a pixel and halves what Qt Charts
    // strokes. The count goes in steps, so a resize by a few pixels keeps the thinning.
    const int columns = static_cast<int>(steppedCount(
        static_cast<std::size_t>(std::max(1, viewport()->width() / kPixelsPerColumn))));
    return {columns, lengthZoom_};
}

void LengthPlotView::setLengthUnit(LengthUnit unit) {
    if (unit == unit_) {
        return;
    }
    unit_ = unit;
    if (stale_) {
        return;  // drawn in the new unit when shown
    }
    rebuildSeries();
}

void LengthPlotView::setReadout(ReadoutMarks marks) {
    marks_ = marks;
    viewport()->update();
}

void LengthPlotView::setShadedIntervals(std::vector<LengthInterval> intervals) {
    shaded_ = std::move(intervals);
    viewport()->update();
}

void LengthPlotView::setLimitLines(LimitLines lines) {
    limits_ = std::move(lines);
    layoutLegend();
    viewport()->update();
}

void LengthPlotView::rebuildSeries() {
    QChart& chart = *this->chart();
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    series_.clear();
    zeroLine_ = nullptr;
    thinnedColumns_ = 0;

    lengthAxis_ = new QValueAxis;
    lengthAxis_->setTitleText(qtext(lengthAxisTitle(unit_)));
    lengthAxis_->setLabelFormat(QStringLiteral("%g"));
    chart.addAxis(lengthAxis_, Qt::AlignBottom);
    if (kind_ == LengthPlotKind::Swr) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(8);
        axis->setRange(1.0, kSwrAxisTop);
        yAxis_ = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%g"));
        yAxis_ = axis;
    }
    yAxis_->setTitleText(valueAxisTitle(kind_, data_.get()));
    chart.addAxis(yAxis_, Qt::AlignLeft);

    if (data_ != nullptr) {
        const bool twoPerTrace = kind_ != LengthPlotKind::Swr;
        for (const PlotTrace& trace : data_->traces) {
            TraceSeries pair;
            pair.first = new QLineSeries;
            pair.first->setName(traceLegendName(trace));
            if (twoPerTrace) {
                pair.second = new QLineSeries;
                pair.second->setName(traceLegendName(trace));
            }
            for (QLineSeries* series : {pair.first, pair.second}) {
                if (series != nullptr) {
                    chart.addSeries(series);
                    series->attachAxis(lengthAxis_);
                    series->attachAxis(yAxis_);
                }
            }
            series_.push_back(pair);
        }
        if (kind_ == LengthPlotKind::Impedance) {
            zeroLine_ = new QLineSeries;
            chart.addSeries(zeroLine_);
            zeroLine_->attachAxis(lengthAxis_);
            zeroLine_->attachAxis(yAxis_);
        }
    }
    layoutLegend();
    applyPalette();
    thinToWidth();
}

void LengthPlotView::layoutLegend() {
    // Entries left to right, a new row where the next would not fit: every name stays whole.
    legend_.clear();
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.height() + 4.0;
    double top = 4.0;
    if (data_ != nullptr && !data_->traces.empty()) {
        const double left = 8.0;
        const double right = std::max(left + 1.0, width() - 8.0);
        QPointF at(left, 4.0);
        for (std::size_t t = 0; t < data_->traces.size(); ++t) {
            const double entryWidth = kLegendSwatchPx + kLegendGapPx +
                                      metrics.horizontalAdvance(traceLegendName(data_->traces[t]));
            if (at.x() > left && at.x() + entryWidth > right) {
                at = QPointF(left, at.y() + lineHeight);
            }
            legend_.push_back({QRectF(at, QSizeF(entryWidth, lineHeight)), t});
            at.rx() += entryWidth + kLegendSpacingPx;
        }
        if (!limits_.values.empty()) {
            const double entryWidth =
                kLegendSwatchPx + kLegendGapPx + metrics.horizontalAdvance(limits_.name);
            if (at.x() > left && at.x() + entryWidth > right) {
                at = QPointF(left, at.y() + lineHeight);
            }
            legend_.push_back({QRectF(at, QSizeF(entryWidth, lineHeight)), kLimitEntry});
        }
        top = at.y() + lineHeight + 2.0;
    }
    const QMargins margins(4, static_cast<int>(std::ceil(top)), 8, 4);
    if (chart()->margins() != margins) {
        chart()->setMargins(margins);
    }
}

LengthThinning thinLengthView(const PlotData& data, LengthPlotKind kind, int columns,
                              std::optional<LengthInterval> zoom) {
    LengthThinning thinning;
    thinning.columns = columns;
    thinning.zoom = zoom;
    // A zoomed view thins only the rows it shows, so it draws every row of a short span.
    const RowSpan rows =
        zoom ? visibleRows(data.lengths(), zoom->fromM, zoom->toM) : RowSpan{0, data.rows()};
    thinning.firstRow = rows.begin;
    const ColumnSplit split =
        splitColumns(data.lengths().subspan(rows.begin, rows.end - rows.begin),
                     static_cast<std::size_t>(columns));
    const ValueLimits limits = limitsOf(kind);
    // Each quantity of a trace thinned straight from the sweep's compact numbers.
    const auto thin = [&](std::size_t trace, DrawnQuantity quantity) {
        DecimatedSeries series = data.sweep->thinned(trace, quantity, data.referenceOhms,
                                                     data.swrBalunRatio, rows.begin, split, limits);
        thinning.low = std::min(thinning.low, series.low);
        thinning.high = std::max(thinning.high, series.high);
        thinning.series.push_back(std::move(series));
    };
    for (std::size_t t = 0; t < data.traces.size(); ++t) {
        switch (kind) {
            case LengthPlotKind::Impedance:
                thin(t, DrawnQuantity::InputResistance);
                thin(t, DrawnQuantity::InputReactance);
                break;
            case LengthPlotKind::Swr:
                thin(t, DrawnQuantity::Swr);
                break;
            case LengthPlotKind::Loss:
                thin(t, DrawnQuantity::TotalLoss);
                thin(t, DrawnQuantity::MatchedLoss);
                break;
        }
    }
    if (rows.end == rows.begin) {
        thinning.low = 0.0;
        thinning.high = 1.0;
    }
    return thinning;
}

namespace {

bool sameZoom(const std::optional<LengthInterval>& a, const std::optional<LengthInterval>& b) {
    return a.has_value() == b.has_value() &&
           (!a.has_value() || (a->fromM == b->fromM && a->toM == b->toM));
}

}  // namespace

void LengthPlotView::thinToWidth(bool again) {
    if (stale_ || data_ == nullptr || data_->rows() == 0) {
        return;
    }
    if (again) {
        thinnedColumns_ = 0;
    }
    const auto [columns, zoom] = thinningWanted();
    if (columns == thinnedColumns_) {
        return;
    }
    thinnedColumns_ = columns;

    LengthThinning thinning;
    if (ready_ && ready_->columns == columns && sameZoom(ready_->zoom, zoom)) {
        thinning = std::move(*ready_);
    } else {
        thinning = thinLengthView(*data_, kind_, columns, zoom);
    }
    ready_.reset();
    const std::span<const double> lengths = data_->lengths().subspan(thinning.firstRow);
    // Every series' points first, then the axes, then the points into the series: a series
    // works out its whole geometry again whenever its points or an axis range change.
    std::vector<std::pair<QLineSeries*, QList<QPointF>>> shown;
    std::size_t next = 0;
    const auto keep = [&](QLineSeries* series) {
        if (series == nullptr || next >= thinning.series.size()) {
            return;
        }
        const DecimatedSeries& thinned = thinning.series[next++];
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(thinned.samples.size()));
        for (const ChartSample& sample : thinned.samples) {
            points.append(QPointF(axisLength(lengths[sample.row]), sample.value));  // of the span
        }
        shown.emplace_back(series, std::move(points));
    };
    for (const TraceSeries& trace : series_) {
        keep(trace.first);
        keep(trace.second);
    }
    // The ranges do not depend on the width (the thinning keeps every extreme), so after a
    // resize they stay as they are.
    setAxisRanges(thinning.low, thinning.high);
    for (auto& [series, points] : shown) {
        series->replace(points);
    }
}

LengthInterval LengthPlotView::wholeLengths() const {
    const std::span<const double> lengths = data_->lengths();
    // The sweep's own ends (a sweep of one length: half a metre either side).
    if (lengths.front() < lengths.back()) {
        return {lengths.front(), lengths.back()};
    }
    return {lengths.front() - 0.5, lengths.front() + 0.5};
}

void LengthPlotView::setAxisRanges(double low, double high) {
    // Ticks on round lengths of the unit (5, 10, 15 m or 10, 20, 30 ft) between the ends shown.
    const LengthInterval whole = wholeLengths();
    const LengthInterval shown = lengthZoom_.value_or(whole);
    const double from = axisLength(shown.fromM);
    const double to = axisLength(shown.toM);
    if (lengthAxis_->min() != from || lengthAxis_->max() != to) {
        lengthAxis_->setTickType(QValueAxis::TicksDynamic);
        lengthAxis_->setTickAnchor(0.0);
        lengthAxis_->setTickInterval(niceStep(to - from, kLengthTicks));
        lengthAxis_->setRange(from, to);
    }
    if (zeroLine_ != nullptr && zeroLine_->count() == 0) {
        zeroLine_->replace(QList<QPointF>{QPointF(axisLength(whole.fromM), 0.0),
                                          QPointF(axisLength(whole.toM), 0.0)});
    }

    if (kind_ == LengthPlotKind::Swr) {
        auto* axis = static_cast<QLogValueAxis*>(yAxis_);
        double bottom = 1.0;
        double top = high > kSwrAxisTop ? kSwrLimits.high : kSwrAxisTop;
        if (valueZoom_) {
            bottom = fromAxis(kind_, valueZoom_->low);
            top = fromAxis(kind_, valueZoom_->high);
        }
        if (axis->min() != bottom || axis->max() != top) {
            axis->setRange(bottom, top);
        }
        return;
    }
    auto* axis = static_cast<QValueAxis*>(yAxis_);
    if (valueZoom_) {
        if (axis->min() != valueZoom_->low || axis->max() != valueZoom_->high ||
            axis->tickType() != QValueAxis::TicksDynamic) {
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(0.0);
            axis->setTickInterval(niceStep(valueZoom_->high - valueZoom_->low, kLengthTicks));
            axis->setRange(valueZoom_->low, valueZoom_->high);
        }
        return;
    }
    // The impedance axis always shows the zero line; the loss axis starts at 0 dB.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (!(high > low)) {
        high = low + 1.0;
    }
    QValueAxis valueRange;
    valueRange.setRange(low, high);
    valueRange.applyNiceNumbers();
    if (axis->min() != valueRange.min() || axis->max() != valueRange.max() ||
        axis->tickCount() != valueRange.tickCount() || axis->tickType() != QValueAxis::TicksFixed) {
        axis->setTickType(QValueAxis::TicksFixed);
        axis->setTickCount(valueRange.tickCount());
        axis->setRange(valueRange.min(), valueRange.max());
    }
}

void LengthPlotView::setPlotAreaPadding(double left, double right) {
    if (std::pair(left, right) == padding_) {
        return;
    }
    padding_ = {left, right};
    if (QGraphicsLayout* layout = chart()->layout()) {
        layout->setContentsMargins(layoutMargins_.left() + left, layoutMargins_.top(),
                                   layoutMargins_.right() + right, layoutMargins_.bottom());
        layout->activate();
    }
}

void alignPlotAreas(std::vector<LengthPlotView*> views) {
    struct Aligned {
        std::vector<QPointer<LengthPlotView>> views;
        bool queued = false;
        // Each view's own room beside its plot area (without padding), measured from the
        // chart's edges so that a hidden tab of another size compares too; the largest is every
        // view's.
        void align() {
            queued = false;
            double left = 0.0;
            double right = 0.0;
            // A view not laid out yet (a tab never shown) is aligned once it is.
            std::vector<std::optional<std::pair<double, double>>> own;
            for (LengthPlotView* view : views) {
                const QRectF area = view != nullptr ? view->chart()->plotArea() : QRectF();
                if (area.width() <= 0.0 || area.height() <= 0.0) {
                    own.emplace_back();
                    continue;
                }
                const double width = view->chart()->size().width();
                own.emplace_back(std::pair(area.left() - view->leftPadding(),
                                           width - area.right() - view->rightPadding()));
                left = std::max(left, own.back()->first);
                right = std::max(right, own.back()->second);
            }
            for (std::size_t i = 0; i < views.size(); ++i) {
                if (own[i]) {
                    // Whole hundredths of a pixel: a float's last bits move no edge again.
                    const auto padding = [](double room) {
                        return std::round(room * 100.0) / 100.0;
                    };
                    views[i]->setPlotAreaPadding(padding(left - own[i]->first),
                                                 padding(right - own[i]->second));
                }
            }
        }
    };
    auto aligned = std::make_shared<Aligned>();
    for (LengthPlotView* view : views) {
        aligned->views.emplace_back(view);
    }
    for (LengthPlotView* view : views) {
        // From the event loop: a plot area moves in the middle of the chart's layout.
        QObject::connect(view->chart(), &QChart::plotAreaChanged, view, [aligned, view] {
            if (!aligned->queued) {
                aligned->queued = true;
                QMetaObject::invokeMethod(
                    view, [aligned] { aligned->align(); }, Qt::QueuedConnection);
            }
        });
    }
}

LengthInterval LengthPlotView::shownLengths() const {
    return {metresOnAxis(lengthAxis_->min()), metresOnAxis(lengthAxis_->max())};
}

ValueLimits LengthPlotView::shownValues() const {
    if (kind_ == LengthPlotKind::Swr) {
        const auto* axis = static_cast<const QLogValueAxis*>(yAxis_);
        return {axis->min(), axis->max()};
    }
    const auto* axis = static_cast<const QValueAxis*>(yAxis_);
    return {axis->min(), axis->max()};
}

ValueLimits LengthPlotView::shownAxisValues() const {
    const ValueLimits shown = shownValues();
    return {toAxis(kind_, shown.low), toAxis(kind_, shown.high)};
}

void LengthPlotView::applyZoom(LengthInterval lengths, std::optional<ValueLimits> axisValues) {
    if (data_ == nullptr || data_->rows() == 0) {
        return;
    }
    // The lengths: no wider than the sweep, no narrower than a sliver of it, inside it.
    const LengthInterval whole = wholeLengths();
    const double wholeSpan = whole.toM - whole.fromM;
    double span = std::clamp(lengths.toM - lengths.fromM, wholeSpan * kNarrowestZoom, wholeSpan);
    if (!std::isfinite(span)) {
        span = wholeSpan;
    }
    double from = std::clamp(lengths.fromM, whole.fromM, whole.toM - span);
    if (!std::isfinite(from)) {
        from = whole.fromM;
    }
    if (span >= wholeSpan) {
        lengthZoom_.reset();
    } else {
        lengthZoom_ = LengthInterval{from, from + span};
    }
    // The values: inside what the view can draw.
    if (axisValues) {
        const ValueLimits limits = limitsOf(kind_);
        const double lowest = toAxis(kind_, limits.low);
        const double highest = toAxis(kind_, limits.high);
        const double widest = highest - lowest;
        double valueSpan =
            std::clamp(axisValues->high - axisValues->low, widest * kNarrowestZoom, widest);
        double low = std::clamp(axisValues->low, lowest, highest - valueSpan);
        if (!std::isfinite(valueSpan) || !std::isfinite(low)) {
            valueSpan = widest;
            low = lowest;
        }
        valueZoom_ = ValueLimits{low, low + valueSpan};
    }
    thinToWidth(true);
    viewport()->update();
}

void LengthPlotView::zoomAbout(double factor, QPointF viewPosition) {
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    QChart& chart = *this->chart();
    QPointF at = chart.mapFromScene(mapToScene(viewPosition.toPoint()));
    if (!chart.plotArea().contains(at)) {
        at = chart.plotArea().center();
    }
    const QPointF value = chart.mapToValue(at, series_.front().first);
    const LengthInterval lengths = shownLengths();
    const ValueLimits values = shownAxisValues();
    const double length = metresOnAxis(value.x());
    const double axisValue = toAxis(kind_, value.y());
    applyZoom(
        {length + (lengths.fromM - length) * factor, length + (lengths.toM - length) * factor},
        ValueLimits{axisValue + (values.low - axisValue) * factor,
                    axisValue + (values.high - axisValue) * factor});
}

void LengthPlotView::zoomToBox(const QRectF& viewRect) {
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    QChart& chart = *this->chart();
    const QRectF box = QRectF(chart.mapFromScene(mapToScene(viewRect.topLeft().toPoint())),
                              chart.mapFromScene(mapToScene(viewRect.bottomRight().toPoint())))
                           .normalized()
                           .intersected(chart.plotArea());
    if (box.width() < 2.0 || box.height() < 2.0) {
        return;
    }
    const QPointF topLeft = chart.mapToValue(box.topLeft(), series_.front().first);
    const QPointF bottomRight = chart.mapToValue(box.bottomRight(), series_.front().first);
    applyZoom({metresOnAxis(topLeft.x()), metresOnAxis(bottomRight.x())},
              ValueLimits{toAxis(kind_, bottomRight.y()), toAxis(kind_, topLeft.y())});
}

void LengthPlotView::panByPixels(QPointF pixels) {
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    const QRectF area = chart()->plotArea();
    if (area.width() <= 0 || area.height() <= 0) {
        return;
    }
    const LengthInterval lengths = shownLengths();
    const ValueLimits values = shownAxisValues();
    const double dLength = pixels.x() * (lengths.toM - lengths.fromM) / area.width();
    const double dValue = pixels.y() * (values.high - values.low) / area.height();
    applyZoom({lengths.fromM + dLength, lengths.toM + dLength},
              ValueLimits{values.low + dValue, values.high + dValue});
}

void LengthPlotView::setValueRange(double low, double high) {
    if (data_ == nullptr || data_->rows() == 0 || !(high > low)) {
        return;
    }
    applyZoom(lengthZoom_.value_or(wholeLengths()),
              ValueLimits{toAxis(kind_, std::max(low, kind_ == LengthPlotKind::Swr ? 1.0 : low)),
                          toAxis(kind_, high)});
}

void LengthPlotView::fit() {
    lengthZoom_.reset();
    valueZoom_.reset();
    thinToWidth(true);
    viewport()->update();
}

void LengthPlotView::applyPalette() {
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::Text);
    QChart& chart = *this->chart();
    setBackgroundBrush(colours.color(QPalette::Base));
    chart.setBackgroundBrush(colours.color(QPalette::Base));
    chart.setBackgroundPen(Qt::NoPen);
    chart.legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(withAlpha(text, 160));
        axis->setGridLineColor(withAlpha(text, 50));
        axis->setMinorGridLineColor(withAlpha(text, 22));
    }
    if (data_ == nullptr) {
        return;
    }
    for (std::size_t t = 0; t < series_.size(); ++t) {
        const QColor colour = traceColour(data_->traces[t].slot, colours);
        series_[t].first->setPen(QPen(colour, 2.0));
        if (series_[t].second != nullptr) {
            QPen pen(colour, kind_ == LengthPlotKind::Impedance ? 2.0 : 1.0);
            if (kind_ == LengthPlotKind::Impedance) {
                pen.setStyle(Qt::DashLine);
            }
            series_[t].second->setPen(pen);
        }
    }
    if (zeroLine_ != nullptr) {
        zeroLine_->setPen(QPen(withAlpha(text, 140), 1.0));
    }
}

void LengthPlotView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    layoutLegend();
    thinToWidth();
}

void LengthPlotView::showEvent(QShowEvent* event) {
    catchUp();
    QChartView::showEvent(event);
}

void LengthPlotView::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
    } else if (event->type() == QEvent::FontChange) {
        layoutLegend();
    }
}

std::optional<Readout> LengthPlotView::pointAt(QPointF viewPosition) const {
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return std::nullopt;
    }
    QChart& chart = *this->chart();
    const QPointF pointer = chart.mapFromScene(mapToScene(viewPosition.toPoint()));
    if (!chart.plotArea().contains(pointer)) {
        return std::nullopt;
    }
    const QPointF value = chart.mapToValue(pointer, series_.front().first);
    Readout picked{nearestRow(data_->lengths(), metresOnAxis(value.x())), 0};
    // Of the curves at that length, the one passing nearest to the pointer.
    const double length = data_->lengths()[picked.row];
    double nearest = kInfinity;
    for (std::size_t t = 0; t < series_.size(); ++t) {
        for (const bool second : {false, true}) {
            QLineSeries* series = second ? series_[t].second : series_[t].first;
            if (series == nullptr) {
                continue;
            }
            const double shown = shownValue(*data_, t, kind_, second, picked.row);
            const double distance = std::abs(
                chart.mapToPosition(QPointF(axisLength(length), shown), series).y() - pointer.y());
            if (distance < nearest) {
                nearest = distance;
                picked.trace = t;
            }
        }
    }
    return picked;
}

void LengthPlotView::mouseMoveEvent(QMouseEvent* event) {
    // The pointer is the view's own: nothing in the chart's scene takes it (series items that
    // grab a press can be replaced while a drag re-thins the view).
    event->accept();
    const QPoint position = event->position().toPoint();
    if (pressedAt_ && drag_ && !isClick(*pressedAt_, position)) {
        drag_->to = position;
        if (drag_->box) {
            viewport()->update();
        } else {
            // A pan from where the drag began: the plot follows the pointer.
            const QPointF moved = position - *pressedAt_;
            const QRectF area = chart()->plotArea();
            if (area.width() > 0 && area.height() > 0) {
                const double dLength =
                    -moved.x() * (drag_->lengths.toM - drag_->lengths.fromM) / area.width();
                const double dValue =
                    moved.y() * (drag_->axisValues.high - drag_->axisValues.low) / area.height();
                applyZoom(
                    {drag_->lengths.fromM + dLength, drag_->lengths.toM + dLength},
                    ValueLimits{drag_->axisValues.low + dValue, drag_->axisValues.high + dValue});
            }
        }
    }
    if (events_.hovered) {
        events_.hovered(pointAt(event->position()));
    }
}

void LengthPlotView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position().toPoint();
        if (data_ != nullptr && data_->rows() > 0 && !series_.empty()) {
            drag_ = Drag{(event->modifiers() & Qt::ShiftModifier) != 0, *pressedAt_, shownLengths(),
                         shownAxisValues()};
        }
    }
}

void LengthPlotView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        return;
    }
    const QPoint pressed = *pressedAt_;
    const std::optional<Drag> drag = drag_;
    pressedAt_.reset();
    drag_.reset();
    const QPoint released = event->position().toPoint();
    if (isClick(pressed, released)) {
        if (events_.pinned) {
            if (const std::optional<Readout> point = pointAt(event->position())) {
                events_.pinned(*point);
            }
        }
    } else if (drag && drag->box) {
        zoomToBox(QRectF(pressed, released));
    }
    viewport()->update();
}

void LengthPlotView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0 || data_ == nullptr) {
        QChartView::wheelEvent(event);
        return;
    }
    zoomAbout(std::pow(kZoomStep, notches), event->position());
    event->accept();
}

void LengthPlotView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (events_.hovered) {
        events_.hovered(std::nullopt);
    }
}

void LengthPlotView::keyPressEvent(QKeyEvent* event) {
    // Zoom and pan keys: + and -, Shift with an arrow, Home for the whole sweep.
    const QRectF area = chart()->plotArea();
    const QPointF middle = mapFromScene(chart()->mapToScene(area.center()));
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
    bool used = plain;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomAbout(kZoomStep, middle);
            break;
        case Qt::Key_Minus:
            zoomAbout(1.0 / kZoomStep, middle);
            break;
        case Qt::Key_Home:
            used = used && !shift;
            if (used) {
                fit();
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            used = used && shift;
            if (used) {
                const double dx = area.width() * kPanKeyFraction;
                const double dy = area.height() * kPanKeyFraction;
                const int key = event->key();
                panByPixels(QPointF(key == Qt::Key_Left    ? -dx
                                    : key == Qt::Key_Right ? dx
                                                           : 0.0,
                                    key == Qt::Key_Down ? -dy
                                    : key == Qt::Key_Up ? dy
                                                        : 0.0));
            }
            break;
        }
        default:
            used = false;
    }
    if (used) {
        event->accept();
        return;
    }
    if (events_.key && events_.key(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

void LengthPlotView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    const QPalette& colours = palette();
    painter->save();
    // The legend, above the plot area.
    const QFontMetricsF metrics(font());
    const QPointF sceneOrigin = mapToScene(QPoint(0, 0));
    for (const LegendEntry& entry : legend_) {
        const QRectF box = entry.box.translated(sceneOrigin);
        const double middle = box.center().y();
        const bool limit = entry.trace == kLimitEntry;
        painter->setPen(limit ? limitPen(colours)
                              : QPen(traceColour(data_->traces[entry.trace].slot, colours), 2.5));
        painter->drawLine(QPointF(box.left(), middle),
                          QPointF(box.left() + kLegendSwatchPx, middle));
        painter->setPen(colours.color(QPalette::Text));
        painter->drawText(QPointF(box.left() + kLegendSwatchPx + kLegendGapPx,
                                  middle + (metrics.ascent() - metrics.descent()) / 2.0),
                          limit ? limits_.name : traceLegendName(data_->traces[entry.trace]));
    }

    QChart& chart = *this->chart();
    QLineSeries* anchor = series_.front().first;
    const QRectF area = chart.plotArea();
    // Any value maps a length to its x; 1 is one that the SWR's logarithmic axis takes too.
    const auto xOf = [&](double length) {
        return chart.mapToPosition(QPointF(axisLength(length), 1.0), anchor).x();
    };
    painter->setClipRect(chart.mapRectToScene(area), Qt::IntersectClip);
    for (const LengthInterval& interval : shaded_) {
        // A span of one length is still drawn, a few pixels wide.
        const double from = xOf(interval.fromM);
        const double to = xOf(interval.toM);
        const double middle = (from + to) / 2;
        const double half = std::max(std::abs(to - from) / 2, kNarrowestShadeHalfPx);
        const QRectF band(QPointF(middle - half, area.top()),
                          QPointF(middle + half, area.bottom()));
        painter->fillRect(chart.mapRectToScene(band),
                          withAlpha(colours.color(QPalette::Highlight), 56));
    }
    // The tuner's limits across the plot, wherever the axes put them now.
    painter->setPen(limitPen(colours));
    for (const double value : limits_.values) {
        const double y = chart.mapToPosition(QPointF(lengthAxis_->min(), value), anchor).y();
        if (std::isfinite(y)) {
            painter->drawLine(chart.mapToScene(QPointF(area.left(), y)),
                              chart.mapToScene(QPointF(area.right(), y)));
        }
    }
    // The transient point first, so the pinned one is drawn over it where they meet.
    for (const bool pinned : {false, true}) {
        const std::optional<Readout>& mark = pinned ? marks_.pinned : marks_.hover;
        if (!mark || mark->row >= data_->rows() || mark->trace >= series_.size()) {
            continue;
        }
        const std::size_t row = mark->row;
        const double length = data_->lengths()[row];
        const double x = xOf(length);
        painter->setPen(QPen(withAlpha(colours.color(QPalette::Text), pinned ? 170 : 90), 1.0,
                             pinned ? Qt::SolidLine : Qt::DotLine));
        painter->drawLine(chart.mapToScene(QPointF(x, area.top())),
                          chart.mapToScene(QPointF(x, area.bottom())));
        const TraceSeries& pair = series_[mark->trace];
        const QColor colour = traceColour(data_->traces[mark->trace].slot, colours);
        for (const bool second : {false, true}) {
            QLineSeries* series = second ? pair.second : pair.first;
            if (series == nullptr) {
                continue;
            }
            const double shown = shownValue(*data_, mark->trace, kind_, second, row);
            if (std::isnan(shown)) {
                continue;
            }
            const QPointF at =
                chart.mapToScene(chart.mapToPosition(QPointF(axisLength(length), shown), series));
            drawReadoutMarker(*painter, at, colour, colours, pinned);
        }
    }
    if (drag_ && drag_->box && pressedAt_) {
        painter->setClipping(false);
        const QRectF box = QRectF(mapToScene(*pressedAt_), mapToScene(drag_->to)).normalized();
        painter->setPen(QPen(colours.color(QPalette::Text), 1.0, Qt::DashLine));
        painter->setBrush(withAlpha(colours.color(QPalette::Highlight), 40));
        painter->drawRect(box);
    }
    painter->restore();
}

QImage LengthPlotView::renderImage(QSize size) const {
    return renderedImage(*this, size);
}

void LengthPlotView::renderTo(QPainter& painter, QSize size) const {
    LengthPlotView copy(kind_);
    copy.unit_ = unit_;
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.setPalette(ownPalette(palette()));
    copy.setFont(font());
    copy.resize(size);
    copy.setData(data_);
    copy.setReadout({marks_.pinned, std::nullopt});
    copy.setShadedIntervals(shaded_);
    copy.setLimitLines(limits_);
    copy.lengthZoom_ = lengthZoom_;
    copy.valueZoom_ = valueZoom_;
    copy.thinToWidth(true);
    copy.show();
    if (QGraphicsLayout* layout = copy.chart()->layout()) {
        layout->activate();
    }
    copy.QWidget::render(&painter);
}

// --- SmithChartView ------------------------------------------------------------------------

SmithChartView::SmithChartView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(
        QStringLiteral("Click a legend entry, or press its number, to hide or show its path."));
    setMouseTracking(true);
    setAutoFillBackground(false);
    setMinimumSize(240, 240);
}

void SmithChartView::setData(std::shared_ptr<const PlotData> plotData,
                             std::optional<std::vector<ThinnedPath>> ready, double readyRadius) {
    data_ = std::move(plotData);
    thinnedRadius_ = 0.0;
    thinned_.clear();
    ready_ = std::move(ready);
    readyRadius_ = readyRadius;
    // A hidden chart thins when it is next painted or asked for its paths.
    if (!deferHidden_ || isVisible()) {
        thinToSize();
    }
    update();
}

double SmithChartView::thinningRadius() const {
    // The next radius step, so the points lie at most kPathSpacingPixels apart and a resize by
    // a few pixels keeps them.
    return static_cast<double>(
        steppedCount(static_cast<std::size_t>(std::ceil(chartTransform().m11()))));
}

void SmithChartView::setLengthUnit(LengthUnit unit) {
    unit_ = unit;
    update();
}

void SmithChartView::setReadout(ReadoutMarks marks) {
    marks_ = marks;
    update();
}

void SmithChartView::setRangeMark(SmithRangeMark mark) {
    rangeMark_ = std::move(mark);
    update();
}

QTransform SmithChartView::chartTransform() const {
    // The circle fills the height with room for its labels, right of the legend when the view
    // is wide enough, else in the middle.
    const double margin = fontMetrics().height() * 2.5;
    const double radius = std::max(10.0, (std::min(width(), height()) - 2.0 * margin) / 2.0);
    const std::vector<PlacedText> legend = legendLines();
    double legendRight = 0.0;
    double legendBottom = kSmithLegendMarginPx;
    for (const PlacedText& line : legend) {
        legendRight = std::max(legendRight, kSmithLegendMarginPx + line.box.width());
        legendBottom += line.box.height() * (line.kind == TextKind::Title ? 1.56 : 1.3);
    }
    const double centreX = std::clamp(legendRight + margin + radius, width() / 2.0,
                                      std::max(width() / 2.0, width() - margin - radius));
    // Too narrow for the legend beside the circle: below it, as far as the height allows.
    const double centreY = centreX - radius - margin < legendRight
                               ? std::clamp(legendBottom + margin + radius, height() / 2.0,
                                            std::max(height() / 2.0, height() - margin - radius))
                               : height() / 2.0;
    QTransform chart;
    chart.translate(centreX, centreY);
    chart.scale(radius, -radius);
    return chart;
}

std::vector<ThinnedPath> thinSmithChart(const PlotData& data, double radius) {
    std::vector<ThinnedPath> thinnedPaths;
    // A slot's whole path one trace at a time, given back once it is thinned.
    std::vector<ChartPoint> computed;
    for (std::size_t t = 0; t < data.traces.size(); ++t) {
        const PlotTrace& trace = data.traces[t];
        if (trace.path.empty()) {
            computed.resize(data.rows());
            data.sweep->chartPath(t, data.referenceOhms, 0, computed);
        }
        const std::vector<ChartPoint>& path = trace.path.empty() ? computed : trace.path;
        ThinnedPath thinned;
        thinned.rows = thinPath(path, kPathSpacingPixels / radius);
        thinned.points.reserve(thinned.rows.size());
        for (const std::size_t row : thinned.rows) {
            thinned.points.push_back(path[row]);
        }
        // A slot's path follows its line between rows far apart on the chart (a coarse step):
        // arcs, not chords.
        const std::vector<ChartPoint> smooth =
            trace.path.empty()
                ? data.sweep->smoothPath(t, data.referenceOhms, thinned.rows, thinned.points,
                                         kSmoothChordPixels / radius, kMaxSmoothPoints)
                : std::vector<ChartPoint>();
        const std::vector<ChartPoint>& drawn = trace.path.empty() ? smooth : thinned.points;
        thinned.polygon.reserve(static_cast<qsizetype>(drawn.size()));
        for (const ChartPoint& point : drawn) {
            thinned.polygon.append(QPointF(point.x, point.y));
        }
        thinnedPaths.push_back(std::move(thinned));
    }
    return thinnedPaths;
}

void SmithChartView::thinToSize() {
    if (data_ == nullptr) {
        thinned_.clear();
        return;
    }
    const double radius = thinningRadius();
    if (radius == thinnedRadius_ && thinned_.size() == data_->traces.size()) {
        return;
    }
    thinnedRadius_ = radius;
    if (ready_ && readyRadius_ == radius && ready_->size() == data_->traces.size()) {
        thinned_ = std::move(*ready_);
    } else {
        thinned_ = thinSmithChart(*data_, radius);
    }
    ready_.reset();
}

ChartPoint SmithChartView::exactChartPoint(std::size_t trace, std::size_t row) const {
    if (!data_->traces[trace].path.empty()) {
        return data_->traces[trace].path[row];
    }
    const LinePoint point = data_->exactPoint(trace, row);
    return smithPoint(reflectionCoefficient({point.zinR, point.zinX}, data_->referenceOhms));
}

QString SmithChartView::traceKey(std::size_t trace) const {
    const PlotTrace& plotTrace = data_->traces.at(trace);
    return plotTrace.ownName ? QStringLiteral("name:") + plotTrace.name
                             : QStringLiteral("slot:%1").arg(plotTrace.slot);
}

bool SmithChartView::isTraceHidden(std::size_t trace) const {
    return data_ != nullptr && trace < data_->traces.size() &&
           std::find(hidden_.begin(), hidden_.end(), traceKey(trace)) != hidden_.end();
}

void SmithChartView::setTraceHidden(std::size_t trace, bool hidden) {
    if (data_ == nullptr || trace >= data_->traces.size() || isTraceHidden(trace) == hidden) {
        return;
    }
    const QString key = traceKey(trace);
    if (hidden) {
        hidden_.push_back(key);
    } else {
        hidden_.erase(std::remove(hidden_.begin(), hidden_.end(), key), hidden_.end());
    }
    update();
}

std::optional<std::size_t> SmithChartView::traceOfKey(int key) const {
    if (data_ == nullptr || key < Qt::Key_1 || key > Qt::Key_9) {
        return std::nullopt;
    }
    const int number = key - Qt::Key_0;
    for (std::size_t t = 0; t < data_->traces.size(); ++t) {
        const PlotTrace& trace = data_->traces[t];
        const int traceNumber = trace.ownName ? static_cast<int>(t) + 1 : trace.slot + 1;
        if (traceNumber == number) {
            return t;
        }
    }
    return std::nullopt;
}

std::vector<SmithChartView::PlacedText> SmithChartView::legendLines() const {
    // Sized, not yet placed: every line at the origin.
    std::vector<PlacedText> lines;
    if (data_ == nullptr) {
        return lines;
    }
    const QFontMetricsF metrics(font());
    const auto line = [&](QString text, TextKind kind, std::size_t trace = 0) {
        const double indent = kind == TextKind::Title ? 0.0 : kSmithLegendIndentPx;
        lines.push_back(
            {QRectF(0.0, 0.0, indent + metrics.horizontalAdvance(text), metrics.height()),
             std::move(text), kind, trace});
    };
    line(QStringLiteral("Normalised to %1 \u03A9").arg(data_->referenceOhms, 0, 'g', 6),
         TextKind::Title);
    for (std::size_t t = 0; t < data_->traces.size(); ++t) {
        line(traceLegendName(data_->traces[t]), TextKind::Trace, t);
    }
    if (data_->rows() > 0) {
        line(!data_->firstPointCaption.isEmpty()
                 ? data_->firstPointCaption
                 : QStringLiteral("first length, %1 %2")
                       .arg(qtext(preciseLengthText(data_->lengths().front(), unit_)),
                            qtext(unitSymbol(unit_))),
             TextKind::FirstLength);
    }
    if (rangeMark_.circle || rangeMark_.box) {
        bool first = true;
        for (const QString& text : rangeMark_.name.split(QLatin1Char('\n'))) {
            line(text, first ? TextKind::RangeMark : TextKind::RangeMarkMore);
            first = false;
        }
    }
    return lines;
}

std::vector<SmithChartView::PlacedText> SmithChartView::gridLabels(const QTransform& chart) const {
    // Resistances along the real axis, reactances outside the rim.
    std::vector<PlacedText> labels;
    const QFontMetricsF metrics(font());
    const QPointF centre = chart.map(QPointF(0.0, 0.0));
    const auto place = [&](std::complex<double> z) {
        const ChartPoint p = smithPoint(reflectionCoefficient(z, 1.0));
        return chart.map(QPointF(p.x, p.y));
    };
    // A text whose baseline starts at `at`.
    const auto fromBaseline = [&](QPointF at, QString text) {
        labels.push_back({QRectF(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                                 metrics.height()),
                          std::move(text)});
    };
    for (const double value : kGridValues) {
        const QString label = QString::number(value, 'g', 3);
        fromBaseline(place({value, 0.0}) + QPointF(3.0, -3.0), label);
        for (const double sign : {1.0, -1.0}) {
            const QPointF onRim = place({0.0, sign * value});
            QLineF outward(centre, onRim);
            outward.setLength(outward.length() + metrics.height() * 0.9);
            QString reactance =
                (sign > 0 ? QStringLiteral("+j") : QStringLiteral("\u2212j")) + label;
            QRectF box(0.0, 0.0, metrics.horizontalAdvance(reactance), metrics.height());
            box.moveCenter(outward.p2());
            labels.push_back({box, std::move(reactance)});
        }
    }
    fromBaseline(place({0.0, 0.0}) + QPointF(3.0, -3.0), QStringLiteral("0"));
    fromBaseline(chart.map(QPointF(1.0, 0.0)) + QPointF(4.0, metrics.ascent() / 2.0),
                 QStringLiteral("\u221E"));
    return labels;
}

namespace {

bool hitsAny(const QRectF& box, const std::vector<QRectF>& taken) {
    const QRectF padded = box.adjusted(-kLabelGapPx, -kLabelGapPx, kLabelGapPx, kLabelGapPx);
    return std::any_of(taken.begin(), taken.end(),
                       [&padded](const QRectF& other) { return padded.intersects(other); });
}

}  // namespace

SmithChartView::TextLayout SmithChartView::textLayout() const {
    TextLayout layout;
    const QTransform chart = chartTransform();
    layout.grid = gridLabels(chart);
    std::vector<QRectF> taken;
    for (const PlacedText& label : layout.grid) {
        taken.push_back(label.box);
    }
    if (data_ == nullptr) {
        return layout;
    }

    // The first lengths: markers that would cover each other become one.
    for (std::size_t t = 0; t < data_->traces.size() && data_->rows() > 0; ++t) {
        if (isTraceHidden(t)) {
            continue;
        }
        const ChartPoint first = exactChartPoint(t, 0);
        if (!std::isfinite(first.x) || !std::isfinite(first.y)) {
            continue;
        }
        const QPointF at = chart.map(QPointF(first.x, first.y));
        const auto near = std::find_if(
            layout.markers.begin(), layout.markers.end(), [&at](const FirstMarker& marker) {
                return std::abs(marker.at.x() - at.x()) < kMarkerSizePx &&
                       std::abs(marker.at.y() - at.y()) < kMarkerSizePx;
            });
        if (near != layout.markers.end()) {
            near->traces.push_back(t);
        } else {
            layout.markers.push_back({at, {t}, {}});
        }
    }
    for (const FirstMarker& marker : layout.markers) {
        taken.push_back(QRectF(marker.at - QPointF(kMarkerSizePx, kMarkerSizePx) / 2.0,
                               QSizeF(kMarkerSizePx, kMarkerSizePx)));
    }
    // The legend from the top left down, each line moved below any grid label or marker it
    // would cover, and on in a new column where the view ends.
    const QFontMetricsF metrics(font());
    const double step = metrics.height() * 1.3;
    const double top = kSmithLegendMarginPx;
    double x = kSmithLegendMarginPx;
    double y = top;
    double columnRight = x;
    for (PlacedText line : legendLines()) {
        QRectF box(QPointF(x, y), line.box.size());
        for (;;) {
            if (box.bottom() > height() - kLabelGapPx && box.top() > top) {
                x = columnRight + kSmithLegendMarginPx;
                columnRight = x;
                box.moveTopLeft(QPointF(x, top));
                continue;
            }
            const auto hit = std::find_if(taken.begin(), taken.end(), [&box](const QRectF& other) {
                return box.adjusted(-kLabelGapPx, -kLabelGapPx, kLabelGapPx, kLabelGapPx)
                    .intersects(other);
            });
            if (hit == taken.end()) {
                break;
            }
            box.moveTop(hit->bottom() + kLabelGapPx + 1.0);
        }
        line.box = box;
        columnRight = std::max(columnRight, box.right());
        y = box.top() + (line.kind == TextKind::Title ? step * 1.2 : step);
        layout.legend.push_back(line);
    }
    for (const PlacedText& line : layout.legend) {
        taken.push_back(line.box);
    }

    // A shared marker's label: beside it where nothing else is, else at the nearest free place.
    const QRectF inside =
        QRectF(rect()).adjusted(kLabelGapPx, kLabelGapPx, -kLabelGapPx, -kLabelGapPx);
    for (FirstMarker& marker : layout.markers) {
        if (marker.traces.size() < 2) {
            continue;
        }
        QStringList names;
        for (const std::size_t t : marker.traces) {
            names << markerName(data_->traces[t]);
        }
        const QSizeF size(metrics.horizontalAdvance(names.join(QLatin1Char(' '))),
                          metrics.height());
        const auto free = [&](const QRectF& box) {
            return inside.contains(box) && !hitsAny(box, taken);
        };
        std::optional<QRectF> placed;
        for (const double reach : {8.0, 16.0, 28.0, 44.0, 64.0}) {
            const QPointF a = marker.at;
            const double w = size.width();
            const double h = size.height();
            const QRectF candidates[] = {
                {QPointF(a.x() + reach, a.y() - h / 2.0), size},
                {QPointF(a.x() - reach - w, a.y() - h / 2.0), size},
                {QPointF(a.x() - w / 2.0, a.y() - reach - h), size},
                {QPointF(a.x() - w / 2.0, a.y() + reach), size},
                {QPointF(a.x() + reach * 0.7, a.y() - reach * 0.7 - h), size},
                {QPointF(a.x() - reach * 0.7 - w, a.y() - reach * 0.7 - h), size},
                {QPointF(a.x() + reach * 0.7, a.y() + reach * 0.7), size},
                {QPointF(a.x() - reach * 0.7 - w, a.y() + reach * 0.7), size},
            };
            for (const QRectF& candidate : candidates) {
                if (free(candidate)) {
                    placed = candidate;
                    break;
                }
            }
            if (placed) {
                break;
            }
        }
        if (!placed) {
            double best = kInfinity;
            for (double row = inside.top(); row + size.height() <= inside.bottom(); row += 4.0) {
                for (double left = inside.left(); left + size.width() <= inside.right();
                     left += 4.0) {
                    const QRectF candidate(QPointF(left, row), size);
                    const QPointF d = candidate.center() - marker.at;
                    const double distance = QPointF::dotProduct(d, d);
                    if (distance < best && !hitsAny(candidate, taken)) {
                        best = distance;
                        placed = candidate;
                    }
                }
            }
        }
        marker.label = placed.value_or(QRectF(marker.at + QPointF(8.0, 0.0), size));
        taken.push_back(marker.label);
    }
    return layout;
}

void SmithChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!deferHidden_ || isVisible()) {
        thinToSize();
    }
}

void SmithChartView::paintGrid(QPainter& painter, const QTransform& chart) const {
    const QColor text = palette().color(QPalette::Text);
    QPen grid(withAlpha(text, 70), 1.0);
    grid.setCosmetic(true);
    QPen rim(withAlpha(text, 190), 1.5);
    rim.setCosmetic(true);

    painter.setTransform(chart);
    painter.setBrush(Qt::NoBrush);
    const auto drawCircle = [&painter](const ChartCircle& circle) {
        painter.drawEllipse(QPointF(circle.centre.x, circle.centre.y), circle.radius,
                            circle.radius);
    };
    painter.setPen(grid);
    QPainterPath inside;
    const ChartCircle unit = resistanceCircle(0.0);
    inside.addEllipse(QPointF(unit.centre.x, unit.centre.y), unit.radius, unit.radius);
    painter.setClipPath(inside);
    for (const double value : kGridValues) {
        drawCircle(resistanceCircle(value));
        drawCircle(reactanceCircle(value));
        drawCircle(reactanceCircle(-value));
    }
    painter.drawLine(QPointF(-1.0, 0.0), QPointF(1.0, 0.0));
    painter.setClipping(false);
    painter.setPen(rim);
    drawCircle(unit);
    painter.resetTransform();
}

void SmithChartView::paintRangeMark(QPainter& painter, const QTransform& chart) const {
    // In pixels: the outline of the box is the difference of circles, which Qt's path
    // operations work out more surely at the scale of pixels than of the unit circle.
    const auto disc = [&chart](const ChartCircle& circle) {
        QPainterPath path;
        path.addEllipse(QPointF(circle.centre.x, circle.centre.y), circle.radius, circle.radius);
        return chart.map(path);
    };
    QPainterPath outline;
    if (rangeMark_.circle) {
        outline = disc(*rangeMark_.circle);
    } else if (rangeMark_.box) {
        outline = disc(rangeMark_.box->within);
        for (const ChartCircle& without : rangeMark_.box->without) {
            outline = outline.subtracted(disc(without));
        }
    } else {
        return;
    }
    painter.save();
    painter.setClipPath(disc(resistanceCircle(0.0)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(limitPen(palette()));
    painter.drawPath(outline);
    painter.restore();
}

void SmithChartView::paintGridLabels(QPainter& painter, const TextLayout& layout) const {
    painter.setPen(withAlpha(palette().color(QPalette::Text), 200));
    for (const PlacedText& label : layout.grid) {
        painter.drawText(label.box, Qt::AlignLeft | Qt::AlignTop, label.text);
    }
}

void SmithChartView::paintLegend(QPainter& painter, const TextLayout& layout) const {
    const QPalette& colours = palette();
    const QFontMetricsF metrics(painter.font());
    const QFont normal = painter.font();
    QFont struck = normal;
    struck.setStrikeOut(true);
    for (const PlacedText& line : layout.legend) {
        const double middle = line.box.top() + metrics.ascent() * 2.0 / 3.0;
        const QPointF swatchFrom(line.box.left(), middle);
        const bool hidden = line.kind == TextKind::Trace && isTraceHidden(line.trace);
        switch (line.kind) {
            case TextKind::Trace: {
                QColor colour = traceColour(data_->traces[line.trace].slot, colours);
                painter.setPen(QPen(hidden ? withAlpha(colour, 70) : colour, 2.5));
                painter.drawLine(swatchFrom, swatchFrom + QPointF(22.0, 0.0));
                break;
            }
            case TextKind::FirstLength:
                painter.setPen(QPen(colours.color(QPalette::Text), 1.0));
                painter.setBrush(colours.color(QPalette::Base));
                painter.drawRect(QRectF(swatchFrom + QPointF(7.0, -4.0), QSizeF(8, 8)));
                break;
            case TextKind::RangeMark:
                painter.setPen(limitPen(colours));
                painter.drawLine(swatchFrom, swatchFrom + QPointF(22.0, 0.0));
                break;
            default:
                break;
        }
        painter.setFont(hidden ? struck : normal);
        painter.setPen(hidden ? colours.color(QPalette::Disabled, QPalette::Text)
                              : colours.color(QPalette::Text));
        const double indent = line.kind == TextKind::Title ? 0.0 : kSmithLegendIndentPx;
        painter.drawText(line.box.adjusted(indent, 0.0, 0.0, 0.0), Qt::AlignLeft | Qt::AlignTop,
                         line.text);
    }
    painter.setFont(normal);
}

void SmithChartView::paintFirstMarkers(QPainter& painter, const TextLayout& layout) const {
    // The first length of each trace: an open square, so it stands out from the path. A square
    // that stands for several traces is drawn in the text colour and names them, each in its
    // colour.
    const QPalette& colours = palette();
    const QFontMetricsF metrics(painter.font());
    for (const FirstMarker& marker : layout.markers) {
        const bool shared = marker.traces.size() > 1;
        painter.setPen(QPen(shared
                                ? colours.color(QPalette::Text)
                                : traceColour(data_->traces[marker.traces.front()].slot, colours),
                            2.0));
        painter.setBrush(colours.color(QPalette::Base));
        painter.drawRect(QRectF(marker.at - QPointF(kMarkerSizePx, kMarkerSizePx) / 2.0,
                                QSizeF(kMarkerSizePx, kMarkerSizePx)));
        if (!shared) {
            continue;
        }
        painter.fillRect(marker.label, withAlpha(colours.color(QPalette::Base), 220));
        double x = marker.label.left();
        for (const std::size_t t : marker.traces) {
            const QString name = markerName(data_->traces[t]);
            painter.setPen(traceColour(data_->traces[t].slot, colours));
            painter.drawText(QPointF(x, marker.label.top() + metrics.ascent()), name);
            x += metrics.horizontalAdvance(name + QLatin1Char(' '));
        }
    }
}

void SmithChartView::paintEvent(QPaintEvent*) {
    thinToSize();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const QTransform chart = chartTransform();
    const TextLayout layout = textLayout();
    paintGrid(painter, chart);
    paintRangeMark(painter, chart);
    if (data_ != nullptr) {
        painter.setTransform(chart);
        for (std::size_t t = 0; t < thinned_.size(); ++t) {
            if (isTraceHidden(t)) {
                continue;
            }
            QPen pen(traceColour(data_->traces[t].slot, colours), 2.0);
            pen.setCosmetic(true);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            // In pieces: a wide pen strokes a long path as one shape, and the cost of that
            // grows much faster than the number of points.
            const QPolygonF& polygon = thinned_[t].polygon;
            for (qsizetype from = 0; from + 1 < polygon.size(); from += kPolylinePiece) {
                const qsizetype count =
                    std::min<qsizetype>(kPolylinePiece + 1, polygon.size() - from);
                painter.drawPolyline(polygon.constData() + from, static_cast<int>(count));
            }
        }
        painter.resetTransform();
        paintFirstMarkers(painter, layout);
        for (const bool pinned : {false, true}) {
            const std::optional<Readout>& mark = pinned ? marks_.pinned : marks_.hover;
            if (!mark || mark->trace >= data_->traces.size() || mark->row >= data_->rows() ||
                isTraceHidden(mark->trace)) {
                continue;
            }
            const ChartPoint p = exactChartPoint(mark->trace, mark->row);
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                drawReadoutMarker(painter, chart.map(QPointF(p.x, p.y)),
                                  traceColour(data_->traces[mark->trace].slot, colours), colours,
                                  pinned);
            }
        }
    }
    painter.setBrush(Qt::NoBrush);
    paintGridLabels(painter, layout);
    if (data_ != nullptr) {
        paintLegend(painter, layout);
    }
}

std::optional<Readout> SmithChartView::pointAt(QPointF position) const {
    if (data_ == nullptr || thinned_.size() != data_->traces.size()) {
        return std::nullopt;
    }
    const QTransform chart = chartTransform();
    const QPointF unit = chart.inverted().map(position);
    Readout picked;
    double nearest = kInfinity;
    for (std::size_t t = 0; t < thinned_.size(); ++t) {
        if (isTraceHidden(t)) {
            continue;
        }
        const NearestPoint candidate =
            nearestDrawnRow(thinned_[t].points, thinned_[t].rows, {unit.x(), unit.y()});
        if (candidate.distanceSquared < nearest) {
            nearest = candidate.distanceSquared;
            picked = {candidate.row, t};
        }
    }
    // Only a path within a few pixels of the pointer is picked.
    const double reach = 24.0 / chart.m11();
    if (nearest <= reach * reach) {
        return picked;
    }
    return std::nullopt;
}

std::optional<std::size_t> SmithChartView::legendTraceAt(QPointF position) const {
    for (const PlacedText& line : textLayout().legend) {
        if (line.kind == TextKind::Trace && line.box.contains(position)) {
            return line.trace;
        }
    }
    return std::nullopt;
}

void SmithChartView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (const std::optional<std::size_t> entry = legendTraceAt(event->position())) {
        setCursor(Qt::PointingHandCursor);
        const PlotTrace& trace = data_->traces[*entry];
        const int number = trace.ownName ? static_cast<int>(*entry) + 1 : trace.slot + 1;
        setToolTip(number <= 9
                       ? QStringLiteral("Click or press %1 to hide or show this path").arg(number)
                       : QStringLiteral("Click to hide or show this path"));
    } else {
        unsetCursor();
        setToolTip(QString());
    }
    if (events_.hovered) {
        events_.hovered(pointAt(event->position()));
    }
}

void SmithChartView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position().toPoint();
    }
}

void SmithChartView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        return;
    }
    const QPoint pressed = *pressedAt_;
    pressedAt_.reset();
    if (!isClick(pressed, event->position().toPoint())) {
        return;
    }
    if (const std::optional<std::size_t> trace = legendTraceAt(event->position())) {
        setTraceHidden(*trace, !isTraceHidden(*trace));
        return;
    }
    if (events_.pinned) {
        if (const std::optional<Readout> point = pointAt(event->position())) {
            events_.pinned(*point);
        }
    }
}

void SmithChartView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (events_.hovered) {
        events_.hovered(std::nullopt);
    }
}

void SmithChartView::keyPressEvent(QKeyEvent* event) {
    // A trace's number hides or shows it, as a click on its legend entry does.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (const std::optional<std::size_t> trace = traceOfKey(event->key())) {
            setTraceHidden(*trace, !isTraceHidden(*trace));
            event->accept();
            return;
        }
    }
    if (events_.key && events_.key(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QImage SmithChartView::renderImage(QSize size) const {
    return renderedImage(*this, size);
}

void SmithChartView::renderTo(QPainter& painter, QSize size) const {
    SmithChartView copy;
    copy.unit_ = unit_;
    copy.hidden_ = hidden_;
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.setPalette(ownPalette(palette()));
    copy.setFont(font());
    copy.resize(size);
    copy.setData(data_);
    copy.setReadout({marks_.pinned, std::nullopt});
    copy.setRangeMark(rangeMark_);
    copy.render(&painter);
}

}  // namespace lumavex::ui
