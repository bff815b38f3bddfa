#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/AppState.h"

// The result report: a title, the cable, the eight frequencies and loads, then one row per cable
// length with a 13-character column per slot. Every line ends in CR LF.

namespace lumavex {

inline constexpr std::string_view kReportFileName = "Z_QARNITH_RESULT.TXT";

// Writes the report of the last sweep to an open stream. False when a write failed.
bool writeResultReport(const AppState& state, std::FILE* out);

// Creates (or truncates) the report file and writes it. False when it cannot be created or
// written.
bool writeResultReport(const AppState& state, const std::filesystem::path& path);

// The whole report as one text.
std::string resultReportText(const AppState& state);

}  // namespace lumavex
