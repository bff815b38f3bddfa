#pragma once

#include <string_view>

#include "lumavex/line/Problem.h"

// A number written out in full, as the headless tool's options and the measurement files write
// it: an optional sign, digits with a point as the decimal mark, an optional exponent, and nothing
// else. (The window's fields keep their own rules, which take a leading number and drop the rest.)

namespace lumavex {

// The value of `text` read whole. A BadValue problem whose message is the reason, for the caller
// to put after what it read (an option's name, a file's line):
//   "not a number"                anything else in the text, an empty text, hexadecimal
//   "not a number (use a point)"  a number with a decimal comma, "1,5"
//   "beyond the range of numbers" a number too large for a double, "1e999"
//   "NaN is not a value"          "nan"
//   "infinity is not a value"     "inf", "infinity"
Result<double> readNumber(std::string_view text);

}  // namespace lumavex
