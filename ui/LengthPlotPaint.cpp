#include "lumavex/ui/LengthPlotView.h"

#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

// What a length view paints under its series (the shaded runs) and over them (the limits, the
// read-out's marks, the clip marks and the legend).

namespace lumavex::ui {

namespace {

// Half the width of a shaded span that holds one length only.
constexpr double kNarrowestShadeHalfPx = 1.5;

}  // namespace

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

}  // namespace lumavex::ui
