#pragma once

#include <QChartView>
#include <QSize>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "lumavex/sweep/CableView.h"

class QPainter;
class QValueAxis;

// One chart of the cable window over frequency (Z0, matched loss, velocity factor), with Qt
// Charts: the measured curve beside the fitted record's, both the core's thinned curves
// (CableView), in the colours of the other views (ChartStyle).

namespace lumavex::ui {

enum class CableTab { Z0, Loss, VelocityFactor };

struct CableTabEntry {
    CableTab tab;
    const char* title;
};

inline constexpr CableTabEntry kCableTabs[] = {
    {CableTab::Z0, "&Z0"},
    {CableTab::Loss, "Matched &loss"},
    {CableTab::VelocityFactor, "&Velocity factor"},
};

// The measured curves take the first colour of the palette, the record's the second.
inline constexpr int kMeasuredCableColour = 0;
inline constexpr int kRecordCableColour = 1;

class CableChart final : public QChartView {
  public:
    explicit CableChart(CableTab kind, QWidget* parent = nullptr);

    // The point under the pointer, or (nothing) when the pointer has left the chart.
    void setHovered(std::function<void(std::optional<std::size_t>)> hovered) {
        hovered_ = std::move(hovered);
    }
    void setView(std::shared_ptr<const CableView> view);

    // The chart drawn afresh at `size` into a painter, at its origin.
    void renderTo(QPainter& painter, QSize size) const;

  protected:
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void rebuild();
    void addCurve(CableCurve curve, const QString& name, int colour, bool dashed);

    CableTab kind_;
    std::shared_ptr<const CableView> view_;
    std::function<void(std::optional<std::size_t>)> hovered_;
    QValueAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    double low_ = 0.0;
    double high_ = 1.0;
};

}  // namespace lumavex::ui
