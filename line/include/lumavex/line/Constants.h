#pragma once

// The physical constants of the line library, each with its one home here.

namespace lumavex {

// The speed of light the program has always used: 299792500 m/s, deliberately not the exact
// 299792458, so that every length and wavelength keeps the figures its users have on paper.
inline constexpr double kSpeedOfLight = 299792500.0;

// 20 log10(e) = 20 / ln 10 = 8.68588963806503655..., the nearest double: decibels per neper.
inline constexpr double kDecibelsPerNeper = 8.685889638065037;

// A load part typed as 99999 stands for an infinite one, computed as 3e8 ohm.
inline constexpr int kLoadSentinel = 99999;
inline constexpr double kInfiniteLoad = 300000000.0;

// The default cable, the one a new working set selects: a 450-ohm ladder line of velocity
// factor 0.91.
inline constexpr double kDefaultZo = 450.0;
inline constexpr double kDefaultVelocityFactor = 0.91;

}  // namespace lumavex
