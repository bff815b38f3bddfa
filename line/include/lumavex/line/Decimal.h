#pragma once

#include <cstdint>
#include <optional>

#include "lumavex/line/LengthUnit.h"

// Numbers as the decimals they were typed as. A length the user types as "0.05" is the double
// nearest to 5/100; sums and products of such doubles drift away from the decimals they stand
// for (1 + 14 * 0.05 is 1.7000000000000002), while a quotient of two exact integers is the double
// nearest to the decimal itself, and prints as it.

namespace lumavex {

// A number written as units / 10^decimals, exactly.
struct DecimalNumber {
    std::int64_t units = 0;
    int decimals = 0;
};

// The decimal that `value` prints as (its shortest text that reads back to it), when that has at
// most 15 significant digits and at most 15 decimals: every text the user types with fewer
// digits gives back its own decimal. Nothing for any other value (a long binary residue,
// infinities, NaN).
std::optional<DecimalNumber> shortDecimal(double value);

// The double nearest to `number`, with one rounding.
double nearestDouble(const DecimalNumber& number);

// Start + row * step for the rows 0 .. rows - 1, worked out in decimal from the decimals Start and
// Step print as, each row rounded once to the nearest double: so 1 + 14 * 0.05 is 1.7, and 40.05
// stays 40.05. Nothing when either has no short decimal, or a row would need more than 15
// significant digits.
struct DecimalSteps {
    std::int64_t startUnits = 0;
    std::int64_t stepUnits = 0;
    int decimals = 0;
    double row(std::int64_t k) const;
};
std::optional<DecimalSteps> decimalSteps(double start, double step, std::uint64_t rows);

// A length to print in `unit`: metres as they are; feet as the double nearest to the exact
// number of feet of the decimal `metres` prints as (0.5334 m is 1.75 ft, where
// lengthIn gives 1.7499999999999998), or lengthIn's for a length without a short decimal.
double printedLengthIn(double metres, LengthUnit unit);

}  // namespace lumavex
