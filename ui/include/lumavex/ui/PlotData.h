#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "lumavex/format/Table.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/ChartStyle.h"

// What the plot window's views draw: one sweep in compact form and the reference its SWR and
// Smith chart are against. The views ask the sweep for the numbers of the rows they draw, so a
// change of reference makes no new per-row data. Shared, read only, by every view (and by the
// copies that render an exported image).

namespace lumavex::ui {

// One loaded slot of the sweep: trace t of the data is trace t of the sweep.
struct PlotTrace {
    int slot = 0;  // 0 for F 1
    QString name;  // "14.250 MHz"
};

struct PlotData {
    std::shared_ptr<const CompactSweep> sweep;
    double referenceOhms = kDefaultReferenceOhms;
    // The traces' SWR is that of Zin / swrBalunRatio: what a tuner sees through its balun, when
    // the SWR view shows the tuner's range (1: the SWR of Zin itself).
    double swrBalunRatio = 1.0;
    std::vector<PlotTrace> traces;  // the loaded slots, in slot order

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

}  // namespace lumavex::ui
