#include "lumavex/line/LineTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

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
    // Every step is one double operation in this order. The parts are truncated to whole ohms,
    // so a reordered or simplified expression changes printed results (a matched 450-ohm load
    // must read 449+j0 at 1.3 m, where (t*t + 1) * 450 / D falls a hair below 450).
    const double b = length / wavelengthVf_;
    const double bl = b * kPhaseFactor;
    const double t = std::tan(bl);
    const double xt = x_ * t;
    const double rt = r_ * t;
    const double oneMinusXt = 1.0 - xt;
    const double d = oneMinusXt * oneMinusXt + rt * rt;
    const double tt = t * t;
    const double rin = ((tt + 1.0) * r0_) / d;
    const double xin = ((t * oneMinusR2X2_ + x_ * (1.0 - tt)) * zo_) / d;
    return {rin, xin};
}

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
    char* end = out + kResultBufferChars;
    char* p = std::to_chars(out, end, realPart).ptr;
    *p++ = imaginaryPart < 0 ? '-' : '+';
    *p++ = 'j';
    p = std::to_chars(p, end, std::min(std::abs(imaginaryPart), kCeiling)).ptr;
    return static_cast<std::size_t>(p - out);
}

}  // namespace lumavex
