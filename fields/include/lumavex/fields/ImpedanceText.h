#pragma once

#include "lumavex/line/LineTransform.h"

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

// A load as the field spells it: "50+j25", "50-j25", "0+j0".
std::string impedanceFieldText(const Impedance& z);

// Copies source characters from `start` up to, not including, the first `delimiter` or the end
// into `destination`, and returns where copying stopped. A start below 0 or beyond the end is
// taken as 0; a start equal to the length gives an empty copy.
std::size_t copyUntil(std::string_view source, std::int64_t start, std::string& destination,
                      char delimiter);

// The input impedance as the report shows it: whole ohms, truncated toward zero, magnitudes of
// 100000 and more written as 99999, for example "94+j421" or "0-j1321". A load part typed as
// 99999 stands for an infinite one. `frequencyText` is a canonical frequency text or "-".
std::string transformImpedance(std::int32_t resistance, std::int32_t reactance,
                               std::string_view frequencyText, double length,
                               const LineParameters& line);

}  // namespace lumavex
