#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Small text operations shared by the field rules, the calculation and the window. Every number
// conversion here follows the C locale (a full stop is the decimal point), whatever locale the
// process runs in.

namespace lumavex {

// Removes leading and trailing space characters (0x20 only; tabs stay).
void trimSpaces(std::string& text);

// Removes every '.'.
std::string& removeDots(std::string& text);

// A decimal text to a 32-bit integer by the strtol rule: leading white space, one optional sign,
// the digits that follow; no digit gives 0; values beyond the range are clamped.
std::int32_t integerValue(std::string_view text);

// The leading number of a text by the strtod rule (white space, sign, decimal or hexadecimal
// digits, exponent, inf and nan); a text that does not begin with a number gives 0.
double decimalValue(std::string_view text);

// Whether a text begins with a number by the same rule: decimalValue then reads that number,
// not the 0 it gives for a text without one.
bool beginsWithNumber(std::string_view text);

// A frequency text in megahertz with three kHz digits to hertz, textually: leading spaces
// dropped, "000" appended, the points removed, the integer value taken.
std::int32_t frequencyHertz(std::string_view frequencyText);

// A frequency text to megahertz: the leading number after the leading spaces.
double frequencyMegahertz(std::string_view frequencyText);

// Makes a number text end in exactly three decimals, cutting (never rounding) or padding.
void cutToThreeDecimals(std::string& text);

// A number as shown to the user: rounded to 12 significant digits, written in plain decimal
// notation, then cut to three decimals. Values that are not finite are written inf, -inf, nan.
std::string formatThreeDecimals(double value);

// The same, appended to `out` without allocating beyond its growth.
void appendThreeDecimals(std::string& out, double value);

// The most characters that text has: a sign, 309 digits, the point and three decimals.
inline constexpr std::size_t kThreeDecimalsChars = 320;

// The same text written at `out`, which has room for kThreeDecimalsChars; returns its length.
std::size_t writeThreeDecimals(double value, char* out);

}  // namespace lumavex
