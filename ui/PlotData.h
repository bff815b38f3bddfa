#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "lumavex/format/Table.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Thinning.h"

// What the plot window's views draw: one sweep and the numbers the core derives from it for
// the chosen reference. Built once per calculation or change of reference and shared, read
// only, by every view (and by the copies that render an exported image).

namespace lumavex::ui {

// One loaded slot of the sweep.
struct PlotTrace {
    int slot = 0;  // 0 for F 1
    QString name;  // "14.250 MHz"
    // Whether `name` is the whole legend entry (a trace that is no slot's, as the measurement
    // view's); otherwise the slot's number goes before it.
    bool ownName = false;
    std::span<const LinePoint> points;
    std::vector<double> swr;       // against the data's reference
    std::vector<ChartPoint> path;  // the Smith chart's points against the same reference
};

struct PlotData {
    std::shared_ptr<const SweepResult> sweep;
    double referenceOhms = kDefaultReferenceOhms;
    // The traces' SWR is that of Zin / swrBalunRatio: what a tuner sees through its balun, when
    // the SWR view shows the tuner's range (1: the SWR of Zin itself).
    double swrBalunRatio = 1.0;
    std::vector<PlotTrace> traces;  // the loaded slots, in slot order
    // The Smith chart legend's words for the open square at each path's first point; empty:
    // "first length, <Start> m".
    QString firstPointCaption;

    std::span<const double> lengths() const { return sweep->lengths; }
    std::size_t rows() const { return sweep->lengths.size(); }
};

std::shared_ptr<const PlotData> makePlotData(std::shared_ptr<const SweepResult> sweep,
                                             double referenceOhms, double swrBalunRatio = 1.0);

// A length or a span of lengths on the views, in metres.
struct LengthInterval {
    double fromM = 0.0;
    double toM = 0.0;
};

// Which point the read-out shows: a row of the sweep and a trace of the data.
struct Readout {
    std::size_t row = 0;
    std::size_t trace = 0;
};

// The colour of a slot: the Okabe-Ito set, which readers with any common colour-vision
// deficiency can tell apart (M. Okabe, K. Ito, "Color Universal Design", 2008). Its black is the
// palette's text colour, so it stays visible on a dark desktop.
QColor traceColour(int slot, const QPalette& palette);

// Whether the palette is a dark one (light text on a dark base).
bool isDarkPalette(const QPalette& palette);

}  // namespace lumavex::ui
