#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "lumavex/line/Constants.h"

// The input impedance of a lossless feed line terminated by a load.
//
//   Symbol  Meaning                                    Unit
//   R, X    load resistance and reactance              ohm
//   Zo      characteristic impedance of the line       ohm
//   VF      velocity factor of the line                1
//   f       frequency                                  Hz
//   c       speed of light (kSpeedOfLight, 299792500)  m/s
//   l       physical length of the line                m
//   lambda  free-space wavelength c / f                m
//   bl      electrical length 2*pi*l / (lambda * VF)   rad
//   t       tan(bl)
//   r, x    R / Zo, X / Zo
//
// Zin = Zo * (ZL + j Zo t) / (Zo + j ZL t), the input-impedance equation of a lossless line
// found in every transmission-line textbook, expanded into real and imaginary parts over the
// common denominator D = (r t)^2 + (1 - x t)^2:
//   Rin = (t^2 + 1) R / D
//   Xin = (t (1 - r^2 - x^2) + x (1 - t^2)) Zo / D

namespace lumavex {

struct LineParameters {
    double zo = kDefaultZo;
    double velocityFactor = kDefaultVelocityFactor;
    double speedOfLight = kSpeedOfLight;
};

// Room for any result text: a usual one is at most "-99999-j99999", and a negative real part,
// which has no lower clamp, adds at most six more characters.
inline constexpr std::size_t kResultBufferChars = 24;

// An input impedance as computed, before the report cuts it to whole ohms.
struct ReportImpedance {
    double resistance = 0.0;
    double reactance = 0.0;
};

// Writes an impedance into `out` (room for kResultBufferChars) as the report shows it, and
// returns the number of characters: whole ohms, truncated toward zero, magnitudes of 100000 and
// more written as 99999, for example "94+j421" or "0-j1321". The bytes after the text, up to
// kResultBufferChars, may be overwritten.
std::size_t writeReportImpedance(ReportImpedance z, char* out);

// One load on one lossless line at one frequency, with every quantity that does not depend on
// the line's length worked out once. The sweep uses one per slot.
class LoadOnLine {
  public:
    LoadOnLine(std::int32_t resistance, std::int32_t reactance, std::int32_t frequencyHz,
               const LineParameters& line);

    // The input impedance over `length` metres of the lossless line, by the steps the report has
    // always used (not the line model's inputImpedance, which takes the loss and the complex Z0
    // into account).
    ReportImpedance reportImpedance(double length) const;

    // The same as the report shows it (see writeReportImpedance).
    std::size_t write(double length, char* out) const {
        return writeReportImpedance(reportImpedance(length), out);
    }

    // The same steps over many lengths, in two passes: t = tan(bl) of every length, the one
    // transcendental step, then the impedances from those t. Loads at the same frequency on the
    // same line have the same t at every length (sameTangents), so a sweep works them out once.
    void tangents(std::span<const double> lengths, double* out) const;
    void reportImpedances(std::span<const double> tangents, ReportImpedance* out) const;
    bool sameTangents(const LoadOnLine& other) const {
        return wavelengthVf_ == other.wavelengthVf_;
    }

  private:
    // The steps after t = tan(bl). Every step is one double operation in this order: the parts
    // are truncated to whole ohms, so a reordered or simplified expression changes printed
    // results (a matched 450-ohm load must read 449+j0 at 1.3 m, where (t*t + 1) * 450 / D falls
    // a hair below 450).
    ReportImpedance impedanceAt(double t) const {
        const double xt = x_ * t;
        const double rt = r_ * t;
        const double oneMinusXt = 1.0 - xt;
        const double d = oneMinusXt * oneMinusXt + rt * rt;
        const double tt = t * t;
        const double rin = ((tt + 1.0) * r0_) / d;
        const double xin = ((t * oneMinusR2X2_ + x_ * (1.0 - tt)) * zo_) / d;
        return {rin, xin};
    }

    double r0_;  // R after the 99999 substitution
    double zo_;
    double wavelengthVf_;  // lambda * VF
    double x_;             // X / Zo
    double r_;             // R / Zo
    double oneMinusR2X2_;  // (1 - r*r) - x*x
};

}  // namespace lumavex
