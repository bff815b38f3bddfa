#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A frequency in megahertz is kept as text in one canonical form: seven characters, right
// aligned, exactly three kHz digits after the point, at most three MHz digits without leading
// zeros before it ("  3.700", " 14.250", "   .500"). A text beginning with '-' is not a
// frequency; "-" alone marks an empty slot.

namespace lumavex {

// What a text that cannot be read becomes.
inline constexpr std::string_view fallbackFrequency = " 14.250";

// Why the normaliser wrote fallbackFrequency in place of a text.
enum class FrequencyFault : std::uint8_t {
    None,                    // read: the text is now canonical (or empty, or begins with '-')
    NotDigits,               // a character other than a digit or one point
    NoDigits,                // nothing but spaces and zeros
    TooManyMegahertzDigits,  // more than three characters before the point
    TooManyDecimals,         // more than three characters after the point
};

// Rewrites whatever was typed into the canonical form, or into fallbackFrequency when it cannot
// be read, and says which. An empty text and a text beginning with '-' stay as they are.
FrequencyFault normalizeFrequencyText(std::string& text);

// Right-aligns a text to seven characters by prefixing spaces; longer texts are unchanged.
std::string& alignFrequencyText(std::string& text);

// "14.250 MHz": a slot's name in the views, in kHz resolution.
std::string frequencyCaption(std::int32_t frequencyHz);
// "14.250": the same without its unit, for a column headed in MHz.
std::string frequencyMegahertzText(std::int32_t frequencyHz);

}  // namespace lumavex
