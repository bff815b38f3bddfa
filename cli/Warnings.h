// The warnings lumavex-cli prints before it calculates: what in the working set is not what it
// says, where the calculation still goes on as the window's would. One line each on standard
// error, beginning "warning: ".

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/fields/AppState.h"

namespace lumavex::cli {

// The catalogue and the cable choice: a Cable_Sel (`cableSelText`, as QARNITH.INI holds it) that
// is not a number or is outside the catalogue, naming the cable that is used instead.
std::vector<std::string> cableWarnings(const AppState& stored,
                                       const std::optional<std::string>& cableSelText);

// A loss field the catalogue record gives but that is not a number of 0 or more: the cable is
// computed without loss, which the user should know.
std::optional<std::string> lossFieldWarning(const CableRecord& cable);

// The slots: a frequency or load that the field rules do not read as it is written (a frequency
// replaced by the fallback, a load read as other numbers), one warning per field.
std::vector<std::string> slotWarnings(const AppState& stored);

// A frequency typed on its own (info's FREQUENCY) that the field rules do not read as it is
// written: "warning: frequency '14,2': ... 14.250 MHz will be used".
std::optional<std::string> frequencyWarning(std::string_view typed);

// The name of catalogue record `index` (0-based), as the record's first field.
std::string cableNameAt(const AppState& state, std::int64_t index);

}  // namespace lumavex::cli
