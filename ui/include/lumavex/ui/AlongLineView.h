#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <limits>
#include <optional>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/StationRange.h"

class QChart;
class QChartView;
class QLabel;
class QPainter;
class QValueAxis;

// The plot window's "Along the line" view: the standing wave on the line at the pinned length and
// band, at the tuner panel's power, from the shack end to the antenna: |V| and |I| (peak) on one
// chart, R and X of V / I on the other, the highest voltage and current marked and, when the
// catalogue gives one, the cable's voltage rating as a limit line. Its numbers are the core's
// (alongTheLine); the view only draws them.

namespace lumavex::ui {

class AlongLineView final : public QWidget {
  public:
    // What the view shows: a band's wave, its name ("F2 7.100 MHz"), the power from the
    // transceiver and the cable's rating (volts peak; not a number: none).
    struct Shown {
        AlongTheLine wave;
        QString band;
        double powerWatts = 0.0;
        double ratingVolts = std::numeric_limits<double>::quiet_NaN();
    };

    explicit AlongLineView(QWidget* parent = nullptr);

    void setShown(std::optional<Shown> shown);
    const std::optional<Shown>& shown() const { return shown_; }
    void setLengthUnit(LengthUnit unit);

    // The line above the charts: the band, the length, the power and the highest values, or
    // what to do when nothing is pinned.
    QString caption() const;
    // Whether the line's highest voltage exceeds the cable's rating.
    bool overRating() const;

    // The view drawn afresh at `size` into a painter, at its origin.
    void renderTo(QPainter& painter, QSize size) const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    // The two charts of a shown wave, on the axes rebuild made.
    void drawWave(QChart& wave, QValueAxis* x, QValueAxis* v, QValueAxis* i) const;
    void drawImpedance(QChart& impedance, QValueAxis* x, QValueAxis* z) const;

    std::optional<Shown> shown_;
    LengthUnit unit_ = LengthUnit::Metres;
    QLabel* caption_ = nullptr;
    QChartView* wave_ = nullptr;
    QChartView* impedance_ = nullptr;
};

}  // namespace lumavex::ui
