#include "lumavex/ui/ChartStyle.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QWidget>
#include <array>

namespace lumavex::ui {

QColor traceColour(int slot, const QPalette& palette) {
    // Blue, vermillion, bluish green, orange, reddish purple, sky blue, yellow, then black.
    static constexpr std::array<QRgb, 7> kColours = {0x0072B2, 0xD55E00, 0x009E73, 0xE69F00,
                                                     0xCC79A7, 0x56B4E9, 0xF0E442};
    // The yellow has a contrast of only 1.2:1 on white; on a light background a darker yellow
    // (#968900, 3.6:1) takes its place, above the 3:1 that WCAG 2.1 asks of graphics.
    constexpr int kYellow = 6;
    if (slot == kYellow && !isDarkPalette(palette)) {
        return QColor::fromRgb(0x968900);
    }
    if (slot >= 0 && slot < static_cast<int>(kColours.size())) {
        return QColor::fromRgb(kColours[static_cast<std::size_t>(slot)]);
    }
    return palette.color(QPalette::Text);
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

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

void styleChartView(QChartView& view) {
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.chart()->setBackgroundRoundness(0);
    view.chart()->setMargins(QMargins(4, 4, 8, 4));
}

void colourChart(QChartView& view) {
    const QPalette& colours = view.palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    QChart& chart = *view.chart();
    view.setBackgroundBrush(base);
    chart.setBackgroundBrush(base);
    chart.setBackgroundPen(Qt::NoPen);
    chart.legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(withAlpha(text, 160));
        axis->setGridLineColor(withAlpha(text, 50));
        axis->setMinorGridLineColor(withAlpha(text, 22));
    }
}

void prepareCopy(QWidget& copy, const QWidget& view, QSize size) {
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.setPalette(ownPalette(view.palette()));
    copy.setFont(view.font());
    copy.resize(size);
}

void paintChartCopy(QChartView& copy, QPainter& painter) {
    copy.show();
    if (QGraphicsLayout* layout = copy.chart()->layout()) {
        layout->activate();
    }
    copy.QWidget::render(&painter);
}

}  // namespace lumavex::ui
