#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "calc/LineModel.h"

// The numbers behind the plot window's views: the reflection coefficient and its place on the
// Smith chart, the chart's grid, and the thinning that keeps a million-row sweep drawable. The
// views draw what these return and compute nothing themselves.
//
//   Symbol  Meaning                                             Unit
//   Z       an impedance, R + jX                                ohm
//   Zref    the real reference the chart and the SWR use        ohm
//   z       Z / Zref, the normalised impedance                  1
//   G       reflection coefficient (Z - Zref) / (Z + Zref)      1
//
// On the chart, G = 0 (Z = Zref) is the centre, G = -1 (a short) the left edge, G = +1 (an open)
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

// G of `z` against `referenceOhms` (above 0). An impedance with an infinite part is an open
// circuit, G = 1.
std::complex<double> reflectionCoefficient(std::complex<double> z, double referenceOhms);

// Where G lies on the chart: x = Re G, y = Im G.
ChartPoint smithPoint(std::complex<double> gamma);

// The grid lines of the chart, for r >= 0 and x != 0.
ChartCircle resistanceCircle(double r);
ChartCircle reactanceCircle(double x);

// The chart points of a slot's sweep against `referenceOhms`, one per row.
std::vector<ChartPoint> smithPath(std::span<const LinePoint> points, double referenceOhms);

// The SWR of each row's input impedance against `referenceOhms` (standingWaveRatio).
std::vector<double> standingWaveRatios(std::span<const LinePoint> points, double referenceOhms);

// "14.250 MHz": a slot's name in the views, in kHz resolution.
std::string frequencyCaption(std::int32_t frequencyHz);

// --- Thinning a sweep for the screen -------------------------------------------------------

// The rows of an ascending run of lengths cut into pixel columns: column c holds the rows from
// starts[c] up to the next start (or the end). Columns without rows are left out.
struct ColumnSplit {
    std::vector<std::size_t> starts;
    std::size_t rows = 0;
};

// Cuts `xs` (ascending) into `columns` equally wide columns between its first and last value.
ColumnSplit splitColumns(std::span<const double> xs, std::size_t columns);

// The smallest of the counts 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, ... (2^(k/4) rounded up)
// that is at least `wanted`. A view sizes its thinning by these steps, so a window being resized
// thins its sweep again only every fifth or so of its size, not at every pixel.
std::size_t steppedCount(std::size_t wanted);

// A tick spacing of 1, 2 or 5 times a power of ten that cuts `span` into at most `maxTicks`
// parts (1 for a span that is not above 0).
double niceStep(double span, int maxTicks);

// What a view draws of one value column.
struct ChartSample {
    std::size_t row;
    double value;
};

// The values a view can draw: anything beyond is drawn at the edge (an infinite SWR at the top).
struct ValueLimits {
    double low = -std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
};

struct DecimatedSeries {
    std::vector<ChartSample> samples;  // in row order
    // The smallest and largest value drawn; low > high when nothing is drawn.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
};

// Keeps, of each column, its first and last row and the rows of its smallest and largest value
// (at most four samples a column, in row order), so a line through them shows every peak the
// full sweep has. Values are clamped to `limits` first; rows without a value (NaN) are skipped.
DecimatedSeries decimateColumns(const ColumnSplit& split, std::span<const double> values,
                                ValueLimits limits = {});

// The same for one quantity of a slot's line points.
enum class LineQuantity { InputResistance, InputReactance, MatchedLoss, TotalLoss };
DecimatedSeries decimateColumns(const ColumnSplit& split, std::span<const LinePoint> points,
                                LineQuantity quantity, ValueLimits limits = {});

// Two quantities of the same points at once, with the same results as one at a time, for
// about the cost of one: each column's points are read from memory once.
std::array<DecimatedSeries, 2> decimateColumns(const ColumnSplit& split,
                                               std::span<const LinePoint> points,
                                               LineQuantity first, LineQuantity second,
                                               ValueLimits limits = {});

// splitColumns and decimateColumns in one call.
DecimatedSeries decimateColumns(std::span<const double> xs, std::span<const double> values,
                                std::size_t columns, ValueLimits limits = {});

// The rows of a chart path worth drawing when `tolerance` is the size of a pixel: the first and
// the last row, and every row at least `tolerance` away from the row kept before it. Rows with a
// coordinate that is not finite are left out.
std::vector<std::size_t> thinPath(std::span<const ChartPoint> path, double tolerance);

// --- Finding the point under the pointer ---------------------------------------------------

// The row whose length is nearest to `x` in an ascending run of lengths (0 when it is empty).
std::size_t nearestRow(std::span<const double> xs, double x);

// Of the given rows of `path`, the one nearest to `target`, and its squared distance.
struct NearestPoint {
    std::size_t row = 0;
    double distanceSquared = std::numeric_limits<double>::infinity();
};
NearestPoint nearestPathRow(std::span<const ChartPoint> path, std::span<const std::size_t> rows,
                            ChartPoint target);

}  // namespace lumavex
