#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "lumavex/tuner/Tuner.h"
#include "lumavex/tuner/TunerOptions.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPico = 1e-12;
constexpr double kMicro = 1e-6;

Tuner tunerOf(TunerNetwork network, double ql = kDefaultInductorQ, double qc = kDefaultCapacitorQ) {
    Tuner t;
    t.network = network;
    t.inductorQ = ql;
    t.capacitorQ = qc;
    return t;
}

Tuner lossless(TunerNetwork network) {
    Tuner t = tunerOf(network, kInf, kInf);
    t.capacitanceMinFarads = 1e-15;
    t.capacitanceMaxFarads = 1e-3;
    t.inductanceMinHenries = 1e-12;
    t.inductanceMaxHenries = 1.0;
    return t;
}

// The value rounded to four significant digits.
double fourDigits(double value) {
    const double scale = std::pow(10.0, 3 - std::floor(std::log10(std::abs(value))));
    return std::round(value * scale) / scale;
}

// The tuner's loss in dB of any setting, from its power balance at 1 W.
double lossOf(const TunerAtFrequency& at, const TunerSetting& s, Complex load) {
    return -10.0 * std::log10(tunerStress(at, s, load, 1.0).loadWatts);
}

// The lossless L in closed form (Pozar, section 5.1): the shunt susceptance across the side of
// higher resistance and the series reactance, for the low-pass form (capacitor, inductor), or
// nothing where it needs a negative part. Written out here from the textbook, not from the
// program's own solve.
struct ClosedL {
    double capacitanceF;
    double inductanceH;
};

std::optional<ClosedL> closedLowPassOut(Complex zt, double r0, double w) {
    const Complex y = 1.0 / zt;
    const double g = y.real();
    if (g > 1.0 / r0) {
        return std::nullopt;
    }
    const double b = std::sqrt(g / r0 - g * g);  // the susceptance after the shunt part
    const double c = (b - y.imag()) / w;
    const double x = b / (g * g + b * b);  // the series reactance that cancels what is left
    if (!(c > 0.0 && x > 0.0)) {
        return std::nullopt;
    }
    return ClosedL{c, x / w};
}

std::optional<ClosedL> closedLowPassIn(Complex zt, double r0, double w) {
    if (zt.real() > r0) {
        return std::nullopt;
    }
    const double x = std::sqrt(zt.real() * r0 - zt.real() * zt.real()) - zt.imag();
    const Complex z = zt + Complex(0.0, x);
    const double b = -(1.0 / z).imag();
    if (!(x > 0.0 && b > 0.0)) {
        return std::nullopt;
    }
    return ClosedL{b / w, x / w};
}

// The high-pass L with the inductor across the load: (series capacitance, shunt inductance).
std::optional<ClosedL> closedHighPassOut(Complex zt, double r0, double w) {
    const Complex y = 1.0 / zt;
    const double g = y.real();
    if (g > 1.0 / r0) {
        return std::nullopt;
    }
    const double b = -std::sqrt(g / r0 - g * g);
    const double shunt = y.imag() - b;      // 1 / (w L)
    const double x = -b / (g * g + b * b);  // 1 / (w C)
    if (!(shunt > 0.0 && x > 0.0)) {
        return std::nullopt;
    }
    return ClosedL{1.0 / (w * x), 1.0 / (w * shunt)};
}

// 300 + j100 ohm to 50 ohm at 30 MHz: a shunt 43.19 pF across the load and a series 0.6314 uH,
// or a shunt 0.8638 uH and a series 44.57 pF, the high-pass form the T takes as C2 grows.
TEST(Tuner, PublishedLosslessValues) {
    const Complex load(300.0, 100.0);
    const TunerAtFrequency l = tunerAtFrequency(lossless(TunerNetwork::L), 30e6);
    const TunerSetting ls = solveTuner(l, load);
    EXPECT_EQ(ls.form, TunerForm::LOut);
    EXPECT_EQ(fourDigits(ls.c1Farads / kPico), 43.19);
    EXPECT_EQ(fourDigits(ls.inductanceHenries / kMicro), 0.6314);
    EXPECT_EQ(ls.lossDb, 0.0);

    const TunerAtFrequency t = tunerAtFrequency(lossless(TunerNetwork::T), 30e6);
    const TunerSetting ts = solveTuner(t, load);
    EXPECT_EQ(ts.form, TunerForm::T);
    EXPECT_EQ(ts.c2Farads, 1e-3);  // as large as it may be: the least stored energy
    EXPECT_EQ(fourDigits(ts.c1Farads / kPico), 44.57);
    EXPECT_EQ(fourDigits(ts.inductanceHenries / kMicro), 0.8638);
}

struct LoadCase {
    Complex load;
    double frequencyHz;
};

// Loads across the HF bands that tuner manuals quote: low and high resistance, either sign of
// reactance, and a few the networks cannot all reach.
const LoadCase kLoads[] = {
    {{300.0, 100.0}, 30e6},   {{12.0, -345.0}, 3.6e6}, {{2000.0, 1500.0}, 7.1e6},
    {{50.0, 0.0}, 14.2e6},    {{8.0, 30.0}, 1.83e6},   {{120.0, -400.0}, 21.2e6},
    {{600.0, -50.0}, 10.1e6}, {{25.0, 25.0}, 50.1e6},  {{4500.0, -2500.0}, 3.7e6},
    {{75.0, 600.0}, 28.5e6},
};

// With lossless parts the L is the textbook's closed form on whichever side it exists, and a T
// or a Pi (with its usual ranges) at the C2 it chose is the closed-form L for the load with C2
// taken into it.
TEST(Tuner, LosslessPartsGiveTheClosedForms) {
    const double r0 = kDefaultTunerReferenceOhms;
    for (const LoadCase& c : kLoads) {
        const double w = 2.0 * std::numbers::pi * c.frequencyHz;
        SCOPED_TRACE(::testing::Message() << c.load << " at " << c.frequencyHz);
        const TunerSetting l =
            solveTuner(tunerAtFrequency(lossless(TunerNetwork::L), c.frequencyHz), c.load);
        const auto out = closedLowPassOut(c.load, r0, w);
        const auto in = closedLowPassIn(c.load, r0, w);
        ASSERT_EQ(l.matches(), out || in);
        if (l.matches()) {
            const ClosedL& e = l.form == TunerForm::LOut ? *out : *in;
            EXPECT_TRUE(l.form == TunerForm::LOut ? out.has_value() : in.has_value());
            EXPECT_NEAR(l.c1Farads / e.capacitanceF, 1.0, 1e-12);
            EXPECT_NEAR(l.inductanceHenries / e.inductanceH, 1.0, 1e-12);
        }

        const TunerSetting t = solveTuner(
            tunerAtFrequency(tunerOf(TunerNetwork::T, kInf, kInf), c.frequencyHz), c.load);
        if (t.matches()) {
            const auto high =
                closedHighPassOut(c.load + Complex(0.0, -1.0 / (w * t.c2Farads)), r0, w);
            ASSERT_TRUE(high.has_value());
            EXPECT_NEAR(t.c1Farads / high->capacitanceF, 1.0, 1e-9);
            EXPECT_NEAR(t.inductanceHenries / high->inductanceH, 1.0, 1e-9);
        }

        const TunerSetting p = solveTuner(
            tunerAtFrequency(tunerOf(TunerNetwork::Pi, kInf, kInf), c.frequencyHz), c.load);
        if (p.matches()) {
            const Complex withC2 = 1.0 / (1.0 / c.load + Complex(0.0, w * p.c2Farads));
            const auto low = closedLowPassIn(withC2, r0, w);
            ASSERT_TRUE(low.has_value());
            EXPECT_NEAR(p.c1Farads / low->capacitanceF, 1.0, 1e-9);
            EXPECT_NEAR(p.inductanceHenries / low->inductanceH, 1.0, 1e-9);
        }
    }
}

bool inRange(const Tuner& tuner, const TunerSetting& s) {
    const auto cOk = [&](double c) {
        return c >= tuner.capacitanceMinFarads && c <= tuner.capacitanceMaxFarads;
    };
    const bool lOk = s.inductanceHenries >= tuner.inductanceMinHenries &&
                     s.inductanceHenries <= tuner.inductanceMaxHenries;
    const bool twoCapacitors = s.form == TunerForm::T || s.form == TunerForm::Pi;
    return cOk(s.c1Farads) && lOk && (!twoCapacitors || cOk(s.c2Farads));
}

// For every network, many loads and frequencies and parts from Q 10 up: a match has R0 at its
// input to 1e-9 with the lossy parts, lies inside the ranges, and balances its power: what goes
// in is what the load takes plus each part's I^2 R, with R from the part's value and Q.
TEST(Tuner, MatchesAreExactAndBalanceTheirPower) {
    std::mt19937 random(34);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int matched = 0;
    for (int n = 0; n < 3000; ++n) {
        const double r = 2.0 * std::pow(2500.0, unit(random));
        const double x = (unit(random) - 0.5) * 2.0 * 3000.0 * unit(random);
        const Complex load(r, x);
        const double f = 1.8e6 * std::pow(30.0, unit(random));
        const double ql = std::array{10.0, 100.0, 300.0, kInf}[n % 4];
        const double qc = std::array{1000.0, 50.0, kInf, 10.0}[n % 4];
        const Tuner tuner =
            tunerOf(std::array{TunerNetwork::L, TunerNetwork::T, TunerNetwork::Pi}[n % 3], ql, qc);
        const TunerAtFrequency at = tunerAtFrequency(tuner, f);
        const TunerSetting s = solveTuner(at, load);
        if (!s.matches()) {
            EXPECT_NE(s.shortfall, TunerShortfall::None);
            continue;
        }
        ++matched;
        SCOPED_TRACE(::testing::Message() << load << " at " << f << " Q " << ql << "/" << qc
                                          << " form " << static_cast<int>(s.form));
        const Complex zin = tunerInputImpedance(at, s, load);
        EXPECT_LT(std::abs(zin - tuner.referenceOhms) / tuner.referenceOhms, 1e-9);
        EXPECT_TRUE(inRange(tuner, s));

        const double power = 1500.0;
        const TunerStress st = tunerStress(at, s, load, power);
        const double w = 2.0 * std::numbers::pi * f;
        const auto capacitorR = [&](double c) { return c > 0.0 ? 1.0 / (w * c * qc) : 0.0; };
        const double heat =
            0.5 * st.c1.peakAmps * st.c1.peakAmps * capacitorR(s.c1Farads) +
            0.5 * st.c2.peakAmps * st.c2.peakAmps * capacitorR(s.c2Farads) +
            0.5 * st.inductor.peakAmps * st.inductor.peakAmps * w * s.inductanceHenries / ql;
        EXPECT_NEAR((st.loadWatts + heat) / power, 1.0, 1e-9);
        EXPECT_NEAR(st.loadWatts / power, s.loadPowerFraction, 1e-12);
        EXPECT_NEAR(s.lossDb, -10.0 * std::log10(st.loadWatts / power), 1e-9);
        EXPECT_NEAR(st.inputPeakVolts, std::sqrt(2.0 * power * std::norm(zin) / zin.real()),
                    1e-9 * st.inputPeakVolts);
    }
    EXPECT_GT(matched, 1500);
}

// A setting found by the test on its own: C2 fixed, the other two from the lossless closed form
// refined by Newton's method on the forward input impedance.
std::optional<TunerSetting> settingWithC2(const TunerAtFrequency& at, TunerForm form, double c2,
                                          Complex load) {
    const double r0 = at.referenceOhms;
    const double w = at.omega;
    TunerSetting s;
    s.form = form;
    s.c2Farads = c2;
    std::optional<ClosedL> start;
    if (form == TunerForm::T) {
        start = closedHighPassOut(load + Complex(0.0, -1.0 / (w * c2)), r0, w);
    } else {
        start = closedLowPassIn(1.0 / (1.0 / load + Complex(0.0, w * c2)), r0, w);
    }
    if (!start) {
        return std::nullopt;
    }
    double p = std::log(start->capacitanceF);
    double q = std::log(start->inductanceH);
    for (int iteration = 0; iteration < 60; ++iteration) {
        const auto zin = [&](double lp, double lq) {
            s.c1Farads = std::exp(lp);
            s.inductanceHenries = std::exp(lq);
            return tunerInputImpedance(at, s, load) - r0;
        };
        const Complex f = zin(p, q);
        if (std::abs(f) < 1e-11 * r0) {
            return s;
        }
        const double h = 1e-7;
        const Complex dp = (zin(p + h, q) - f) / h;
        const Complex dq = (zin(p, q + h) - f) / h;
        const double det = dp.real() * dq.imag() - dq.real() * dp.imag();
        const double sp = (-f.real() * dq.imag() + f.imag() * dq.real()) / det;
        const double sq = (-dp.real() * f.imag() + dp.imag() * f.real()) / det;
        if (!std::isfinite(sp) || !std::isfinite(sq)) {
            return std::nullopt;
        }
        p += std::clamp(sp, -0.5, 0.5);
        q += std::clamp(sq, -0.5, 0.5);
    }
    return std::nullopt;
}

// No matching setting of a T or a Pi inside the ranges loses less than the tuner's choice: C2 is
// scanned finely over its range (the edges included) for parts down to Q 3, and whenever the
// scan finds a match the tuner has one too.
TEST(Tuner, NoSettingInsideTheRangesLosesLess) {
    const struct {
        double ql;
        double qc;
    } qs[] = {{100.0, 1000.0}, {10.0, 10.0}, {300.0, 50.0}, {3.0, 3.0}};
    for (const TunerNetwork network : {TunerNetwork::T, TunerNetwork::Pi}) {
        const TunerForm form = network == TunerNetwork::T ? TunerForm::T : TunerForm::Pi;
        for (const auto& q : qs) {
            for (const LoadCase& c : kLoads) {
                const Tuner tuner = tunerOf(network, q.ql, q.qc);
                const TunerAtFrequency at = tunerAtFrequency(tuner, c.frequencyHz);
                const TunerSetting s = solveTuner(at, c.load);
                SCOPED_TRACE(::testing::Message()
                             << c.load << " at " << c.frequencyHz << " Q " << q.ql << "/" << q.qc
                             << " form " << static_cast<int>(form));
                constexpr int kSteps = 400;
                double scanned = kInf;
                for (int k = 0; k <= kSteps; ++k) {
                    const double c2 =
                        tuner.capacitanceMinFarads *
                        std::pow(tuner.capacitanceMaxFarads / tuner.capacitanceMinFarads,
                                 static_cast<double>(k) / kSteps);
                    const auto found = settingWithC2(at, form, c2, c.load);
                    if (found && inRange(tuner, *found)) {
                        scanned = std::min(scanned, lossOf(at, *found, c.load));
                    }
                }
                if (scanned < kInf) {
                    ASSERT_TRUE(s.matches());
                }
                if (s.matches()) {
                    EXPECT_LE(s.lossDb, scanned + 1e-9 * scanned + 1e-12);
                    EXPECT_NEAR(s.lossDb, lossOf(at, s, c.load), 1e-9);
                }
            }
        }
    }
}

// Settings of the solve as scikit-rf's lumped-element networks see them
// (scripts/crosscheck-tuner-skrf.py --rows): the input impedance and the loss of each, and the
// solve still choosing them.
// Long for its table of the cross-check's rows, one a network, frequency and load.
TEST(Tuner, AgreesWithScikitRf) {
    const struct {
        const char* what;
        const char* form;
        double frequencyHz;
        Complex load;
        double ql;
        double qc;
        double c1;
        double inductance;
        double c2;
        Complex zin;
        double lossDb;
    } rows[] = {
        // skrf 0.15.4, numpy 1.24.2
        {"L, lossless, 300+j100 at 30 MHz",
         "l-out",
         30000000.0,
         {300.0, 100.0},
         kInf,
         kInf,
         4.319161927438254e-11,
         6.314409084108783e-07,
         0.0,
         {50.00000000000008, 1.0846561553647293e-14},
         6.750292265873005e-15},
        {"L, 75 ohm at 14.2 MHz",
         "l-out",
         14200000.0,
         {75.0, 0.0},
         100.0,
         1000.0,
         1.0675998528445433e-10,
         3.9722799600652067e-07,
         0.0,
         {50.000000000002366, -2.8596519693939314e-12},
         0.03399489390418351},
        {"L across the input, a coil of Q 50",
         "l-in",
         3600000.0,
         {40.0, -100.0},
         50.0,
         1000.0,
         3.758598571256392e-10,
         5.217385006337043e-06,
         0.0,
         {50.000000000001606, 1.527017490462862e-13},
         0.250835790729079},
        {"T, C2 at its largest, 300+j100 at 30 MHz",
         "t",
         30000000.0,
         {300.0, 100.0},
         100.0,
         1000.0,
         4.570309545533464e-11,
         8.341002950736506e-07,
         5e-10,
         {50.00000000005905, -5.483169677828579e-11},
         0.0995423108109119},
        {"T, least loss inside the ranges, 200+j400 at 14.2 MHz",
         "t",
         14200000.0,
         {200.0, 400.0},
         100.0,
         1000.0,
         1.1346279708513932e-10,
         1.8423895998739792e-06,
         3.7227847329346783e-11,
         {49.999999999997584, -1.066648285167111e-12},
         0.08045071100301635},
        {"Pi, least loss inside the ranges, 10+j10 at 14.2 MHz",
         "pi",
         14200000.0,
         {10.0, 10.0},
         100.0,
         1000.0,
         3.5054045557580257e-10,
         1.5381256085267198e-07,
         2.095280286810465e-10,
         {49.999999999989406, -2.5969617003496066e-12},
         0.04971200221052477},
        {"Pi, 600-j900 at 21.2 MHz, low Q",
         "pi",
         21200000.0,
         {600.0, -900.0},
         30.0,
         200.0,
         1e-11,
         2.0850664487957176e-06,
         2.0998383599343657e-11,
         {50.000000000000206, 5.966154321841764e-13},
         1.0116174550486263},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string_view form = r.form;
        const TunerNetwork network = form == "t"    ? TunerNetwork::T
                                     : form == "pi" ? TunerNetwork::Pi
                                                    : TunerNetwork::L;
        const TunerAtFrequency at = tunerAtFrequency(tunerOf(network, r.ql, r.qc), r.frequencyHz);
        TunerSetting given;
        given.form = form == "l-out"  ? TunerForm::LOut
                     : form == "l-in" ? TunerForm::LIn
                     : form == "t"    ? TunerForm::T
                                      : TunerForm::Pi;
        given.c1Farads = r.c1;
        given.inductanceHenries = r.inductance;
        given.c2Farads = r.c2;
        EXPECT_LT(std::abs(tunerInputImpedance(at, given, r.load) - r.zin) / std::abs(r.zin), 1e-9);
        EXPECT_NEAR(lossOf(at, given, r.load), r.lossDb, 1e-9);

        const TunerSetting s = solveTuner(at, r.load);
        EXPECT_EQ(tunerFormKey(s.form), form);
        EXPECT_NEAR(s.c1Farads / r.c1, 1.0, 1e-6);
        EXPECT_NEAR(s.inductanceHenries / r.inductance, 1.0, 1e-6);
        EXPECT_NEAR(s.c2Farads, r.c2, 1e-6 * r.c2);
    }
}

// The ranges include their edges: a part that needs exactly the edge matches, and reports the
// edge itself; a hair inside it does not, and says which part and which side.
TEST(Tuner, RangesIncludeTheirEdges) {
    const Complex load(300.0, 100.0);
    Tuner wide = lossless(TunerNetwork::L);
    wide.inductorQ = 100.0;
    wide.capacitorQ = 1000.0;
    const TunerSetting free = solveTuner(tunerAtFrequency(wide, 30e6), load);
    ASSERT_EQ(free.form, TunerForm::LOut);

    Tuner edge = wide;
    edge.capacitanceMaxFarads = free.c1Farads;
    edge.inductanceMinHenries = free.inductanceHenries;
    const TunerSetting onEdge = solveTuner(tunerAtFrequency(edge, 30e6), load);
    EXPECT_TRUE(onEdge.matches());

    const struct {
        const char* what;
        double Tuner::*limit;
        double factor;
        TunerPart part;
        TunerShortfall side;
    } cases[] = {
        {"C1 needs more than Cmax", &Tuner::capacitanceMaxFarads, 1.0 - 1e-9, TunerPart::C1,
         TunerShortfall::AboveMaximum},
        {"L needs less than Lmin", &Tuner::inductanceMinHenries, 1.0 + 1e-9, TunerPart::Inductor,
         TunerShortfall::BelowMinimum},
    };
    for (const auto& c : cases) {
        Tuner t = edge;
        t.*c.limit *= c.factor;
        const TunerSetting s = solveTuner(tunerAtFrequency(t, 30e6), load);
        EXPECT_FALSE(s.matches()) << c.what;
        EXPECT_EQ(s.shortfall, c.side) << c.what;
        EXPECT_EQ(s.shortPart, c.part) << c.what;
    }

    // A T whose C2 would grow beyond its range sits on the edge: the edge's own value.
    const TunerSetting t = solveTuner(tunerAtFrequency(tunerOf(TunerNetwork::T), 30e6), load);
    ASSERT_TRUE(t.matches());
    EXPECT_EQ(t.c2Farads, kDefaultCapacitanceMaxFarads);
}

// What no tuner can match: a load without resistance takes no power, and nothing is tuned at
// 0 Hz.
TEST(Tuner, NoSolution) {
    const struct {
        const char* what;
        TunerNetwork network;
        Complex load;
        double frequencyHz;
    } cases[] = {
        {"no resistance", TunerNetwork::T, {0.0, 50.0}, 7e6},
        {"negative resistance", TunerNetwork::Pi, {-5.0, 0.0}, 7e6},
        {"not a number", TunerNetwork::L, {std::nan(""), 0.0}, 7e6},
        {"infinite", TunerNetwork::L, {kInf, 0.0}, 7e6},
        {"no frequency", TunerNetwork::T, {50.0, 0.0}, 0.0},
    };
    for (const auto& c : cases) {
        const TunerSetting s =
            solveTuner(tunerAtFrequency(tunerOf(c.network), c.frequencyHz), c.load);
        EXPECT_FALSE(s.matches()) << c.what;
        EXPECT_EQ(s.shortfall, TunerShortfall::NoSolution) << c.what;
        EXPECT_TRUE(std::isnan(
            tunerStress(tunerAtFrequency(tunerOf(c.network), 7e6), s, c.load, 100.0).loadWatts))
            << c.what;
    }
}

TEST(TunerOptions, NamesAndKeys) {
    for (const TunerNetwork n : {TunerNetwork::L, TunerNetwork::T, TunerNetwork::Pi}) {
        EXPECT_EQ(tunerNetworkNamed(tunerNetworkName(n)), n);
    }
    EXPECT_FALSE(tunerNetworkNamed("PI").has_value());
    EXPECT_FALSE(tunerNetworkNamed("").has_value());
    EXPECT_EQ(unknownTunerNetwork().message(), "--tuner needs l, t or pi");
    EXPECT_EQ(tunerFormKey(TunerForm::LOut), "l-out");
    EXPECT_EQ(tunerFormKey(TunerForm::LIn), "l-in");
    EXPECT_EQ(tunerFormKey(TunerForm::T), "t");
    EXPECT_EQ(tunerFormKey(TunerForm::Pi), "pi");
    EXPECT_EQ(tunerFormKey(TunerForm::None), "");
}

TEST(TunerOptions, ProblemsNameTheOption) {
    const double nan = std::nan("");
    EXPECT_FALSE(tunerOptionsProblem(Tuner{}, nan).has_value());
    EXPECT_FALSE(tunerOptionsProblem(tunerOf(TunerNetwork::T, kInf, kInf), 0.0).has_value());
    const struct {
        const char* what;
        double Tuner::*field;
        double value;
        double power;
        const char* message;
    } cases[] = {
        {"Q of 0", &Tuner::inductorQ, 0.0, nan, "--ql needs a Q above 0 (inf for a lossless part)"},
        {"negative Q", &Tuner::capacitorQ, -5.0, nan,
         "--qc needs a Q above 0 (inf for a lossless part)"},
        {"Q not a number", &Tuner::capacitorQ, nan, nan,
         "--qc needs a Q above 0 (inf for a lossless part)"},
        {"Cmin at Cmax", &Tuner::capacitanceMinFarads, 500e-12, nan,
         "--c-min needs to be below the maximum capacitance"},
        {"Cmax of 0", &Tuner::capacitanceMaxFarads, 0.0, nan,
         "--c-max needs a capacitance above 0 pF"},
        {"Lmin above Lmax", &Tuner::inductanceMinHenries, 30e-6, nan,
         "--l-min needs to be below the maximum inductance"},
        {"infinite Lmax", &Tuner::inductanceMaxHenries, kInf, nan,
         "--l-max needs an inductance above 0 uH"},
        {"reference of 0", &Tuner::referenceOhms, 0.0, nan,
         "--tuner-reference needs a resistance above 0 ohm"},
        {"negative power", &Tuner::inductorQ, 100.0, -1.0, "--power needs a power of 0 W or more"},
    };
    for (const auto& c : cases) {
        Tuner t;
        t.*c.field = c.value;
        const auto problem = tunerOptionsProblem(t, c.power);
        ASSERT_TRUE(problem.has_value()) << c.what;
        EXPECT_EQ(problem->message(), c.message) << c.what;
    }
}

}  // namespace
}  // namespace lumavex
