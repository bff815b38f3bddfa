#pragma once

#include <QString>

#include "ui/PlotData.h"

// How the plot window names a trace and a point: the slot number goes with the frequency, so two
// slots at the same frequency are told apart in the legends and the read-out.

namespace lumavex::ui {

// "F2 7.100 MHz": the legends' entry of a trace.
QString traceLegendName(const PlotTrace& trace);

// "F2 7.100 MHz 50−j25": the trace with its load, as the read-out names it.
QString traceCaption(const PlotData& data, const PlotTrace& trace);

}  // namespace lumavex::ui
