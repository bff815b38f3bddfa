#pragma once

#include <QString>
#include <string>
#include <utility>

#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/TunerRange.h"
#include "lumavex/tuner/Tuner.h"

// The tuner panel's texts, shared by its files (TunerPanel*.cpp): its controls, its search and its
// run list say a value the same way.

namespace lumavex::ui::tuner_panel {

// A note of the core's, as a sentence of the panel: its first letter a capital, a full stop after.
QString sentence(const std::string& note);

// "4:1" for 4, "2.25:1" for 2.25.
QString balunText(double ratio);

// "SWR 3.20" or "margin 0.88": a slot's value against the range.
QString judgementText(TunerRange::Form form, double value);

// "3.48 dB"
QString lossText(double lossDb);

// "F2 7.100 MHz"
QString slotName(const CompactSweep& sweep, int slot);

// A signed value with one decimal and a true minus sign: "+242.4", "−209.7".
QString signedText(double value);

// "112 pF", "19.1 pF", "3.3 µH": a part's value to three significant digits.
QString partText(double value, const char* unit);

// "756 V", "6.7 kV"
QString voltsText(double volts);

// "1500 W"
QString wattsText(double watts);

// A tuner's setting in words: "T, C1 112 pF, L 3.3 µH, C2 500 pF".
QString settingText(const TunerSetting& setting);

// The part with the highest peak voltage and its name: "C1", "L", "C2" ("C" for an L's).
std::pair<QString, double> busiestPart(const TunerSetting& setting, const TunerStress& stress);

}  // namespace lumavex::ui::tuner_panel
