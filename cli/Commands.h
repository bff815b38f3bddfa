// The commands of lumavex-cli: each checks the options it was given and runs.

#pragma once

#include "Options.h"

namespace lumavex::cli {

// Runs the command the options name; its exit code: 0 done, 1 refused, 2 bad usage.
int runCommand(const Options& options);

}  // namespace lumavex::cli
