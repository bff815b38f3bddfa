#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "lumavex/fields/AppState.h"

// The cable catalogue: one cable a line as name;Zo;VF or name;Zo;VF;k1;k2;k0 (any of the loss
// fields may be left out from the end), and name;Zo;VF;k1;k2;k0;V with the cable's voltage
// rating V in volts peak, in the user's order. A line beginning with ';' is a comment; every
// other line, an empty one too, is a record.

namespace lumavex {

inline constexpr std::string_view kCatalogueFileName = "QARNITH_TL.TXT";

// Appends the file's records to `cableLines` (lines are taken in pieces of at most 997
// characters, so a longer line gives several records). True when the list then holds a record.
bool loadCableCatalogue(AppState& state, const std::filesystem::path& path);

// The same from the text of a file already read.
bool loadCableCatalogueText(AppState& state, std::string_view text);

// Splits one record into its fields and reads their numbers.
CableRecord parseCableRecord(std::string_view record);

// Splits record `recordNumber` (1-based; positions of 1 or less give the first record, positions
// beyond the end the empty record) into `cable`, overwriting every field. A missing
// separator makes the next field start again at the beginning of the record.
void parseCableRecord(AppState& state, std::int64_t recordNumber);

// Whether the cable can be computed with: a finite Zo and velocity factor above 0. Loss fields
// never refuse a cable: one that is not understood leaves it without loss (lossNotUnderstood).
bool cableDataValid(const CableRecord& cable);

// The entry a cable list shows selected for `cableSel`: the index itself when such an entry
// exists, else -1 (no selection).
std::int32_t listSelection(const AppState& state);

}  // namespace lumavex
