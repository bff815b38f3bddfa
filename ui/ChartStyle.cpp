#include "lumavex/ui/ChartStyle.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPolygonF>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>

namespace lumavex::ui {

namespace {

// Blue, vermillion, bluish green, orange, reddish purple, sky blue, yellow, then black.
constexpr std::array<QRgb, 7> kOkabeIto = {0x0072B2, 0xD55E00, 0x009E73, 0xE69F00,
                                           0xCC79A7, 0x56B4E9, 0xF0E442};

// The part of the way from `from` to `to`, in each channel.
QColor mixed(const QColor& from, const QColor& to, double part) {
    const auto channel = [part](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * part));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Steps of the searches below: fine enough that a colour changes by less than a shade a step.
constexpr int kSteps = 64;

QColor slotBaseColour(int slot, const QPalette& palette) {
    if (slot >= 0 && slot < static_cast<int>(kOkabeIto.size())) {
        return QColor::fromRgb(kOkabeIto[static_cast<std::size_t>(slot)]);
    }
    return palette.color(QPalette::Text);
}

}  // namespace

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor drawnOver(const QColor& colour, const QColor& background) {
    return mixed(background, colour, colour.alphaF());
}

QColor readableOn(const QColor& colour, const QColor& background, double ratio) {
    const QColor opaque = drawnOver(colour, background);
    // Towards whichever of black and white stands further from the background.
    const QColor away = contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background)
                            ? QColor(Qt::black)
                            : QColor(Qt::white);
    for (int step = 0; step <= kSteps; ++step) {
        const QColor shade = mixed(opaque, away, static_cast<double>(step) / kSteps);
        if (contrastRatio(shade, background) >= ratio) {
            return shade;
        }
    }
    return away;
}

QColor traceColour(int slot, const QPalette& palette) {
    return readableOn(slotBaseColour(slot, palette), palette.color(QPalette::Base), kLineContrast);
}

QColor recedingTraceColour(int slot, const QPalette& palette) {
    // Halfway to the background, or as near to it as keeps the contrast.
    const QColor full = traceColour(slot, palette);
    const QColor base = palette.color(QPalette::Base);
    for (int step = kSteps / 2; step > 0; --step) {
        const QColor paler = mixed(full, base, static_cast<double>(step) / kSteps);
        if (contrastRatio(paler, base) >= kLineContrast) {
            return paler;
        }
    }
    return full;
}

double traceWidth(bool pinned, std::size_t shownTraces) {
    if (pinned) {
        return 3.0;
    }
    return shownTraces > kTracesBeforeReceding ? 1.5 : 2.0;
}

QColor shadeColour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    QColor highlight = palette.color(QPalette::Highlight);
    // A highlight too near the base even when opaque gives way to the text colour.
    if (contrastRatio(highlight, base) < kShadeContrast) {
        highlight = palette.color(QPalette::Text);
    }
    for (int alpha = 24; alpha < 255; alpha += 4) {
        const QColor shade = withAlpha(highlight, alpha);
        if (contrastRatio(drawnOver(shade, base), base) >= kShadeContrast) {
            return shade;
        }
    }
    return withAlpha(highlight, 255);
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QPalette darkFusionPalette() {
    QPalette dark;
    const QColor text(0xE6, 0xE6, 0xE6);
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x24, 0x24, 0x24);
    const QColor disabledText(0x80, 0x80, 0x80);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor(0x2E, 0x2E, 0x2E));
    dark.setColor(QPalette::ToolTipBase, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, disabledText);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Midlight, QColor(0x46, 0x46, 0x46));
    dark.setColor(QPalette::Mid, QColor(0x2C, 0x2C, 0x2C));
    dark.setColor(QPalette::Dark, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x6A, 0xB0, 0xF3));
    dark.setColor(QPalette::LinkVisited, QColor(0xB0, 0x8C, 0xF0));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, disabledText);
    }
    dark.setColor(QPalette::Disabled, QPalette::Base, window);
    dark.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return dark;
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
    QPen pen(
        readableOn(palette.color(QPalette::Text), palette.color(QPalette::Base), kLineContrast),
        1.5, Qt::DashDotLine);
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

namespace {

// A legend entry's sample line, the gap after it, the room between entries and rows, and the
// legend's own margin.
constexpr double kLegendSwatchPx = 22.0;
constexpr double kLegendGapPx = 6.0;
constexpr double kLegendSpacingPx = 18.0;
constexpr double kLegendMarginPx = 4.0;
constexpr double kLegendIndentPx = 8.0;
// The size of a clip mark: its height, and half its width.
constexpr double kClipMarkPx = 7.0;
constexpr double kClipMarkHalfWidthPx = kClipMarkWidthPx / 2.0;

}  // namespace

LegendLayout layOutLegend(const std::vector<LegendItem>& items, const QFont& font, double width) {
    LegendLayout layout;
    if (items.empty()) {
        return layout;
    }
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height() + 4.0;
    const double left = kLegendIndentPx;
    const double right = std::max(left + 1.0, width - kLegendIndentPx);
    QPointF at(left, kLegendMarginPx);
    for (const LegendItem& item : items) {
        const double entryWidth =
            kLegendSwatchPx + kLegendGapPx + metrics.horizontalAdvance(item.name);
        if (at.x() > left && at.x() + entryWidth > right) {
            at = QPointF(left, at.y() + lineHeight);
        }
        layout.boxes.emplace_back(at, QSizeF(entryWidth, lineHeight));
        at.rx() += entryWidth + kLegendSpacingPx;
    }
    layout.height = at.y() + lineHeight + 2.0;
    return layout;
}

void paintLegend(QPainter& painter, const std::vector<LegendItem>& items,
                 const LegendLayout& layout, QPointF origin, const QFont& font,
                 const QPalette& palette) {
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    for (std::size_t i = 0; i < items.size() && i < layout.boxes.size(); ++i) {
        const QRectF box = layout.boxes[i].translated(origin);
        const double middle = box.center().y();
        painter.setPen(items[i].pen);
        painter.drawLine(QPointF(box.left(), middle),
                         QPointF(box.left() + kLegendSwatchPx, middle));
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(QPointF(box.left() + kLegendSwatchPx + kLegendGapPx,
                                 middle + (metrics.ascent() - metrics.descent()) / 2.0),
                         items[i].name);
    }
    painter.restore();
}

std::vector<ClipRun> clipRuns(const QList<QPointF>& points, double fromX, double toX, double low,
                              double high, double markWidth) {
    std::vector<ClipRun> runs;
    std::optional<ClipRun> run;
    const auto close = [&] {
        if (!run) {
            return;
        }
        // One mark for runs closer than a mark is wide: the more extreme one.
        if (!runs.empty() && runs.back().above == run->above &&
            run->extreme.x() - runs.back().extreme.x() < markWidth) {
            const bool further = run->above ? run->extreme.y() > runs.back().extreme.y()
                                            : run->extreme.y() < runs.back().extreme.y();
            if (further) {
                runs.back() = *run;
            }
        } else {
            runs.push_back(*run);
        }
        run.reset();
    };
    for (const QPointF& point : points) {
        const bool over = point.y() > high;
        const bool under = point.y() < low;
        if (point.x() < fromX || point.x() > toX || (!over && !under) ||
            (run && run->above != over)) {
            close();
        }
        if (point.x() < fromX || point.x() > toX || (!over && !under)) {
            continue;
        }
        if (!run) {
            run = ClipRun{point, over};
        } else if (over ? point.y() > run->extreme.y() : point.y() < run->extreme.y()) {
            run->extreme = point;
        }
    }
    close();
    return runs;
}

void drawClipMark(QPainter& painter, QPointF edge, bool above, const QColor& colour,
                  const QPalette& palette) {
    const double inward = above ? kClipMarkPx : -kClipMarkPx;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(QPalette::Base), 1.0));
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{edge, edge + QPointF(-kClipMarkHalfWidthPx, inward),
                                  edge + QPointF(kClipMarkHalfWidthPx, inward)});
    painter.restore();
}

void usePictureStyle(QApplication& application, bool dark) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(dark ? darkFusionPalette() : QApplication::style()->standardPalette());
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
