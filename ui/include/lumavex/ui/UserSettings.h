#pragma once

#include "lumavex/line/LengthUnit.h"
#include "lumavex/ui/LengthPlotView.h"

// The user's own preferences that belong to no working set, kept in the user's settings of the
// desktop (QSettings: ~/.config/Lumavex/Lumavex.conf on Linux, the registry on Windows) and never
// in QARNITH.INI, whose bytes stay those of the working set alone.

namespace lumavex::ui {

// The unit the plot window shows lengths in: metres until the user chooses feet.
LengthUnit storedLengthUnit();
void storeLengthUnit(LengthUnit unit);

// The scale of the Impedance view's R and X: even until the user chooses the symmetric
// logarithmic one.
ValueScale storedImpedanceScale();
void storeImpedanceScale(ValueScale scale);

// Whether the measurement view's Impedance tab shows |Z| on a logarithmic axis (rather than R
// and X): no until the user chooses it.
bool storedMagnitudeView();
void storeMagnitudeView(bool magnitude);

}  // namespace lumavex::ui
