// The commands of lumavex-cli: each checks the options it was given and runs.

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Options.h"
#include "lumavex/fields/AppState.h"
#include "lumavex/line/Problem.h"

namespace lumavex::cli {

// Runs the command the options name; its exit code: 0 done, 1 refused, 2 bad usage.
int runCommand(const Options& options);

// The working set of DIR with the working set options laid over it, as a window that opened
// there holds it untouched, or the problem (bad usage for an option, a refusal for the folder).
// With `warn`, prints the warnings about what QARNITH.INI holds.
Result<AppState> openedWorkingSet(const Options& options, bool warn);

// A resistance in ohms, an SWR or a ratio as an option gives it: a number above 0. The problem
// says what the value must be (`range`) when it is not.
Result<double> positiveOption(std::string_view name, const std::string& text,
                              std::string_view range);

// The --reference resistance the SWR is given against: 50 ohms without the option.
Result<double> referenceOption(const Options& options);

}  // namespace lumavex::cli
