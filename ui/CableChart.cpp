#include "lumavex/ui/CableChart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <algorithm>

#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/ChartStyle.h"

namespace lumavex::ui {

CableChart::CableChart(CableTab kind, QWidget* parent)
    : QChartView(new QChart, parent), kind_(kind) {
    styleChartView(*this);
    setMouseTracking(true);
    chart()->legend()->setAlignment(Qt::AlignTop);
    colourChart(*this);
    setMinimumSize(320, 240);
}

void CableChart::setView(std::shared_ptr<const CableView> view) {
    view_ = std::move(view);
    rebuild();
}

void CableChart::renderTo(QPainter& painter, QSize size) const {
    CableChart copy(kind_);
    prepareCopy(copy, *this, size);
    copy.setView(view_);
    paintChartCopy(copy, painter);
}

void CableChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        rebuild();
    }
}

void CableChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    if (!hovered_) {
        return;
    }
    const QPointF scene = mapToScene(event->position().toPoint());
    if (view_ == nullptr || view_->size() == 0 || !chart()->plotArea().contains(scene)) {
        hovered_(std::nullopt);
        return;
    }
    hovered_(nearestRow(view_->megahertz, chart()->mapToValue(chart()->mapFromScene(scene)).x()));
}

void CableChart::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    if (hovered_) {
        hovered_(std::nullopt);
    }
}

void CableChart::rebuild() {
    QChart& chart = *this->chart();
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    low_ = std::numeric_limits<double>::infinity();
    high_ = -std::numeric_limits<double>::infinity();
    if (view_ == nullptr) {
        return;
    }
    xAxis_ = new QValueAxis;
    xAxis_->setTitleText(QStringLiteral("Frequency [MHz]"));
    xAxis_->setLabelFormat(QStringLiteral("%g"));
    chart.addAxis(xAxis_, Qt::AlignBottom);
    yAxis_ = new QValueAxis;
    yAxis_->setLabelFormat(QStringLiteral("%g"));
    chart.addAxis(yAxis_, Qt::AlignLeft);
    switch (kind_) {
        case CableTab::Z0:
            yAxis_->setTitleText(QStringLiteral("\u03A9"));
            addCurve(CableCurve::MeasuredZ0Resistance, QStringLiteral("R measured"),
                     kMeasuredCableColour, false);
            addCurve(CableCurve::MeasuredZ0Reactance, QStringLiteral("X measured"),
                     kMeasuredCableColour, true);
            addCurve(CableCurve::ModelZ0Resistance, QStringLiteral("R of the record"),
                     kRecordCableColour, false);
            addCurve(CableCurve::ModelZ0Reactance, QStringLiteral("X of the record"),
                     kRecordCableColour, true);
            break;
        case CableTab::Loss:
            yAxis_->setTitleText(QStringLiteral("dB/100 m"));
            addCurve(CableCurve::MeasuredLoss, QStringLiteral("matched loss measured"),
                     kMeasuredCableColour, false);
            addCurve(CableCurve::ModelLoss, QStringLiteral("matched loss of the record"),
                     kRecordCableColour, false);
            break;
        case CableTab::VelocityFactor:
            yAxis_->setTitleText(QStringLiteral("velocity factor"));
            addCurve(CableCurve::MeasuredVelocityFactor, QStringLiteral("VF measured"),
                     kMeasuredCableColour, false);
            addCurve(CableCurve::ModelVelocityFactor, QStringLiteral("VF of the record"),
                     kRecordCableColour, false);
            break;
    }
    const std::vector<double>& megahertz = view_->megahertz;
    const double first = megahertz.empty() ? 0.0 : megahertz.front();
    const double last = megahertz.empty() ? 1.0 : megahertz.back();
    xAxis_->setRange(first, last > first ? last : first + 1.0);
    if (!(low_ <= high_)) {
        low_ = 0.0;
        high_ = 1.0;
    }
    // Some room around the curves; a loss starts at 0.
    const double room = std::max((high_ - low_) * 0.05, kind_ == CableTab::Z0 ? 0.5 : 1e-3);
    yAxis_->setRange(kind_ == CableTab::Loss ? std::min(0.0, low_) : low_ - room, high_ + room);
    yAxis_->applyNiceNumbers();
    colourChart(*this);
}

void CableChart::addCurve(CableCurve curve, const QString& name, int colour, bool dashed) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(traceColour(colour, palette()), 2.0);
    if (dashed) {
        pen.setStyle(Qt::DashLine);
    }
    series->setPen(pen);
    const DecimatedSeries& samples = view_->curve(curve);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(samples.samples.size()));
    for (const ChartSample& sample : samples.samples) {
        points.append(QPointF(view_->megahertz[sample.row], sample.value));
    }
    series->replace(points);
    chart()->addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    low_ = std::min(low_, samples.low);
    high_ = std::max(high_, samples.high);
}

}  // namespace lumavex::ui
