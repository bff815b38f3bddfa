#include "lumavex/ui/FrequencyChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QKeyEvent>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/PlotText.h"

namespace lumavex::ui {

namespace {

// The narrowest zoom: this part of the band, or of what the view can draw.
constexpr double kNarrowestZoom = 1e-7;
// Pixels of the view's width per thinned column of a zoomed band.
constexpr int kPixelsPerColumn = 2;
// Room above and below the curves on an even axis, and around them on a logarithmic one.
constexpr double kValueRoom = 0.05;
constexpr double kLogRoom = 1.25;
// How opaque a band of the result within the tolerances is drawn, of 255.
constexpr int kBandAlpha = 70;
constexpr int kHatchAlpha = 170;

}  // namespace

FrequencyChart::FrequencyChart(ViewTab kind, QWidget* parent)
    : ZoomingChart(new QChart, parent), kind_(kind) {
    // Drawn as the plot window's views are: square, edge to edge, in the desktop's colours.
    styleChartView(*this);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Its own legend, which draws each entry in its line's pen and wraps long names.
    chart()->legend()->setVisible(false);
    colourChart(*this);
    setMinimumSize(320, 240);
}

void FrequencyChart::setData(std::shared_ptr<const MeasurementData> measurement) {
    // A new file shows whole; the same file carried again keeps its zoom.
    const bool sameFile =
        data_ != nullptr && measurement != nullptr && data_->points == measurement->points;
    data_ = std::move(measurement);
    if (!sameFile) {
        bandZoom_.reset();
        valueZoom_.reset();
    }
    rebuild();
}

void FrequencyChart::setLengthUnit(LengthUnit unit) {
    if (unit != unit_) {
        unit_ = unit;
        rebuild();
    }
}

void FrequencyChart::setMagnitude(bool magnitude) {
    if (kind_ != ViewTab::Impedance || magnitude == magnitude_) {
        return;
    }
    magnitude_ = magnitude;
    valueZoom_.reset();  // in the other axis's units
    rebuild();
}

void FrequencyChart::setReadout(std::optional<std::size_t> point) {
    readout_ = point;
    viewport()->update();
}

void FrequencyChart::renderTo(QPainter& painter, QSize size) const {
    FrequencyChart copy(kind_);
    prepareCopy(copy, *this, size);
    copy.unit_ = unit_;
    copy.magnitude_ = magnitude_;
    copy.bandZoom_ = bandZoom_;
    copy.valueZoom_ = valueZoom_;
    copy.wholeValues_ = wholeValues_;
    copy.data_ = data_;
    copy.readout_ = readout_;
    copy.rebuild();
    paintChartCopy(copy, painter);
}

void FrequencyChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        rebuild();  // the traces' colours follow the palette too
    } else if (event->type() == QEvent::FontChange) {
        layoutLegend();
    }
}

void FrequencyChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    layoutLegend();
    if (bandZoom_) {
        fillCurves();  // a zoomed band is thinned for the width
    }
}

// --- What it draws ------------------------------------------------------------------------

void FrequencyChart::rebuild() {
    QChart& chart = *this->chart();
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    curves_.clear();
    shown_.clear();
    bands_.clear();
    bandShown_.clear();
    if (data_ == nullptr) {
        layoutLegend();
        return;
    }
    addAxes();
    addCurves();
    fillCurves();
    colourChart(*this);
    layoutLegend();
}

bool FrequencyChart::logarithmic() const {
    return kind_ == ViewTab::Swr || (kind_ == ViewTab::Impedance && magnitude_);
}

double FrequencyChart::zoomOf(double value) const {
    return logarithmic() ? std::log10(value) : value;
}

double FrequencyChart::valueOfZoom(double inZoom) const {
    return logarithmic() ? std::pow(10.0, inZoom) : inZoom;
}

void FrequencyChart::addAxes() {
    xAxis_ = new QValueAxis;
    xAxis_->setTitleText(QStringLiteral("Frequency [MHz]"));
    xAxis_->setLabelFormat(QStringLiteral("%g"));
    chart()->addAxis(xAxis_, Qt::AlignBottom);
    if (logarithmic()) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(8);
        axis->setTitleText(
            kind_ == ViewTab::Swr
                ? QStringLiteral("SWR against %1 \u03A9").arg(data_->referenceOhms, 0, 'g', 6)
                : QStringLiteral("|Z| [\u03A9]"));
        yAxis_ = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTitleText(kind_ == ViewTab::Impedance ? QStringLiteral("\u03A9")
                                                       : QStringLiteral("dB"));
        yAxis_ = axis;
    }
    chart()->addAxis(yAxis_, Qt::AlignLeft);
}

void FrequencyChart::addCurves() {
    const QString measured = QStringLiteral("measured ") + measuredAtText(data_->at);
    const QString result = data_->at == MeasuredAt::Antenna
                               ? QStringLiteral("at the shack end")
                               : QStringLiteral("at the antenna (feed point)");
    switch (kind_) {
        case ViewTab::Impedance:
            if (magnitude_) {
                addCurve(FrequencyCurve::MeasuredMagnitude, QStringLiteral("|Z| ") + measured,
                         kMeasuredColour, false);
                addCurve(FrequencyCurve::ResultMagnitude, QStringLiteral("|Z| ") + result,
                         kResultColour, false);
                break;
            }
            // The bands first, so that the curves are drawn over them.
            if (!data_->view->spread.empty()) {
                const QString within =
                    QStringLiteral(" within ") + toleranceText(data_->tolerance, unit_);
                addBand(FrequencyCurve::ResultResistanceLeast, FrequencyCurve::ResultResistanceMost,
                        QStringLiteral("R ") + result + within, kResultColour, false);
                addBand(FrequencyCurve::ResultReactanceLeast, FrequencyCurve::ResultReactanceMost,
                        QStringLiteral("X ") + result + within, kResultColour, true);
            }
            addCurve(FrequencyCurve::MeasuredResistance, QStringLiteral("R ") + measured,
                     kMeasuredColour, false);
            addCurve(FrequencyCurve::MeasuredReactance, QStringLiteral("X ") + measured,
                     kMeasuredColour, true);
            addCurve(FrequencyCurve::ResultResistance, QStringLiteral("R ") + result, kResultColour,
                     false);
            addCurve(FrequencyCurve::ResultReactance, QStringLiteral("X ") + result, kResultColour,
                     true);
            break;
        case ViewTab::Swr:
            addCurve(FrequencyCurve::MeasuredSwr, measured, kMeasuredColour, false);
            addCurve(FrequencyCurve::ResultSwr, result, kResultColour, false);
            break;
        default:
            addCurve(FrequencyCurve::TotalLoss,
                     QStringLiteral("total loss of %1, antenna as the load")
                         .arg(data_->through != nullptr ? QStringLiteral("the measured line")
                                                        : shownLength(data_->lengthM, unit_)),
                     kResultColour, false);
            break;
    }
}

void FrequencyChart::addCurve(FrequencyCurve curve, const QString& name, int colour, bool dashed) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(traceColour(colour, palette()), traceWidth(false, 2));
    pen.setCosmetic(true);
    if (dashed) {
        pen.setStyle(Qt::DashLine);
    }
    series->setPen(pen);
    chart()->addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    curves_.push_back({curve, name, colour, dashed, series});
}

void FrequencyChart::addBand(FrequencyCurve least, FrequencyCurve most, const QString& name,
                             int colour, bool hatched) {
    auto* lower = new QLineSeries;
    auto* upper = new QLineSeries;
    auto* area = new QAreaSeries(upper, lower);
    // The area series draws its edges' points but does not own them.
    lower->setParent(area);
    upper->setParent(area);
    area->setName(name);
    area->setPen(Qt::NoPen);
    const QColor fill = traceColour(colour, palette());
    area->setBrush(hatched ? QBrush(withAlpha(fill, kHatchAlpha), Qt::BDiagPattern)
                           : QBrush(withAlpha(fill, kBandAlpha)));
    chart()->addSeries(area);
    area->attachAxis(xAxis_);
    area->attachAxis(yAxis_);
    bands_.push_back({least, most, name, colour, hatched, area, lower, upper});
}

// The curves' points for the band shown: the whole band as the core thinned it, a zoomed band
// thinned again over its own points, so that a short span shows every point of it.
void FrequencyChart::fillCurves() {
    if (data_ == nullptr || curves_.empty()) {
        return;
    }
    const std::vector<double>& megahertz = data_->megahertz();
    std::optional<RowSpan> rows;
    std::size_t columns = 0;
    if (bandZoom_ && !megahertz.empty()) {
        rows = visibleRows(megahertz, bandZoom_->first, bandZoom_->second);
        columns = steppedCount(
            static_cast<std::size_t>(std::max(1, viewport()->width() / kPixelsPerColumn)));
    }
    shown_.clear();
    for (const Curve& curve : curves_) {
        shown_.push_back(rows ? data_->view->thinnedCurve(curve.curve, *rows, columns)
                              : data_->view->curve(curve.curve));
    }
    bandShown_.clear();
    for (const Band& band : bands_) {
        for (const FrequencyCurve edge : {band.least, band.most}) {
            bandShown_.push_back(rows ? data_->view->thinnedCurve(edge, *rows, columns)
                                      : data_->view->curve(edge));
        }
    }
    // The axes first, then the points: a series works out its geometry again at each change.
    setRanges();
    for (std::size_t c = 0; c < curves_.size(); ++c) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(shown_[c].samples.size()));
        for (const ChartSample& sample : shown_[c].samples) {
            points.append(QPointF(megahertz[sample.row], sample.value));
        }
        curves_[c].series->replace(points);
    }
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        for (const auto& [edge, series] :
             {std::pair{2 * b, bands_[b].lower}, std::pair{2 * b + 1, bands_[b].upper}}) {
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(bandShown_[edge].samples.size()));
            for (const ChartSample& sample : bandShown_[edge].samples) {
                points.append(QPointF(megahertz[sample.row], sample.value));
            }
            series->replace(points);
        }
    }
    viewport()->update();
}

std::pair<double, double> FrequencyChart::wholeBand() const {
    const std::vector<double>& megahertz = data_->megahertz();
    const double first = megahertz.empty() ? 0.0 : megahertz.front();
    const double last = megahertz.empty() ? 1.0 : megahertz.back();
    // The frequency axis spans the file's band exactly: rounding it outwards would leave an
    // empty stretch below the lowest frequency (0 to 3 MHz for a 3 to 15 MHz sweep).
    return {first, last > first ? last : first + 1.0};
}

ValueLimits FrequencyChart::drawableValues() const {
    if (kind_ == ViewTab::Swr) {
        return kDrawnSwrLimits;
    }
    if (kind_ == ViewTab::Loss) {
        return kDrawnLossLimits;
    }
    return magnitude_ ? kDrawnMagnitudeLimits : kDrawnImpedanceLimits;
}

void FrequencyChart::setRanges() {
    const auto [from, to] = bandZoom_.value_or(wholeBand());
    xAxis_->setRange(from, to);
    ValueLimits values{std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()};
    bool round = false;
    if (valueZoom_) {
        values = {valueOfZoom(valueZoom_->low), valueOfZoom(valueZoom_->high)};
    } else {
        // The bands' edges count as curves do.
        std::vector<DecimatedSeries> drawn = shown_;
        drawn.insert(drawn.end(), bandShown_.begin(), bandShown_.end());
        for (const DecimatedSeries& series : drawn) {
            values.low = std::min(values.low, series.low);
            values.high = std::max(values.high, series.high);
        }
        if (!wholeValues_ && kind_ == ViewTab::Impedance && !magnitude_) {
            // Without the tallest few peaks, which are marked where they leave the scale.
            const ValueLimits robust = robustLimits(drawn);
            if (robust.low <= robust.high) {
                values = robust;
            }
        }
        if (!(values.low <= values.high)) {
            values = logarithmic() ? ValueLimits{1.0, 10.0} : ValueLimits{0.0, 1.0};
        }
        if (kind_ == ViewTab::Swr) {
            values = {1.0, std::max(values.high * 1.2, 2.0)};
        } else if (logarithmic()) {
            values = {std::max(values.low / kLogRoom, kDrawnMagnitudeLimits.low),
                      std::min(std::max(values.high * kLogRoom, values.low * 10.0),
                               kDrawnMagnitudeLimits.high * kLogRoom)};
        } else {
            const double room = std::max((values.high - values.low) * kValueRoom, 0.5);
            values.low = kind_ == ViewTab::Loss ? std::min(0.0, values.low) : values.low - room;
            values.high += room;
            round = true;
        }
    }
    if (auto* linear = qobject_cast<QValueAxis*>(yAxis_)) {
        linear->setRange(values.low, values.high);
        if (round) {
            linear->applyNiceNumbers();
        } else {
            linear->setTickType(QValueAxis::TicksDynamic);
            linear->setTickAnchor(0.0);
            linear->setTickInterval(niceStep(values.high - values.low, 8));
        }
    } else {
        yAxis_->setRange(values.low, values.high);
    }
}

void FrequencyChart::layoutLegend() {
    legend_ = layOutLegend(legendItems(), font(), width());
    const double top = legend_.boxes.empty() ? 4.0 : legend_.height;
    const QMargins margins(4, static_cast<int>(std::ceil(top)), 8, 4);
    if (chart()->margins() != margins) {
        chart()->setMargins(margins);
    }
}

std::vector<LegendItem> FrequencyChart::legendItems() const {
    std::vector<LegendItem> items;
    for (const Curve& curve : curves_) {
        items.push_back({curve.name, curve.series->pen()});
    }
    for (const Band& band : bands_) {
        // A band in the legend is a broad stroke of its colour, the reactance's dashed.
        QPen pen(withAlpha(traceColour(band.colour, palette()), kBandAlpha), 8.0);
        pen.setCapStyle(Qt::FlatCap);
        if (band.hatched) {
            pen.setDashPattern({0.6, 0.4});
        }
        items.push_back({band.name, pen});
    }
    return items;
}

std::vector<FrequencyChart::BandEdges> FrequencyChart::bands() const {
    std::vector<BandEdges> out;
    for (const Band& band : bands_) {
        out.push_back({band.name, band.lower, band.upper});
    }
    return out;
}

QList<QLineSeries*> FrequencyChart::curveSeries() const {
    QList<QLineSeries*> series;
    for (const Curve& curve : curves_) {
        series.append(curve.series);
    }
    return series;
}

std::pair<double, double> FrequencyChart::shownMegahertz() const {
    return {xAxis_->min(), xAxis_->max()};
}

ValueLimits FrequencyChart::shownValues() const {
    if (const auto* linear = qobject_cast<const QValueAxis*>(yAxis_)) {
        return {linear->min(), linear->max()};
    }
    const auto* log = static_cast<const QLogValueAxis*>(yAxis_);
    return {log->min(), log->max()};
}

double FrequencyChart::markWidth() const {
    const double area = chart()->plotArea().width();
    return area > 0.0 ? kClipMarkWidthPx * (xAxis_->max() - xAxis_->min()) / area : 0.0;
}

std::vector<ClipRun> FrequencyChart::clipRunsNow() const {
    std::vector<ClipRun> runs;
    if (data_ == nullptr || curves_.empty()) {
        return runs;
    }
    const ValueLimits shown = shownValues();
    for (const Curve& curve : curves_) {
        for (const ClipRun& run : clipRuns(curve.series->points(), xAxis_->min(), xAxis_->max(),
                                           shown.low, shown.high, markWidth())) {
            runs.push_back(run);
        }
    }
    return runs;
}

// The legend above the plot, the read-out's frequency across it, and the marks where a curve
// leaves the value axis.
void FrequencyChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (data_ == nullptr || curves_.empty()) {
        return;
    }
    painter->save();
    paintLegend(*painter, legendItems(), legend_, mapToScene(QPoint(0, 0)), font(), palette());
    QChart& chart = *this->chart();
    const QRectF area = chart.plotArea();
    painter->setClipRect(chart.mapRectToScene(area), Qt::IntersectClip);
    QLineSeries* first = curves_.front().series;
    if (readout_ && *readout_ < data_->size()) {
        const double x =
            chart.mapToPosition(QPointF(data_->megahertz()[*readout_], shownValues().high), first)
                .x();
        painter->setPen(QPen(palette().color(QPalette::Text), 1.0, Qt::DotLine));
        painter->drawLine(chart.mapToScene(QPointF(x, area.top())),
                          chart.mapToScene(QPointF(x, area.bottom())));
    }
    const ValueLimits shown = shownValues();
    for (const Curve& curve : curves_) {
        for (const ClipRun& run : clipRuns(curve.series->points(), xAxis_->min(), xAxis_->max(),
                                           shown.low, shown.high, markWidth())) {
            const double x = chart.mapToPosition(QPointF(run.extreme.x(), shown.high), first).x();
            const double edge = run.above ? area.top() + 1.0 : area.bottom() - 1.0;
            drawClipMark(*painter, chart.mapToScene(QPointF(x, edge)), run.above,
                         curve.series->pen().color(), palette());
        }
    }
    if (drag_ && drag_->box && pressedAt_) {
        painter->setClipping(false);
        painter->setPen(QPen(palette().color(QPalette::Text), 1.0, Qt::DashLine));
        painter->setBrush(withAlpha(palette().color(QPalette::Highlight), 40));
        painter->drawRect(QRectF(mapToScene(*pressedAt_), mapToScene(drag_->to)).normalized());
    }
    painter->restore();
}

// --- Zoom and pan -------------------------------------------------------------------------

void FrequencyChart::applyZoom(std::pair<double, double> band, std::optional<ValueLimits> values) {
    if (data_ == nullptr || data_->size() == 0) {
        return;
    }
    // The band: no wider than the file's, no narrower than a sliver of it, inside it.
    const auto [first, last] = wholeBand();
    const double whole = last - first;
    double span = std::clamp(band.second - band.first, whole * kNarrowestZoom, whole);
    if (!std::isfinite(span)) {
        span = whole;
    }
    double from = std::clamp(band.first, first, last - span);
    if (!std::isfinite(from)) {
        from = first;
    }
    if (span >= whole) {
        bandZoom_.reset();
    } else {
        bandZoom_ = std::pair(from, from + span);
    }
    // The values: inside what the view can draw.
    if (values) {
        const ValueLimits drawable = drawableValues();
        const double lowest = zoomOf(drawable.low);
        const double highest = zoomOf(drawable.high);
        const double widest = highest - lowest;
        double valueSpan = std::clamp(values->high - values->low, widest * kNarrowestZoom, widest);
        double low = std::clamp(values->low, lowest, highest - valueSpan);
        if (!std::isfinite(valueSpan) || !std::isfinite(low)) {
            valueSpan = widest;
            low = lowest;
        }
        valueZoom_ = ValueLimits{low, low + valueSpan};
    }
    fillCurves();
}

void FrequencyChart::zoomAbout(double factor, QPointF viewPosition) {
    if (data_ == nullptr || curves_.empty()) {
        return;
    }
    const QPointF value = chart()->mapToValue(plotPointAt(viewPosition), curves_.front().series);
    const auto [from, to] = shownMegahertz();
    const ValueLimits shown = shownValues();
    const double y = zoomOf(value.y());
    const double low = zoomOf(shown.low);
    const double high = zoomOf(shown.high);
    applyZoom({value.x() + (from - value.x()) * factor, value.x() + (to - value.x()) * factor},
              ValueLimits{y + (low - y) * factor, y + (high - y) * factor});
}

void FrequencyChart::zoomToBox(const QRectF& viewRect) {
    if (data_ == nullptr || curves_.empty()) {
        return;
    }
    const std::optional<QRectF> box = plotBoxOf(viewRect);
    if (!box) {
        return;
    }
    QLineSeries* first = curves_.front().series;
    const QPointF topLeft = chart()->mapToValue(box->topLeft(), first);
    const QPointF bottomRight = chart()->mapToValue(box->bottomRight(), first);
    applyZoom({topLeft.x(), bottomRight.x()},
              ValueLimits{zoomOf(bottomRight.y()), zoomOf(topLeft.y())});
}

void FrequencyChart::panByPixels(QPointF pixels) {
    if (data_ == nullptr || curves_.empty()) {
        return;
    }
    const QRectF area = chart()->plotArea();
    if (area.width() <= 0 || area.height() <= 0) {
        return;
    }
    const auto [from, to] = shownMegahertz();
    const ValueLimits shown = shownValues();
    const double low = zoomOf(shown.low);
    const double high = zoomOf(shown.high);
    const double dx = pixels.x() * (to - from) / area.width();
    const double dy = pixels.y() * (high - low) / area.height();
    applyZoom({from + dx, to + dx}, ValueLimits{low + dy, high + dy});
}

void FrequencyChart::fit() {
    wholeValues_ = false;
    bandZoom_.reset();
    valueZoom_.reset();
    fillCurves();
}

void FrequencyChart::fitWholeSweep() {
    wholeValues_ = true;
    bandZoom_.reset();
    valueZoom_.reset();
    fillCurves();
}

// --- The pointer and the keys -------------------------------------------------------------

std::optional<std::size_t> FrequencyChart::pointAt(QPointF position) const {
    if (data_ == nullptr || data_->size() == 0 || curves_.empty()) {
        return std::nullopt;
    }
    const QPointF inChart = chart()->mapFromScene(mapToScene(position.toPoint()));
    if (!chart()->plotArea().contains(inChart)) {
        return std::nullopt;
    }
    const QPointF value = chart()->mapToValue(inChart, curves_.front().series);
    return nearestRow(data_->megahertz(), value.x());
}

void FrequencyChart::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint position = event->position().toPoint();
    if (pressedAt_ && drag_ && !isClick(*pressedAt_, position)) {
        drag_->to = position;
        if (drag_->box) {
            viewport()->update();
        } else {
            // A pan from where the drag began: the curves follow the pointer.
            const QPointF moved = position - *pressedAt_;
            const QRectF area = chart()->plotArea();
            if (area.width() > 0 && area.height() > 0) {
                const double span = drag_->band.second - drag_->band.first;
                const double dx = -moved.x() * span / area.width();
                const double dy =
                    moved.y() * (drag_->values.high - drag_->values.low) / area.height();
                applyZoom({drag_->band.first + dx, drag_->band.second + dx},
                          ValueLimits{drag_->values.low + dy, drag_->values.high + dy});
            }
        }
    }
    if (events_.hovered) {
        events_.hovered(pointAt(event->position()));
    }
}

void FrequencyChart::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (events_.hovered) {
        events_.hovered(std::nullopt);
    }
}

void FrequencyChart::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressedAt_ = event->position().toPoint();
    if (data_ != nullptr && !curves_.empty()) {
        const ValueLimits shown = shownValues();
        drag_ = Drag{(event->modifiers() & Qt::ShiftModifier) != 0, *pressedAt_, shownMegahertz(),
                     ValueLimits{zoomOf(shown.low), zoomOf(shown.high)}};
    }
}

void FrequencyChart::mouseReleaseEvent(QMouseEvent* event) {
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
        if (const std::optional<std::size_t> point = pointAt(event->position())) {
            if (events_.pinned) {
                events_.pinned(*point);
            }
        }
    } else if (drag && drag->box) {
        zoomToBox(QRectF(pressed, released));
    }
    viewport()->update();
}

void FrequencyChart::keyPressEvent(QKeyEvent* event) {
    // Zoom and pan keys as on the plot window's views: + and -, Shift with an arrow, Home for
    // the working region and Shift+Home for every value.
    if (zoomKey(*event)) {
        event->accept();
        return;
    }
    if (events_.key && events_.key(event->key())) {
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

}  // namespace lumavex::ui
