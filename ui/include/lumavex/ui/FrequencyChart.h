#pragma once

#include <QChartView>
#include <QSize>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/FrequencyView.h"
#include "lumavex/ui/MeasurementData.h"
#include "lumavex/ui/ViewTabs.h"

class QAbstractAxis;
class QLineSeries;
class QPainter;
class QValueAxis;

// One of the measurement view's charts over frequency (Impedance, SWR, Loss), with Qt Charts:
// its series are the core's thinned curves (FrequencyView), with a dotted line at the read-out's
// frequency.

namespace lumavex::ui {

class FrequencyChart final : public QChartView {
  public:
    struct Events {
        std::function<void(std::optional<std::size_t>)> hovered;
        std::function<void(std::size_t)> pinned;
        std::function<bool(int key)> key;
    };

    explicit FrequencyChart(ViewTab kind, QWidget* parent = nullptr);

    void setEvents(Events events) { events_ = std::move(events); }
    void setData(std::shared_ptr<const MeasurementData> measurement);
    // The unit of the length a legend names.
    void setLengthUnit(LengthUnit unit);
    void setReadout(std::optional<std::size_t> point);

    // The view drawn afresh at `size` into a painter, at its origin (a copy of the view renders
    // it, so the view on screen keeps its size).
    void renderTo(QPainter& painter, QSize size) const;

  protected:
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::optional<std::size_t> pointAt(QPointF position) const;
    // rebuild() in its steps: the axes, the curves, the axes' ranges, the read-out's line.
    void rebuild();
    void addAxes();
    void addCurves();
    void addCurve(FrequencyCurve curve, const QString& name, int colour, bool dashed);
    void fitRanges();
    void addMarker();
    void placeMarker();

    ViewTab kind_;
    LengthUnit unit_ = LengthUnit::Metres;
    std::shared_ptr<const MeasurementData> data_;
    std::optional<std::size_t> readout_;
    Events events_;
    QValueAxis* xAxis_ = nullptr;
    QAbstractAxis* yAxis_ = nullptr;
    QLineSeries* marker_ = nullptr;
    double low_ = 0.0;
    double high_ = 1.0;
};

}  // namespace lumavex::ui
