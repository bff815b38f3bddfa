// The commands of lumavex-cli: each checks the options it was given and runs.

#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Options.h"
#include "lumavex/fields/AppState.h"

namespace lumavex::cli {

// Runs the command the options name; its exit code: 0 done, 1 refused, 2 bad usage.
int runCommand(const Options& options);

// The working set of DIR with the working set options laid over it, as a window that opened
// there holds it untouched, into `state`: 0, or the exit code with the message printed. With
// `warn`, prints the warnings about what QARNITH.INI holds.
int openedWorkingSet(const Options& options, AppState& state, bool warn);

// A resistance in ohms as an option gives it: a whole decimal number above 0.
std::optional<double> ohmsValue(const std::string& text);

}  // namespace lumavex::cli
