#include "lumavex/ui/LengthPlotView.h"

#include <QCategoryAxis>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPointer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "lumavex/format/LengthText.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// The SWR axis runs from 1 to 100, or to 1000 when a trace goes higher.
constexpr double kSwrAxisTop = 100.0;
// At most this many tick intervals on the length axis.
constexpr int kLengthTicks = 8;
// Pixels of a view's width per thinned column.
constexpr int kPixelsPerColumn = 2;
// Half the width of a shaded span that holds one length only.
constexpr double kNarrowestShadeHalfPx = 1.5;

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

}  // namespace

ValueLimits drawnLimits(LengthPlotKind kind) {
    switch (kind) {
        case LengthPlotKind::Impedance:
            return kDrawnImpedanceLimits;
        case LengthPlotKind::Swr:
            return kDrawnSwrLimits;
        case LengthPlotKind::Loss:
            return kDrawnLossLimits;
    }
    return {};
}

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
    const ValueLimits limits = drawnLimits(kind);
    return std::isnan(value) ? value : std::clamp(value, limits.low, limits.high);
}

ValueScale LengthPlotView::valueScale() const {
    if (kind_ == LengthPlotKind::Swr) {
        return ValueScale::Log;
    }
    return symmetricLog_ ? ValueScale::SymmetricLog : ValueScale::Linear;
}

double LengthPlotView::seriesOf(double value) const {
    return valueScale() == ValueScale::SymmetricLog ? symmetricLog(value) : value;
}

double LengthPlotView::valueOfSeries(double inSeries) const {
    return valueScale() == ValueScale::SymmetricLog ? fromSymmetricLog(inSeries) : inSeries;
}

double LengthPlotView::zoomOf(double value) const {
    switch (valueScale()) {
        case ValueScale::Log:
            return std::log10(value);
        case ValueScale::SymmetricLog:
            return symmetricLog(value);
        case ValueScale::Linear:
            break;
    }
    return value;
}

double LengthPlotView::valueOfZoom(double inZoom) const {
    switch (valueScale()) {
        case ValueScale::Log:
            return std::pow(10.0, inZoom);
        case ValueScale::SymmetricLog:
            return fromSymmetricLog(inZoom);
        case ValueScale::Linear:
            break;
    }
    return inZoom;
}

LengthPlotView::LengthPlotView(LengthPlotKind kind, QWidget* parent)
    : QChartView(new QChart, parent), kind_(kind) {
    styleChartView(*this);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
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
    const bool newTrace =
        marks.pinned.has_value() != marks_.pinned.has_value() ||
        (marks.pinned && marks_.pinned && marks.pinned->trace != marks_.pinned->trace);
    marks_ = marks;
    if (newTrace) {
        styleTraces();
    }
    viewport()->update();
}

void LengthPlotView::setShadedIntervals(std::vector<LengthInterval> intervals) {
    shaded_ = std::move(intervals);
    viewport()->update();
}

void LengthPlotView::setLightlyShadedIntervals(std::vector<LengthInterval> intervals) {
    lightlyShaded_ = std::move(intervals);
    viewport()->update();
}

void LengthPlotView::expect(ReadoutMarks marks, std::optional<ValueLimits> region) {
    marks_ = marks;
    if (region.has_value() != workingRegion_.has_value() ||
        (region && (region->low != workingRegion_->low || region->high != workingRegion_->high))) {
        workingRegion_ = region;
        valueFit_ = ValueFit::WorkingRegion;
        valueZoom_.reset();
    }
}

void LengthPlotView::setShadingDimmed(bool dimmed) {
    shadingDimmed_ = dimmed;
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
    } else if (valueScale() == ValueScale::SymmetricLog) {
        // Labels at the values of its ticks, set with its range.
        auto* axis = new QCategoryAxis;
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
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

std::vector<LegendItem> LengthPlotView::legendItems() const {
    std::vector<LegendItem> items;
    if (data_ == nullptr || data_->traces.empty()) {
        return items;
    }
    for (std::size_t t = 0; t < data_->traces.size(); ++t) {
        items.push_back({traceLegendName(data_->traces[t]),
                         t < series_.size() ? series_[t].first->pen()
                                            : QPen(traceColour(data_->traces[t].slot, palette()),
                                                   traceWidth(false, data_->traces.size()))});
    }
    if (!limits_.values.empty()) {
        items.push_back({limits_.name, limitPen(palette())});
    }
    return items;
}

void LengthPlotView::layoutLegend() {
    // Entries left to right, a new row where the next would not fit: every name stays whole.
    legend_ = layOutLegend(legendItems(), font(), width());
    const double top = legend_.boxes.empty() ? 4.0 : legend_.height;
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
    const ValueLimits limits = drawnLimits(kind);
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
            points.append(QPointF(axisLength(lengths[sample.row]),  // of the span
                                  seriesOf(sample.value)));
        }
        shown.emplace_back(series, std::move(points));
    };
    for (const TraceSeries& trace : series_) {
        keep(trace.first);
        keep(trace.second);
    }
    // The ranges do not depend on the width (the thinning keeps every extreme), so after a
    // resize they stay as they are.
    thinnedValues_ = {
        thinning.low, thinning.high,
        kind_ == LengthPlotKind::Impedance ? robustLimits(thinning.series) : ValueLimits{1.0, 0.0}};
    setAxisRanges(thinnedValues_);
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

void LengthPlotView::setAxisRanges(const ThinnedValues& thinned) {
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
    if (valueZoom_) {
        setValueAxis({valueOfZoom(valueZoom_->low), valueOfZoom(valueZoom_->high)}, false);
        return;
    }
    bool round = false;
    const ValueLimits values = openingValues(thinned, &round);
    setValueAxis(values, round);
}

ValueLimits LengthPlotView::openingValues(const ThinnedValues& thinned, bool* round) const {
    const bool working = valueFit_ == ValueFit::WorkingRegion;
    if (working && workingRegion_) {
        *round = false;
        return *workingRegion_;
    }
    if (kind_ == LengthPlotKind::Swr) {
        // From 1 to 100, or to 1000 when a trace goes higher.
        *round = false;
        return {1.0, thinned.high > kSwrAxisTop ? kDrawnSwrLimits.high : kSwrAxisTop};
    }
    double low = thinned.low;
    double high = thinned.high;
    if (working && thinned.robust.low <= thinned.robust.high) {
        // The curves without their tallest few peaks, which are marked where they leave it.
        low = thinned.robust.low;
        high = thinned.robust.high;
    }
    // The impedance axis always shows the zero line; the loss axis starts at 0 dB.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (!(high > low)) {
        high = low + 1.0;
    }
    *round = true;
    return {low, high};
}

// The value axis over `values`: rounded outwards to whole ticks (`round`), or exactly.
void LengthPlotView::setValueAxis(ValueLimits values, bool round) {
    switch (valueScale()) {
        case ValueScale::Log: {
            auto* axis = static_cast<QLogValueAxis*>(yAxis_);
            const double bottom = std::max(values.low, kDrawnSwrLimits.low);
            if (axis->min() != bottom || axis->max() != values.high) {
                axis->setRange(bottom, values.high);
            }
            return;
        }
        case ValueScale::SymmetricLog: {
            auto* axis = static_cast<QCategoryAxis*>(yAxis_);
            const double low = symmetricLog(values.low);
            const double high = symmetricLog(values.high);
            if (axis->min() == low && axis->max() == high && axis->count() > 0) {
                return;
            }
            for (const QString& label : axis->categoriesLabels()) {
                axis->remove(label);
            }
            axis->setStartValue(low);
            for (const double tick : symmetricLogTicks(values.low, values.high)) {
                const QString label = tick < 0 ? QStringLiteral("\u2212%1").arg(-tick, 0, 'g', 6)
                                               : QString::number(tick, 'g', 6);
                axis->append(label, symmetricLog(tick));
            }
            axis->setRange(low, high);
            return;
        }
        case ValueScale::Linear:
            break;
    }
    auto* axis = static_cast<QValueAxis*>(yAxis_);
    if (!round) {
        if (axis->min() != values.low || axis->max() != values.high ||
            axis->tickType() != QValueAxis::TicksDynamic) {
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(0.0);
            axis->setTickInterval(niceStep(values.high - values.low, kLengthTicks));
            axis->setRange(values.low, values.high);
        }
        return;
    }
    QValueAxis valueRange;
    valueRange.setRange(values.low, values.high);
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
    switch (valueScale()) {
        case ValueScale::Log: {
            const auto* axis = static_cast<const QLogValueAxis*>(yAxis_);
            return {axis->min(), axis->max()};
        }
        case ValueScale::SymmetricLog: {
            const auto* axis = static_cast<const QCategoryAxis*>(yAxis_);
            return {fromSymmetricLog(axis->min()), fromSymmetricLog(axis->max())};
        }
        case ValueScale::Linear:
            break;
    }
    const auto* axis = static_cast<const QValueAxis*>(yAxis_);
    return {axis->min(), axis->max()};
}

ValueLimits LengthPlotView::shownAxisValues() const {
    const ValueLimits shown = shownValues();
    return {zoomOf(shown.low), zoomOf(shown.high)};
}

void LengthPlotView::applyPalette() {
    colourChart(*this);
    // The view's background is the chart's: the shading is drawn on it, under the traces.
    chart()->setBackgroundBrush(Qt::NoBrush);
    if (zeroLine_ != nullptr) {
        zeroLine_->setPen(QPen(withAlpha(palette().color(QPalette::Text), 140), 1.0));
    }
    styleTraces();
}

std::optional<std::size_t> LengthPlotView::pinnedTrace() const {
    if (marks_.pinned && marks_.pinned->trace < series_.size()) {
        return marks_.pinned->trace;
    }
    return std::nullopt;
}

QPen LengthPlotView::tracePen(std::size_t trace, bool second) const {
    const QPalette& colours = palette();
    const int slot = data_->traces[trace].slot;
    const bool pinned = pinnedTrace() == trace;
    const bool receding = !pinned && series_.size() > kTracesBeforeReceding;
    const QColor colour =
        receding ? recedingTraceColour(slot, colours) : traceColour(slot, colours);
    double width = traceWidth(pinned, series_.size());
    Qt::PenStyle style = Qt::SolidLine;
    if (second && kind_ == LengthPlotKind::Impedance) {
        style = Qt::DashLine;  // X
    } else if (second) {
        width = std::max(1.25, width * 0.6);  // the matched loss, thinner than the total
    }
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    return pen;
}

void LengthPlotView::styleTraces() {
    if (data_ == nullptr) {
        return;
    }
    for (std::size_t t = 0; t < series_.size(); ++t) {
        series_[t].first->setPen(tracePen(t, false));
        if (series_[t].second != nullptr) {
            series_[t].second->setPen(tracePen(t, true));
        }
    }
    // The pinned trace over the others: its series drawn last.
    const std::optional<std::size_t> pinned = pinnedTrace();
    QChart& chart = *this->chart();
    const QList<QAbstractSeries*> drawn = chart.series();
    if (!pinned || drawn.isEmpty()) {
        return;
    }
    const TraceSeries& top = series_[*pinned];
    const QAbstractSeries* last = top.second != nullptr ? top.second : top.first;
    if (drawn.constLast() == last) {
        return;
    }
    for (QLineSeries* series : {top.first, top.second}) {
        if (series != nullptr) {
            chart.removeSeries(series);
            chart.addSeries(series);
            series->attachAxis(lengthAxis_);
            series->attachAxis(yAxis_);
        }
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

void LengthPlotView::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    painter->save();
    paintLegendAbove(*painter);
    painter->setClipRect(chart()->mapRectToScene(chart()->plotArea()), Qt::IntersectClip);
    paintLimits(*painter);
    paintClipMarks(*painter);
    // The transient point first, so the pinned one is drawn over it where they meet.
    paintReadoutMark(*painter, false);
    paintReadoutMark(*painter, true);
    if (drag_ && drag_->box && pressedAt_) {
        painter->setClipping(false);
        const QRectF box = QRectF(mapToScene(*pressedAt_), mapToScene(drag_->to)).normalized();
        painter->setPen(QPen(palette().color(QPalette::Text), 1.0, Qt::DashLine));
        painter->setBrush(withAlpha(palette().color(QPalette::Highlight), 40));
        painter->drawRect(box);
    }
    painter->restore();
}

// The legend, above the plot area.
void LengthPlotView::paintLegendAbove(QPainter& painter) const {
    lumavex::ui::paintLegend(painter, legendItems(), legend_, mapToScene(QPoint(0, 0)), font(),
                             palette());
}

double LengthPlotView::xOfLength(double metres) const {
    // Any value maps a length to its x; 1 is one that the SWR's logarithmic axis takes too.
    return chart()->mapToPosition(QPointF(axisLength(metres), 1.0), series_.front().first).x();
}

void LengthPlotView::drawBackground(QPainter* painter, const QRectF& rect) {
    QChartView::drawBackground(painter, rect);
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    painter->save();
    painter->setClipRect(chart()->mapRectToScene(chart()->plotArea()), Qt::IntersectClip);
    paintShading(*painter);
    painter->restore();
}

void LengthPlotView::paintShading(QPainter& painter) const {
    QChart& chart = *this->chart();
    const QRectF area = chart.plotArea();
    QColor shade = shadeColour(palette());
    if (shadingDimmed_) {
        shade.setAlpha(shade.alpha() / 3);
    }
    // Lengths good only without the tolerances in a third of the strength.
    QColor light = shade;
    light.setAlpha(std::max(shade.alpha() / 3, 1));
    for (const auto& [spans, colour] :
         {std::pair{&lightlyShaded_, light}, std::pair{&shaded_, shade}}) {
        for (const LengthInterval& interval : *spans) {
            // A span of one length is still drawn, a few pixels wide.
            const double from = xOfLength(interval.fromM);
            const double to = xOfLength(interval.toM);
            const double middle = (from + to) / 2;
            const double half = std::max(std::abs(to - from) / 2, kNarrowestShadeHalfPx);
            const QRectF band(QPointF(middle - half, area.top()),
                              QPointF(middle + half, area.bottom()));
            painter.fillRect(chart.mapRectToScene(band), colour);
        }
    }
}

// The tuner's limits across the plot, wherever the axes put them now.
void LengthPlotView::paintLimits(QPainter& painter) const {
    QChart& chart = *this->chart();
    const QRectF area = chart.plotArea();
    painter.setPen(limitPen(palette()));
    for (const double value : limits_.values) {
        const double y =
            chart.mapToPosition(QPointF(lengthAxis_->min(), seriesOf(value)), series_.front().first)
                .y();
        if (std::isfinite(y)) {
            painter.drawLine(chart.mapToScene(QPointF(area.left(), y)),
                             chart.mapToScene(QPointF(area.right(), y)));
        }
    }
}

// A line across the plot at the read-out's length, and its marks on the trace's curves.
void LengthPlotView::paintReadoutMark(QPainter& painter, bool pinned) const {
    const std::optional<Readout>& mark = pinned ? marks_.pinned : marks_.hover;
    if (!mark || mark->row >= data_->rows() || mark->trace >= series_.size()) {
        return;
    }
    const QPalette& colours = palette();
    QChart& chart = *this->chart();
    const QRectF area = chart.plotArea();
    const std::size_t row = mark->row;
    const double length = data_->lengths()[row];
    const double x = xOfLength(length);
    painter.setPen(QPen(withAlpha(colours.color(QPalette::Text), pinned ? 170 : 90), 1.0,
                        pinned ? Qt::SolidLine : Qt::DotLine));
    painter.drawLine(chart.mapToScene(QPointF(x, area.top())),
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
        const QPointF at = chart.mapToScene(
            chart.mapToPosition(QPointF(axisLength(length), seriesOf(shown)), series));
        drawReadoutMarker(painter, at, colour, colours, pinned);
    }
}

std::vector<ClipMark> LengthPlotView::clipMarks() const {
    std::vector<ClipMark> marks;
    if (data_ == nullptr || series_.empty()) {
        return marks;
    }
    QChart& chart = *this->chart();
    const ValueLimits shown = shownValues();
    const double low = seriesOf(shown.low);
    // A mark's width in the length axis's units.
    const double area = chart.plotArea().width();
    const double markWidth =
        area > 0.0 ? kClipMarkWidthPx * (lengthAxis_->max() - lengthAxis_->min()) / area : 0.0;
    for (std::size_t t = 0; t < series_.size(); ++t) {
        for (const QLineSeries* series : {series_[t].first, series_[t].second}) {
            if (series == nullptr) {
                continue;
            }
            for (const ClipRun& run :
                 clipRuns(series->points(), lengthAxis_->min(), lengthAxis_->max(), low,
                          seriesOf(shown.high), markWidth)) {
                const double x =
                    chart.mapToPosition(QPointF(run.extreme.x(), low), series_.front().first).x();
                marks.push_back({t, x, run.above});
            }
        }
    }
    return marks;
}

void LengthPlotView::paintClipMarks(QPainter& painter) const {
    QChart& chart = *this->chart();
    const QRectF area = chart.plotArea();
    for (const ClipMark& mark : clipMarks()) {
        const double edge = mark.above ? area.top() + 1.0 : area.bottom() - 1.0;
        drawClipMark(painter, chart.mapToScene(QPointF(mark.x, edge)), mark.above,
                     series_[mark.trace].first->pen().color(), palette());
    }
}

void LengthPlotView::fitWholeSweep() {
    valueFit_ = ValueFit::WholeSweep;
    lengthZoom_.reset();
    valueZoom_.reset();
    thinToWidth(true);
    viewport()->update();
}

void LengthPlotView::setWorkingRegion(std::optional<ValueLimits> region) {
    const bool same =
        region.has_value() == workingRegion_.has_value() &&
        (!region || (region->low == workingRegion_->low && region->high == workingRegion_->high));
    if (same) {
        return;
    }
    workingRegion_ = region;
    // The new region in view, over the lengths shown: the thinning stays as it is.
    valueFit_ = ValueFit::WorkingRegion;
    valueZoom_.reset();
    if (!stale_ && data_ != nullptr && data_->rows() > 0 && thinnedColumns_ > 0) {
        setAxisRanges(thinnedValues_);
    }
    viewport()->update();
}

void LengthPlotView::setValueScale(ValueScale scale) {
    const bool symmetric = scale == ValueScale::SymmetricLog && kind_ == LengthPlotKind::Impedance;
    if (symmetric == symmetricLog_) {
        return;
    }
    symmetricLog_ = symmetric;
    valueZoom_.reset();  // in the other scale's units
    if (!stale_) {
        rebuildSeries();
    }
}

QImage LengthPlotView::renderImage(QSize size) const {
    return renderedImage(*this, size);
}

void LengthPlotView::renderTo(QPainter& painter, QSize size) const {
    LengthPlotView copy(kind_);
    copy.unit_ = unit_;
    copy.symmetricLog_ = symmetricLog_;
    copy.valueFit_ = valueFit_;
    copy.workingRegion_ = workingRegion_;
    prepareCopy(copy, *this, size);
    copy.setData(data_);
    copy.setReadout({marks_.pinned, std::nullopt});
    copy.setShadedIntervals(shaded_);
    copy.setLightlyShadedIntervals(lightlyShaded_);
    copy.setShadingDimmed(shadingDimmed_);
    copy.setLimitLines(limits_);
    copy.lengthZoom_ = lengthZoom_;
    copy.valueZoom_ = valueZoom_;
    copy.thinToWidth(true);
    paintChartCopy(copy, painter);
}
}  // namespace lumavex::ui
