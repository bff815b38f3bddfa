#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The input impedance of a lossless feed line terminated by a load.
//
//   Symbol  Meaning                                    Unit
//   R, X    load resistance and reactance              ohm
//   Zo      characteristic impedance of the line       ohm
//   VF      velocity factor of the line                1
//   f       frequency                                  Hz
//   c       speed of light (299792500)                 m/s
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
    double zo = 450.0;
    double velocityFactor = 0.91;
    double speedOfLight = 299792500.0;
};

// The input impedance as the report shows it: whole ohms, truncated toward zero, magnitudes of
// 100000 and more written as 99999, for example "94+j421" or "0-j1321". A load part typed as
// 99999 stands for an infinite one. `frequencyText` is a canonical frequency text or "-".
std::string transformImpedance(std::int32_t resistance, std::int32_t reactance,
                               std::string_view frequencyText, double length,
                               const LineParameters& line);

// The same for a frequency already in hertz, appended to `out`; the sweep's inner loop.
void appendTransformedImpedance(std::string& out, std::int32_t resistance, std::int32_t reactance,
                                std::int32_t frequencyHz, double length,
                                const LineParameters& line);

}  // namespace lumavex
