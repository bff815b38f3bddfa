#include "lumavex/cable/CableMeasurement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace lumavex {

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;

constexpr double kLargestZ0PhaseDegrees = 60.0;

bool finite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// What one frequency's numbers give: Z0 and the wave W = e^(-m gamma l).
struct Reading {
    Complex z0;
    Complex w;
};

// One frequency before its branch is known: Z0, gamma l on the principal branch of the
// logarithm, and how far each moves per unit of noise on the S-parameters it came from.
struct Principal {
    double frequencyHz;
    Complex z0;
    Complex gammaLength;
    double z0Sensitivity;
    double gammaLengthSensitivity;
};

// A small step in each part of each S-parameter, for the sensitivities.
constexpr double kNudge = 1e-7;

// The impedance read as the reflection of `z` at `reference` moved by `delta`:
// Z(S + d) - Z(S) = 2 R d / ((1 - S)(1 - S - d)), with 1 - S = 2 R / (Z + R).
Complex nudgedImpedance(Complex z, double reference, Complex delta) {
    const Complex oneMinusS = 2.0 * reference / (z + reference);
    return z + 2.0 * reference * delta / (oneMinusS * (oneMinusS - delta));
}

// The point's Principal from its reading and its readings with each of `inputs` S-parameters
// nudged: readAt(k, d) is the reading with parameter k moved by d. The spreads are the root of
// the mean square movement over the real and imaginary nudges, per unit of noise.
template <typename ReadAt>
Principal principal(double frequencyHz, const Reading& base, double m, int inputs, ReadAt readAt) {
    double z0Squares = 0.0;
    double gammaSquares = 0.0;
    for (int k = 0; k < inputs; ++k) {
        for (const Complex d : {Complex{kNudge, 0.0}, Complex{0.0, kNudge}}) {
            const Reading moved = readAt(k, d);
            z0Squares += std::norm(moved.z0 - base.z0);
            gammaSquares += std::norm(std::log(moved.w / base.w) / m);
        }
    }
    return {frequencyHz, base.z0, -std::log(base.w) / m, std::sqrt(0.5 * z0Squares) / kNudge,
            std::sqrt(0.5 * gammaSquares) / kNudge};
}

std::optional<Problem> lineProblem(const LineUnderTest& line) {
    if (!(line.lengthM > 0.0) || !std::isfinite(line.lengthM)) {
        return failure(ProblemKind::BadValue, "the line's length must be above 0 m");
    }
    if (!(line.velocityFactorGuess > 0.0) || !(line.velocityFactorGuess <= 1.0)) {
        return failure(ProblemKind::BadValue,
                       "the velocity factor guess must lie above 0 and at most 1");
    }
    if (!(line.speedOfLight > 0.0) || !std::isfinite(line.speedOfLight)) {
        return failure(ProblemKind::BadValue, "the speed of light must be above 0 m/s");
    }
    return std::nullopt;
}

// The one-port's frequencies rise above 0 Hz, its impedances are finite, and none reflects more
// than a passive load can.
std::optional<Problem> onePortProblem(const OnePortMeasurement& m, const std::string& what) {
    if (!(m.referenceOhms > 0.0) || !std::isfinite(m.referenceOhms)) {
        return failure(ProblemKind::BadValue, what + "'s reference resistance must be above 0 ohm");
    }
    std::vector<double> frequencies;
    frequencies.reserve(m.points.size());
    for (const ImpedancePoint& p : m.points) {
        frequencies.push_back(p.frequencyHz);
    }
    if (std::optional<Problem> problem = risingFrequenciesProblem(frequencies, what)) {
        return problem;
    }
    for (const ImpedancePoint& p : m.points) {
        const std::string at = " at " + refusalFrequency(p.frequencyHz);
        if (!finite(p.impedance)) {
            return failure(ProblemKind::BadValue, what + " is not a finite impedance" + at);
        }
        const double reflection =
            std::abs((p.impedance - m.referenceOhms) / (p.impedance + m.referenceOhms));
        if (!(reflection <= 1.0 + kPassiveTolerance)) {
            return failure(ProblemKind::NotPassive, what + " reflects more than it receives" + at +
                                                        " (|S11| = " + refusalNumber(reflection) +
                                                        ")");
        }
    }
    return std::nullopt;
}

// A passive line's Z0 = sqrt(Z' / Y') has a phase within 45 degrees of 0 (Z' and Y' both lie in
// the first quadrant), reached at DC; noise on a point near DC may carry it a little further.
std::optional<Problem> z0Problem(Complex z0, double frequencyHz, const std::string& what) {
    if (!(z0.real() > 0.0) || !finite(z0) ||
        !(std::abs(std::arg(z0)) <= kLargestZ0PhaseDegrees * kPi / 180.0)) {
        return failure(ProblemKind::NotALine,
                       what + " at " + refusalFrequency(frequencyHz) +
                           " fit no uniform line (the phase of Z0 lies beyond " +
                           refusalNumber(kLargestZ0PhaseDegrees) + " degrees)");
    }
    return std::nullopt;
}

std::optional<Problem> carrierProblem(double magnitude, double frequencyHz, const std::string& wave,
                                      const std::string& advice,
                                      ProblemKind problem = ProblemKind::TooLossy) {
    if (!(magnitude >= kMinimumCarrier)) {
        return failure(problem, wave + " at " + refusalFrequency(frequencyHz) + " is " +
                                    refusalNumber(magnitude) + ", under " +
                                    refusalNumber(kMinimumCarrier) + ": " + advice);
    }
    return std::nullopt;
}

double degrees(double radians) {
    return radians * 180.0 / kPi;
}

// Each point's phase on its branch: the principal value moved by whole `spacing`s to the one
// nearest what the points before it predict (the first, the velocity factor guess's slope).
std::vector<double> phasesOnBranches(const std::vector<Principal>& raw, double spacing,
                                     double guessSlope) {
    std::vector<double> phase(raw.size());
    double sumPhaseFrequency = 0.0;  // for the slope through 0 of the points so far
    double sumFrequencySquared = 0.0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double f = raw[i].frequencyHz;
        const double predicted = i == 0
                                     ? guessSlope * f
                                     : phase[i - 1] + (f - raw[i - 1].frequencyHz) *
                                                          (sumPhaseFrequency / sumFrequencySquared);
        const double principal = raw[i].gammaLength.imag();
        phase[i] = principal + spacing * std::round((predicted - principal) / spacing);
        sumPhaseFrequency += phase[i] * f;
        sumFrequencySquared += f * f;
    }
    return phase;
}

// Whether the branches picked can be trusted: the line long enough to resolve, and the phases
// (less alpha l) on a straight line through 0 at 0 Hz, within a quarter of `spacing`.
Result<> checkBranches(const std::vector<Principal>& raw, const std::vector<double>& phase,
                       double spacing, double guessSlope) {
    const double longest = *std::max_element(phase.begin(), phase.end());
    if (!(degrees(longest) >= kShortestElectricalLengthDegrees)) {
        return failure(ProblemKind::TooShort,
                       "the line is too short to resolve: its electrical length reaches only " +
                           refusalNumber(degrees(longest)) + " degrees, under " +
                           refusalNumber(kShortestElectricalLengthDegrees) +
                           "; measure a longer piece or at higher frequencies");
    }

    const double doubt = spacing / 4.0;
    const std::string advice =
        "; give a velocity factor guess nearer the line's, or measure with closer points";
    if (raw.size() == 1) {
        const double off = std::abs(phase[0] - guessSlope * raw[0].frequencyHz);
        if (off > doubt) {
            return failure(ProblemKind::BranchAmbiguous,
                           "the line's phase at " + refusalFrequency(raw[0].frequencyHz) +
                               " lies " + refusalNumber(degrees(off)) +
                               " degrees from the velocity factor guess's, too far to pick its "
                               "branch" +
                               advice);
        }
    } else {
        // The straight line a + b f through the phases less alpha l, by least squares (about
        // the mean frequency, so that a narrow band high up keeps its digits).
        const double n = static_cast<double>(raw.size());
        std::vector<double> reduced(raw.size());
        double meanF = 0.0;
        double meanP = 0.0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            reduced[i] = phase[i] - raw[i].gammaLength.real();
            meanF += raw[i].frequencyHz / n;
            meanP += reduced[i] / n;
        }
        double sff = 0.0;
        double sfp = 0.0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const double df = raw[i].frequencyHz - meanF;
            sff += df * df;
            sfp += df * (reduced[i] - meanP);
        }
        const double b = sfp / sff;
        const double a = meanP - b * meanF;
        if (!(std::abs(a) <= doubt)) {
            return failure(ProblemKind::BranchAmbiguous,
                           "the line's phase over the band does not extrapolate to 0 at 0 Hz (it "
                           "misses by " +
                               refusalNumber(degrees(std::abs(a))) +
                               " degrees), so its branch is in doubt" + advice);
        }
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const double off = std::abs(reduced[i] - a - b * raw[i].frequencyHz);
            if (!(off <= doubt)) {
                return failure(ProblemKind::BranchAmbiguous,
                               "the line's phase at " + refusalFrequency(raw[i].frequencyHz) +
                                   " jumps " + refusalNumber(degrees(off)) +
                                   " degrees off the band's straight line, so its branch is in "
                                   "doubt" +
                                   advice);
            }
        }
    }
    return {};
}

// Picks the branch of every point (see the header), checks it, and gives the points.
Result<MeasuredCable> withBranches(std::vector<Principal> raw, double spacing,
                                   const LineUnderTest& line, MeasuredCable cable) {
    const double guessSlope =
        2.0 * kPi * line.lengthM / (line.velocityFactorGuess * line.speedOfLight);  // rad/Hz
    const std::vector<double> phase = phasesOnBranches(raw, spacing, guessSlope);
    if (const Result<> trusted = checkBranches(raw, phase, spacing, guessSlope); !trusted) {
        return trusted.problem();
    }
    cable.lengthM = line.lengthM;
    cable.speedOfLight = line.speedOfLight;
    cable.points.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Complex gamma = Complex{raw[i].gammaLength.real(), phase[i]} / line.lengthM;
        CablePoint point = cablePoint({raw[i].z0, gamma}, raw[i].frequencyHz, line.speedOfLight);
        point.z0Sensitivity = raw[i].z0Sensitivity;
        point.gammaSensitivity = raw[i].gammaLengthSensitivity / line.lengthM;
        cable.points.push_back(point);
    }
    return cable;
}

}  // namespace

CablePoint cablePoint(const LineAtFrequency& line, double frequencyHz, double speedOfLight) {
    CablePoint p;
    p.frequencyHz = frequencyHz;
    p.z0 = line.z0;
    p.gamma = line.gamma;
    p.matchedLossPer100m = kDecibelsPerNeper * line.gamma.real() * 100.0;
    p.velocityFactor = 2.0 * kPi * frequencyHz / (line.gamma.imag() * speedOfLight);
    return p;
}

Result<MeasuredCable> characterizeOpenShort(const OnePortMeasurement& open,
                                            const OnePortMeasurement& shorted,
                                            const LineUnderTest& line) {
    if (std::optional<Problem> problem = lineProblem(line)) {
        return *problem;
    }
    if (std::optional<Problem> problem = onePortProblem(open, "the open")) {
        return *problem;
    }
    if (std::optional<Problem> problem = onePortProblem(shorted, "the short")) {
        return *problem;
    }
    if (open.points.size() != shorted.points.size()) {
        return failure(ProblemKind::MismatchedFrequencies,
                       "the open and the short hold different numbers of points (" +
                           std::to_string(open.points.size()) + " and " +
                           std::to_string(shorted.points.size()) + ")");
    }
    std::vector<Principal> raw;
    raw.reserve(open.points.size());
    for (std::size_t i = 0; i < open.points.size(); ++i) {
        const double f = open.points[i].frequencyHz;
        const double g = shorted.points[i].frequencyHz;
        if (std::abs(f - g) > 1e-9 * f) {
            return failure(ProblemKind::MismatchedFrequencies,
                           "the open and the short differ in frequency at point " +
                               std::to_string(i + 1) + " (" + refusalFrequency(f) + " against " +
                               refusalFrequency(g) + ")");
        }
        const Complex zoc = open.points[i].impedance;
        const Complex zsc = shorted.points[i].impedance;
        // W = (1 - tanh) / (1 + tanh) with tanh(gamma l) = Zsc / Z0.
        const auto read = [](Complex oc, Complex sc) {
            const Complex z0 = std::sqrt(oc * sc);
            return Reading{z0, (z0 - sc) / (z0 + sc)};
        };
        const Reading base = read(zoc, zsc);
        if (std::optional<Problem> problem = z0Problem(base.z0, f, "the open and the short")) {
            return *problem;
        }
        if (std::optional<Problem> problem =
                carrierProblem(std::abs(base.w), f, "the open's reflection from the far end",
                               "the line is too lossy for open and short; measure a shorter "
                               "piece, or the line as a two-port")) {
            return *problem;
        }
        raw.push_back(principal(f, base, 2.0, 2, [&](int k, Complex d) {
            return k == 0 ? read(nudgedImpedance(zoc, open.referenceOhms, d), zsc)
                          : read(zoc, nudgedImpedance(zsc, shorted.referenceOhms, d));
        }));
    }
    return withBranches(std::move(raw), kPi, line, MeasuredCable{});
}

Result<MeasuredCable> characterizeTwoPort(const TwoPortLine& twoPort, const LineUnderTest& line) {
    if (std::optional<Problem> problem = lineProblem(line)) {
        return *problem;
    }
    if (twoPort.points.empty()) {
        return failure(ProblemKind::MismatchedFrequencies, "the two-port holds no points");
    }
    std::vector<Principal> raw;
    raw.reserve(twoPort.points.size());
    const auto read = [&](const TwoPortPoint& p) {
        const AbcdMatrix m = abcdFromScattering(p, twoPort.referenceOhms);
        const Complex z0 = std::sqrt(m.b / m.c);
        const Complex cosh = 0.5 * (m.a + m.d);
        const Complex sinh = 0.5 * (m.b / z0 + m.c * z0);
        return Reading{z0, cosh - sinh};  // W = e^(-gamma l)
    };
    for (const TwoPortPoint& p : twoPort.points) {
        const Reading base = read(p);
        if (std::optional<Problem> problem =
                z0Problem(base.z0, p.frequencyHz, "the two-port's parameters")) {
            return *problem;
        }
        if (std::optional<Problem> problem =
                carrierProblem(std::abs(base.w), p.frequencyHz, "the wave through the line",
                               "the line is too lossy; measure a shorter piece")) {
            return *problem;
        }
        // Where S12 and S22 were taken from S21 and S11, they move with them.
        const bool assumed = twoPort.symmetryAssumed;
        raw.push_back(principal(p.frequencyHz, base, 1.0, assumed ? 2 : 4, [&](int k, Complex d) {
            TwoPortPoint moved = p;
            if (k == 0) {
                moved.s11 += d;
                moved.s22 += assumed ? d : Complex{};
            } else if (k == 1) {
                moved.s21 += d;
                moved.s12 += assumed ? d : Complex{};
            } else if (k == 2) {
                moved.s12 += d;
            } else {
                moved.s22 += d;
            }
            return read(moved);
        }));
    }
    MeasuredCable cable;
    cable.way = CableWay::TwoPort;
    cable.symmetryAssumed = twoPort.symmetryAssumed;
    return withBranches(std::move(raw), 2.0 * kPi, line, std::move(cable));
}

Result<MeasuredCable> characterizeKnownLoad(const OnePortMeasurement& input, double loadOhms,
                                            const CableLine& assumed, const LineUnderTest& line) {
    if (std::optional<Problem> problem = lineProblem(line)) {
        return *problem;
    }
    if (!(loadOhms >= 0.0) || !std::isfinite(loadOhms)) {
        return failure(ProblemKind::BadValue, "the load's resistance must be 0 ohm or more");
    }
    if (!(assumed.zo > 0.0) || !std::isfinite(assumed.zo) || !(assumed.velocityFactor > 0.0)) {
        return failure(ProblemKind::BadValue,
                       "the assumed line needs a Zo and a velocity factor above 0");
    }
    if (std::optional<Problem> problem = onePortProblem(input, "the measurement")) {
        return *problem;
    }
    std::vector<Principal> raw;
    raw.reserve(input.points.size());
    for (const ImpedancePoint& p : input.points) {
        const Complex z0 = lineAtFrequency(assumed, p.frequencyHz).z0;
        const Complex fromLoad = (loadOhms - z0) / (loadOhms + z0);
        if (std::optional<Problem> problem =
                carrierProblem(std::abs(fromLoad), p.frequencyHz, "the load's reflection",
                               "the load lies too near the line's impedance; choose one further "
                               "from it",
                               ProblemKind::LoadMatched)) {
            return *problem;
        }
        const auto read = [&](Complex zin) {
            return Reading{z0, (zin - z0) / (zin + z0) / fromLoad};
        };
        const Reading base = read(p.impedance);
        if (std::optional<Problem> problem =
                carrierProblem(std::abs(base.w * fromLoad), p.frequencyHz,
                               "the load's reflection through the line",
                               "the line is too lossy, or the load too near its impedance")) {
            return *problem;
        }
        raw.push_back(principal(p.frequencyHz, base, 2.0, 1, [&](int, Complex d) {
            return read(nudgedImpedance(p.impedance, input.referenceOhms, d));
        }));
    }
    MeasuredCable cable;
    cable.way = CableWay::KnownLoad;
    cable.assumedZo = assumed.zo;
    return withBranches(std::move(raw), kPi, line, std::move(cable));
}

}  // namespace lumavex
