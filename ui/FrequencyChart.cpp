#include "lumavex/ui/FrequencyChart.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QValueAxis>
#include <algorithm>

#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/ChartStyle.h"

namespace lumavex::ui {

FrequencyChart::FrequencyChart(ViewTab kind, QWidget* parent)
    : QChartView(new QChart, parent), kind_(kind) {
    // Drawn as the plot window's views are: square, edge to edge, in the desktop's colours.
    styleChartView(*this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    chart()->legend()->setAlignment(Qt::AlignTop);
    colourChart(*this);
    setMinimumSize(320, 240);
}

void FrequencyChart::setData(std::shared_ptr<const MeasurementData> measurement) {
    data_ = std::move(measurement);
    rebuild();
}

void FrequencyChart::setLengthUnit(LengthUnit unit) {
    if (unit != unit_) {
        unit_ = unit;
        rebuild();
    }
}

void FrequencyChart::setReadout(std::optional<std::size_t> point) {
    readout_ = point;
    placeMarker();
}

void FrequencyChart::renderTo(QPainter& painter, QSize size) const {
    FrequencyChart copy(kind_);
    prepareCopy(copy, *this, size);
    copy.unit_ = unit_;
    copy.setData(data_);
    copy.setReadout(readout_);
    paintChartCopy(copy, painter);
}

void FrequencyChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        rebuild();  // the traces' colours follow the palette too
    }
}

void FrequencyChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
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
    QChartView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (const std::optional<std::size_t> point = pointAt(event->position())) {
        if (events_.pinned) {
            events_.pinned(*point);
        }
    }
}

void FrequencyChart::keyPressEvent(QKeyEvent* event) {
    if (events_.key && events_.key(event->key())) {
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

std::optional<std::size_t> FrequencyChart::pointAt(QPointF position) const {
    if (data_ == nullptr || data_->size() == 0 ||
        !chart()->plotArea().contains(mapToScene(position.toPoint()))) {
        return std::nullopt;
    }
    const QPointF value =
        chart()->mapToValue(chart()->mapFromScene(mapToScene(position.toPoint())));
    return nearestRow(data_->megahertz(), value.x());
}

void FrequencyChart::rebuild() {
    QChart& chart = *this->chart();
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    marker_ = nullptr;
    low_ = std::numeric_limits<double>::infinity();
    high_ = -std::numeric_limits<double>::infinity();
    if (data_ == nullptr) {
        return;
    }
    addAxes();
    addCurves();
    fitRanges();
    colourChart(*this);
    addMarker();
}

void FrequencyChart::addAxes() {
    xAxis_ = new QValueAxis;
    xAxis_->setTitleText(QStringLiteral("Frequency [MHz]"));
    chart()->addAxis(xAxis_, Qt::AlignBottom);
    if (kind_ == ViewTab::Swr) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTitleText(
            QStringLiteral("SWR against %1 \u03A9").arg(data_->referenceOhms, 0, 'g', 6));
        yAxis_ = axis;
    } else {
        auto* axis = new QValueAxis;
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
    QPen pen(traceColour(colour, palette()), 2.0);
    if (dashed) {
        pen.setStyle(Qt::DashLine);
    }
    series->setPen(pen);
    QList<QPointF> points;
    const DecimatedSeries& samples = data_->view->curve(curve);
    points.reserve(static_cast<qsizetype>(samples.samples.size()));
    for (const ChartSample& sample : samples.samples) {
        points.append(QPointF(data_->megahertz()[sample.row], sample.value));
    }
    series->replace(points);
    chart()->addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    low_ = std::min(low_, samples.low);
    high_ = std::max(high_, samples.high);
}

void FrequencyChart::fitRanges() {
    const std::vector<double>& megahertz = data_->megahertz();
    const double first = megahertz.empty() ? 0.0 : megahertz.front();
    const double last = megahertz.empty() ? 1.0 : megahertz.back();
    xAxis_->setRange(first, last > first ? last : first + 1.0);
    if (!(low_ <= high_)) {
        low_ = kind_ == ViewTab::Swr ? 1.0 : 0.0;
        high_ = low_ + 1.0;
    }
    if (kind_ == ViewTab::Swr) {
        low_ = 1.0;
        high_ = std::max(high_ * 1.2, 2.0);
    } else {
        const double room = std::max((high_ - low_) * 0.05, 0.5);
        low_ = kind_ == ViewTab::Loss ? std::min(0.0, low_) : low_ - room;
        high_ += room;
    }
    yAxis_->setRange(low_, high_);
    // The frequency axis spans the file's band exactly: rounding it outwards would leave an
    // empty stretch below the lowest frequency (0 to 3 MHz for a 3 to 15 MHz sweep).
    xAxis_->setLabelFormat(QStringLiteral("%g"));
    if (auto* linear = qobject_cast<QValueAxis*>(yAxis_)) {
        linear->setLabelFormat(QStringLiteral("%g"));
        linear->applyNiceNumbers();
        low_ = linear->min();
        high_ = linear->max();
    }
}

void FrequencyChart::addMarker() {
    marker_ = new QLineSeries;
    QPen pen(palette().color(QPalette::Text), 1.0, Qt::DotLine);
    marker_->setPen(pen);
    chart()->addSeries(marker_);
    marker_->attachAxis(xAxis_);
    marker_->attachAxis(yAxis_);
    chart()->legend()->markers(marker_).constFirst()->setVisible(false);
    placeMarker();
}

// A dotted line across the view at the read-out's frequency.
void FrequencyChart::placeMarker() {
    if (marker_ == nullptr) {
        return;
    }
    if (!readout_ || data_ == nullptr || *readout_ >= data_->size()) {
        marker_->clear();
        return;
    }
    const double x = data_->megahertz()[*readout_];
    marker_->replace(QList<QPointF>{{x, low_}, {x, high_}});
}

}  // namespace lumavex::ui
