#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "lumavex/cable/CableFit.h"
#include "lumavex/cable/CableMeasurement.h"
#include "model_line.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

constexpr double kC = 299792500.0;
constexpr double kPi = std::numbers::pi;

// A line and the band it is measured over.
struct MeasuredLine {
    const char* name;
    CableLine cable;
    double lengthM;
    double lowHz;
    double highHz;
    int points;
    double velocityFactorGuess = kDefaultVelocityFactorGuess;
};

const MeasuredLine kLines[] = {
    {"RG-58, 30 m over HF", {50.0, 0.66, 1.4166, 0.01604, kC}, 30.0, 1e6, 30e6, 101},
    {"ladder line without dielectric loss",
     {395.0, 0.902, 0.1911, 0.0, kC},
     20.0,
     1.8e6,
     30e6,
     101},
    {"RG-58 with a DC term, down to 10 kHz",
     {50.0, 0.66, 1.4166, 0.01604, kC, 0.25},
     100.0,
     0.01e6,
     10e6,
     201},
    {"dielectric loss only, UHF", {75.0, 0.82, 0.0, 0.02, kC}, 10.0, 50e6, 450e6, 201, 0.8},
    {"100 m, 27 turns of phase", {50.0, 0.84, 0.6, 0.006, kC}, 100.0, 1.8e6, 54e6, 201},
};

Result<MeasuredCable> byOpenShort(const MeasuredLine& m, double noise = 0.0) {
    const OpenAndShort files =
        openAndShortOf(m.cable, m.lengthM, sweptFrequencies(m.lowHz, m.highHz, m.points), noise);
    return characterizeOpenShort({files.open}, {files.shorted}, {m.lengthM, m.velocityFactorGuess});
}

Result<MeasuredCable> byTwoPort(const MeasuredLine& m, double noise = 0.0, bool halfFile = false) {
    const Result<TwoPortLine> twoPort =
        twoPortLine(twoPortOf(m.cable, m.lengthM, sweptFrequencies(m.lowHz, m.highHz, m.points),
                              noise, halfFile),
                    50.0);
    if (!twoPort.ok()) {
        return twoPort.problem();
    }
    return characterizeTwoPort(*twoPort, {m.lengthM, m.velocityFactorGuess});
}

Result<MeasuredCable> byKnownLoad(const MeasuredLine& m, double loadOhms, const CableLine& assumed,
                                  double noise = 0.0) {
    const std::vector<ImpedancePoint> input =
        inputOf(m.cable, m.lengthM, loadOhms, sweptFrequencies(m.lowHz, m.highHz, m.points), noise);
    return characterizeKnownLoad({input}, loadOhms, assumed, {m.lengthM, m.velocityFactorGuess});
}

void expectModelConstants(const MeasuredCable& measured, const CableLine& cable) {
    for (const CablePoint& p : measured.points) {
        const LineAtFrequency model = lineAtFrequency(cable, p.frequencyHz);
        ASSERT_LT(std::abs(p.z0 - model.z0), 1e-9 * std::abs(model.z0)) << p.frequencyHz;
        ASSERT_LT(std::abs(p.gamma - model.gamma), 1e-9 * std::abs(model.gamma)) << p.frequencyHz;
        EXPECT_NEAR(p.matchedLossPer100m, matchedLossPer100m(cable, p.frequencyHz / 1e6),
                    1e-9 * (1.0 + p.matchedLossPer100m));
    }
}

void expectRecord(const FittedCable& fitted, const CableLine& cable) {
    EXPECT_NEAR(fitted.cable.zo, cable.zo, 1e-6 * cable.zo);
    EXPECT_NEAR(fitted.cable.velocityFactor, cable.velocityFactor, 1e-6 * cable.velocityFactor);
    EXPECT_NEAR(fitted.cable.k1, cable.k1, 1e-4 * std::max(cable.k1, 0.01));
    EXPECT_NEAR(fitted.cable.k2, cable.k2, 1e-4 * std::max(cable.k2, 0.01));
    EXPECT_NEAR(fitted.cable.k0, cable.k0, 1e-4 * std::max(cable.k0, 0.01));
    EXPECT_EQ(fitted.cable.speedOfLight, cable.speedOfLight);
    EXPECT_LT(fitted.worstLossError, 1e-6);
    EXPECT_LT(fitted.worstVelocityError, 1e-8);
}

TEST(CableMeasurement, ModelMadeLinesGiveTheirConstantsAndRecordInEveryWay) {
    for (const MeasuredLine& m : kLines) {
        SCOPED_TRACE(m.name);
        const Result<MeasuredCable> ways[] = {
            byOpenShort(m),
            byTwoPort(m),
            byTwoPort(m, 0.0, true),
            byKnownLoad(m, 0.0, m.cable),
            byKnownLoad(m, 3.0 * m.cable.zo, m.cable),
        };
        for (const Result<MeasuredCable>& way : ways) {
            ASSERT_TRUE(way.ok()) << way.problem().message;
            expectModelConstants(*way, m.cable);
            const Result<FittedCable> fitted = fitCable(*way);
            ASSERT_TRUE(fitted.ok()) << fitted.problem().message;
            expectRecord(*fitted, m.cable);
        }
        EXPECT_FALSE(ways[1]->symmetryAssumed);
        EXPECT_TRUE(ways[2]->symmetryAssumed);
        EXPECT_FALSE(ways[0]->lossIsRough());
        EXPECT_TRUE(ways[3]->lossIsRough());
    }
}

TEST(CableMeasurement, LosslessOpenAndShortGiveZoAndTheTangent) {
    // Zoc = -j Zo cot(beta l) and Zsc = j Zo tan(beta l) of a line 3.3 wavelengths long at the
    // top, so that the phase has to be followed over several turns.
    const double zo = 300.0;
    const double vf = 0.8;
    const double length = 55.0;
    std::vector<ImpedancePoint> open, shorted;
    for (const double f : sweptFrequencies(1.9e6, 14.3e6, 60)) {
        const double betaLength = 2.0 * kPi * f * length / (vf * kC);
        open.push_back({f, {0.0, -zo / std::tan(betaLength)}});
        shorted.push_back({f, {0.0, zo * std::tan(betaLength)}});
    }
    const Result<MeasuredCable> measured = characterizeOpenShort({open}, {shorted}, {length, 0.75});
    ASSERT_TRUE(measured.ok()) << measured.problem().message;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const CablePoint& p = measured->points[i];
        EXPECT_NEAR(p.z0.real(), zo, 1e-9 * zo);
        EXPECT_NEAR(p.z0.imag(), 0.0, 1e-9 * zo);
        EXPECT_NEAR(p.gamma.real(), 0.0, 1e-12);
        EXPECT_NEAR(p.velocityFactor, vf, 1e-12);
        const double tangent = shorted[i].impedance.imag() / zo;
        EXPECT_NEAR(std::tan(p.gamma.imag() * length), tangent, 1e-9 * (1.0 + std::abs(tangent)));
    }
    const Result<FittedCable> fitted = fitCable(*measured);
    ASSERT_TRUE(fitted.ok());
    EXPECT_NEAR(fitted->cable.zo, zo, 1e-6 * zo);
    EXPECT_NEAR(fitted->cable.velocityFactor, vf, 1e-9);
    EXPECT_LT(fitted->cable.k1 + fitted->cable.k2 + fitted->cable.k0, 1e-9);
}

// The largest relative difference between two lines' matched loss and velocity factor at the
// given frequencies.
struct Disagreement {
    double loss = 0.0;
    double velocity = 0.0;
};

Disagreement disagreement(const CableLine& a, const CableLine& b,
                          const std::vector<double>& frequencies) {
    Disagreement out;
    for (const double f : frequencies) {
        const CablePoint pa = cablePoint(lineAtFrequency(a, f), f, kC);
        const CablePoint pb = cablePoint(lineAtFrequency(b, f), f, kC);
        out.loss =
            std::max(out.loss, std::abs(pa.matchedLossPer100m / pb.matchedLossPer100m - 1.0));
        out.velocity =
            std::max(out.velocity, std::abs(pa.velocityFactor / pb.velocityFactor - 1.0));
    }
    return out;
}

// Lines whose loss shows through an analyser's noise of 1e-3. The ladder line is three times as
// long as above: from a 50-ohm analyser 20 m of it loses only 0.006 to 0.024 Np against a noise
// of about 0.003 Np at each point, and its fits then scatter by some 5 % from noise to noise.
const MeasuredLine kNoisyLines[] = {
    kLines[0],
    {"ladder line, 60 m", {395.0, 0.902, 0.1911, 0.0, kC}, 60.0, 1.8e6, 30e6, 101},
    kLines[3],
    kLines[4],
};

TEST(CableMeasurement, NoisyMeasurementsFitTheLineWithinFivePerCent) {
    for (const MeasuredLine& m : kNoisyLines) {
        SCOPED_TRACE(m.name);
        const std::vector<double> band = sweptFrequencies(m.lowHz, m.highHz, m.points);
        const Result<MeasuredCable> ways[] = {byOpenShort(m, 1e-3), byTwoPort(m, 1e-3),
                                              byTwoPort(m, 1e-3, true)};
        std::vector<CableLine> fits;
        for (const Result<MeasuredCable>& way : ways) {
            ASSERT_TRUE(way.ok()) << way.problem().message;
            const Result<FittedCable> fitted = fitCable(*way);
            ASSERT_TRUE(fitted.ok()) << fitted.problem().message;
            const Disagreement d = disagreement(fitted->cable, m.cable, band);
            EXPECT_LT(d.loss, 0.05);
            EXPECT_LT(d.velocity, 5e-3);
            fits.push_back(fitted->cable);
        }
        // Open and short agree with the two-port.
        EXPECT_LT(disagreement(fits[0], fits[1], band).loss, 0.05);
    }
}

TEST(CableMeasurement, ShortAndWideBandFitsAgreeWhereTheyOverlap) {
    // A narrow band holds too little to tell k0, k1 and k2 apart; its record must still give the
    // wide band's loss over the narrow band.
    const CableLine rg213{50.0, 0.66, 0.5901, 0.0055, kC};
    const std::vector<double> narrow = sweptFrequencies(14.0e6, 14.35e6, 51);
    CableLine fits[2];
    const std::vector<double> bands[] = {sweptFrequencies(1e6, 30e6, 101), narrow};
    for (int i = 0; i < 2; ++i) {
        const Result<TwoPortLine> twoPort =
            twoPortLine(twoPortOf(rg213, 40.0, bands[i], 1e-3, true), 50.0);
        ASSERT_TRUE(twoPort.ok());
        const Result<MeasuredCable> measured = characterizeTwoPort(*twoPort, {40.0});
        ASSERT_TRUE(measured.ok()) << measured.problem().message;
        const Result<FittedCable> fitted = fitCable(*measured);
        ASSERT_TRUE(fitted.ok());
        fits[i] = fitted->cable;
    }
    EXPECT_LT(disagreement(fits[0], fits[1], narrow).loss, 0.05);
    EXPECT_LT(disagreement(fits[1], rg213, narrow).loss, 0.05);
}

TEST(CableMeasurement, KnownLoadGivesTheVelocityWellAndTheLossRoughly) {
    // The Z0 assumed 4 % off the line's: the phase hardly moves, the loss does.
    const MeasuredLine& m = kLines[0];
    const CableLine assumed{52.0, 0.66, 0.0, 0.0, kC};
    for (const double load : {0.0, 10.0, 200.0}) {
        const Result<MeasuredCable> measured = byKnownLoad(m, load, assumed);
        ASSERT_TRUE(measured.ok()) << measured.problem().message;
        EXPECT_TRUE(measured->lossIsRough());
        const Result<FittedCable> fitted = fitCable(*measured);
        ASSERT_TRUE(fitted.ok());
        EXPECT_EQ(fitted->cable.zo, 52.0);
        const Disagreement d =
            disagreement(fitted->cable, m.cable, sweptFrequencies(m.lowHz, m.highHz, m.points));
        EXPECT_LT(d.velocity, 0.01) << load << " ohm";
        EXPECT_LT(d.loss, 0.5) << load << " ohm";
    }
}

TEST(CableMeasurement, HostileMeasurementsAreRefusedByName) {
    const CableLine rg58{50.0, 0.66, 1.4166, 0.01604, kC};
    const CableLine rg174{50.0, 0.66, 2.7774, 0.0, kC};
    const std::vector<double> hf = sweptFrequencies(1.8e6, 30e6, 41);
    const OpenAndShort files = openAndShortOf(rg58, 30.0, hf);
    const auto openShort = [&](std::vector<ImpedancePoint> open,
                               std::vector<ImpedancePoint> shorted, LineUnderTest line = {30.0}) {
        return characterizeOpenShort({open}, {shorted}, line);
    };
    const auto twoPort = [&](std::vector<TwoPortPoint> points, double length = 30.0,
                             double guess = kDefaultVelocityFactorGuess) {
        const Result<TwoPortLine> checked = twoPortLine(points, 50.0);
        if (!checked.ok()) {
            return Result<MeasuredCable>(checked.problem());
        }
        return characterizeTwoPort(*checked, {length, guess});
    };
    const auto changed = [](std::vector<ImpedancePoint> points, std::size_t i, ImpedancePoint p) {
        points[i] = p;
        return points;
    };
    std::vector<ImpedancePoint> fewer = files.shorted;
    fewer.pop_back();
    std::vector<ImpedancePoint> swapped = files.open;
    std::swap(swapped[3], swapped[4]);
    std::vector<TwoPortPoint> nothingThrough = twoPortOf(rg58, 30.0, hf, 0.0, true);
    nothingThrough[7].s21 = {};
    std::vector<TwoPortPoint> gain = twoPortOf(rg58, 30.0, hf);
    gain[2].s21 *= 1.2;
    // A "line" of Z0 = j30 ohm over 0.3 rad: passive, but no uniform line has such a Z0.
    std::vector<TwoPortPoint> notALine = twoPortOf(rg58, 30.0, hf);
    notALine[5] = scatteringFromAbcd(
        {std::cos(0.3), -30.0 * std::sin(0.3), std::sin(0.3) / 30.0, std::cos(0.3)}, 50.0, hf[5]);

    const struct {
        const char* name;
        Result<MeasuredCable> result;
        ProblemKind kind;
        const char* says;
    } cases[] = {
        {"open and short of different lengths", openShort(files.open, fewer),
         ProblemKind::MismatchedFrequencies, "(41 and 40)"},
        {"open and short on different frequencies",
         openShort(files.open,
                   changed(files.shorted, 9, {hf[9] + 1e3, files.shorted[9].impedance})),
         ProblemKind::MismatchedFrequencies, "at point 10"},
        {"frequencies that fall", openShort(swapped, files.shorted),
         ProblemKind::MismatchedFrequencies, "at point 5"},
        {"an open with |S11| above 1",
         openShort(changed(files.open, 6, {hf[6], {-5.0, 120.0}}), files.shorted),
         ProblemKind::NotPassive, "reflects more than it receives at"},
        {"a short that is not a finite impedance",
         openShort(files.open, changed(files.shorted, 0, {hf[0], {INFINITY, 0.0}})),
         ProblemKind::BadValue, "not a finite impedance"},
        {"an open and a short no line gives",
         openShort(changed(files.open, 2, {hf[2], {0.0, 100.0}}),
                   changed(files.shorted, 2, {hf[2], {0.0, 50.0}})),
         ProblemKind::NotALine, "the phase of Z0"},
        {"a two-port that passes nothing", twoPort(nothingThrough), ProblemKind::NoTransmission,
         "|S21| = 0,"},
        {"a two-port with gain", twoPort(gain), ProblemKind::NotPassive, "more than it receives"},
        {"a two-port no line gives", twoPort(notALine), ProblemKind::NotALine, "the phase of Z0"},
        {"1 cm: half a degree at 30 MHz", twoPort(twoPortOf(rg58, 0.01, hf), 0.01),
         ProblemKind::TooShort, "0.55"},
        {"open and short through 60 dB of line",
         [&] {
             const OpenAndShort lossy = openAndShortOf(rg174, 200.0, hf);
             return openShort(lossy.open, lossy.shorted, {200.0});
         }(),
         ProblemKind::TooLossy, "a two-port"},
        {"a guess that picks the branch half a turn off",
         twoPort(twoPortOf({50.0, 0.84, 0.6, 0.006, kC}, 100.0, sweptFrequencies(1.8e6, 54e6, 201)),
                 100.0, 0.42),
         ProblemKind::BranchAmbiguous, "extrapolate to 0"},
        {"one frequency and a guess 30 % off",
         twoPort(twoPortOf(rg58, 30.0, {14.2e6}), 30.0, 0.66 / 1.3), ProblemKind::BranchAmbiguous,
         "from the velocity factor guess"},
        {"a known load at the line's impedance",
         characterizeKnownLoad({inputOf(rg58, 30.0, 50.0, hf)}, 50.0, {50.0, 0.66}, {30.0}),
         ProblemKind::LoadMatched, "too near"},
        {"no length", openShort(files.open, files.shorted, {0.0}), ProblemKind::BadValue, "length"},
        {"a velocity factor guess above 1", openShort(files.open, files.shorted, {30.0, 1.2}),
         ProblemKind::BadValue, "guess"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.problem().kind, c.kind) << c.result.problem().message;
        EXPECT_NE(c.result.problem().message.find(c.says), std::string::npos)
            << c.result.problem().message;
    }
}

TEST(CableMeasurement, LimitsLetThroughWhatTheyShould) {
    const CableLine rg58{50.0, 0.66, 1.4166, 0.01604, kC};
    const std::vector<double> hf = sweptFrequencies(1.8e6, 30e6, 41);
    // 2 cm reach 1.1 degrees at 30 MHz.
    const Result<TwoPortLine> shortPiece = twoPortLine(twoPortOf(rg58, 0.02, hf), 50.0);
    EXPECT_TRUE(characterizeTwoPort(*shortPiece, {0.02}).ok());
    // 200 m of RG-174 lose 30 dB at 30 MHz: too much for open and short, not for a two-port.
    const Result<TwoPortLine> lossy =
        twoPortLine(twoPortOf({50.0, 0.66, 2.7774, 0.0, kC}, 200.0, hf), 50.0);
    ASSERT_TRUE(lossy.ok()) << lossy.problem().message;
    EXPECT_TRUE(characterizeTwoPort(*lossy, {200.0}).ok());
    // A lossless line's open read 0.5 % above 1, as an analyser may.
    OpenAndShort lossless = openAndShortOf({50.0, 0.66, 0.0, 0.0, kC}, 30.0, hf);
    const Complex s = (lossless.open[4].impedance - 50.0) / (lossless.open[4].impedance + 50.0);
    lossless.open[4].impedance = 50.0 * (1.0 + 1.005 * s) / (1.0 - 1.005 * s);
    EXPECT_TRUE(characterizeOpenShort({lossless.open}, {lossless.shorted}, {30.0}).ok());
    // One frequency and a guess 10 % off.
    const Result<TwoPortLine> one = twoPortLine(twoPortOf(rg58, 30.0, {14.2e6}), 50.0);
    EXPECT_TRUE(characterizeTwoPort(*one, {30.0, 0.66 / 1.1}).ok());
}

}  // namespace
}  // namespace lumavex
