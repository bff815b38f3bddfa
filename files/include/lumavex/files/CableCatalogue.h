#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lumavex/fields/AppState.h"
#include "lumavex/files/TextFile.h"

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

// The name of record `record`: its text up to the first ';'.
std::string_view cableNameOf(std::string_view record);

// Whether `lines` holds a record named `name` exactly.
bool catalogueHolds(const TextList& lines, std::string_view name);

// The longest name a new record is given: the record's fields are read in buffers made for
// 99 characters.
inline constexpr std::size_t kCableNameChars = 99;

// Why `name` cannot name a new record, or nothing: empty, longer than kCableNameChars, with a
// ';' (which ends the name), a control character (a line break would split the record) or spaces
// at either end (a name is looked up exactly as it is written).
std::optional<std::string> cableNameProblem(std::string_view name);

// Adds `record` at the end of the catalogue at `path`, under `comments` (each a comment line
// without its ';'), and leaves every other byte of the file as it was. The lines end as the
// file's first line ends (CR LF where it has none); a file without a line end at its end gets one
// before them. A missing catalogue is made. The file is replaced only by the complete new version
// (ReplacingWriter), so a failure leaves it as it was. Refused with nothing written: a record whose
// name cableNameProblem refuses, or that the catalogue already holds (BadValue), and a catalogue
// that cannot be read whole. A control character in a comment is written as '?', and a comment is
// cut to 900 characters, so that each stays one comment line.
Result<> appendCableRecord(const std::filesystem::path& path, std::string_view record,
                           std::span<const std::string> comments,
                           WriteFault fault = WriteFault::None);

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
