#pragma once

#include <filesystem>
#include <string_view>

#include "lumavex/fields/AppState.h"
#include "lumavex/files/TextFile.h"

// The working set in a key=value file: window rectangle, the sixteen slots, the cable choice,
// the sweep texts and the dipole factor, always written as the same 28 lines.

namespace lumavex {

inline constexpr std::string_view kConfigFileName = "QARNITH.INI";

// Reads the keys over the state; a missing key, or one with an empty value, leaves its field as
// it was. Values longer than a slot are cut to the slot. False when the file cannot be opened.
bool loadConfiguration(AppState& state, const std::filesystem::path& path);

// The same from the text of a file already read.
void loadConfigurationText(AppState& state, std::string text);

// Load Config. of a file the user chose: read as every file of the program is (a regular file of
// bounded size, never waiting on a pipe), then loaded over the state. The problem, when there is
// one, leaves the state as it was.
Result<> loadConfigurationFile(AppState& state, const std::filesystem::path& path);

// The 28 lines of the file, each ending in CR LF.
std::string configurationText(const AppState& state);

// Replaces the file with the state's 28 lines. The problem when it could not be written; the
// previous file then stays as it was.
Result<> saveConfiguration(const AppState& state, const std::filesystem::path& path,
                           WriteFault fault = WriteFault::None);

}  // namespace lumavex
