#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "lumavex/format/Table.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Thinning.h"

// What the plot window's views draw: one sweep in compact form and the reference its SWR and
// Smith chart are against. The views ask the sweep for the numbers of the rows they draw, so a
// change of reference makes no new per-row data. Shared, read only, by every view (and by the
// copies that render an exported image).

namespace lumavex::ui {

// One loaded slot of the sweep (trace t of the data is trace t of the sweep), or a trace that
// brings its own chart points.
struct PlotTrace {
    int slot = 0;  // 0 for F 1
    QString name;  // "14.250 MHz"
    // Whether `name` is the whole legend entry (a trace that is no slot's, as the measurement
    // view's); otherwise the slot's number goes before it.
    bool ownName = false;
    // The Smith chart's points of a trace that is no slot's, one per row of the data; empty for a
    // slot's trace, whose points are worked out from the sweep.
    std::vector<ChartPoint> path;
};

struct PlotData {
    std::shared_ptr<const CompactSweep> sweep;
    double referenceOhms = kDefaultReferenceOhms;
    // The traces' SWR is that of Zin / swrBalunRatio: what a tuner sees through its balun, when
    // the SWR view shows the tuner's range (1: the SWR of Zin itself).
    double swrBalunRatio = 1.0;
    std::vector<PlotTrace> traces;  // the loaded slots, in slot order
    // The Smith chart legend's words for the open square at each path's first point; empty:
    // "first length, <Start> m".
    QString firstPointCaption;

    std::span<const double> lengths() const { return sweep->lengths(); }
    std::size_t rows() const { return sweep->rows(); }
    // A row's full numbers, as the read-out prints them.
    LinePoint exactPoint(std::size_t trace, std::size_t row) const {
        return sweep->exactPoint(trace, row);
    }
    // The SWR the SWR view and the read-out show for an impedance: of z / swrBalunRatio against
    // the reference.
    double shownSwr(double r, double x) const {
        return standingWaveRatioThrough({r, x}, referenceOhms, swrBalunRatio);
    }
};

std::shared_ptr<const PlotData> makePlotData(std::shared_ptr<const CompactSweep> sweep,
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
