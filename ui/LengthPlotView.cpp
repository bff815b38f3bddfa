#include "lumavex/ui/LengthPlotView.h"

#include <QCategoryAxis>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "lumavex/ui/PlotText.h"

// A length view: its data and the thinning it waits for, the read-out, shading and limits it is
// given, its traces' pens, and fitting. Its series and axes are in LengthPlotAxes.cpp, what it
// paints over and under them in LengthPlotPaint.cpp, zooming in LengthPlotZoom.cpp.

namespace lumavex::ui {

namespace {

// Pixels of a view's width per thinned column.
constexpr int kPixelsPerColumn = 2;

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
    : ZoomingChart(new QChart, parent), kind_(kind) {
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
        width = pinned ? width : kDashedTraceWidth;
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
