#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "lumavex/ui/LengthPlotView.h"

// How a length view answers the pointer, the wheel and the keys: the point under the pointer,
// a click that pins it, zoom and pan.

namespace lumavex::ui {

namespace {

// The narrowest zoom: this part of the sweep's lengths, or of the value limits.
constexpr double kNarrowestZoom = 1e-7;

}  // namespace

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
        const ValueLimits limits = drawnLimits(kind_);
        const double lowest = zoomOf(limits.low);
        const double highest = zoomOf(limits.high);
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
    const QPointF value = chart()->mapToValue(plotPointAt(viewPosition), series_.front().first);
    const LengthInterval lengths = shownLengths();
    const ValueLimits values = shownAxisValues();
    const double length = metresOnAxis(value.x());
    const double axisValue = zoomOfSeries(value.y());
    applyZoom(
        {length + (lengths.fromM - length) * factor, length + (lengths.toM - length) * factor},
        ValueLimits{axisValue + (values.low - axisValue) * factor,
                    axisValue + (values.high - axisValue) * factor});
}

void LengthPlotView::zoomToBox(const QRectF& viewRect) {
    if (data_ == nullptr || series_.empty() || data_->rows() == 0) {
        return;
    }
    const std::optional<QRectF> box = plotBoxOf(viewRect);
    if (!box) {
        return;
    }
    const QPointF topLeft = chart()->mapToValue(box->topLeft(), series_.front().first);
    const QPointF bottomRight = chart()->mapToValue(box->bottomRight(), series_.front().first);
    applyZoom({metresOnAxis(topLeft.x()), metresOnAxis(bottomRight.x())},
              ValueLimits{zoomOfSeries(bottomRight.y()), zoomOfSeries(topLeft.y())});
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
    applyZoom(
        lengthZoom_.value_or(wholeLengths()),
        ValueLimits{zoomOf(std::max(low, kind_ == LengthPlotKind::Swr ? 1.0 : low)), zoomOf(high)});
}

void LengthPlotView::fit() {
    valueFit_ = ValueFit::WorkingRegion;
    lengthZoom_.reset();
    valueZoom_.reset();
    thinToWidth(true);
    viewport()->update();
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
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < series_.size(); ++t) {
        for (const bool second : {false, true}) {
            QLineSeries* series = second ? series_[t].second : series_[t].first;
            if (series == nullptr) {
                continue;
            }
            const double shown = shownValue(*data_, t, kind_, second, picked.row);
            const double distance = std::abs(
                chart.mapToPosition(QPointF(axisLength(length), seriesOf(shown)), series).y() -
                pointer.y());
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

void LengthPlotView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (events_.hovered) {
        events_.hovered(std::nullopt);
    }
}

void LengthPlotView::keyPressEvent(QKeyEvent* event) {
    // Zoom and pan keys: + and -, Shift with an arrow, Home for the working region and
    // Shift+Home for every value.
    if (zoomKey(*event)) {
        event->accept();
        return;
    }
    if (events_.key && events_.key(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

}  // namespace lumavex::ui
