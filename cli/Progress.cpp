#include "Progress.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "lumavex/files/PlatformFiles.h"

namespace lumavex::cli {

ProgressLine::ProgressLine(std::size_t total, std::string unit)
    : terminal_(platform::standardErrorIsTerminal()), total_(total), unit_(std::move(unit)) {}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::show(std::size_t done) {
    if (!terminal_ || total_ == 0) {
        return;
    }
    const std::size_t percent = done * 100 / total_;
    if (width_ > 0 && percent == percent_) {
        return;
    }
    percent_ = percent;
    const std::string text =
        "progress: " + std::to_string(done) + " of " + std::to_string(total_) + " " + unit_;
    // Spaces over what a longer line before left. The signal handlers learn the width before
    // the line is there, so that a signal in between clears it all the same.
    const std::size_t width = std::max(width_, text.size());
    width_ = width;
    platform::setProgressLineWidth(width_);
    std::cerr << '\r' << text << std::string(width - text.size(), ' ') << std::flush;
}

SweepControl ProgressLine::control() {
    return {{}, [this](std::size_t done) { show(done); }};
}

void ProgressLine::clear() {
    if (width_ == 0) {
        return;
    }
    // Spaced over first, then forgotten: a signal in between only clears it twice.
    std::cerr << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    platform::setProgressLineWidth(0);
    width_ = 0;
}

}  // namespace lumavex::cli
