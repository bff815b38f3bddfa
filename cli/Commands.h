// The commands of lumavex-cli: each checks the options it was given and runs.

#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Options.h"

namespace lumavex::cli {

// Runs the command the options name; its exit code: 0 done, 1 refused, 2 bad usage.
int runCommand(const Options& options);

// The checks every command makes of its folder before anything else, with messages that name
// the file. Nothing when the folder can be worked in.
std::optional<std::string> folderProblem(const std::filesystem::path& dir);

// A resistance in ohms as an option gives it: a whole decimal number above 0.
std::optional<double> ohmsValue(const std::string& text);

}  // namespace lumavex::cli
