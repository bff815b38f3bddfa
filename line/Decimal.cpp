#include "lumavex/line/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace lumavex {

namespace {

// At most 15 significant digits: every such decimal reads back from its nearest double.
constexpr std::int64_t kMaxUnits = 999'999'999'999'999;
constexpr int kMaxDecimals = 15;

constexpr std::int64_t powerOfTen(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// Exact as a double for every exponent up to 22.
double powerOfTenAsDouble(int exponent) {
    return static_cast<double>(powerOfTen(exponent));
}

// `number` with `decimals` decimals (at least its own), when the units stay within kMaxUnits.
std::optional<std::int64_t> unitsAt(const DecimalNumber& number, int decimals) {
    const std::int64_t scale = powerOfTen(decimals - number.decimals);
    if (std::llabs(number.units) > kMaxUnits / scale) {
        return std::nullopt;
    }
    return number.units * scale;
}

// The metre has 1250/381 feet exactly (1 ft = 0.3048 m = 381/1250 m).
constexpr std::int64_t kFeetNumerator = 1250;
constexpr std::int64_t kFeetDenominator = 381;

}  // namespace

std::optional<DecimalNumber> shortDecimal(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // The shortest text in scientific form: "-d.ddde-xx".
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (error != std::errc()) {
        return std::nullopt;
    }
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    std::int64_t units = 0;
    int digits = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.') {
            continue;
        }
        units = units * 10 + (*p - '0');
        ++digits;
    }
    int exponent = 0;
    if (p != end) {
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    }
    while (units != 0 && units % 10 == 0 && digits > 1) {
        units /= 10;
        --digits;
    }
    int decimals = digits - 1 - exponent;
    if (units == 0) {
        decimals = 0;
    }
    if (digits > 15 || decimals > kMaxDecimals) {
        return std::nullopt;
    }
    for (; decimals < 0; ++decimals) {
        if (units > kMaxUnits / 10) {
            return std::nullopt;
        }
        units *= 10;
    }
    return DecimalNumber{negative ? -units : units, decimals};
}

double nearestDouble(const DecimalNumber& number) {
    return static_cast<double>(number.units) / powerOfTenAsDouble(number.decimals);
}

double DecimalSteps::row(std::int64_t k) const {
    return nearestDouble({startUnits + k * stepUnits, decimals});
}

std::optional<DecimalSteps> decimalSteps(double start, double step, std::uint64_t rows) {
    const std::optional<DecimalNumber> first = shortDecimal(start);
    const std::optional<DecimalNumber> increment = shortDecimal(step);
    if (!first || !increment) {
        return std::nullopt;
    }
    const int decimals = std::max(first->decimals, increment->decimals);
    const std::optional<std::int64_t> startUnits = unitsAt(*first, decimals);
    const std::optional<std::int64_t> stepUnits = unitsAt(*increment, decimals);
    if (!startUnits || !stepUnits) {
        return std::nullopt;
    }
    // Every row within kMaxUnits: |start| + (rows - 1) |step|.
    const std::uint64_t last = rows == 0 ? 0 : rows - 1;
    const auto stepSize = static_cast<std::uint64_t>(std::llabs(*stepUnits));
    const auto room = static_cast<std::uint64_t>(kMaxUnits - std::llabs(*startUnits));
    if (stepSize != 0 && last > room / stepSize) {
        return std::nullopt;
    }
    return DecimalSteps{*startUnits, *stepUnits, decimals};
}

double printedLengthIn(double metres, LengthUnit unit) {
    if (unit == LengthUnit::Metres) {
        return metres;
    }
    const std::optional<DecimalNumber> number = shortDecimal(metres);
    // units * 1250 and 381 * 10^decimals are both exact doubles here, so their quotient is
    // rounded once.
    if (!number || std::llabs(number->units) > (std::int64_t{1} << 53) / kFeetNumerator) {
        return lengthIn(metres, unit);
    }
    return static_cast<double>(number->units * kFeetNumerator) /
           (static_cast<double>(kFeetDenominator) * powerOfTenAsDouble(number->decimals));
}

}  // namespace lumavex
