#include <QFontMetricsF>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "lumavex/ui/SmithChartView.h"

// Where the Smith chart puts its circle and its texts: the grid's labels, the legend and the
// first-point markers, each kept clear of the others.

namespace lumavex::ui {

namespace {

// The grid's values, as SmithChartView.cpp draws them.
constexpr double kGridValues[] = {0.2, 0.5, 1.0, 2.0, 5.0};
// The legend's distance from the view's edges.
constexpr double kLegendMarginPx = 10.0;

}  // namespace

QTransform SmithChartView::chartTransform() const {
    // The circle fills the height with room for its labels, right of the legend when the view
    // is wide enough, else in the middle.
    const double margin = fontMetrics().height() * 2.5;
    const double radius = std::max(10.0, (std::min(width(), height()) - 2.0 * margin) / 2.0);
    const std::vector<PlacedText> legend = legendLines();
    double legendRight = 0.0;
    double legendBottom = kLegendMarginPx;
    for (const PlacedText& line : legend) {
        legendRight = std::max(legendRight, kLegendMarginPx + line.box.width());
        legendBottom += line.box.height() * (line.kind == TextKind::Title ? 1.56 : 1.3);
    }
    const double centreX = std::clamp(legendRight + margin + radius, width() / 2.0,
                                      std::max(width() / 2.0, width() - margin - radius));
    // Too narrow for the legend beside the circle: below it, as far as the height allows.
    const double centreY = centreX - radius - margin < legendRight
                               ? std::clamp(legendBottom + margin + radius, height() / 2.0,
                                            std::max(height() / 2.0, height() - margin - radius))
                               : height() / 2.0;
    QTransform chart;
    chart.translate(centreX, centreY);
    chart.scale(radius, -radius);
    return chart;
}

std::vector<SmithChartView::PlacedText> SmithChartView::legendLines() const {
    // Sized, not yet placed: every line at the origin.
    std::vector<PlacedText> lines;
    if (data_ == nullptr) {
        return lines;
    }
    const QFontMetricsF metrics(font());
    const auto line = [&](QString text, TextKind kind, std::size_t trace = 0) {
        const double indent = kind == TextKind::Title ? 0.0 : kLegendIndentPx;
        lines.push_back(
            {QRectF(0.0, 0.0, indent + metrics.horizontalAdvance(text), metrics.height()),
             std::move(text), kind, trace});
    };
    line(QStringLiteral("Normalised to %1 \u03A9").arg(data_->referenceOhms, 0, 'g', 6),
         TextKind::Title);
    for (std::size_t t = 0; t < data_->traces.size(); ++t) {
        line(data_->traces[t].legend, TextKind::Trace, t);
    }
    if (data_->rows > 0) {
        line(data_->firstPointCaption(unit_), TextKind::FirstLength);
    }
    if (rangeMark_.circle || rangeMark_.box) {
        bool first = true;
        for (const QString& text : rangeMark_.name.split(QLatin1Char('\n'))) {
            line(text, first ? TextKind::RangeMark : TextKind::RangeMarkMore);
            first = false;
        }
    }
    return lines;
}

std::vector<SmithChartView::PlacedText> SmithChartView::gridLabels(const QTransform& chart) const {
    // Resistances along the real axis, reactances outside the rim.
    std::vector<PlacedText> labels;
    const QFontMetricsF metrics(font());
    const QPointF centre = chart.map(QPointF(0.0, 0.0));
    const auto place = [&](std::complex<double> z) {
        const ChartPoint p = smithPoint(reflectionCoefficient(z, 1.0));
        return chart.map(QPointF(p.x, p.y));
    };
    // A text whose baseline starts at `at`.
    const auto fromBaseline = [&](QPointF at, QString text) {
        labels.push_back({QRectF(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                                 metrics.height()),
                          std::move(text)});
    };
    for (const double value : kGridValues) {
        const QString label = QString::number(value, 'g', 3);
        fromBaseline(place({value, 0.0}) + QPointF(3.0, -3.0), label);
        for (const double sign : {1.0, -1.0}) {
            const QPointF onRim = place({0.0, sign * value});
            QLineF outward(centre, onRim);
            outward.setLength(outward.length() + metrics.height() * 0.9);
            QString reactance =
                (sign > 0 ? QStringLiteral("+j") : QStringLiteral("\u2212j")) + label;
            QRectF box(0.0, 0.0, metrics.horizontalAdvance(reactance), metrics.height());
            box.moveCenter(outward.p2());
            labels.push_back({box, std::move(reactance)});
        }
    }
    fromBaseline(place({0.0, 0.0}) + QPointF(3.0, -3.0), QStringLiteral("0"));
    fromBaseline(chart.map(QPointF(1.0, 0.0)) + QPointF(4.0, metrics.ascent() / 2.0),
                 QStringLiteral("\u221E"));
    return labels;
}

namespace {

bool hitsAny(const QRectF& box, const std::vector<QRectF>& taken) {
    constexpr double gap = SmithChartView::kLabelGapPx;
    const QRectF padded = box.adjusted(-gap, -gap, gap, gap);
    return std::any_of(taken.begin(), taken.end(),
                       [&padded](const QRectF& other) { return padded.intersects(other); });
}

}  // namespace

SmithChartView::TextLayout SmithChartView::textLayout() const {
    TextLayout layout;
    const QTransform chart = chartTransform();
    layout.grid = gridLabels(chart);
    std::vector<QRectF> taken;
    for (const PlacedText& label : layout.grid) {
        taken.push_back(label.box);
    }
    if (data_ == nullptr) {
        return layout;
    }
    layout.markers = placeFirstMarkers(chart, taken);
    layout.legend = placeLegend(taken);
    placeMarkerLabels(layout.markers, taken);
    return layout;
}

// The first points: markers that would cover each other become one.
std::vector<SmithChartView::FirstMarker> SmithChartView::placeFirstMarkers(
    const QTransform& chart, std::vector<QRectF>& taken) const {
    std::vector<FirstMarker> markers;
    for (std::size_t t = 0; t < data_->traces.size() && data_->rows > 0; ++t) {
        if (isTraceHidden(t)) {
            continue;
        }
        const ChartPoint first = data_->exactPoint(t, 0);
        if (!std::isfinite(first.x) || !std::isfinite(first.y)) {
            continue;
        }
        const QPointF at = chart.map(QPointF(first.x, first.y));
        const auto near =
            std::find_if(markers.begin(), markers.end(), [&at](const FirstMarker& marker) {
                return std::abs(marker.at.x() - at.x()) < kMarkerSizePx &&
                       std::abs(marker.at.y() - at.y()) < kMarkerSizePx;
            });
        if (near != markers.end()) {
            near->traces.push_back(t);
        } else {
            markers.push_back({at, {t}, {}});
        }
    }
    for (const FirstMarker& marker : markers) {
        taken.push_back(QRectF(marker.at - QPointF(kMarkerSizePx, kMarkerSizePx) / 2.0,
                               QSizeF(kMarkerSizePx, kMarkerSizePx)));
    }
    return markers;
}

// The legend from the top left down, each line moved below any grid label or marker it would
// cover, and on in a new column where the view ends.
std::vector<SmithChartView::PlacedText> SmithChartView::placeLegend(
    std::vector<QRectF>& taken) const {
    std::vector<PlacedText> legend;
    const QFontMetricsF metrics(font());
    const double step = metrics.height() * 1.3;
    const double top = kLegendMarginPx;
    double x = kLegendMarginPx;
    double y = top;
    double columnRight = x;
    for (PlacedText line : legendLines()) {
        QRectF box(QPointF(x, y), line.box.size());
        for (;;) {
            if (box.bottom() > height() - kLabelGapPx && box.top() > top) {
                x = columnRight + kLegendMarginPx;
                columnRight = x;
                box.moveTopLeft(QPointF(x, top));
                continue;
            }
            const auto hit = std::find_if(taken.begin(), taken.end(), [&box](const QRectF& other) {
                return box.adjusted(-kLabelGapPx, -kLabelGapPx, kLabelGapPx, kLabelGapPx)
                    .intersects(other);
            });
            if (hit == taken.end()) {
                break;
            }
            box.moveTop(hit->bottom() + kLabelGapPx + 1.0);
        }
        line.box = box;
        columnRight = std::max(columnRight, box.right());
        y = box.top() + (line.kind == TextKind::Title ? step * 1.2 : step);
        legend.push_back(line);
    }
    for (const PlacedText& line : legend) {
        taken.push_back(line.box);
    }

    return legend;
}

// A shared marker's label: beside it where nothing else is, else at the nearest free place.
void SmithChartView::placeMarkerLabels(std::vector<FirstMarker>& markers,
                                       std::vector<QRectF>& taken) const {
    const QFontMetricsF metrics(font());
    const QRectF inside =
        QRectF(rect()).adjusted(kLabelGapPx, kLabelGapPx, -kLabelGapPx, -kLabelGapPx);
    for (FirstMarker& marker : markers) {
        if (marker.traces.size() < 2) {
            continue;
        }
        QStringList names;
        for (const std::size_t t : marker.traces) {
            names << data_->traces[t].shortName;
        }
        const QSizeF size(metrics.horizontalAdvance(names.join(QLatin1Char(' '))),
                          metrics.height());
        const auto free = [&](const QRectF& box) {
            return inside.contains(box) && !hitsAny(box, taken);
        };
        std::optional<QRectF> placed;
        for (const double reach : {8.0, 16.0, 28.0, 44.0, 64.0}) {
            const QPointF a = marker.at;
            const double w = size.width();
            const double h = size.height();
            const QRectF candidates[] = {
                {QPointF(a.x() + reach, a.y() - h / 2.0), size},
                {QPointF(a.x() - reach - w, a.y() - h / 2.0), size},
                {QPointF(a.x() - w / 2.0, a.y() - reach - h), size},
                {QPointF(a.x() - w / 2.0, a.y() + reach), size},
                {QPointF(a.x() + reach * 0.7, a.y() - reach * 0.7 - h), size},
                {QPointF(a.x() - reach * 0.7 - w, a.y() - reach * 0.7 - h), size},
                {QPointF(a.x() + reach * 0.7, a.y() + reach * 0.7), size},
                {QPointF(a.x() - reach * 0.7 - w, a.y() + reach * 0.7), size},
            };
            for (const QRectF& candidate : candidates) {
                if (free(candidate)) {
                    placed = candidate;
                    break;
                }
            }
            if (placed) {
                break;
            }
        }
        if (!placed) {
            double best = std::numeric_limits<double>::infinity();
            for (double row = inside.top(); row + size.height() <= inside.bottom(); row += 4.0) {
                for (double left = inside.left(); left + size.width() <= inside.right();
                     left += 4.0) {
                    const QRectF candidate(QPointF(left, row), size);
                    const QPointF d = candidate.center() - marker.at;
                    const double distance = QPointF::dotProduct(d, d);
                    if (distance < best && !hitsAny(candidate, taken)) {
                        best = distance;
                        placed = candidate;
                    }
                }
            }
        }
        marker.label = placed.value_or(QRectF(marker.at + QPointF(8.0, 0.0), size));
        taken.push_back(marker.label);
    }
}

}  // namespace lumavex::ui
