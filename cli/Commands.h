// The commands of lumavex-cli: each checks the options it was given and runs.

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Options.h"
#include "lumavex/fields/AppState.h"

namespace lumavex::cli {

// Runs the command the options name; its exit code: 0 done, 1 refused, 2 bad usage.
int runCommand(const Options& options);

// The working set of DIR with the working set options laid over it, as a window that opened
// there holds it untouched, into `state`: 0, or the exit code with the message printed. With
// `warn`, prints the warnings about what QARNITH.INI holds.
int openedWorkingSet(const Options& options, AppState& state, bool warn);

// A resistance in ohms, an SWR or a ratio as an option gives it: a whole number above 0. Nothing,
// with the problem set, when it is not; `range` says what the value must be for the message.
std::optional<double> positiveOption(const char* name, const std::string& text,
                                     std::string_view range, std::string& problem);

}  // namespace lumavex::cli
