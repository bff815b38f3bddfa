#include "lumavex/ui/SmithChartView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "lumavex/format/LengthText.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// The Smith chart's grid: its constant-resistance circles and constant-reactance arcs.
constexpr double kGridValues[] = {0.2, 0.5, 1.0, 2.0, 5.0};
// The Smith chart keeps a point of a path whenever it has moved this many pixels: short enough
// that the path still looks round.
constexpr double kPathSpacingPixels = 3.0;
// Points a path is drawn in at a time.
constexpr qsizetype kPolylinePiece = 64;
// Between rows further apart than this on the chart, a slot's path follows its line; points
// added so, at most, a trace (beyond them the rest is drawn as thinned).
constexpr double kSmoothChordPixels = 4.0;
constexpr std::size_t kMaxSmoothPoints = 20000;

// Each loaded slot of a sweep, its path worked out from the sweep's compact numbers.
class SweepOnSmithChart final : public SmithChartData {
  public:
    explicit SweepOnSmithChart(std::shared_ptr<const PlotData> data) : data_(std::move(data)) {
        referenceOhms = data_->referenceOhms;
        rows = data_->rows();
        for (const PlotTrace& trace : data_->traces) {
            traces.push_back({trace.slot, traceLegendName(trace),
                              QStringLiteral("F%1").arg(trace.slot + 1), trace.slot + 1,
                              QStringLiteral("slot:%1").arg(trace.slot)});
        }
    }

    ChartPoint exactPoint(std::size_t trace, std::size_t row) const override {
        const LinePoint point = data_->exactPoint(trace, row);
        return smithPoint(reflectionCoefficient({point.zinR, point.zinX}, data_->referenceOhms));
    }

    std::vector<ThinnedPath> thinned(double radius) const override {
        return thinSmithChart(*data_, radius);
    }

    QString firstPointCaption(LengthUnit unit) const override {
        const SweepRequest& sweep = data_->sweep->request();
        return QStringLiteral("first length, %1 %2")
            .arg(qtext(sweepLengthText(data_->lengths().front(), sweep.startM, sweep.stepM, unit)),
                 qtext(unitSymbol(unit)));
    }

  private:
    std::shared_ptr<const PlotData> data_;
};

}  // namespace

ThinnedPath thinChartPath(std::span<const ChartPoint> path, double radius) {
    ThinnedPath thinned;
    thinned.rows = thinPath(path, kPathSpacingPixels / radius);
    thinned.points.reserve(thinned.rows.size());
    thinned.polygon.reserve(static_cast<qsizetype>(thinned.rows.size()));
    for (const std::size_t row : thinned.rows) {
        thinned.points.push_back(path[row]);
        thinned.polygon.append(QPointF(path[row].x, path[row].y));
    }
    return thinned;
}

std::vector<ThinnedPath> thinSmithChart(const PlotData& data, double radius) {
    std::vector<ThinnedPath> thinnedPaths;
    // A slot's whole path one trace at a time, given back once it is thinned.
    std::vector<ChartPoint> computed(data.rows());
    for (std::size_t t = 0; t < data.traces.size(); ++t) {
        data.sweep->chartPath(t, data.referenceOhms, 0, computed);
        ThinnedPath thinned = thinChartPath(computed, radius);
        // The path follows its line between rows far apart on the chart (a coarse step): arcs,
        // not chords.
        const std::vector<ChartPoint> smooth =
            data.sweep->smoothPath(t, data.referenceOhms, thinned.rows, thinned.points,
                                   kSmoothChordPixels / radius, kMaxSmoothPoints);
        thinned.polygon.clear();
        thinned.polygon.reserve(static_cast<qsizetype>(smooth.size()));
        for (const ChartPoint& point : smooth) {
            thinned.polygon.append(QPointF(point.x, point.y));
        }
        thinnedPaths.push_back(std::move(thinned));
    }
    return thinnedPaths;
}

std::shared_ptr<const SmithChartData> sweepOnSmithChart(std::shared_ptr<const PlotData> data) {
    return std::make_shared<const SweepOnSmithChart>(std::move(data));
}

SmithChartView::SmithChartView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(
        QStringLiteral("Click a legend entry, or press its number, to hide or show its path."));
    setMouseTracking(true);
    setAutoFillBackground(false);
    setMinimumSize(240, 240);
}

void SmithChartView::setData(std::shared_ptr<const SmithChartData> chartData,
                             std::optional<std::vector<ThinnedPath>> ready, double readyRadius) {
    data_ = std::move(chartData);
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

void SmithChartView::setData(std::shared_ptr<const PlotData> plotData,
                             std::optional<std::vector<ThinnedPath>> ready, double readyRadius) {
    setData(plotData != nullptr ? sweepOnSmithChart(std::move(plotData)) : nullptr,
            std::move(ready), readyRadius);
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
        thinned_ = data_->thinned(radius);
    }
    ready_.reset();
}

bool SmithChartView::isTraceHidden(std::size_t trace) const {
    return data_ != nullptr && trace < data_->traces.size() &&
           std::find(hidden_.begin(), hidden_.end(), data_->traces.at(trace).key) != hidden_.end();
}

void SmithChartView::setTraceHidden(std::size_t trace, bool hidden) {
    if (data_ == nullptr || trace >= data_->traces.size() || isTraceHidden(trace) == hidden) {
        return;
    }
    const QString key = data_->traces.at(trace).key;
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
        if (data_->traces[t].number == number) {
            return t;
        }
    }
    return std::nullopt;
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
                QColor colour = traceColour(data_->traces[line.trace].colour, colours);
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
        const double indent = line.kind == TextKind::Title ? 0.0 : kLegendIndentPx;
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
                                : traceColour(data_->traces[marker.traces.front()].colour, colours),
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
            const QString name = data_->traces[t].shortName;
            painter.setPen(traceColour(data_->traces[t].colour, colours));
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
        // The pinned trace last, over the others, and thicker; the others recede when many are
        // shown.
        const std::size_t traces = thinned_.size();
        // No trace is `traces`: that is the pinned trace when there is none.
        const std::size_t pinnedTrace =
            marks_.pinned && marks_.pinned->trace < traces ? marks_.pinned->trace : traces;
        std::vector<std::size_t> order;
        for (std::size_t t = 0; t < traces; ++t) {
            if (t != pinnedTrace && !isTraceHidden(t)) {
                order.push_back(t);
            }
        }
        if (pinnedTrace < traces && !isTraceHidden(pinnedTrace)) {
            order.push_back(pinnedTrace);
        }
        for (const std::size_t t : order) {
            const int colour = data_->traces[t].colour;
            const bool receding = t != pinnedTrace && traces > kTracesBeforeReceding;
            QPen pen(receding ? recedingTraceColour(colour, colours) : traceColour(colour, colours),
                     traceWidth(t == pinnedTrace, traces));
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
            if (!mark || mark->trace >= data_->traces.size() || mark->row >= data_->rows ||
                isTraceHidden(mark->trace)) {
                continue;
            }
            const ChartPoint p = data_->exactPoint(mark->trace, mark->row);
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                drawReadoutMarker(painter, chart.map(QPointF(p.x, p.y)),
                                  traceColour(data_->traces[mark->trace].colour, colours), colours,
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
    double nearest = std::numeric_limits<double>::infinity();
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
        const int number = data_->traces[*entry].number;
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
    prepareCopy(copy, *this, size);
    copy.setData(data_);
    copy.setReadout({marks_.pinned, std::nullopt});
    copy.setRangeMark(rangeMark_);
    copy.render(&painter);
}

}  // namespace lumavex::ui
