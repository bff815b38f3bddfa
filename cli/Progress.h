// How far a long command has come, on a terminal's standard error.

#pragma once

#include <cstddef>
#include <string>

#include "lumavex/sweep/Sweep.h"

namespace lumavex::cli {

// One line on standard error, "progress: 312 of 801 lengths judged", written over in place as
// the work goes on and cleared when it ends, so that what the command says afterwards starts on a
// clean line. Only where standard error is a terminal: a file or a pipe gets nothing. Ctrl+C
// clears it too (platform::setProgressLineWidth) before the process ends.
class ProgressLine {
  public:
    ProgressLine(std::size_t total, std::string unit);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Says that `done` of the total are done; written again only when the whole per cent moved.
    void show(std::size_t done);
    // A control whose progress is shown here.
    SweepControl control();

  private:
    void clear();

    bool terminal_;
    std::size_t total_;
    std::string unit_;
    std::size_t percent_ = 0;
    std::size_t width_ = 0;  // of the line shown, 0 before the first
};

}  // namespace lumavex::cli
