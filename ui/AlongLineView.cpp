#include "lumavex/ui/AlongLineView.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "lumavex/format/LengthText.h"
#include "lumavex/line/Decimal.h"
#include "lumavex/ui/ChartStyle.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// "756 V", "6.7 kV"
QString volts(double value) {
    return value >= 1000.0 ? QStringLiteral("%1 kV").arg(decimalText(value / 1000.0, 1))
                           : QStringLiteral("%1 V").arg(decimalText(value, 0));
}

QChartView* newChart() {
    auto* view = new QChartView(new QChart);
    styleChartView(*view);
    view->chart()->legend()->setAlignment(Qt::AlignTop);
    // Two of them share the tab: low enough that the plot window fits a low screen.
    view->setMinimumSize(320, 120);
    return view;
}

// Empties a chart of its series and axes.
void clear(QChart& chart) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

QValueAxis* axis(QChart& chart, const QString& title, Qt::Alignment where) {
    auto* made = new QValueAxis;
    made->setTitleText(title);
    chart.addAxis(made, where);
    return made;
}

void attach(QChart& chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// The axis from 0 to a little above `high` (1 when there is nothing to show).
void upTo(QValueAxis& axis, double high) {
    axis.setRange(0.0, high > 0.0 && std::isfinite(high) ? high * 1.08 : 1.0);
    axis.applyNiceNumbers();
}

}  // namespace

AlongLineView::AlongLineView(QWidget* parent) : QWidget(parent) {
    caption_ = new QLabel;
    caption_->setWordWrap(true);
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    wave_ = newChart();
    impedance_ = newChart();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(caption_);
    layout->addWidget(wave_, 3);
    layout->addWidget(impedance_, 2);
    rebuild();
}

void AlongLineView::setShown(std::optional<Shown> shown) {
    shown_ = std::move(shown);
    rebuild();
}

void AlongLineView::setLengthUnit(LengthUnit unit) {
    if (unit != unit_) {
        unit_ = unit;
        rebuild();
    }
}

bool AlongLineView::overRating() const {
    return shown_ && shown_->wave.stress.voltage.value > shown_->ratingVolts;
}

QString AlongLineView::caption() const {
    if (!shown_) {
        return QStringLiteral(
            "Pin a point on a length view (or pick a run of the tuner panel) to "
            "see the line's voltage and current there.");
    }
    const AlongTheLine& wave = shown_->wave;
    const auto at = [this](double metres) {
        return QStringLiteral("%1 %2").arg(qtext(lengthText(metres, unit_)),
                                           qtext(unitSymbol(unit_)));
    };
    // A position on the line, worked out rather than typed: to the centimetre (or 0.01 ft).
    const auto where = [this](double metres) {
        return QStringLiteral("%1 %2").arg(decimalText(printedLengthIn(metres, unit_), 2),
                                           qtext(unitSymbol(unit_)));
    };
    QString text =
        QStringLiteral("%1 at %2 of line, %3 W from the transceiver")
            .arg(shown_->band, at(wave.lengthM), QString::number(shown_->powerWatts, 'g', 6));
    text += wave.throughTuner ? QStringLiteral(" (%1 W into the line after the tuner)")
                                    .arg(QString::number(wave.lineWatts, 'g', 4))
                              : QStringLiteral(" into the line");
    text +=
        QStringLiteral(": highest %1 peak %2 from the shack, %3 A peak %4 from the shack")
            .arg(volts(wave.stress.voltage.value), where(wave.stress.voltage.distanceFromInputM),
                 decimalText(wave.stress.current.value, 2),
                 where(wave.stress.current.distanceFromInputM));
    if (overRating()) {
        text += QStringLiteral("; over the cable's %1 rating").arg(volts(shown_->ratingVolts));
    }
    return text;
}

void AlongLineView::rebuild() {
    caption_->setText(caption());
    QChart& wave = *wave_->chart();
    QChart& impedance = *impedance_->chart();
    clear(wave);
    clear(impedance);
    const QString position =
        QStringLiteral("From the shack end [%1]").arg(qtext(unitSymbol(unit_)));
    QValueAxis* x = axis(wave, position, Qt::AlignBottom);
    QValueAxis* v = axis(wave, QStringLiteral("|V| [V peak]"), Qt::AlignLeft);
    QValueAxis* i = axis(wave, QStringLiteral("|I| [A peak]"), Qt::AlignRight);
    QValueAxis* zx = axis(impedance, position, Qt::AlignBottom);
    QValueAxis* z = axis(impedance, QStringLiteral("V / I [\u03A9]"), Qt::AlignLeft);
    if (shown_) {
        drawWave(wave, x, v, i);
        drawImpedance(impedance, zx, z);
        const double end = printedLengthIn(shown_->wave.lengthM, unit_);
        x->setRange(0.0, end > 0.0 ? end : 1.0);
        zx->setRange(0.0, end > 0.0 ? end : 1.0);
        upTo(*v, std::isnan(shown_->ratingVolts)
                     ? shown_->wave.stress.voltage.value
                     : std::max(shown_->wave.stress.voltage.value, shown_->ratingVolts));
        upTo(*i, shown_->wave.stress.current.value);
        for (QValueAxis* values : {v, z}) {
            values->setLabelFormat(QStringLiteral("%.0f"));
        }
    } else {
        x->setRange(0.0, 1.0);
        zx->setRange(0.0, 1.0);
    }
    colourChart(*wave_);
    colourChart(*impedance_);
}

// |V| and |I| along the line, their highest values marked where they lie, and the cable's
// voltage rating across it when it has one.
void AlongLineView::drawWave(QChart& wave, QValueAxis* x, QValueAxis* v, QValueAxis* i) const {
    const AlongTheLine& line = shown_->wave;
    const QPalette& colours = palette();
    auto* voltage = new QLineSeries;
    auto* current = new QLineSeries;
    voltage->setName(QStringLiteral("|V|"));
    current->setName(QStringLiteral("|I|"));
    for (const LineSample& sample : line.samples) {
        const double along = printedLengthIn(sample.distanceFromInputM, unit_);
        voltage->append(along, sample.volts);
        current->append(along, sample.amps);
    }
    voltage->setPen(QPen(traceColour(0, colours), 2.0));
    current->setPen(QPen(traceColour(1, colours), 2.0));
    attach(wave, voltage, x, v);
    attach(wave, current, x, i);
    const auto mark = [&](const LinePeak& peak, QValueAxis* y, int colour, const QString& name) {
        auto* point = new QScatterSeries;
        point->setName(name);
        point->setMarkerSize(10.0);
        point->setColor(traceColour(colour, colours));
        point->setBorderColor(colours.color(QPalette::Text));
        point->append(printedLengthIn(peak.distanceFromInputM, unit_), peak.value);
        attach(wave, point, x, y);
    };
    mark(line.stress.voltage, v, 0,
         QStringLiteral("highest |V| %1").arg(volts(line.stress.voltage.value)));
    mark(line.stress.current, i, 1,
         QStringLiteral("highest |I| %1 A").arg(decimalText(line.stress.current.value, 2)));
    if (!std::isnan(shown_->ratingVolts)) {
        auto* rating = new QLineSeries;
        rating->setName(QStringLiteral("rating %1").arg(volts(shown_->ratingVolts)));
        rating->setPen(limitPen(colours));
        rating->append(0.0, shown_->ratingVolts);
        rating->append(printedLengthIn(line.lengthM, unit_), shown_->ratingVolts);
        attach(wave, rating, x, v);
    }
}

// R and X of V / I along the line, on an axis over both with a little room.
void AlongLineView::drawImpedance(QChart& impedance, QValueAxis* x, QValueAxis* z) const {
    const QPalette& colours = palette();
    auto* resistance = new QLineSeries;
    auto* reactance = new QLineSeries;
    resistance->setName(QStringLiteral("R"));
    reactance->setName(QStringLiteral("X"));
    double low = 0.0;
    double high = 0.0;
    for (const LineSample& sample : shown_->wave.samples) {
        const double along = printedLengthIn(sample.distanceFromInputM, unit_);
        resistance->append(along, sample.impedance.real());
        reactance->append(along, sample.impedance.imag());
        low = std::min({low, sample.impedance.real(), sample.impedance.imag()});
        high = std::max({high, sample.impedance.real(), sample.impedance.imag()});
    }
    QPen pen(traceColour(2, colours), 2.0);
    resistance->setPen(pen);
    pen.setColor(traceColour(3, colours));
    pen.setStyle(Qt::DashLine);
    reactance->setPen(pen);
    attach(impedance, resistance, x, z);
    attach(impedance, reactance, x, z);
    const double room = (high - low) * 0.05;
    z->setRange(low - room, high + room + (high == low ? 1.0 : 0.0));
    z->applyNiceNumbers();
}

void AlongLineView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        rebuild();  // the traces' colours follow the palette
    }
}

void AlongLineView::renderTo(QPainter& painter, QSize size) const {
    AlongLineView copy;
    prepareCopy(copy, *this, size);
    copy.unit_ = unit_;
    copy.setShown(shown_);
    copy.show();
    copy.layout()->activate();
    for (QChartView* chart : {copy.wave_, copy.impedance_}) {
        if (QGraphicsLayout* layout = chart->chart()->layout()) {
            layout->activate();
        }
    }
    copy.render(&painter);
}

}  // namespace lumavex::ui
