#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A load impedance as typed: resistance digits, '+' or '-', an optional j or J, reactance digits
// ("10000+j10000", "50-j25"). It is stored as typed and read as two integers only when used.

namespace lumavex {

struct Impedance {
    std::int32_t resistance = 0;
    std::int32_t reactance = 0;
};

// The reactance part (sign included) is read from at most this many characters, the width of
// the field the original form allowed for it: a sign and six digits.
inline constexpr std::size_t kReactanceChars = 7;

// Splits a load text into resistance and reactance. Never refuses: a part that cannot be read
// is 0. Works on its own copy of the text.
Impedance parseImpedanceText(std::string_view text);

// Copies source characters from `start` up to, not including, the first `delimiter` or the end
// into `destination`, and returns where copying stopped. A start below 0 or beyond the end is
// taken as 0; a start equal to the length gives an empty copy.
std::size_t copyUntil(std::string_view source, std::int64_t start, std::string& destination,
                      char delimiter);

}  // namespace lumavex
