#pragma once

#include <QString>
#include <complex>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/ui/PlotData.h"

// How the windows name a trace and a number: the slot number goes with the frequency, so two
// slots at the same frequency are told apart in the legends and the read-out.

namespace lumavex::ui {

// "F2 7.100 MHz": the legends' entry of a trace.
QString traceLegendName(const PlotTrace& trace);

// "F2 7.100 MHz 50−j25": the trace with its load, as the read-out names it.
QString traceCaption(const PlotData& data, const PlotTrace& trace);

// A value with `decimals` decimals, as the read-outs show ohms, SWR and dB: "12.5", "\u221E" for
// an infinite one (an open circuit's SWR).
QString decimalText(double value, int decimals);

// "60.0 \u2212 j20.0 \u03A9": an impedance with one decimal, with a true minus sign.
QString impedanceText(std::complex<double> z);

// "±3 % VF, ±10 % loss, ±0.1 m": the cable's tolerances above 0, the length in `unit`; empty
// without one.
QString toleranceText(const CableTolerance& tolerance, LengthUnit unit);

// "Saved: <path>", as the windows' status lines say it, followed by the kept copy's notice while
// a copy that an earlier save cut short left beside the file is there.
QString savedStatus(const QString& path);

}  // namespace lumavex::ui
