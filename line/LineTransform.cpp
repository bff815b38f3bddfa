#include "lumavex/line/LineTransform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lumavex/line/LineModel.h"

namespace lumavex {

namespace {

// 2*pi as the calculation has always written it, to eleven decimals. Using the full-precision
// value would move some truncated results by one ohm.
constexpr double kPhaseFactor = 6.28318530718;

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

}  // namespace

LoadOnLine::LoadOnLine(std::int32_t resistance, std::int32_t reactance, std::int32_t frequencyHz,
                       const LineParameters& line)
    : zo_(line.zo) {
    const std::complex<double> load = loadImpedance(resistance, reactance);
    r0_ = load.real();
    const double x0 = load.imag();
    // For 0 Hz the wavelength is infinite, the electrical length 0 and the result the load.
    const double wavelength = line.speedOfLight / static_cast<double>(frequencyHz);
    wavelengthVf_ = wavelength * line.velocityFactor;
    x_ = x0 / zo_;
    r_ = r0_ / zo_;
    oneMinusR2X2_ = (1.0 - r_ * r_) - x_ * x_;
}

ReportImpedance LoadOnLine::reportImpedance(double length) const {
    const double b = length / wavelengthVf_;
    const double bl = b * kPhaseFactor;
    return impedanceAt(std::tan(bl));
}

void LoadOnLine::tangents(std::span<const double> lengths, double* out) const {
    // bl of every length first, a loop the compiler can run on several lengths at once.
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const double b = lengths[k] / wavelengthVf_;
        out[k] = b * kPhaseFactor;
    }
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        // tan(+-0) is +-0: at 0 Hz and at length 0 nothing needs the library.
        if (out[k] != 0.0) {
            out[k] = std::tan(out[k]);
        }
    }
}

void LoadOnLine::reportImpedances(std::span<const double> tangents, ReportImpedance* out) const {
    for (std::size_t k = 0; k < tangents.size(); ++k) {
        out[k] = impedanceAt(tangents[k]);
    }
}

namespace {

// Writes a whole number in decimal at `out` (a minus sign only for a negative one) and returns the
// end.
char* writeWholeOhms(std::int64_t value, char* out) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    char reversed[20];
    std::size_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        *out++ = reversed[--count];
    }
    return out;
}

// The same for 0 to kCeiling, without a branch on the number of digits: the value's eight digits
// (with leading zeros) are split out in one 64-bit word, a byte each, the first in the lowest
// byte, by halving the digit groups (4 + 4, then 2 + 2, then 1 + 1) with multiplications that
// divide each group at once. The word is stored whole, shifted past its leading zeros. Returns the
// end of the digits; the word's other bytes land after it.
char* writeCellOhms(std::uint32_t value, char* out) {
    if constexpr (std::endian::native != std::endian::little) {
        return writeWholeOhms(value, out);
    }
    std::uint64_t groups = value / 10000 | std::uint64_t{value % 10000} << 32;
    // x / 100 for x below 10000 is (x * 10486) >> 20; x / 10 for x below 100 is (x * 103) >> 10.
    std::uint64_t upper = (groups * 10486 >> 20) & 0x0000007F0000007F;
    groups = upper | (groups - upper * 100) << 16;
    upper = (groups * 103 >> 10) & 0x000F000F000F000F;
    const std::uint64_t digits = upper | (groups - upper * 10) << 8;
    // The first digit that is not a leading zero; for 0 the last one.
    const int leading = std::countr_zero(digits | std::uint64_t{1} << 56) / 8;
    const std::uint64_t text = (digits + 0x3030303030303030) >> (8 * leading);
    std::memcpy(out, &text, sizeof text);
    return out + (8 - leading);
}

}  // namespace

std::size_t writeReportImpedance(ReportImpedance z, char* out) {
    // The real part has no lower clamp; only a value beyond the integer range is held to the
    // ceiling with its sign.
    std::int64_t realPart = truncatedOhms(z.resistance);
    if (realPart > kCeiling) {
        realPart = kCeiling;
    } else if (realPart == -kOutOfRange) {
        realPart = -kCeiling;
    }
    const std::int64_t imaginaryPart = truncatedOhms(z.reactance);
    char* p = realPart >= 0 ? writeCellOhms(static_cast<std::uint32_t>(realPart), out)
                            : writeWholeOhms(realPart, out);
    p[0] = imaginaryPart < 0 ? '-' : '+';
    p[1] = 'j';
    p = writeCellOhms(static_cast<std::uint32_t>(std::min(std::abs(imaginaryPart), kCeiling)),
                      p + 2);
    return static_cast<std::size_t>(p - out);
}

}  // namespace lumavex
