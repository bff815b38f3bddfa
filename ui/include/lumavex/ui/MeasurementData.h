#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lumavex/line/LengthUnit.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/session/MeasuredLine.h"
#include "lumavex/sweep/FrequencyView.h"
#include "lumavex/sweep/MeasuredSlots.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/ui/SmithChartView.h"

// What the measurement view shows of one file for one choice of end, length, cable and
// reference, and the words its parts share.

namespace lumavex::ui {

// The load a measurement gives a slot at a frequency in hertz.
using SlotLoadAt = std::function<MeasuredSlotLoad(std::int32_t frequencyHz)>;

// One loaded slot and what the measurement gave it.
struct SlotUse {
    int slot = 0;  // 0 for F 1
    std::int32_t frequencyHz = 0;
    MeasuredSlotLoad load;
};

// Made in one piece (on a worker thread for a large file) and then only read.
struct MeasurementData {
    QString fileName;
    std::shared_ptr<const std::vector<ImpedancePoint>> points;  // as read
    double fileReferenceOhms = kDefaultReferenceOhms;           // the file's own reference
    QStringList readerWarnings;                                 // what the reader said of it
    int filePorts = 1;                                          // 1, or 2 for a two-port's S11
    QStringList resultWarnings;  // what carrying it along the line found (negative resistances)
    MeasuredAt at = MeasuredAt::Antenna;
    double lengthM = 0.0;
    double referenceOhms = kDefaultReferenceOhms;
    CableLine line;
    QString cableName;
    // The cable's tolerances the result's spread was worked out for (all 0: none).
    CableTolerance tolerance;
    // A line measured as a two-port, in place of the cable and the length (Through a measured
    // line...), and its file's name; null for the cable.
    std::shared_ptr<const LineFile> through;
    QString throughName;
    // The core's numbers over frequency and what the charts draw of them.
    std::shared_ptr<const FrequencyView> view;
    // Both impedances as the Smith chart's two traces.
    std::shared_ptr<const SmithChartData> smith;

    std::size_t size() const { return view->size(); }
    const std::vector<double>& megahertz() const { return view->megahertz; }
};

// The measured trace takes the first colour of the palette, the result the second.
inline constexpr int kMeasuredColour = 0;
inline constexpr int kResultColour = 1;

// "at the antenna" or "at the shack end": where the file was measured.
QString measuredAtText(MeasuredAt at);

// A length as the view shows it, with its unit: "12.5 m" (six significant digits) or "41.01 ft".
QString shownLength(double metres, LengthUnit unit);

// The line the measurement was carried along: "12.5 m of RG-213/U", or "the line measured in
// feedline.s2p".
QString lineText(const MeasurementData& data, LengthUnit unit);

// "7.100": a frequency in megahertz, as the read-out and the notes give it.
QString megahertzText(double hz);

// The measured and the resulting impedance of `view` on the Smith chart, against the view's
// reference.
std::shared_ptr<const SmithChartData> frequencyOnSmithChart(
    std::shared_ptr<const FrequencyView> view, MeasuredAt at, double referenceOhms);

}  // namespace lumavex::ui
