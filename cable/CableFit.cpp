#include "lumavex/cable/CableFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace lumavex {

namespace {

using Complex = std::complex<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNepersPer100m = 100.0 * kDecibelsPerNeper;  // (dB/100 m) per (Np/m)

// The searched parameters: Zo, VF, k1, k2 and k0 squared.
constexpr std::size_t kZo = 0, kVf = 1, kK1 = 2, kK2 = 3, kK0Squared = 4, kParameters = 5;
using Parameters = std::array<double, kParameters>;
using Freedom = std::array<bool, kParameters>;

constexpr Parameters kLower{1e-6, 1e-6, 0.0, 0.0, 0.0};

// The relative misfit that counts as much as the analyser's noise (kAnalyserNoise through the
// point's sensitivity): each residual is the misfit over tau times its size plus the noise.
constexpr double kTau = 0.01;
constexpr Parameters kUpper{kInfinity, 1.0, kInfinity, kInfinity, kInfinity};

CableLine cableOf(const Parameters& p, double speedOfLight) {
    return {p[kZo], p[kVf], p[kK1], p[kK2], speedOfLight, std::sqrt(p[kK0Squared])};
}

// Solves the n x n system a x = b (n <= 5) by Gaussian elimination with partial pivoting; false
// when it is singular.
template <std::size_t N>
bool solve(std::array<std::array<double, N>, N> a, std::array<double, N> b, std::size_t n,
           std::array<double, N>& x) {
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        if (!(std::abs(a[pivot][col]) > 0.0)) {
            return false;
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < n; ++k) {
                a[row][k] -= factor * a[col][k];
            }
            b[row] -= factor * b[col];
        }
    }
    for (std::size_t row = n; row-- > 0;) {
        double sum = b[row];
        for (std::size_t k = row + 1; k < n; ++k) {
            sum -= a[row][k] * x[k];
        }
        x[row] = sum / a[row][row];
    }
    return true;
}

// k0 + k1 sqrt(f) + k2 f (f in MHz) fitted to the measured matched loss, each point weighed by its
// own loss and its noise as the search weighs it, with every k >= 0: the best of the least-squares
// fits over each set of free k's whose result is not negative.
std::array<double, 3> startingLoss(const MeasuredCable& m) {
    double largest = 0.0;
    for (const CablePoint& p : m.points) {
        largest = std::max(largest, std::abs(p.matchedLossPer100m));
    }
    std::array<double, 3> best{0.0, 0.0, 0.0};
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return best;
    }
    const auto weightOf = [&](const CablePoint& p) {
        return 1.0 / (kTau * std::abs(p.matchedLossPer100m) +
                      kAnalyserNoise * p.gammaSensitivity * kNepersPer100m + 1e-9 * largest);
    };
    const auto basis = [](double frequencyHz) {
        const double fMHz = frequencyHz / 1e6;
        return std::array<double, 3>{1.0, std::sqrt(fMHz), fMHz};
    };
    const auto cost = [&](const std::array<double, 3>& k) {
        double sum = 0.0;
        for (const CablePoint& p : m.points) {
            const std::array<double, 3> phi = basis(p.frequencyHz);
            const double weight = weightOf(p);
            const double r =
                (k[0] * phi[0] + k[1] * phi[1] + k[2] * phi[2] - p.matchedLossPer100m) * weight;
            sum += r * r;
        }
        return sum;
    };
    double bestCost = cost(best);
    for (unsigned subset = 1; subset < 8; ++subset) {
        std::array<std::size_t, 3> index{};
        std::size_t n = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            if ((subset >> j) & 1u) {
                index[n++] = j;
            }
        }
        std::array<std::array<double, 3>, 3> a{};
        std::array<double, 3> b{};
        for (const CablePoint& p : m.points) {
            const std::array<double, 3> phi = basis(p.frequencyHz);
            const double weight = weightOf(p);
            for (std::size_t r = 0; r < n; ++r) {
                for (std::size_t c = 0; c < n; ++c) {
                    a[r][c] += phi[index[r]] * phi[index[c]] * weight * weight;
                }
                b[r] += phi[index[r]] * p.matchedLossPer100m * weight * weight;
            }
        }
        std::array<double, 3> x{};
        if (!solve(a, b, n, x)) {
            continue;
        }
        std::array<double, 3> k{0.0, 0.0, 0.0};
        bool feasible = true;
        for (std::size_t r = 0; r < n; ++r) {
            k[index[r]] = x[r];
            feasible = feasible && x[r] >= 0.0 && std::isfinite(x[r]);
        }
        if (feasible) {
            const double c = cost(k);
            if (c < bestCost) {
                bestCost = c;
                best = k;
            }
        }
    }
    return best;
}

class Search {
  public:
    Search(const MeasuredCable& m, const Parameters& start, const std::array<double, 3>& loss)
        : m_(m), fixedZo_(m.way == CableWay::KnownLoad) {
        const double c = m.speedOfLight;
        double largestLoss = 0.0;
        for (const CablePoint& p : m.points) {
            const double fMHz = p.frequencyHz / 1e6;
            const double beta = 2.0 * std::numbers::pi * p.frequencyHz / (start[kVf] * c);
            const double alpha =
                (loss[0] + loss[1] * std::sqrt(fMHz) + loss[2] * fMHz) / kNepersPer100m;
            const double noise = kAnalyserNoise * p.gammaSensitivity;
            betaScale_.push_back(kTau * beta + noise + 1e-9 * beta);
            alphaScale_.push_back(kTau * alpha + noise + 1e-9 * beta);
            z0Scale_.push_back(kTau * std::abs(p.z0) + kAnalyserNoise * p.z0Sensitivity);
            largestLoss = std::max(largestLoss, std::abs(p.matchedLossPer100m));
        }
        if (!(largestLoss > 0.0) || !std::isfinite(largestLoss)) {
            largestLoss = 1e-3;
        }
        const double fMax = m.points.back().frequencyHz / 1e6;
        typical_ = {start[kZo], start[kVf], largestLoss / std::sqrt(fMax), largestLoss / fMax,
                    largestLoss * largestLoss};
    }

    std::size_t residualsPerPoint() const { return fixedZo_ ? 2 : 4; }

    void residuals(const Parameters& p, std::vector<double>& r) const {
        const CableLine cable = cableOf(p, m_.speedOfLight);
        r.clear();
        for (std::size_t i = 0; i < m_.points.size(); ++i) {
            const CablePoint& point = m_.points[i];
            const LineAtFrequency model = lineAtFrequency(cable, point.frequencyHz);
            if (!fixedZo_) {
                const Complex dz = (model.z0 - point.z0) / z0Scale_[i];
                r.push_back(dz.real());
                r.push_back(dz.imag());
            }
            r.push_back((model.gamma.imag() - point.gamma.imag()) / betaScale_[i]);
            r.push_back((model.gamma.real() - point.gamma.real()) / alphaScale_[i]);
        }
    }

    double cost(const Parameters& p) {
        residuals(p, scratch_);
        double sum = 0.0;
        for (const double v : scratch_) {
            sum += v * v;
        }
        return std::isfinite(sum) ? 0.5 * sum : kInfinity;
    }

    // Levenberg-Marquardt with bounds, from `p`, moving only the parameters `free` names; gives
    // the last accepted parameters.
    Parameters run(Parameters p, const Freedom& free) {
        const auto isFree = [&](std::size_t j) { return free[j] && !(fixedZo_ && j == kZo); };
        double current = cost(p);
        double lambda = 1e-3;
        const std::size_t rows = m_.points.size() * residualsPerPoint();
        std::vector<double> r0, plus, minus;
        std::vector<std::array<double, kParameters>> jacobian(rows);
        for (int iteration = 0; iteration < 200 && current > 1e-32; ++iteration) {
            residuals(p, r0);
            // The Jacobian by central differences, one-sided at a bound.
            for (std::size_t j = 0; j < kParameters; ++j) {
                if (!isFree(j)) {
                    continue;
                }
                const double h = 1e-6 * (std::abs(p[j]) + typical_[j]);
                Parameters up = p, down = p;
                up[j] = std::min(p[j] + h, kUpper[j]);
                down[j] = std::max(p[j] - h, kLower[j]);
                residuals(up, plus);
                residuals(down, minus);
                const double span = up[j] - down[j];
                for (std::size_t i = 0; i < rows; ++i) {
                    jacobian[i][j] = (plus[i] - minus[i]) / span;
                }
            }
            std::array<std::array<double, kParameters>, kParameters> normal{};
            std::array<double, kParameters> gradient{};
            for (std::size_t i = 0; i < rows; ++i) {
                for (std::size_t a = 0; a < kParameters; ++a) {
                    if (!isFree(a)) {
                        continue;
                    }
                    gradient[a] += jacobian[i][a] * r0[i];
                    for (std::size_t b = 0; b < kParameters; ++b) {
                        if (isFree(b)) {
                            normal[a][b] += jacobian[i][a] * jacobian[i][b];
                        }
                    }
                }
            }
            // The parameters this step moves: free, and not pressed against a bound.
            std::array<std::size_t, kParameters> moving{};
            std::size_t n = 0;
            double largestDiagonal = 0.0;
            for (std::size_t j = 0; j < kParameters; ++j) {
                const bool heldLow = p[j] <= kLower[j] && gradient[j] > 0.0;
                const bool heldHigh = p[j] >= kUpper[j] && gradient[j] < 0.0;
                if (isFree(j) && !heldLow && !heldHigh) {
                    moving[n++] = j;
                    largestDiagonal = std::max(largestDiagonal, normal[j][j]);
                }
            }
            if (n == 0 || !(largestDiagonal > 0.0)) {
                break;
            }
            bool accepted = false;
            bool converged = false;
            while (!accepted && lambda < 1e16) {
                std::array<std::array<double, kParameters>, kParameters> a{};
                std::array<double, kParameters> b{};
                for (std::size_t r = 0; r < n; ++r) {
                    for (std::size_t c = 0; c < n; ++c) {
                        a[r][c] = normal[moving[r]][moving[c]];
                    }
                    a[r][r] +=
                        lambda * std::max(normal[moving[r]][moving[r]], 1e-12 * largestDiagonal);
                    b[r] = -gradient[moving[r]];
                }
                std::array<double, kParameters> step{};
                if (!solve(a, b, n, step)) {
                    lambda *= 4.0;
                    continue;
                }
                Parameters next = p;
                double largestStep = 0.0;
                for (std::size_t r = 0; r < n; ++r) {
                    const std::size_t j = moving[r];
                    next[j] = std::clamp(p[j] + step[r], kLower[j], kUpper[j]);
                    largestStep = std::max(
                        largestStep, std::abs(next[j] - p[j]) / (std::abs(p[j]) + typical_[j]));
                }
                const double trial = cost(next);
                if (trial < current) {
                    accepted = true;
                    converged = largestStep < 1e-13 || current - trial <= 1e-15 * current;
                    p = next;
                    current = trial;
                    lambda = std::max(lambda / 3.0, 1e-12);
                } else if (largestStep < 1e-15) {
                    converged = true;
                    break;
                } else {
                    lambda *= 4.0;
                }
            }
            if (!accepted || converged) {
                break;
            }
        }
        return p;
    }

  private:
    const MeasuredCable& m_;
    bool fixedZo_;
    std::vector<double> betaScale_;
    std::vector<double> alphaScale_;
    std::vector<double> z0Scale_;
    Parameters typical_{};
    std::vector<double> scratch_;
};

double relativeError(double model, double measured) {
    if (measured == 0.0) {
        return model == 0.0 ? 0.0 : kInfinity;
    }
    return std::abs(model - measured) / std::abs(measured);
}

bool finite(const Parameters& p) {
    return std::all_of(p.begin(), p.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

Result<FittedCable> fitCable(const MeasuredCable& m) {
    const Problem noFit =
        failure(ProblemKind::NotALine, "no catalogue record fits the measurement");
    if (m.points.empty()) {
        return noFit;
    }
    const CablePoint& top = m.points.back();
    Parameters start{};
    start[kZo] = m.way == CableWay::KnownLoad ? m.assumedZo : top.z0.real();
    start[kVf] = std::isfinite(top.velocityFactor) ? std::clamp(top.velocityFactor, 0.01, 1.0)
                                                   : kDefaultVelocityFactorGuess;
    const std::array<double, 3> loss = startingLoss(m);
    start[kK1] = loss[1];
    start[kK2] = loss[2];
    start[kK0Squared] = loss[0] * loss[0];
    if (!finite(start) || !(start[kZo] > 0.0)) {
        return noFit;
    }

    Search search(m, start, loss);
    Freedom free{true, true, true, true, true};
    Parameters p = search.run(start, free);
    if (!finite(p)) {
        return noFit;
    }
    // A loss term stays only if it lowers the cost by more than half the logarithm of the number
    // of residuals (G. Schwarz, "Estimating the Dimension of a Model", Ann. Statist. 6,
    // pp. 461-464, 1978).
    const double share =
        0.5 * std::log(static_cast<double>(m.points.size() * search.residualsPerPoint()));
    double cost = search.cost(p);
    for (;;) {
        std::size_t best = kParameters;
        Parameters bestP{};
        double bestCost = kInfinity;
        for (const std::size_t k : {kK1, kK2, kK0Squared}) {
            if (!free[k]) {
                continue;
            }
            Freedom fewer = free;
            fewer[k] = false;
            Parameters q = p;
            q[k] = 0.0;
            q = search.run(q, fewer);
            const double c = search.cost(q);
            if (finite(q) && c < bestCost) {
                best = k;
                bestP = q;
                bestCost = c;
            }
        }
        if (best == kParameters || !(bestCost - cost < share)) {
            break;
        }
        free[best] = false;
        p = bestP;
        cost = bestCost;
    }
    FittedCable fitted;
    fitted.cable = cableOf(p, m.speedOfLight);
    for (const CablePoint& point : m.points) {
        const CablePoint model = cablePoint(lineAtFrequency(fitted.cable, point.frequencyHz),
                                            point.frequencyHz, m.speedOfLight);
        fitted.worstLossError =
            std::max(fitted.worstLossError,
                     relativeError(model.matchedLossPer100m, point.matchedLossPer100m));
        fitted.worstVelocityError = std::max(
            fitted.worstVelocityError, relativeError(model.velocityFactor, point.velocityFactor));
    }
    return fitted;
}

}  // namespace lumavex
