#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <tuple>

#include "lumavex/line/LineModel.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kC = 299792500.0;

const CableLine kLadderLossless{450.0, 0.91, 0.0, 0.0, kC};
const CableLine kRg58{50.0, 0.66, 1.4166, 0.01604, kC};
const CableLine kRg174{50.0, 0.66, 2.7774, 0.0, kC};
const CableLine kLadder553{395.0, 0.902, 0.1911, 0.0, kC};
const CableLine kDielectricOnly{75.0, 0.82, 0.0, 0.02, kC};
const CableLine kRg58WithDc{50.0, 0.66, 1.4166, 0.01604, kC, 0.25};

double relativeError(Complex actual, Complex expected) {
    return std::abs(actual - expected) / std::abs(expected);
}

TEST(LineModel, LosslessConstantsAreExact) {
    for (const CableLine& line : {kLadderLossless, CableLine{50.0, 0.66, 0.0, 0.0, kC},
                                  CableLine{300.5, 0.82, 0.0, 0.0, 299792458.0}}) {
        for (const double f : {1.8e6, 14.25e6, 145e6, 99999.999e6}) {
            const LineAtFrequency at = lineAtFrequency(line, f);
            EXPECT_EQ(at.z0, Complex(line.zo, 0.0)) << line.zo << " ohm at " << f;
            EXPECT_EQ(at.gamma.real(), 0.0);
            EXPECT_EQ(at.gamma.imag(),
                      2.0 * std::numbers::pi * f / (line.velocityFactor * line.speedOfLight));
            EXPECT_EQ(matchedLossDb(at, 100.0), 0.0);
        }
    }
}

// The figure the program shows is the model's own matched loss. The internal reactance raises
// |Z0| above Zo, so the figure reads a little under the catalogue's k0 + k1 sqrt(f) + k2 f: a few
// per cent on small coax at low HF, less as the frequency rises or the loss falls. A DC term is
// the low-frequency limit of the conductors' resistance, not a third part added to it: where Rdc
// and Rhf are of a size the figure lies well under the sum.
TEST(LineModel, MatchedLossIsTheModelsFigure) {
    const struct {
        CableLine line;
        double frequencyMHz;
        double low;  // the least ratio of the model's figure to the catalogue's
    } cases[] = {
        {kRg58, 28.0, 0.99},
        {kRg58, 1.8, 0.95},
        {kRg174, 145.0, 0.99},
        {kLadder553, 3.6, 0.99},
        {kDielectricOnly, 430.0, 0.999},
        {kRg58WithDc, 0.5, 0.75},
    };
    for (const auto& c : cases) {
        const CableLine& l = c.line;
        const double f = c.frequencyMHz;
        const double catalogue = l.k0 + l.k1 * std::sqrt(f) + l.k2 * f;
        const double model = matchedLossPer100m(l, f);
        EXPECT_EQ(model, matchedLossDb(lineAtFrequency(l, f * 1e6), 100.0));
        EXPECT_LE(model / catalogue, 1.0 + 1e-9) << l.zo << " ohm at " << f << " MHz";
        EXPECT_GE(model / catalogue, c.low) << l.zo << " ohm at " << f << " MHz";
    }
}

// Zint = sqrt(Rdc^2 + 2j Rhf^2) with Rhf = 2 Zo k1 sqrt(fMHz) / A and Rdc = 2 Zo k0 / A. Without
// a DC term the internal reactance equals the resistance exactly; with one, Zint runs from Rdc at
// low frequency to (1 + j) Rhf at high.
TEST(LineModel, InternalImpedance) {
    const double a = 100.0 * kDecibelsPerNeper;
    for (const CableLine& line : {kRg58, kRg174, kLadder553}) {
        for (const double f : {1e3, 1.83e6, 28e6, 1e9}) {
            const Complex z = internalImpedance(line, f);
            EXPECT_EQ(z.imag(), z.real()) << line.zo << " ohm at " << f;
            EXPECT_DOUBLE_EQ(z.real(), 2.0 * line.zo * line.k1 * std::sqrt(f / 1e6) / a);
        }
    }
    EXPECT_EQ(internalImpedance(kDielectricOnly, 14e6), Complex(0.0, 0.0));
    const double rdc = 2.0 * 50.0 * 0.25 / a;
    for (const double f : {0.0, 1e3, 0.1e6, 1.8e6, 28e6, 1e9}) {
        const Complex z = internalImpedance(kRg58WithDc, f);
        const double rhf = 2.0 * 50.0 * 1.4166 * std::sqrt(f / 1e6) / a;
        EXPECT_LT(relativeError(z * z, {rdc * rdc, 2.0 * rhf * rhf}), 1e-15) << f;
        EXPECT_GE(z.real(), std::max(rdc, rhf)) << "principal root, both parts positive";
        EXPECT_GE(z.imag(), 0.0);
    }
    EXPECT_EQ(internalImpedance(kRg58WithDc, 0.0), Complex(rdc, 0.0));
    EXPECT_LT(relativeError(internalImpedance(kRg58WithDc, 1e12),
                            Complex(1.0, 1.0) * (2.0 * 50.0 * 1.4166 * 1e3 / a)),
              1e-5);
}

TEST(LineModel, LoadPartsOf99999StandForThreeHundredMegohms) {
    const struct {
        std::int32_t r;
        std::int32_t x;
        Complex z;
    } cases[] = {
        {50, -25, {50.0, -25.0}},
        {99999, 0, {3e8, 0.0}},
        {0, 99999, {0.0, 3e8}},
        {0, -99999, {0.0, -3e8}},
        {99999, 99999, {3e8, 3e8}},
        {-99999, 0, {-99999.0, 0.0}},
        {99998, -99998, {99998.0, -99998.0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadImpedance(c.r, c.x), c.z) << c.r << ", " << c.x;
    }
}

TEST(LineModel, StandingWaveRatio) {
    const struct {
        Complex z;
        double reference;
        double swr;
        const char* note;
    } cases[] = {
        {{50.0, 0.0}, 50.0, 1.0, "matched"},
        {{100.0, 0.0}, 50.0, 2.0, "twice the reference"},
        {{25.0, 0.0}, 50.0, 2.0, "half the reference"},
        {{50.0, 50.0},
         50.0,
         (1.0 + 1.0 / std::sqrt(5.0)) / (1.0 - 1.0 / std::sqrt(5.0)),
         "|G| = 1/sqrt(5)"},
        {{3e8, 0.0}, 50.0, 6e6, "an open end reads large, not infinite"},
        {{0.0, 0.0}, 50.0, kInf, "short circuit"},
        {{0.0, -300.0}, 450.0, kInf, "pure reactance"},
        {{-10.0, 0.0}, 50.0, kInf, "negative resistance: |G| above 1"},
        {{kInf, kInf}, 450.0, kInf, "the open circuit of a lossless line"},
        {{kInf, 0.0}, 50.0, kInf, "an infinite resistance"},
        {{std::nan(""), 0.0}, 50.0, kInf, "not a number"},
        // Far from the reference the ratio keeps its digits and never overflows on the way.
        {{1e10, 0.0}, 50.0, 2e8, "z / r"},
        {{1e300, 0.0}, 50.0, 2e298, "z / r, where |z|^2 overflows"},
        {{1e-300, 0.0}, 50.0, 5e301, "r / z"},
        {{1e300, 1e300}, 50.0, 4e298, "(2 |z|)^2 / (4 r Re z)"},
        {{1.5e308, 1.5e308}, 50.0, 6e306, "|z| itself beyond the largest number"},
        {{1e-5, 1e305}, 50.0, kInf, "a ratio beyond the largest number"},
    };
    for (const auto& c : cases) {
        const double swr = standingWaveRatio(c.z, c.reference);
        if (std::isinf(c.swr)) {
            EXPECT_EQ(swr, kInf) << c.note;
        } else {
            EXPECT_NEAR(swr, c.swr, 1e-9 * c.swr) << c.note;
        }
    }
    // Loads on a round ratio to the reference land on it exactly, so that a limit is reached.
    for (const auto& [z, swr] :
         {std::pair{500.0, 10.0}, std::pair{5.0, 10.0}, std::pair{100.0, 2.0}, std::pair{25.0, 2.0},
          std::pair{75.0, 1.5}, std::pair{50.0, 1.0}}) {
        EXPECT_EQ(standingWaveRatio(z, 50.0), swr) << z;
    }
}

// The bound's check stands in for the SWR only where that is certain: every point it passes has
// an SWR below the bound, also on circles of SWR a hair under it, and it passes points well
// under the bound, so that a judge skips most of them.
TEST(LineModel, SwrBoundHoldsOnlyWhereTheSwrIsBelowIt) {
    for (const double reference : {50.0, 450.0, 1e-3, 1e5}) {
        for (const double bound : {1.001, 1.01, 1.5, 2.0, 10.0, 1000.0, 1e6}) {
            const SwrBound check(reference, bound);
            const double g = (bound - 1.0) / (bound + 1.0);
            // Circles of |G| = g (1 - gap) all the way round, from gaps far past the check's
            // margin to gaps far inside it.
            for (const double gap : {0.5, 1e-2, 1e-4, 1e-5, 6e-6, 5e-6, 4e-6, 1e-6, 1e-9, 0.0}) {
                for (int step = 0; step < 720; ++step) {
                    const Complex gamma =
                        std::polar(g * (1.0 - gap), step * std::numbers::pi / 360.0);
                    const Complex z = reference * (1.0 + gamma) / (1.0 - gamma);
                    const double swr = standingWaveRatio(z, reference);
                    if (check.certainlyBelow(z)) {
                        EXPECT_LT(swr, bound) << z << " against " << reference;
                    }
                    if (gap >= 1e-4) {
                        EXPECT_TRUE(check.certainlyBelow(z)) << z << " against " << reference;
                    }
                }
            }
            // On the bound itself (a round ratio lands on it exactly) it does not hold.
            EXPECT_FALSE(check.certainlyBelow({reference * bound, 0.0}));
        }
    }
    // Points whose SWR is infinite, not a number or beyond the check's safe ranges never pass,
    // nor does any point for a bound outside its range.
    const SwrBound wide(50.0, 1000.0);
    for (const Complex z :
         {Complex{0.0, 10.0}, Complex{-1.0, 0.0}, Complex{kInf, 0.0}, Complex{std::nan(""), 0.0},
          Complex{50.0, std::nan("")}, Complex{1e200, 0.0}, Complex{1e-200, 0.0}}) {
        EXPECT_FALSE(wide.certainlyBelow(z)) << z;
    }
    for (const SwrBound none :
         {SwrBound(), SwrBound(50.0, 1.0005), SwrBound(50.0, 2e6), SwrBound(50.0, std::nan("")),
          SwrBound(0.0, 10.0), SwrBound(-50.0, 10.0)}) {
        EXPECT_FALSE(none.certainlyBelow({50.0, 0.0}));
    }
}

// The line model in long double, straight from the textbook forms (whose squares of the load do
// not overflow there): Zin = Z0 (ZL + Z0 tanh) / (Z0 + ZL tanh) and 10 log10 of
// Re(V_in conj(I_in)) / Re(ZL) with V_in = ZL cosh + Z0 sinh, I_in = cosh + ZL / Z0 sinh.
struct WideLine {
    std::complex<long double> zin;
    long double totalLossDb;
};
WideLine wideLine(const LineAtFrequency& line, Complex load, double lengthM) {
    using Wide = std::complex<long double>;
    const Wide z0(line.z0.real(), line.z0.imag());
    const Wide zl(load.real(), load.imag());
    const Wide x = Wide(line.gamma.real(), line.gamma.imag()) * static_cast<long double>(lengthM);
    const Wide v = zl * std::cosh(x) + z0 * std::sinh(x);
    const Wide i = std::cosh(x) + zl / z0 * std::sinh(x);
    return {z0 * (zl + z0 * std::tanh(x)) / (z0 + zl * std::tanh(x)),
            10.0L * std::log10((v * std::conj(i)).real() / zl.real())};
}

// Loads far beyond any antenna's, up to the largest numbers, give their finite numbers: the
// squares of the load inside the model would overflow past about 1e153 ohm.
TEST(LineModel, HugeLoadsGiveTheirFiniteNumbers) {
    const Complex loads[] = {{1e154, 0.0},    {1e200, -1e199}, {1.7e308, 1e308},
                             {1e300, 1e-300}, {5.0, 1e305},    {1e160, 1e160}};
    for (const auto& [cable, frequencyHz, lengthM] :
         {std::tuple{kRg58, 14.2e6, 20.0}, std::tuple{kRg174, 1.8e6, 3.0},
          std::tuple{kLadder553, 28e6, 0.01}}) {
        const LineAtFrequency line = lineAtFrequency(cable, frequencyHz);
        for (const Complex load : loads) {
            const WideLine expected = wideLine(line, load, lengthM);
            const Complex zin = inputImpedance(line, load, lengthM);
            const Complex wide(static_cast<double>(expected.zin.real()),
                               static_cast<double>(expected.zin.imag()));
            EXPECT_LT(relativeError(zin, wide), 1e-12) << load << " at " << lengthM << " m";
            const double loss = static_cast<double>(expected.totalLossDb);
            // The power lost in a nearly open line is a small difference of large parts, in both
            // forms.
            EXPECT_NEAR(totalLossDb(line, load, lengthM), loss, 1e-11 * loss) << load;
            const LinePoint point = lineQuantities(line, load, lengthM);
            EXPECT_EQ(Complex(point.zinR, point.zinX), zin);
            EXPECT_EQ(point.totalLossDb, totalLossDb(line, load, lengthM));
        }
    }
}

// Lossless lines: half a wavelength returns the load, a quarter wavelength turns ZL into
// Zo^2 / ZL, and no power is lost. The length is itself rounded to a double, which moves the
// result by about eps (|ZL| / Zo + Zo / |ZL|) relative: the tolerance allows for that.
TEST(LineModel, LosslessHalfAndQuarterWave) {
    const double f = 14.25e6;
    const Complex loads[] = {{50.0, 0.0},   {75.0, 25.0}, {200.0, -300.0},
                             {1000.0, 0.0}, {12.0, 40.0}, {3e8, 0.0}};
    for (const double zo : {50.0, 300.0, 450.0}) {
        const CableLine line{zo, 0.91, 0.0, 0.0, kC};
        const LineAtFrequency at = lineAtFrequency(line, f);
        const double wavelength = 0.91 * kC / f;
        for (const Complex zl : loads) {
            const double tolerance = 1e-13 * (1.0 + std::abs(zl) / zo + zo / std::abs(zl));
            for (int halves = 1; halves <= 3; ++halves) {
                const LinePoint half = lineQuantities(at, zl, halves * wavelength / 2.0);
                EXPECT_LT(relativeError({half.zinR, half.zinX}, zl), tolerance)
                    << zo << " ohm, " << halves << " half waves, ZL " << zl;
                EXPECT_EQ(half.totalLossDb, 0.0);
                EXPECT_EQ(half.matchedLossDb, 0.0);
            }
            const Complex quarter = inputImpedance(at, zl, wavelength / 4.0);
            EXPECT_LT(relativeError(quarter, zo * zo / zl), tolerance) << zo << " ohm, ZL " << zl;
        }
        EXPECT_LT(std::abs(inputImpedance(at, 0.0, wavelength / 2.0)), 1e-9)
            << "a short circuit half a wave away";
    }
}

// A lossless line at a quarter wave turns a short circuit into an open one: a huge but finite
// impedance, and no NaN from tan() near its pole.
TEST(LineModel, LosslessQuarterWaveShortIsLargeButFinite) {
    const LineAtFrequency at = lineAtFrequency(kLadderLossless, 14.25e6);
    const double quarter = 0.91 * kC / 14.25e6 / 4.0;
    const LinePoint p = lineQuantities(at, 0.0, quarter);
    EXPECT_TRUE(std::isfinite(p.zinR) && std::isfinite(p.zinX));
    EXPECT_GT(std::abs(p.zinX), 1e12);
    EXPECT_EQ(p.totalLossDb, kInf) << "a load without resistance takes no power";
}

// Where the current at the input is exactly 0 both parts are +infinity: here a reactance of
// Zo / tan(beta l) on a lossless line of 1 ohm, with beta l = 2^-30 so that every step is exact.
TEST(LineModel, ExactPoleGivesInfinity) {
    const LineAtFrequency at{{1.0, 0.0}, {0.0, std::ldexp(1.0, -30)}};
    const Complex zl{0.0, std::ldexp(1.0, 30)};
    EXPECT_EQ(inputImpedance(at, zl, 1.0), Complex(kInf, kInf));
    const LinePoint p = lineQuantities(at, zl, 1.0);
    EXPECT_EQ(p.zinR, kInf);
    EXPECT_EQ(p.zinX, kInf);
    EXPECT_EQ(p.totalLossDb, kInf);
}

// Two pieces of line in a row are the whole line: the far piece's input impedance loads the
// near piece, and the losses in dB add up. A piece of negative length undoes a positive one.
TEST(LineModel, PiecesOfLineAddUp) {
    const struct {
        CableLine line;
        double frequencyHz;
        double nearM;
        double farM;
        Complex load;
    } cases[] = {
        {kRg58, 28e6, 12.5, 17.5, {100.0, 100.0}},
        {kLadder553, 3.7e6, 3.0, 17.0, {1e4, 1e4}},
        {kRg174, 145e6, 0.4, 7.3, {25.0, 40.0}},
        {kDielectricOnly, 430e6, 2.25, 1.5, {3e8, 0.0}},
        {kLadderLossless, 7.1e6, 4.0, 6.0, {50.0, -25.0}},
        {kRg58WithDc, 0.3e6, 40.0, 60.0, {10.0, -100.0}},
    };
    for (const auto& c : cases) {
        const LineAtFrequency at = lineAtFrequency(c.line, c.frequencyHz);
        const LinePoint farPiece = lineQuantities(at, c.load, c.farM);
        const Complex middle{farPiece.zinR, farPiece.zinX};
        const LinePoint nearPiece = lineQuantities(at, middle, c.nearM);
        const LinePoint whole = lineQuantities(at, c.load, c.nearM + c.farM);
        EXPECT_LT(relativeError({nearPiece.zinR, nearPiece.zinX}, {whole.zinR, whole.zinX}), 1e-9)
            << c.line.zo << " ohm at " << c.frequencyHz;
        EXPECT_NEAR(nearPiece.totalLossDb + farPiece.totalLossDb, whole.totalLossDb, 1e-9);
        EXPECT_NEAR(nearPiece.matchedLossDb + farPiece.matchedLossDb, whole.matchedLossDb, 1e-12);
        EXPECT_LT(relativeError(inputImpedance(at, middle, -c.farM), c.load), 1e-9);
    }
}

// Lossy lines: terminated in Z0 the line shows Z0 and loses only its matched loss; a long line
// shows Z0 whatever the load, with no overflow of cosh or sinh however many nepers it has.
TEST(LineModel, LossyLineTerminatedInItsOwnZ0) {
    const struct {
        CableLine line;
        double frequencyHz;
        double lengthM;
    } cases[] = {
        {kRg58, 28e6, 30.0},         {kRg58, 1e3, 500.0},         {kRg174, 145e6, 12.0},
        {kLadder553, 3.6e6, 91.44},  {kDielectricOnly, 1e9, 3.0}, {kRg174, 1e9, 2000.0},
        {kRg58WithDc, 0.1e6, 300.0}, {kRg58WithDc, 14.2e6, 20.0},
    };
    for (const auto& c : cases) {
        const LineAtFrequency at = lineAtFrequency(c.line, c.frequencyHz);
        const LinePoint p = lineQuantities(at, at.z0, c.lengthM);
        EXPECT_LT(relativeError({p.zinR, p.zinX}, at.z0), 1e-12) << c.frequencyHz;
        EXPECT_NEAR(p.totalLossDb, p.matchedLossDb, 1e-9 * p.matchedLossDb) << c.frequencyHz;
        EXPECT_GT(p.matchedLossDb, 0.0);
    }
}

TEST(LineModel, LongLossyLineTendsToZ0WithFiniteLoss) {
    // RG-174 at 100 MHz over 100 km: about 3200 Np, far past where cosh overflows.
    const LineAtFrequency at = lineAtFrequency(kRg174, 100e6);
    const double length = 100e3;
    for (const Complex zl : {Complex{3e8, 0.0}, Complex{50.0, -25.0}, Complex{1.0, 1e4}}) {
        const LinePoint p = lineQuantities(at, zl, length);
        EXPECT_LT(relativeError({p.zinR, p.zinX}, at.z0), 1e-12) << zl;
        // Nothing comes back from the load: the total is the matched loss plus the loss of
        // launching into ZL from Z0, |ZL + Z0|^2 Re(Z0) / (4 |Z0|^2 Re(ZL)).
        const double launch = 10.0 * std::log10(std::norm(zl + at.z0) * at.z0.real() /
                                                (4.0 * std::norm(at.z0) * zl.real()));
        EXPECT_NEAR(p.totalLossDb, p.matchedLossDb + launch, 1e-9 * p.totalLossDb) << zl;
        EXPECT_NEAR(p.matchedLossDb, matchedLossPer100m(kRg174, 100.0) * 1000.0,
                    1e-9 * p.matchedLossDb);
    }
}

// A passive load on a passive line: the line never gives power back. The total may be below
// the matched loss (see the cross-check table) but never below zero.
TEST(LineModel, TotalLossIsNeverNegativeForPassiveLoads) {
    const Complex loads[] = {{50.0, 0.0},  {1.0, 0.0},     {3e8, 0.0},   {0.5, 3e8},
                             {14.0, -1.0}, {1e4, 1e4},     {75.0, -500}, {4.5, -1673.0},
                             {3e8, -3e8},  {400.0, 3000.0}};
    for (const CableLine& line : {kRg58, kRg174, kLadder553, kDielectricOnly, kRg58WithDc}) {
        for (const double f : {1e3, 1.83e6, 3.8e6, 28e6, 430e6}) {
            const LineAtFrequency at = lineAtFrequency(line, f);
            for (const Complex zl : loads) {
                for (const double l : {0.01, 1.0, 4.572, 33.3, 250.0}) {
                    EXPECT_GE(totalLossDb(at, zl, l), 0.0)
                        << line.zo << " ohm at " << f << " Hz, " << l << " m, ZL " << zl;
                }
            }
        }
    }
}

TEST(LineModel, ZeroHertzAndZeroLengthGiveTheLoad) {
    const LineAtFrequency still = lineAtFrequency(kRg58WithDc, 0.0);
    EXPECT_EQ(still.z0, Complex(50.0, 0.0));
    EXPECT_EQ(still.gamma, Complex(0.0, 0.0));
    const LineAtFrequency moving = lineAtFrequency(kRg174, 145e6);
    const Complex loads[] = {{50.0, -25.0}, {3e8, 3e8}, {0.0, 0.0}, {0.0, 450.0}, {17.0, 0.0}};
    for (const Complex zl : loads) {
        for (const auto& [at, length] : {std::pair{still, 33.0}, std::pair{moving, 0.0}}) {
            const LinePoint p = lineQuantities(at, zl, length);
            EXPECT_EQ(Complex(p.zinR, p.zinX), zl);
            EXPECT_EQ(inputImpedance(at, zl, length), zl);
            EXPECT_EQ(p.matchedLossDb, 0.0);
            EXPECT_EQ(p.totalLossDb, zl.real() == 0.0 ? kInf : 0.0) << zl;
            EXPECT_EQ(totalLossDb(at, zl, length), p.totalLossDb);
        }
    }
}

// Reference values from scripts/crosscheck-line-model.py --rows: Z0 and gamma from Zint, L, G
// and C in numpy, the input impedance and total loss from scikit-rf 0.15.4 (Debian
// python3-scikit-rf, numpy 1.24.2), skrf.tlineFunctions.zl_2_zin and zl_2_total_loss with
// theta = gamma l. skrf gives the total loss as the power ratio P_in / P_load (natural units, 1
// for none); the script converts it to dB as 10 log10 of the ratio, which is the program's
// positive-dB convention. The SWR is skrf.tlineFunctions.zl_2_swr of Zin against the nominal Zo.
struct ReferenceCase {
    const char* name;
    double zo, vf, k1, k2, k0, frequencyHz, lengthM, loadR, loadX;
    double z0Re, z0Im, gammaRe, gammaIm, zinR, zinX, matchedDb, totalDb, swrIn;
};

// clang-format off
const ReferenceCase kReference[] = {
{"RG-58C/U 28 MHz 30 m matched",
 50, 0.66000000000000003, 1.4166000000000001, 0.016039999999999999, 0, 28000000, 30, 50, 0, 50.485507548891789, -0.45127459729654562, 0.0090691609470633563, 0.89777065910040088, 50.61995437034593, -0.81424795795720262, 2.3632119328812511, 2.3627128653314213, 1.0205501883547012},
{"RG-58C/U 28 MHz 30 m 100+j100",
 50, 0.66000000000000003, 1.4166000000000001, 0.016039999999999999, 0, 28000000, 30, 100, 100, 50.485507548891789, -0.45127459729654562, 0.0090691609470633563, 0.89777065910040088, 23.756678604445078, -1.5736609555392815, 2.3632119328812511, 3.8311131739181175, 2.1073630033193789},
{"RG-58C/U 1.8 MHz 30 m 10-j100",
 50, 0.66000000000000003, 1.4166000000000001, 0.016039999999999999, 0, 1800000, 30, 10, -100, 51.91253723311668, -1.8133739250748822, 0.00214205052701884, 0.059343380289955928, 11.61060240395865, 41.020107332635838, 0.5581684343053408, 5.268942417164439, 7.3001066334766014},
{"RG-58C/U 14.2 MHz 20 m 25+j30",
 50, 0.66000000000000003, 1.4166000000000001, 0.016039999999999999, 0, 14200000, 20, 25, 30, 50.681707961162374, -0.64283045093377256, 0.0063289614428063334, 0.45706539802244228, 25.008103376338703, 13.607233063181864, 1.0994532123156935, 1.5830992825242471, 2.191225899551553},
{"RG-58C/U with a DC term 0.1 MHz 50 m 10-j100",
 50, 0.66000000000000003, 1.4166000000000001, 0.016039999999999999, 0.25, 100000, 50, 10, -100, 57.533816578127819, -7.5934344105810103, 0.00048651225485412791, 0.003653437465283006, 8.1420286406389426, -67.983564174514513, 0.21128958766145631, 1.3859576628934858, 17.599856233280857},
{"RG-58C/U with a DC term 1.8 MHz 30 m 10-j100",
 50, 0.66000000000000003, 1.4166000000000001, 0.016039999999999999, 0.25, 1800000, 30, 10, -100, 51.904878345143437, -1.8216435754201827, 0.0021514941090422079, 0.059334613745507699, 11.637923396848711, 40.978920603563928, 0.56062921164263047, 5.282909113895828, 7.2775097529434429},
{"DC term alone 75 ohm 3.5 MHz 40 m 300+j0",
 75, 0.80000000000000004, 0, 0, 0.40000000000000002, 3500000, 40, 300, 0, 75.000945876900687, -0.37667284185023464, 0.00046051121077325208, 0.091694363270934526, 65.303773606640306, -99.498565593594719, 0.15999798215472699, 0.29703846589985811, 3.7756566608218511},
{"RG-213 15 ft 3.8 MHz 100+j100: total below matched",
 50, 0.66000000000000003, 0.54969999999999997, 0.0074000000000000003, 0, 3800000, 4.5720000000000001, 100, 100, 50.51125894079577, -0.49245640519622774, 0.0012539035509587584, 0.12190308105004012, 88.057910269909357, -97.749620469209916, 0.049794876657774566, 0.021809924465165335, 4.2646401214397862},
{"RG-213 100 m 3.8 MHz 14-j1",
 50, 0.66000000000000003, 0.54969999999999997, 0.0074000000000000003, 0, 3800000, 100, 14, -1, 50.51125894079577, -0.49245640519622774, 0.0012539035509587584, 0.12190308105004012, 22.271943042301483, -17.621537031441971, 1.0891267860405636, 1.7988416813225483, 2.5819553112288225},
{"RG-213 short 1 cm 28 MHz 5+j0",
 50, 0.66000000000000003, 0.54969999999999997, 0.0074000000000000003, 0, 28000000, 0.01, 5, 0, 50.188358280949494, -0.17414445432939585, 0.0035756906943996154, 0.89249414788854076, 5.0037409384624691, 0.44348443891054101, 0.00031058054751411198, 0.0029097678044834861, 9.9933177943903218},
{"ladder line 553 3.7 MHz 20 m 10000+j10000",
 395, 0.90200000000000002, 0.19109999999999999, 0, 0, 3700000, 20, 10000, 10000, 396.94437331185333, -1.9348953997205152, 0.0004211285524849605, 0.086394649227041709, 11.657648683372843, 54.684074291567214, 0.073157522606448921, 1.6233132360748015, 34.533291200520594},
{"ladder line 553 3.6 MHz 300 ft 7670-j760",
 395, 0.90200000000000002, 0.39528470752104744, 0, 0, 3600000, 91.439999999999998, 7670, -760, 399.07702976034761, -4.0357973298886778, 0.00085464807910533346, 0.084511284641033038, 51.771461320162679, -48.501888168659995, 0.67879376611245856, 4.007795045818674, 7.7467008440615128},
{"open wire 600 #12 Cu 14.25 MHz 10.5 m open end (3e8)",
 600, 0.94999999999999996, 0.058599999999999999, 0, 0, 14250000, 10.5, 300000000, 0, 600.48606163511738, -0.48566851207352491, 0.00025447144768632831, 0.3146313866784447, 58.70574941244567, -3672.4103362184815, 0.023208264561741927, 31.043386430307756, 393.20267038844463},
{"open wire 600 #12 Cu 7.1 MHz 30 m 50-j25",
 600, 0.94999999999999996, 0.058599999999999999, 0, 0, 7100000, 30, 50, -25, 600.68860364206591, -0.68781515976066643, 0.0001795619616529009, 0.15681658434228563, 5175.4413498603153, 2870.4162696056464, 0.046789661463346899, 0.27995991498795192, 11.306552560961464},
{"50 ohm 1.483 dB/100 m at 13.56 MHz, 20 m, 200-j30",
 50, 0.83999999999999997, 0.40272751864913098, 0, 0, 13560000, 20, 200, -30, 50.252316945573625, -0.25105637539150133, 0.0016987941554060775, 0.34003654434040753, 41.455537299228212, -62.521370192949568, 0.29511077103294192, 0.57428201016478597, 3.6468512551048335},
{"ladder line 551 100 ft 1.83 MHz 4.5-j1673",
 402.75, 0.91500000000000004, 0.23039752884603742, 0, 0, 1830000, 30.48, 4.5, -1673, 406.19750058965485, -3.4184860009142652, 0.0003557847728807975, 0.042275699082396929, 5.2988119110609615, -17.94779351137726, 0.094192565655029634, 13.245620456836111, 76.158571865847733},
{"RG-174 dielectric and conductor 145 MHz 12 m 25+j40",
 50, 0.66000000000000003, 2.7774000000000001, 0.050000000000000003, 0, 145000000, 12, 25, 40, 50.418588739560469, -0.3232498521113813, 0.046601624620434552, 4.6429473313262628, 34.958561505185195, -2.5135960760270155, 4.8573188208915479, 6.292515854937121, 1.4373033272729654},
{"RG-174 long 2 km 14 MHz 50-j25",
 50, 0.66000000000000003, 2.7774000000000001, 0, 0, 14000000, 2000, 50, -25, 51.344685341103791, -1.3103564455467738, 0.01165098517601804, 0.45652934345424817, 51.344685341103791, -1.3103564455467738, 202.39834282724888, 202.67954647909991, 1.0377490550478454},
{"window line with DC term 1.8 MHz 150 m 2000-j500",
 450, 0.91000000000000003, 0.059999999999999998, 0.00050000000000000001, 0.02, 1800000, 150, 2000, -500, 450.99068047184397, -1.0081204761403666, 9.4950031053037072e-05, 0.041547531190093183, 2001.0883317891899, -37.757767917326809, 0.12370882362862921, 0.29890543783965018, 4.448530445573101},
{"lossless 450 ohm 7.1 MHz 13.3 m 75+j20",
 450, 0.91000000000000003, 0, 0, 0, 7100000, 13.300000000000001, 75, 20, 450.00000000000006, 0, 0, 0.16352195133126443, 195.15728234274718, -549.55976243615044, 0, -1.4464911998299308e-15, 6.0121897700513101},
};
// clang-format on

TEST(LineModel, AgreesWithAnIndependentImplementation) {
    constexpr double kTolerance = 1e-9;
    for (const ReferenceCase& c : kReference) {
        const CableLine line{c.zo, c.vf, c.k1, c.k2, kC, c.k0};
        const LineAtFrequency at = lineAtFrequency(line, c.frequencyHz);
        EXPECT_LT(relativeError(at.z0, {c.z0Re, c.z0Im}), kTolerance) << c.name;
        EXPECT_LT(relativeError(at.gamma, {c.gammaRe, c.gammaIm}), kTolerance) << c.name;

        const Complex zl{c.loadR, c.loadX};
        const LinePoint p = lineQuantities(at, zl, c.lengthM);
        const Complex zin{p.zinR, p.zinX};
        EXPECT_LT(relativeError(zin, {c.zinR, c.zinX}), kTolerance) << c.name;
        EXPECT_NEAR(p.matchedLossDb, c.matchedDb, kTolerance * c.matchedDb) << c.name;
        // The lossless row's reference total is a rounding residue near 0.
        EXPECT_NEAR(p.totalLossDb, c.totalDb, kTolerance * c.totalDb + 1e-12) << c.name;
        EXPECT_NEAR(standingWaveRatio(zin, c.zo), c.swrIn, kTolerance * c.swrIn) << c.name;

        // The single-purpose functions give the same numbers as the combined one.
        EXPECT_EQ(inputImpedance(at, zl, c.lengthM), zin) << c.name;
        EXPECT_EQ(matchedLossDb(at, c.lengthM), p.matchedLossDb) << c.name;
        EXPECT_EQ(totalLossDb(at, zl, c.lengthM), p.totalLossDb) << c.name;
    }
}

}  // namespace
}  // namespace lumavex
