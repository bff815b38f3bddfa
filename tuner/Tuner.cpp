#include "lumavex/tuner/Tuner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace lumavex {

namespace {

using Complex = std::complex<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Complex products written out. std::complex's operator* adds a recovery of infinite parts and
// std::norm goes through hypot; the values here are finite (or their result is thrown away), and
// the solve runs millions of times in a sweep.
Complex times(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

double imTimesConj(Complex a, Complex b) {  // Im(a conj(b))
    return a.imag() * b.real() - a.real() * b.imag();
}

double reTimesConj(Complex a, Complex b) {  // Re(a conj(b))
    return a.real() * b.real() + a.imag() * b.imag();
}

double squared(Complex a) {  // |a|^2
    return a.real() * a.real() + a.imag() * a.imag();
}

// One part of the ladder: series (Z = u ray) or shunt (Y = u ray), with its range of u.
struct Element {
    bool shunt = false;
    bool capacitor = false;
    Complex ray;
    double low = 0.0;
    double high = 0.0;
    TunerPart part = TunerPart::C1;
};

// A form's parts from the load to the input; an L has two.
struct Ladder {
    std::array<Element, 3> elements;
    std::size_t count = 0;
};

using Values = std::array<double, 3>;  // u of each element of a ladder, from the load

Element capacitorElement(const TunerAtFrequency& t, bool shunt, TunerPart part) {
    if (shunt) {
        return {true, true, t.shuntCRay, t.shuntCLow, t.shuntCHigh, part};
    }
    return {false, true, t.seriesCRay, t.seriesCLow, t.seriesCHigh, part};
}

Element inductorElement(const TunerAtFrequency& t, bool shunt) {
    if (shunt) {
        return {true, false, t.shuntLRay, t.shuntLLow, t.shuntLHigh, TunerPart::Inductor};
    }
    return {false, false, t.seriesLRay, t.seriesLLow, t.seriesLHigh, TunerPart::Inductor};
}

Ladder ladderOf(const TunerAtFrequency& t, TunerForm form) {
    switch (form) {
        case TunerForm::LOut:
            return {{capacitorElement(t, true, TunerPart::C1), inductorElement(t, false)}, 2};
        case TunerForm::LIn:
            return {{inductorElement(t, false), capacitorElement(t, true, TunerPart::C1)}, 2};
        case TunerForm::T:
            return {{capacitorElement(t, false, TunerPart::C2), inductorElement(t, true),
                     capacitorElement(t, false, TunerPart::C1)},
                    3};
        case TunerForm::Pi:
            return {{capacitorElement(t, true, TunerPart::C2), inductorElement(t, false),
                     capacitorElement(t, true, TunerPart::C1)},
                    3};
        case TunerForm::None:
            break;
    }
    return {};
}

// A part's value in farads or henries from its u, and back.
double partValue(const TunerAtFrequency& t, const Element& e, double u) {
    // series C: u = 1/(w C); shunt C: u = w C; series L: u = w L; shunt L: u = 1/(w L)
    const bool inverse = e.capacitor != e.shunt;
    return inverse ? 1.0 / (t.omega * u) : u / t.omega;
}

double uOf(const TunerAtFrequency& t, const Element& e, double value) {
    const bool inverse = e.capacitor != e.shunt;
    return inverse ? 1.0 / (t.omega * value) : t.omega * value;
}

// The voltage and current a column vector (V, I) holds, and what a part does to it.
struct Column {
    Complex v;
    Complex i;
};

Column through(const Element& e, double u, Column c) {
    if (e.shunt) {
        return {c.v, c.i + times(u * e.ray, c.v)};
    }
    return {c.v + times(u * e.ray, c.i), c.i};
}

Column nilpotent(const Element& e, Column c) {  // N (V, I), without u
    if (e.shunt) {
        return {0.0, times(e.ray, c.v)};
    }
    return {times(e.ray, c.i), 0.0};
}

// A row vector (a, b) times a part's nilpotent part.
struct Row {
    Complex a;
    Complex b;
};

Row rowNilpotent(const Element& e, Row r) {
    if (e.shunt) {
        return {times(e.ray, r.b), 0.0};
    }
    return {0.0, times(e.ray, r.a)};
}

Complex dot(Row r, Column c) {
    return times(r.a, c.v) + times(r.b, c.i);
}

// What the ladder does with 1 A into the load: the input's voltage and current, and each part's
// voltage, current and dissipated power.
struct Walk {
    Column input;
    std::array<Column, 3> parts{};
    std::array<double, 3> partDissipated{};
};

Walk walk(const Ladder& ladder, const Values& u, Complex load) {
    Walk w;
    Column c{load, 1.0};
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        // A part's complex power is |I|^2 Z (series) or |V|^2 conj(Y) (shunt), Z or Y = u ray:
        // its real part comes straight from the ray, exactly 0 for a lossless part.
        const Complex across = e.shunt ? c.v : c.i;
        w.partDissipated[k] = 0.5 * u[k] * squared(across) * e.ray.real();
        const Complex other = times(u[k] * e.ray, across);
        w.parts[k] = e.shunt ? Column{c.v, other} : Column{other, c.i};
        c = through(e, u[k], c);
    }
    w.input = c;
    return w;
}

// A solved setting, with the figure the choice compares: the parts' power over the load's (the
// dissipated one, or with lossless parts the stored one).
struct Candidate {
    Values u{};
    double objective = kInfinity;
    double dissipatedRatio = kInfinity;
    double storedRatio = kInfinity;
    int pinned = -1;  // the element fixed on an edge of its range, if any
    bool pinnedHigh = false;
};

bool lossless(const TunerAtFrequency& t) {
    return t.qL == 0.0 && t.qC == 0.0;
}

// The parts' dissipated and stored power over the load's, as the walk above (the load's power is
// Re(Zt) / 2, each part's |I|^2 u Re(ray) / 2 or |V|^2 u Re(ray) / 2, and so for Im).
void score(const TunerAtFrequency& t, const Ladder& ladder, Complex load, Candidate& c) {
    Column column{load, 1.0};
    double dissipated = 0.0;
    double stored = 0.0;
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        const double weight = c.u[k] * squared(e.shunt ? column.v : column.i);
        dissipated += weight * e.ray.real();
        stored += weight * std::abs(e.ray.imag());
        column = through(e, c.u[k], column);
    }
    c.dissipatedRatio = dissipated / load.real();
    c.storedRatio = stored / load.real();
    c.objective = lossless(t) ? c.storedRatio : c.dissipatedRatio;
    if (!std::isfinite(c.objective)) {
        c.objective = kInfinity;
    }
}

bool valid(const Ladder& ladder, const Values& u) {
    for (std::size_t k = 0; k < ladder.count; ++k) {
        if (!(u[k] > 0.0 && u[k] < kInfinity)) {
            return false;
        }
    }
    return true;
}

bool inRanges(const Ladder& ladder, const Values& u) {
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        if (!(u[k] >= e.low && u[k] <= e.high)) {
            return false;
        }
    }
    return true;
}

// Phi = A + B x + C y + D x y with x = u_i and y = u_j, the elements i < j unknown and the others
// fixed (see the header).
struct Bilinear {
    Complex a;
    Complex b;
    Complex c;
    Complex d;
};

// Phi of the whole ladder, multi-affine in the parts' u: the sum over every subset S of the parts
// of coefficient(S) times the product of their u, coefficient(S) = l . (N or I) ... (N or I) r
// with N for the parts in S (l = (1, -R0), r = (Zt, 1)). Bit k of the index is part k.
struct Expansion {
    std::array<Complex, 8> c{};

    // Phi's coefficients with the part `k` fixed at `value` and the parts i < j unknown.
    Bilinear fixing(std::size_t k, double value, std::size_t i, std::size_t j) const {
        const std::size_t bk = std::size_t{1} << k;
        const std::size_t bi = std::size_t{1} << i;
        const std::size_t bj = std::size_t{1} << j;
        return {c[0] + value * c[bk], c[bi] + value * c[bi | bk], c[bj] + value * c[bj | bk],
                c[bi | bj] + value * c[bi | bj | bk]};
    }
    // An L's: both parts unknown.
    Bilinear pair() const { return {c[0], c[1], c[2], c[3]}; }
};

Expansion expansionOf(const TunerAtFrequency& t, const Ladder& ladder, Complex load) {
    // The column vectors for every subset of the parts but the last, then the row for the last.
    std::array<Column, 4> columns{};
    columns[0] = {load, 1.0};
    std::size_t filled = 1;
    for (std::size_t k = 0; k + 1 < ladder.count; ++k) {
        for (std::size_t m = 0; m < filled; ++m) {
            columns[m + filled] = nilpotent(ladder.elements[k], columns[m]);
        }
        filled *= 2;
    }
    const Row plain{1.0, -t.referenceOhms};
    const Row last = rowNilpotent(ladder.elements[ladder.count - 1], plain);
    Expansion e;
    for (std::size_t m = 0; m < filled; ++m) {
        e.c[m] = dot(plain, columns[m]);
        e.c[m + filled] = dot(last, columns[m]);
    }
    return e;
}

// Every exact setting from Phi = 0, with u_i and u_j in place of the unknowns of `fixed`: up to
// two, each a real root of the quadratic with one Newton step.
struct Roots {
    std::array<Values, 2> u{};
    int count = 0;
};

Roots solveBilinear(const Ladder& ladder, const Bilinear& p, std::size_t i, std::size_t j,
                    const Values& fixed) {
    const Complex a = p.a;
    const Complex b = p.b;
    const Complex c = p.c;
    const Complex d = p.d;
    // Im((A + B x) conj(C + D x)) = q2 x^2 + q1 x + q0
    const double q2 = imTimesConj(b, d);
    const double q1 = imTimesConj(a, d) + imTimesConj(b, c);
    const double q0 = imTimesConj(a, c);
    std::array<double, 2> xs{};
    int n = 0;
    if (q2 == 0.0) {
        if (q1 != 0.0) {
            xs[n++] = -q0 / q1;
        }
    } else {
        const double disc = q1 * q1 - 4.0 * q2 * q0;
        if (disc >= 0.0) {
            const double s = -0.5 * (q1 + std::copysign(std::sqrt(disc), q1));
            xs[n++] = s / q2;
            if (s != 0.0) {
                xs[n++] = q0 / s;
            }
        }
    }

    Roots roots;
    for (int r = 0; r < n; ++r) {
        double x = xs[r];
        // y = -Re((A + B x) conj(C + D x)) / |C + D x|^2
        const Complex num = a + b * x;
        const Complex den = c + d * x;
        double y = -reTimesConj(num, den) / squared(den);
        if (!(x > 0.0 && y > 0.0)) {
            continue;  // a part of negative value, or none
        }
        // One Newton step on Phi in (x, y) takes off the rounding of the quadratic.
        const Complex phi = num + den * y;
        const Complex jx = b + d * y;
        const Complex jy = den;
        const double det = jx.real() * jy.imag() - jy.real() * jx.imag();
        if (det != 0.0 && std::isfinite(det)) {
            const double dx = (-phi.real() * jy.imag() + phi.imag() * jy.real()) / det;
            const double dy = (-jx.real() * phi.imag() + jx.imag() * phi.real()) / det;
            if (std::isfinite(dx) && std::isfinite(dy)) {
                x += dx;
                y += dy;
            }
        }
        Values u = fixed;
        u[i] = x;
        u[j] = y;
        if (valid(ladder, u)) {
            roots.u[roots.count++] = u;
        }
    }
    return roots;
}

// The setting the result reports for a candidate.
TunerSetting settingOf(const TunerAtFrequency& t, TunerForm form, const Ladder& ladder,
                       const Candidate& c) {
    TunerSetting s;
    s.form = form;
    s.shortfall = TunerShortfall::None;
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        double value = partValue(t, e, c.u[k]);
        if (c.pinned == static_cast<int>(k)) {
            // A part on an edge is the edge itself, not its value through u and back.
            const bool upper = c.pinnedHigh != (e.capacitor != e.shunt);
            if (e.capacitor) {
                value = upper ? t.capacitanceMaxFarads : t.capacitanceMinFarads;
            } else {
                value = upper ? t.inductanceMaxHenries : t.inductanceMinHenries;
            }
        }
        switch (e.part) {
            case TunerPart::C1:
                s.c1Farads = value;
                break;
            case TunerPart::Inductor:
                s.inductanceHenries = value;
                break;
            case TunerPart::C2:
                s.c2Farads = value;
                break;
        }
    }
    // 10 log10(1 + r), from log1p so that a small loss keeps its digits.
    s.lossDb = 10.0 / std::numbers::ln10 * std::log1p(c.dissipatedRatio);
    s.loadPowerFraction = 1.0 / (1.0 + c.dissipatedRatio);
    return s;
}

// Why nothing matched, from the best exact setting that lies outside the ranges: its first part
// outside (in the order C1, inductor, C2) and on which side.
TunerSetting shortfallOf(const Ladder& ladder, const Candidate* nearest) {
    TunerSetting s;
    if (nearest == nullptr) {
        return s;  // NoSolution
    }
    std::array<TunerShortfall, 3> side{};
    side.fill(TunerShortfall::None);
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        const double u = nearest->u[k];
        // u grows with the part's value except where it is its inverse.
        const bool inverse = e.capacitor != e.shunt;
        if (u < e.low) {
            side[static_cast<std::size_t>(e.part)] =
                inverse ? TunerShortfall::AboveMaximum : TunerShortfall::BelowMinimum;
        } else if (u > e.high) {
            side[static_cast<std::size_t>(e.part)] =
                inverse ? TunerShortfall::BelowMinimum : TunerShortfall::AboveMaximum;
        }
    }
    for (std::size_t p = 0; p < side.size(); ++p) {
        if (side[p] != TunerShortfall::None) {
            s.shortfall = side[p];
            s.shortPart = static_cast<TunerPart>(p);
            return s;
        }
    }
    return s;
}

bool better(const Candidate& a, const Candidate& b) {
    if (a.objective != b.objective) {
        return a.objective < b.objective;
    }
    return a.storedRatio < b.storedRatio;
}

// The L: both forms, every root, the least loss inside the ranges.
TunerSetting solveL(const TunerAtFrequency& t, Complex load) {
    // The best setting inside the ranges, and the best outside them (for the reason).
    struct Best {
        TunerForm form = TunerForm::None;
        Candidate candidate;
    };
    Best inside;
    Best outside;
    for (const TunerForm form : {TunerForm::LOut, TunerForm::LIn}) {
        const Ladder ladder = ladderOf(t, form);
        const Roots roots =
            solveBilinear(ladder, expansionOf(t, ladder, load).pair(), 0, 1, Values{});
        for (int r = 0; r < roots.count; ++r) {
            Candidate c;
            c.u = roots.u[r];
            score(t, ladder, load, c);
            Best& best = inRanges(ladder, c.u) ? inside : outside;
            if (best.form == TunerForm::None || better(c, best.candidate)) {
                best = {form, c};
            }
        }
    }
    if (inside.form != TunerForm::None) {
        return settingOf(t, inside.form, ladderOf(t, inside.form), inside.candidate);
    }
    if (outside.form != TunerForm::None) {
        return shortfallOf(ladderOf(t, outside.form), &outside.candidate);
    }
    return shortfallOf(Ladder{}, nullptr);
}

// The T or Pi along its curve of matching settings, followed by C2's u0 (element 0).
// The point at u0: of the two roots for the other parts, the one that exists without loss, the
// one with the larger u of the part at the input (C1). Infinite where it does not exist.
Candidate onCurve(const TunerAtFrequency& t, const Ladder& ladder, const Expansion& phi,
                  Complex load, double u0) {
    const Roots roots = solveBilinear(ladder, phi.fixing(0, u0, 1, 2), 1, 2, Values{u0, 0.0, 0.0});
    Candidate c;
    if (roots.count == 0) {
        return c;
    }
    c.u = roots.u[0];
    if (roots.count == 2 && roots.u[1][2] > roots.u[0][2]) {
        c.u = roots.u[1];
    }
    score(t, ladder, load, c);
    return c;
}

// The least of `f` over [low, high], for a function with one minimum there: Brent's method,
// golden section with parabolic steps through the three best points, to `tolerance` in u.
template <class F>
Candidate brentMinimum(F f, double low, double high, double start, double tolerance) {
    constexpr double kGolden = 0.3819660112501051;  // (3 - sqrt 5) / 2
    double a = low;
    double b = high;
    double x = start;
    Candidate best = f(x);
    double fx = best.objective;
    double w = x;
    double fw = fx;
    double v = x;
    double fv = fx;
    double step = 0.0;        // the last step
    double stepBefore = 0.0;  // the one before it
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double middle = 0.5 * (a + b);
        if (std::abs(x - middle) <= 2.0 * tolerance - 0.5 * (b - a)) {
            break;
        }
        bool golden = true;
        double next = x;
        if (std::abs(stepBefore) > tolerance) {
            // The parabola through (x, fx), (w, fw), (v, fv): its vertex is x + p / q.
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) {
                p = -p;
            }
            q = std::abs(q);
            // Taken when it lies inside and moves less than half the step before last.
            if (std::abs(p) < std::abs(0.5 * q * stepBefore) && p > q * (a - x) &&
                p < q * (b - x)) {
                stepBefore = step;
                step = p / q;
                next = x + step;
                if (next - a < 2.0 * tolerance || b - next < 2.0 * tolerance) {
                    step = x < middle ? tolerance : -tolerance;
                    next = x + step;
                }
                golden = false;
            }
        }
        if (golden) {
            stepBefore = x < middle ? b - x : a - x;
            step = kGolden * stepBefore;
            next = x + step;
        }
        if (std::abs(next - x) < tolerance) {
            next = x + (next > x ? tolerance : -tolerance);
        }
        const Candidate c = f(next);
        const double fn = c.objective;
        if (fn <= fx) {
            (next < x ? b : a) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = next;
            fx = fn;
            best = c;
        } else {
            (next < x ? a : b) = next;
            if (fn <= fw || w == x) {
                v = w;
                fv = fw;
                w = next;
                fw = fn;
            } else if (fn <= fv || v == x || v == w) {
                v = next;
                fv = fn;
            }
        }
    }
    return best;
}

// Where the first-order loss of the header has its minimum, as C2's u0, or NaN where it falls
// all the way to one end.
double firstOrderMinimum(const TunerAtFrequency& t, TunerForm form, Complex load) {
    const double r0 = t.referenceOhms;
    if (form == TunerForm::T) {
        // t = Xt - u0 at t = sqrt(R0 Rt), when Rt > R0
        return load.real() > r0 ? load.imag() - std::sqrt(r0 * load.real()) : kNaN;
    }
    // Pi: s = Bt + u0 at s = -sqrt(Gt / R0), when Gt > 1 / R0
    const Complex y = 1.0 / load;
    return y.real() * r0 > 1.0 ? -std::sqrt(y.real() / r0) - y.imag() : kNaN;
}

// The T or the Pi (see the header): the six edge candidates decide whether it matches and bound
// the stretches of the curve inside the ranges; each stretch whose loss falls into it from both
// ends holds the interior minimum.
// The settings on the edges of the ranges, in order along the curve: each element pinned at its
// low or its high end and the other two solved for the match, those inside every range scored.
struct EdgeSettings {
    std::array<Candidate, 12> inside{};
    std::size_t count = 0;
};

EdgeSettings edgeSettings(const TunerAtFrequency& t, const Ladder& ladder, const Expansion& phi,
                          Complex load) {
    EdgeSettings edges;
    std::array<Candidate, 12>& inside = edges.inside;
    std::size_t& count = edges.count;
    for (std::size_t e = 0; e < 3; ++e) {
        for (const bool high : {false, true}) {
            Values fixed{};
            fixed[e] = high ? ladder.elements[e].high : ladder.elements[e].low;
            const std::size_t i = e == 0 ? 1 : 0;
            const std::size_t j = e == 2 ? 1 : 2;
            const Roots roots = solveBilinear(ladder, phi.fixing(e, fixed[e], i, j), i, j, fixed);
            for (int r = 0; r < roots.count; ++r) {
                Candidate c;
                c.u = roots.u[r];
                c.u[e] = fixed[e];
                c.pinned = static_cast<int>(e);
                c.pinnedHigh = high;
                if (inRanges(ladder, c.u)) {
                    score(t, ladder, load, c);
                    inside[count++] = c;
                }
            }
        }
    }
    std::sort(inside.begin(), inside.begin() + count,
              [](const Candidate& a, const Candidate& b) { return a.u[0] < b.u[0]; });
    return edges;
}

// The least loss along the curve, from the best edge `bestEdge` of `edges`.
Candidate leastLossFrom(const TunerAtFrequency& t, TunerForm form, const Ladder& ladder,
                        const Expansion& phi, Complex load, const EdgeSettings& edges,
                        std::size_t bestEdge) {
    const std::array<Candidate, 12>& inside = edges.inside;
    const std::size_t count = edges.count;
    Candidate best = inside[bestEdge];
    const auto curve = [&](double u0) {
        Candidate c = onCurve(t, ladder, phi, load, u0);
        if (!inRanges(ladder, c.u)) {
            c.objective = kInfinity;
        }
        return c;
    };
    // With one minimum along the curve, the least loss is the best edge or lies on a stretch
    // next to it: from the best edge each way, the slope a millionth of the stretch in says
    // whether the loss falls into the stretch, and at its far end whether it rises again (the
    // minimum is inside: Brent's method) or is still falling (on to the next stretch).
    const double guess = firstOrderMinimum(t, form, load);
    for (const int direction : {-1, 1}) {
        std::size_t k = bestEdge;
        while (direction < 0 ? k > 0 : k + 1 < count) {
            const std::size_t next = direction < 0 ? k - 1 : k + 1;
            const double near = inside[k].u[0];
            const double far = inside[next].u[0];
            k = next;
            if (!(std::abs(far - near) > 1e-12 * std::max(std::abs(far), std::abs(near)))) {
                continue;  // two edges at one point
            }
            const double h = 1e-6 * (far - near);
            const Candidate n1 = curve(near + h);
            const Candidate n2 = curve(near + 2.0 * h);
            if (!(n2.objective < n1.objective)) {
                break;  // rising from the near end, or outside the ranges
            }
            const Candidate f1 = curve(far - h);
            const Candidate f2 = curve(far - 2.0 * h);
            if (!(f2.objective < f1.objective)) {
                if (better(f1, best)) {
                    best = f1;
                }
                continue;  // still falling at the far end
            }
            const double low = std::min(near, far) + std::abs(h);
            const double high = std::max(near, far) - std::abs(h);
            const double start =
                guess > low && guess < high ? guess : low + 0.3819660112501051 * (high - low);
            const Candidate m = brentMinimum(curve, low, high, start, 1e-9 * high);
            if (better(m, best)) {
                best = m;
            }
            break;
        }
    }
    return best;
}

TunerSetting solveFree(const TunerAtFrequency& t, TunerForm form, Complex load) {
    const Ladder ladder = ladderOf(t, form);
    const Expansion phi = expansionOf(t, ladder, load);
    const EdgeSettings edges = edgeSettings(t, ladder, phi, load);
    if (edges.count == 0) {
        // Nothing inside: the reason from the least-loss exact setting with C2 in its range.
        const Element& free = ladder.elements[0];
        Candidate nearest;
        for (const double u0 : {free.low, std::sqrt(free.low * free.high), free.high}) {
            const Candidate c = onCurve(t, ladder, phi, load, u0);
            if (better(c, nearest)) {
                nearest = c;
            }
        }
        return shortfallOf(ladder, nearest.objective < kInfinity ? &nearest : nullptr);
    }
    const std::size_t bestEdge = static_cast<std::size_t>(
        std::min_element(edges.inside.begin(), edges.inside.begin() + edges.count, better) -
        edges.inside.begin());
    return settingOf(t, form, ladder, leastLossFrom(t, form, ladder, phi, load, edges, bestEdge));
}

}  // namespace

TunerAtFrequency tunerAtFrequency(const Tuner& tuner, double frequencyHz) {
    TunerAtFrequency t;
    t.network = tuner.network;
    t.referenceOhms = tuner.referenceOhms;
    t.omega = 2.0 * std::numbers::pi * frequencyHz;
    t.qL = 1.0 / tuner.inductorQ;
    t.qC = 1.0 / tuner.capacitorQ;
    t.seriesCRay = Complex(t.qC, -1.0);
    t.shuntCRay = 1.0 / t.seriesCRay;
    t.seriesLRay = Complex(t.qL, 1.0);
    t.shuntLRay = 1.0 / t.seriesLRay;
    t.capacitanceMinFarads = tuner.capacitanceMinFarads;
    t.capacitanceMaxFarads = tuner.capacitanceMaxFarads;
    t.inductanceMinHenries = tuner.inductanceMinHenries;
    t.inductanceMaxHenries = tuner.inductanceMaxHenries;
    if (!(t.omega > 0.0 && t.omega < kInfinity)) {
        t.omega = kNaN;  // every range empty: nothing matches
    }
    const double w = t.omega;
    t.seriesCLow = 1.0 / (w * tuner.capacitanceMaxFarads);
    t.seriesCHigh = 1.0 / (w * tuner.capacitanceMinFarads);
    t.shuntCLow = w * tuner.capacitanceMinFarads;
    t.shuntCHigh = w * tuner.capacitanceMaxFarads;
    t.seriesLLow = w * tuner.inductanceMinHenries;
    t.seriesLHigh = w * tuner.inductanceMaxHenries;
    t.shuntLLow = 1.0 / (w * tuner.inductanceMaxHenries);
    t.shuntLHigh = 1.0 / (w * tuner.inductanceMinHenries);
    return t;
}

TunerSetting solveTuner(const TunerAtFrequency& tuner, std::complex<double> load) {
    if (!(load.real() > 0.0 && load.real() < kInfinity && std::isfinite(load.imag())) ||
        !(tuner.omega > 0.0)) {
        return {};  // no power can reach such a load
    }
    switch (tuner.network) {
        case TunerNetwork::L:
            return solveL(tuner, load);
        case TunerNetwork::T:
            return solveFree(tuner, TunerForm::T, load);
        case TunerNetwork::Pi:
            return solveFree(tuner, TunerForm::Pi, load);
    }
    return {};
}

namespace {

Values valuesOf(const TunerAtFrequency& t, const Ladder& ladder, const TunerSetting& s) {
    Values u{};
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        const double value = e.part == TunerPart::C1         ? s.c1Farads
                             : e.part == TunerPart::Inductor ? s.inductanceHenries
                                                             : s.c2Farads;
        u[k] = uOf(t, e, value);
    }
    return u;
}

}  // namespace

std::complex<double> tunerInputImpedance(const TunerAtFrequency& tuner, const TunerSetting& setting,
                                         std::complex<double> load) {
    if (!setting.matches()) {
        return {kNaN, kNaN};
    }
    const Ladder ladder = ladderOf(tuner, setting.form);
    const Walk w = walk(ladder, valuesOf(tuner, ladder, setting), load);
    return w.input.v / w.input.i;
}

double TunerStress::highestPartVolts() const {
    return std::max({c1.peakVolts, inductor.peakVolts, c2.peakVolts});
}

double TunerStress::highestPartAmps() const {
    return std::max({c1.peakAmps, inductor.peakAmps, c2.peakAmps});
}

TunerStress tunerStress(const TunerAtFrequency& tuner, const TunerSetting& setting,
                        std::complex<double> load, double powerWatts) {
    TunerStress stress;
    if (!setting.matches() || !(powerWatts >= 0.0 && powerWatts < kInfinity)) {
        const PartStress none{kNaN, kNaN, kNaN};
        return {none, none, none, kNaN, kNaN, kNaN, kNaN, kNaN};
    }
    const Ladder ladder = ladderOf(tuner, setting.form);
    const Walk w = walk(ladder, valuesOf(tuner, ladder, setting), load);
    // Everything above is for 1 A (peak) into the load; the power sets the scale.
    const double unitPower = 0.5 * (w.input.v * std::conj(w.input.i)).real();
    const double scale = std::sqrt(powerWatts / unitPower);
    for (std::size_t k = 0; k < ladder.count; ++k) {
        const Element& e = ladder.elements[k];
        const Column& part = w.parts[k];
        const PartStress ps{std::abs(part.v) * scale, std::abs(part.i) * scale,
                            w.partDissipated[k] * scale * scale};
        switch (e.part) {
            case TunerPart::C1:
                stress.c1 = ps;
                break;
            case TunerPart::Inductor:
                stress.inductor = ps;
                break;
            case TunerPart::C2:
                stress.c2 = ps;
                break;
        }
    }
    stress.inputPeakVolts = std::abs(w.input.v) * scale;
    stress.inputPeakAmps = std::abs(w.input.i) * scale;
    stress.loadWatts = 0.5 * load.real() * scale * scale;
    stress.loadPeakVolts = std::abs(load) * scale;
    stress.loadPeakAmps = scale;
    return stress;
}

}  // namespace lumavex
