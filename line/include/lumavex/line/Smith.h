#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "lumavex/line/LineModel.h"

// The reflection coefficient of an impedance against a real reference, its place on the Smith
// chart and the chart's grid circles.
//
//   Symbol  Meaning                                             Unit
//   Z       an impedance, R + jX                                ohm
//   Zref    the real reference the chart and the SWR use        ohm
//   z       Z / Zref, the normalised impedance                  1
//   Γ       reflection coefficient (Z - Zref) / (Z + Zref)      1
//
// On the chart, Γ = 0 (Z = Zref) is the centre, Γ = -1 (a short) the left edge, Γ = +1 (an open)
// the right edge, and inductive impedances lie in the upper half. A constant-resistance line
// z = r + jx (x running) is the circle of centre (r / (1 + r), 0) and radius 1 / (1 + r); a
// constant-reactance line z = r + jx (r from 0 up) is the part inside the unit circle of the
// circle of centre (1, 1 / x) and radius 1 / |x| (P. H. Smith, "Transmission Line Calculator",
// Electronics, January 1939; D. M. Pozar, "Microwave Engineering", 4th ed., section 2.4).

namespace lumavex {

// A point in the chart's own coordinates: the unit circle, x to the right, y up.
struct ChartPoint {
    double x = 0.0;
    double y = 0.0;
};

struct ChartCircle {
    ChartPoint centre;
    double radius = 0.0;
};

// Γ of `z` against `referenceOhms` (above 0): (z - Zref) / (z + Zref). An impedance with an
// infinite part is an open circuit, Γ = 1. The one Γ of the program.
std::complex<double> reflectionCoefficient(std::complex<double> z, double referenceOhms);
// The same against a complex reference, a line's own Z0.
std::complex<double> reflectionCoefficient(std::complex<double> z, std::complex<double> reference);
// Its inverse, the impedance of Γ against `referenceOhms`: Zref (1 + Γ) / (1 - Γ); Γ = 1 is an
// open circuit, whose parts are not finite.
std::complex<double> impedanceOfReflection(std::complex<double> gamma, double referenceOhms);

// Where Γ lies on the chart: x = Re Γ, y = Im Γ.
ChartPoint smithPoint(std::complex<double> gamma);

// The grid lines of the chart, for r >= 0 and x != 0.
ChartCircle resistanceCircle(double r);
ChartCircle reactanceCircle(double x);

// The chart points of a slot's sweep against `referenceOhms`, one per row.
std::vector<ChartPoint> smithPath(std::span<const LinePoint> points, double referenceOhms);

// A point of the path a line's input takes on the chart as its length changes.
struct PathSample {
    double lengthM = 0.0;
    ChartPoint point;
};

// The chart point, against `referenceOhms`, of the input of `lengthM` metres of `line`
// terminated by `load` (inputImpedance).
ChartPoint lineChartPoint(const LineAtFrequency& line, std::complex<double> load,
                          double referenceOhms, double lengthM);

// The points of that path strictly between two of its samples (their lengths in either order),
// appended to `out` in order from `from` to `to`, so that the polyline from `from` through them
// to `to` follows the line: no piece is longer than `maxChord` (chart units). Nothing is added
// where the chord from `from` to `to` is that short already and the line turns the load by at
// most a quarter turn on the chart between them. At most `maxPoints` are added; a piece whose
// point is not finite (an open circuit of a lossless line) is left straight.
//
// On a line of characteristic impedance Z0, Γ against Z0 runs as ΓL exp(-2 γ l): a circle about
// the centre for a lossless line, a spiral inwards for a lossy one. The points are those of the
// line model at their lengths, so against any reference a lossless path is a true arc and a
// lossy one a true piece of its spiral. The span is first cut into pieces that turn Γ (against
// Z0) by at most a quarter turn divided by the most that the map from the chart of Z0 to the
// chart of the reference stretches an arc, (1 + |a|) / (1 - |a|) with a = (Z0 - Zref) /
// (Z0 + Zref), so that no piece can come round to near where it began; each piece is then
// halved until every chord is short enough.
void appendPathBetween(const LineAtFrequency& line, std::complex<double> load, double referenceOhms,
                       PathSample from, PathSample to, double maxChord, std::size_t maxPoints,
                       std::vector<PathSample>& out);

// The same for many pieces of one line's path, with what they share worked out once.
class LinePath {
  public:
    LinePath(const LineAtFrequency& line, std::complex<double> load, double referenceOhms);
    void appendBetween(PathSample from, PathSample to, double maxChord, std::size_t maxPoints,
                       std::vector<PathSample>& out) const;

  private:
    LineAtFrequency line_;
    std::complex<double> load_;
    double referenceOhms_;
    double stretch_;               // of an arc from the chart of Z0 to that of the reference
    double quarterTurnsPerMetre_;  // on the chart of the reference, at most
};

// The SWR of each row's input impedance against `referenceOhms` (standingWaveRatio). With a
// `balunRatio` N other than 1 it is the SWR of Zin / N, what a tuner sees through an ideal N:1
// balun, worked out the same way as the length finder's judgement so that the numbers agree.
std::vector<double> standingWaveRatios(std::span<const LinePoint> points, double referenceOhms,
                                       double balunRatio = 1.0);
// The same for one impedance.
double standingWaveRatioThrough(std::complex<double> z, double referenceOhms, double balunRatio);

// The impedances whose SWR against `swrReferenceOhms` is `swr` (above 1), on a chart normalised
// to `chartReferenceOhms`. In the impedance plane they form a circle symmetric about the real
// axis that crosses it at R0 / S and R0 · S; the chart's mapping takes circles to circles and
// the real axis to itself, so on the chart it is the circle whose diameter joins the images of
// those two resistances. Against the chart's own reference it is centred, of radius
// (S - 1) / (S + 1).
ChartCircle swrCircle(double swr, double swrReferenceOhms, double chartReferenceOhms);

// The impedances with rMin <= R <= rMax and |X| <= xMax (ohms, all above 0) on a chart normalised
// to `referenceOhms`: the points inside `within`, the circle of constant resistance rMin, and
// outside each circle of `without`: constant resistance rMax and constant reactance +xMax and
// -xMax (a larger resistance or reactance lies inside its circle, as the circles nest).
struct ChartRegion {
    ChartCircle within;
    std::array<ChartCircle, 3> without;
};
ChartRegion boxRegion(double rMin, double rMax, double xMax, double referenceOhms);

}  // namespace lumavex
