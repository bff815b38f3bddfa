#include "lumavex/fields/TextHelpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace lumavex {

namespace {

// White space as the C library's isspace sees it in the C locale.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars reports a value beyond the double range without giving it. strtod gives infinity
// for an overflow and zero for an underflow, so tell the two apart by the decimal magnitude of
// the text that was matched.
bool decimalTextOverflows(std::string_view number) {
    std::int64_t magnitude = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
        } else if (isDigit(c)) {
            if (!seenNonZero && c != '0') {
                seenNonZero = true;
            }
            if (seenNonZero && !afterPoint) {
                ++magnitude;
            } else if (!seenNonZero && afterPoint) {
                --magnitude;
            }
        } else {
            break;
        }
    }
    std::int64_t exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            negative = number[i] == '-';
            ++i;
        }
        for (; i < number.size() && isDigit(number[i]); ++i) {
            exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000'000);
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return magnitude + exponent > 0;
}

// Moves `i` past the leading white space and one sign, as strtol and strtod read them; true
// when that sign is a minus.
bool skipSpaceAndSign(std::string_view text, std::size_t& i) {
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

}  // namespace

void trimSpaces(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

std::string& removeDots(std::string& text) {
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    return text;
}

std::int32_t integerValue(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Saturate just beyond the range: the clamp below gives the same answer for any larger
        // value, and the sum can never overflow.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kMax + 1);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

bool beginsWithNumber(std::string_view text) {
    std::size_t i = 0;
    skipSpaceAndSign(text, i);
    // from_chars reads the same decimal forms (digits, a point, inf, nan) and refuses a text
    // without one; a hexadecimal number begins with its 0.
    const std::string_view number = text.substr(i);
    double ignored = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), ignored);
    return result.ec != std::errc::invalid_argument;
}

double decimalValue(std::string_view text) {
    std::size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    const std::string_view number = text.substr(i);
    double value = 0.0;
    if (number.size() >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
        // A hexadecimal number needs a digit after the prefix; without one, strtod reads the
        // lone 0 and stops at the x.
        const std::string_view hex = number.substr(2);
        const bool hasDigit = (!hex.empty() && isHexDigit(hex[0])) ||
                              (hex.size() >= 2 && hex[0] == '.' && isHexDigit(hex[1]));
        if (hasDigit) {
            const auto [ptr, ec] =
                std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
            if (ec == std::errc::result_out_of_range) {
                // Hexadecimal digits before the point or a positive binary exponent overflow.
                const std::size_t p = hex.find_first_of("pP");
                const bool negativeExponent =
                    p != std::string_view::npos && p + 1 < hex.size() && hex[p + 1] == '-';
                value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
            }
        }
    } else {
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                               std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            value = decimalTextOverflows(
                        number.substr(0, static_cast<std::size_t>(ptr - number.data())))
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
        } else if (ec != std::errc()) {
            value = 0.0;
        }
    }
    return negative ? -value : value;
}

std::int32_t frequencyHertz(std::string_view frequencyText) {
    std::string work(
        frequencyText.substr(std::min(frequencyText.find_first_not_of(' '), frequencyText.size())));
    work += "000";
    return integerValue(removeDots(work));
}

double frequencyMegahertz(std::string_view frequencyText) {
    const std::size_t first = frequencyText.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0.0;
    }
    return decimalValue(frequencyText.substr(first));
}

void cutToThreeDecimals(std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        text += ".000";
        return;
    }
    const std::size_t decimals = text.size() - point - 1;
    if (decimals > 3) {
        text.resize(point + 4);
    } else {
        text.append(3 - decimals, '0');
    }
}

void appendThreeDecimals(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        return;
    }
    // Twelve significant digits, correctly rounded: one digit, the point, eleven digits, then
    // the exponent. The digits are then laid out in plain decimal notation.
    std::array<char, 32> sci{};
    const auto result = std::to_chars(sci.data(), sci.data() + sci.size(), value,
                                      std::chars_format::scientific, 11);
    std::string_view text(sci.data(), static_cast<std::size_t>(result.ptr - sci.data()));

    const bool negative = text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    std::array<char, 12> digits{};
    std::size_t digitCount = 0;
    std::size_t pos = 0;
    for (; pos < text.size() && text[pos] != 'e'; ++pos) {
        if (isDigit(text[pos])) {
            digits[digitCount++] = text[pos];
        }
    }
    int exponent = 0;
    std::from_chars(text.data() + pos + 1 + (text[pos + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    while (digitCount > 1 && digits[digitCount - 1] == '0') {
        --digitCount;
    }
    const bool zero = digitCount == 1 && digits[0] == '0';

    // Cut to three decimals while writing: the decimals beyond the third are never shown.
    if (negative && !zero) {
        out += '-';
    }
    if (zero) {
        out += "0.000";
        return;
    }
    const auto digitAt = [&](std::int64_t index) {
        return index >= 0 && index < static_cast<std::int64_t>(digitCount)
                   ? digits[static_cast<std::size_t>(index)]
                   : '0';
    };
    if (exponent < 0) {
        out += '0';
    } else {
        for (std::int64_t k = 0; k <= exponent; ++k) {
            out += digitAt(k);
        }
    }
    out += '.';
    for (std::int64_t k = 1; k <= 3; ++k) {
        out += digitAt(exponent + k);
    }
}

std::string formatThreeDecimals(double value) {
    std::string text;
    appendThreeDecimals(text, value);
    return text;
}

}  // namespace lumavex
