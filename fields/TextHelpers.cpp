#include "lumavex/fields/TextHelpers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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

namespace {

constexpr std::uint64_t kPowersOfTen[] = {
    1,        10,        100,        1000,        10000,        100000,       1000000,
    10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000};

// Writes the decimal digits of `value` at `out` and returns the end.
char* writeDigits(std::uint64_t value, char* out) {
    char reversed[20];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        *out++ = reversed[--count];
    }
    return out;
}

// Below this magnitude nothing rounds up to a thousandth: the text is 0.000.
constexpr double kNoThousandth = 0.0009;
// From here the integer part has more than the twelve digits kept: see generalThreeDecimals.
constexpr double kIntegerDigitsLimit = 1e9;

// The magnitude `value` (kNoThousandth to below kIntegerDigitsLimit) rounded to twelve significant
// digits and cut to three decimals, as a whole number of thousandths, worked out exactly on the
// bits of the double.
//
// The double is m * 2^-s with a 53-bit m, so value * 1000 = (1000 m) / 2^s splits exactly into
// whole thousandths k and a remainder. Below 1e9, k has at most twelve digits, so k / 1000 is a
// twelve-digit number itself and the rounding can only carry the value up to (k + 1) / 1000: it
// does when the distance to it, g / 2^s thousandths with g = 2^s - remainder, is less than half a
// unit of the twelfth digit, 5 * 10^(d - 9) thousandths for a value of decimal exponent d. With
// q = 9 - d that is g * 5^(q - 1) < 2^(s - q). An exact half is possible only for q = 1 and is
// rounded to an even last digit, as correct rounding does.
std::uint64_t roundedThousandths(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
    const std::uint64_t m = (bits & (kHidden - 1)) | kHidden;
    const int s = 1075 - static_cast<int>(bits >> 52);  // 23 to 63 in this range
    const std::uint64_t scaled = m * 1000;              // below 2^63
    const std::uint64_t k = scaled >> s;
    const std::uint64_t one = std::uint64_t{1} << s;
    const std::uint64_t g = one - (scaled & (one - 1));

    // The decimal exponent: value >= 10^d exactly when k >= 10^(d + 3).
    int d = -4;
    while (d < 8 && k >= kPowersOfTen[d + 4]) {
        ++d;
    }
    const int q = 9 - d;
    const std::uint64_t limit = std::uint64_t{1} << (s - q);
    const std::uint64_t factor = kPowersOfTen[q - 1] >> (q - 1);  // 5^(q - 1)
    const bool carries =
        q == 1 ? (g < limit || (g == limit && (k & 1) != 0)) : g <= (limit - 1) / factor;
    return k + (carries ? 1 : 0);
}

// Any finite value through the general conversion: twelve significant digits, correctly rounded,
// laid out in plain decimal notation and cut to three decimals while writing.
std::size_t generalThreeDecimals(double value, char* out) {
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
    const auto digitAt = [&](std::int64_t index) {
        return index >= 0 && index < static_cast<std::int64_t>(digitCount)
                   ? digits[static_cast<std::size_t>(index)]
                   : '0';
    };
    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    if (exponent < 0) {
        *p++ = '0';
    } else {
        for (std::int64_t k = 0; k <= exponent; ++k) {
            *p++ = digitAt(k);
        }
    }
    *p++ = '.';
    for (std::int64_t k = 1; k <= 3; ++k) {
        *p++ = digitAt(exponent + k);
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t writeThreeDecimals(double value, char* out) {
    if (!std::isfinite(value)) {
        const std::string_view text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        std::memcpy(out, text.data(), text.size());
        return text.size();
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= kIntegerDigitsLimit) {
        return generalThreeDecimals(value, out);
    }
    char* p = out;
    // Only zero itself loses its sign: a tiny negative value reads -0.000.
    if (value < 0) {
        *p++ = '-';
    }
    const std::uint64_t thousandths = magnitude < kNoThousandth ? 0 : roundedThousandths(magnitude);
    p = writeDigits(thousandths / 1000, p);
    const auto decimals = static_cast<unsigned>(thousandths % 1000);
    p[0] = '.';
    p[1] = static_cast<char>('0' + decimals / 100);
    p[2] = static_cast<char>('0' + decimals / 10 % 10);
    p[3] = static_cast<char>('0' + decimals % 10);
    return static_cast<std::size_t>(p + 4 - out);
}

void appendThreeDecimals(std::string& out, double value) {
    char text[kThreeDecimalsChars];
    out.append(text, writeThreeDecimals(value, text));
}

std::string formatThreeDecimals(double value) {
    std::string text;
    appendThreeDecimals(text, value);
    return text;
}

}  // namespace lumavex
