// Lengths as the decimals they were typed as: the sweep's rows and lengths in feet print without
// a binary residue.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "lumavex/line/Decimal.h"

namespace lumavex {
namespace {

// The shortest text that reads back as `value`, in plain decimal notation.
std::string shortest(double value) {
    char text[400];
    return std::string(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

// units / 10^decimals as a decimal text, the way the shortest form of its double reads.
std::string decimalText(std::int64_t units, int decimals) {
    std::string digits = std::to_string(units < 0 ? -units : units);
    if (static_cast<int>(digits.size()) <= decimals) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return (units < 0 ? "-" : "") + text + (fraction.empty() ? "" : "." + fraction);
}

TEST(Decimal, ShortDecimalsAreTheTypedOnes) {
    struct Case {
        double value;
        std::int64_t units;
        int decimals;
    };
    for (const Case& c : {Case{0.05, 5, 2}, Case{1.0, 1, 0}, Case{40.05, 4005, 2},
                          Case{-0.0003, -3, 4}, Case{0.0, 0, 0}, Case{1e3, 1000, 0},
                          Case{123456.7891, 1234567891, 4}, Case{1e-15, 1, 15}}) {
        const auto number = shortDecimal(c.value);
        ASSERT_TRUE(number) << c.value;
        EXPECT_EQ(number->units, c.units) << c.value;
        EXPECT_EQ(number->decimals, c.decimals) << c.value;
        EXPECT_EQ(nearestDouble(*number), c.value) << c.value;
    }
    // A residue of sixteen or seventeen digits, or too many decimals, is no short decimal.
    for (const double value : {1.0 + 14 * 0.05, 0.1 + 0.2, 1e-16, 1e300}) {
        EXPECT_FALSE(shortDecimal(value)) << value;
    }
}

// Every row of sweeps whose Start and Step have up to four decimals prints as the decimal
// Start + k * Step; the same sums in doubles do not.
TEST(Decimal, SweepRowsPrintAsTheirDecimals) {
    struct Sweep {
        std::int64_t start;  // in 1/10000 m
        std::int64_t step;
    };
    int residues = 0;
    for (const Sweep sweep : {Sweep{10000, 500}, Sweep{10000, 1000}, Sweep{0, 1}, Sweep{1, 3},
                              Sweep{17000, 1000}, Sweep{123456, 7}, Sweep{-5000, 250},
                              Sweep{52500, 11000}, Sweep{3, 10003}, Sweep{999999, 3}}) {
        const double start = static_cast<double>(sweep.start) / 1e4;
        const double step = static_cast<double>(sweep.step) / 1e4;
        const std::uint64_t rows = 20000;
        const auto steps = decimalSteps(start, step, rows);
        ASSERT_TRUE(steps) << start << " " << step;
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(rows); ++k) {
            const std::string wanted = decimalText(sweep.start + k * sweep.step, 4);
            ASSERT_EQ(shortest(steps->row(k)), wanted) << start << " + " << k << " * " << step;
            residues += shortest(start + static_cast<double>(k) * step) != wanted;
        }
    }
    EXPECT_GT(residues, 0);  // the fault this guards against
    // Beyond 15 significant digits the rows are no longer decimals.
    EXPECT_FALSE(decimalSteps(1e14, 0.5, 10));
    EXPECT_TRUE(decimalSteps(1e9, 0.0001, 10));
}

TEST(Decimal, FeetOfDecimalMetres) {
    struct Case {
        double metres;
        const char* feet;
    };
    for (const Case& c :
         {Case{0.5334, "1.75"}, Case{0.2667, "0.875"}, Case{4.572, "15"}, Case{30.48, "100"},
          Case{0.3048, "1"}, Case{1.7, "5.57742782152231"}, Case{1.0, "3.2808398950131235"}}) {
        EXPECT_EQ(shortest(printedLengthIn(c.metres, LengthUnit::Feet)), c.feet) << c.metres;
    }
    EXPECT_EQ(shortest(lengthIn(0.5334, LengthUnit::Feet)), "1.7499999999999998");
    EXPECT_EQ(printedLengthIn(1.0 + 14 * 0.05, LengthUnit::Metres), 1.0 + 14 * 0.05);
}

}  // namespace
}  // namespace lumavex
