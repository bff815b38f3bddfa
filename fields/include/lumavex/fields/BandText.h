#pragma once

#include <string_view>
#include <vector>

#include "lumavex/line/Problem.h"
#include "lumavex/sweep/MeasuredBands.h"

// A band of frequencies as the user types it, for find --touchstone's --band and the plot
// window's Bands: LOW-HIGH in megahertz, each edge a number read whole (readNumber), LOW at least
// 0 and not above HIGH ("7.0-7.2", "14-14.35"; "3.6-3.6" is one frequency).

namespace lumavex {

// The reason of a band that is not LOW-HIGH: the caller puts what it read before it.
inline constexpr std::string_view kBandShape = "needs LOW-HIGH in MHz, LOW not above HIGH";

// The band of `text`. A BadValue problem whose reason is kBandShape, or the number reader's for
// an edge that is no number ("not a number (use a point)"), or "beyond the range of numbers" for
// one too large in hertz.
Result<FrequencyBand> readBand(std::string_view text);

// Bands typed in one field, separated by spaces or semicolons: "3.5-3.8 7.0-7.2; 14-14.35". The
// first one that is no band refuses them all, with a message "Band '<text>': <reason>"; no band
// at all is "Type the bands as LOW-HIGH in MHz, such as 7.0-7.2".
struct TypedBands {
    std::vector<std::string_view> texts;  // each band as typed, in `text`
    std::vector<FrequencyBand> bands;
};
Result<TypedBands> readBands(std::string_view text);

}  // namespace lumavex
