#include "calc/LineTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "fields/TextHelpers.h"

namespace lumavex {

namespace {

// 2*pi as the calculation has always written it, to eleven decimals. Using the full-precision
// value would move some truncated results by one ohm.
constexpr double kPhaseFactor = 6.28318530718;

constexpr std::int32_t kSentinel = 99999;
constexpr double kInfiniteLoad = 300000000.0;
constexpr std::int64_t kCeiling = 99999;

// A computed part in whole ohms, truncated toward zero. NaN (a purely reactive load at the
// length where the line makes it infinite) is written as 0. A value beyond the 32-bit range is
// reported as kOutOfRange with its sign; the callers clamp it to the ceiling.
constexpr std::int64_t kOutOfRange = std::int64_t{1} << 32;

std::int64_t truncatedOhms(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = 2147483648.0;
    if (value >= kLimit) {
        return kOutOfRange;
    }
    if (value < -kLimit) {
        return -kOutOfRange;
    }
    return static_cast<std::int64_t>(value);
}

void appendInteger(std::string& out, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void appendTransformedImpedance(std::string& out, std::int32_t resistance, std::int32_t reactance,
                                std::int32_t frequencyHz, double length,
                                const LineParameters& line) {
    double r0 = resistance;
    double x0 = reactance;
    if (resistance == kSentinel) {
        r0 = kInfiniteLoad;
    }
    if (reactance == -kSentinel) {
        x0 = -kInfiniteLoad;
    } else if (reactance == kSentinel) {
        x0 = kInfiniteLoad;
    }

    // Every step below is one double operation in this order. The parts are truncated to whole
    // ohms, so a reordered or simplified expression changes printed results (a matched 450-ohm
    // load must read 449+j0 at 1.3 m, where (t*t + 1) * 450 / D falls a hair below 450).
    const double wavelength = line.speedOfLight / static_cast<double>(frequencyHz);
    const double a = wavelength * line.velocityFactor;
    const double b = length / a;
    const double bl = b * kPhaseFactor;
    const double t = std::tan(bl);
    const double x = x0 / line.zo;
    const double r = r0 / line.zo;
    const double xt = x * t;
    const double rt = r * t;
    const double oneMinusXt = 1.0 - xt;
    const double d = oneMinusXt * oneMinusXt + rt * rt;
    const double tt = t * t;
    const double rin = ((tt + 1.0) * r0) / d;
    const double xin = ((t * ((1.0 - r * r) - x * x) + x * (1.0 - tt)) * line.zo) / d;

    // The real part has no lower clamp; only a value beyond the integer range is held to the
    // ceiling with its sign.
    std::int64_t realPart = truncatedOhms(rin);
    if (realPart > kCeiling) {
        realPart = kCeiling;
    } else if (realPart == -kOutOfRange) {
        realPart = -kCeiling;
    }
    const std::int64_t imaginaryPart = truncatedOhms(xin);
    appendInteger(out, realPart);
    out += imaginaryPart < 0 ? "-j" : "+j";
    appendInteger(out, std::min<std::int64_t>(std::abs(imaginaryPart), kCeiling));
}

std::string transformImpedance(std::int32_t resistance, std::int32_t reactance,
                               std::string_view frequencyText, double length,
                               const LineParameters& line) {
    std::string result;
    appendTransformedImpedance(result, resistance, reactance, frequencyHertz(frequencyText), length,
                               line);
    return result;
}

}  // namespace lumavex
