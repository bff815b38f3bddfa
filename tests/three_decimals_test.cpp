// formatThreeDecimals works on the bits of the double; this checks it against the general
// conversion it replaced (kept here as the reference) on random values of every magnitude and
// on the places where twelve-digit rounding and the cut meet.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lumavex/fields/TextHelpers.h"

namespace lumavex {
namespace {

// Twelve significant digits by std::to_chars, laid out in plain notation, cut to three decimals.
std::string referenceThreeDecimals(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    std::array<char, 32> sci{};
    const auto result = std::to_chars(sci.data(), sci.data() + sci.size(), value,
                                      std::chars_format::scientific, 11);
    std::string_view text(sci.data(), static_cast<std::size_t>(result.ptr - sci.data()));
    const bool negative = text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    std::string digits;
    std::size_t pos = 0;
    for (; text[pos] != 'e'; ++pos) {
        if (text[pos] != '.') {
            digits += text[pos];
        }
    }
    int exponent = 0;
    std::from_chars(text.data() + pos + 1 + (text[pos + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (zero) {
        return "0.000";
    }
    const auto digitAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(digits.size())
                   ? digits[static_cast<std::size_t>(index)]
                   : '0';
    };
    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += '0';
    }
    for (int k = 0; k <= exponent; ++k) {
        out += digitAt(k);
    }
    out += '.';
    for (int k = 1; k <= 3; ++k) {
        out += digitAt(exponent + k);
    }
    return out;
}

void expectSameText(double value) {
    ASSERT_EQ(formatThreeDecimals(value), referenceThreeDecimals(value))
        << std::bit_cast<std::uint64_t>(value);
}

// A value and its neighbours a few steps of the last bit away on both sides.
void expectSameAround(double value) {
    double below = value;
    double above = value;
    for (int i = 0; i < 4; ++i) {
        expectSameText(below);
        expectSameText(above);
        expectSameText(-above);
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
    }
}

TEST(ThreeDecimals, AgreesWithTheGeneralConversionAtTheEdges) {
    const double special[] = {
        0.0, -0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        0.0009,  // below it nothing reaches a thousandth
        1e9,     // from it the integer part has more than twelve digits
        999999999.9995, 999999999.9994999, 1e15, 1e300,
        // Exact halves of the twelfth digit: rounded to an even digit.
        100000000.0625, 100000000.1875, 123456789.0005, 999999999.0625,
        // A summed length that must read as the user typed it.
        3.699999999999995, 15.050000000000079};
    for (const double value : special) {
        expectSameAround(value);
    }
    // Powers of ten, where the decimal exponent changes.
    for (int e = -12; e <= 17; ++e) {
        expectSameAround(std::pow(10.0, e));
    }
    // Half a unit of the twelfth digit below a whole thousandth, in every decade: the rounding
    // carries into the third decimal on one side and not on the other.
    for (int e = -4; e <= 8; ++e) {
        for (const double c : {1.0, 1.001, 1.234, 5.0, 9.999, 10.0}) {
            const double at = std::round(c * std::pow(10.0, e + 3)) / 1000.0;
            if (at <= 0.0) {
                continue;
            }
            const int decadeBelow = static_cast<int>(std::floor(std::log10(at * (1 - 1e-12))));
            const double half = 0.5 * std::pow(10.0, decadeBelow - 11);
            expectSameAround(at);
            expectSameAround(at - half);
            expectSameAround(at - half * 0.999);
            expectSameAround(at - half * 1.001);
        }
    }
}

TEST(ThreeDecimals, AgreesWithTheGeneralConversionOnRandomValues) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> decade(-6.0, 18.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 100000; ++i) {
        const double value = std::pow(10.0, decade(random));
        expectSameText(value);
        expectSameText(-value);
        // Values with few decimals, as typed, and some steps away from them.
        const double typed = std::round(value * 1e4) / 1e4;
        expectSameText(typed);
        expectSameText(std::nextafter(typed, 0.0));
        expectSameText(std::bit_cast<double>(bits(random)));
    }
}

TEST(ThreeDecimals, AgreesWithTheGeneralConversionOnSummedLengths) {
    // The report's lengths: a start, then the step added again and again.
    for (const auto& [start, step] : {std::pair{0.0, 0.0001}, std::pair{1.0, 0.05},
                                      std::pair{-3.0, 0.007}, std::pair{0.1, 0.1}}) {
        double length = start;
        for (int row = 0; row < 100000; ++row) {
            expectSameText(length);
            length += step;
        }
    }
}

TEST(ThreeDecimals, WritesTheSameTextAsItAppends) {
    char text[kThreeDecimalsChars];
    for (const double value : {-std::numeric_limits<double>::max(), -1e-300, 21.0375, 1e20}) {
        std::string appended = "x";
        appendThreeDecimals(appended, value);
        EXPECT_EQ(appended, "x" + std::string(text, writeThreeDecimals(value, text)));
    }
    EXPECT_EQ(formatThreeDecimals(-std::numeric_limits<double>::max()).size(), 309u + 5u);
}

}  // namespace
}  // namespace lumavex
