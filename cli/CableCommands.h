// The command of lumavex-cli that measures a feed line: characterize.

#pragma once

#include "Options.h"

namespace lumavex::cli {

// characterize: the line's constants over frequency as CSV, the fitted record on standard error,
// and with --append-to-catalogue the record at the end of the folder's catalogue.
int characterize(const Options& options);

}  // namespace lumavex::cli
