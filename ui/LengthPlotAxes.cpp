#include "lumavex/ui/LengthPlotView.h"

#include <QCategoryAxis>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPointer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

#include "lumavex/format/LengthText.h"
#include "lumavex/ui/PlotText.h"
#include "lumavex/ui/TextBridge.h"

// A length view's series and axes: built for its kind and scale, thinned to its width, and the
// axes' ranges and ticks over what it shows.

namespace lumavex::ui {

namespace {

// The SWR axis runs from 1 to 100, or to 1000 when a trace goes higher.
constexpr double kSwrAxisTop = 100.0;
// At most this many tick intervals on the length axis.
constexpr int kLengthTicks = 8;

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

bool sameZoom(const std::optional<LengthInterval>& a, const std::optional<LengthInterval>& b) {
    return a.has_value() == b.has_value() &&
           (!a.has_value() || (a->fromM == b->fromM && a->toM == b->toM));
}

}  // namespace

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

}  // namespace lumavex::ui
