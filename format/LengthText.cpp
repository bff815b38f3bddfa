#include "lumavex/format/LengthText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "lumavex/line/Decimal.h"

namespace lumavex {

namespace {

std::string formatted(double value, std::chars_format format, int precision) {
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// Feet to two decimals and metres to ten significant digits.
constexpr int kFeetDecimals = 2;
constexpr int kMetresDigits = 10;
constexpr int kPreciseDecimals = 4;
constexpr int kMostFeetDecimals = 6;

}  // namespace

std::string lengthText(double metres, LengthUnit unit) {
    if (unit == LengthUnit::Feet) {
        return formatted(printedLengthIn(metres, unit), std::chars_format::fixed, kFeetDecimals);
    }
    return formatted(metres, std::chars_format::general, kMetresDigits);
}

std::string sweepLengthText(double metres, double startM, double stepM, LengthUnit unit) {
    int decimals = kPreciseDecimals;
    if (unit == LengthUnit::Feet) {
        // Enough that one step shows in the last decimal.
        const double stepFeet = std::abs(lengthIn(stepM, unit));
        decimals = kFeetDecimals;
        if (stepFeet > 0.0 && std::isfinite(stepFeet)) {
            const int needed = static_cast<int>(std::ceil(-std::log10(stepFeet) - 1e-9));
            decimals = std::clamp(needed, kFeetDecimals, kMostFeetDecimals);
        }
    } else if (const auto start = shortDecimal(startM), step = shortDecimal(stepM); start && step) {
        decimals = std::max(start->decimals, step->decimals);
    }
    return formatted(printedLengthIn(metres, unit), std::chars_format::fixed, decimals);
}

std::string lengthAxisTitle(LengthUnit unit) {
    return "Length [" + std::string(unitSymbol(unit)) + "]";
}

std::string sweepLengthsText(double firstM, double lastM, double stepM, LengthUnit unit) {
    const std::string symbol(unitSymbol(unit));
    if (!(lastM > firstM)) {
        return lengthText(firstM, unit) + ' ' + symbol;
    }
    return lengthText(firstM, unit) + " to " + lengthText(lastM, unit) + ' ' + symbol +
           " in steps of " + lengthText(stepM, unit) + ' ' + symbol;
}

}  // namespace lumavex
