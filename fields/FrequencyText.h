#pragma once

#include <string>
#include <string_view>

// A frequency in megahertz is kept as text in one canonical form: seven characters, right
// aligned, exactly three kHz digits after the point, at most three MHz digits without leading
// zeros before it ("  3.700", " 14.250", "   .500"). A text beginning with '-' is not a
// frequency; "-" alone marks an empty slot.

namespace lumavex {

// What a text that cannot be read becomes.
inline constexpr std::string_view fallbackFrequency = " 14.250";

// Rewrites whatever was typed into the canonical form, or into fallbackFrequency when it cannot
// be read. An empty text and a text beginning with '-' stay as they are.
void normalizeFrequencyText(std::string& text);

// Right-aligns a text to seven characters by prefixing spaces; longer texts are unchanged.
std::string& alignFrequencyText(std::string& text);

}  // namespace lumavex
