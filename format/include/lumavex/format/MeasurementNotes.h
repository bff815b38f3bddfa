#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/sweep/MeasuredBands.h"

// What the program tells the user of a measurement it was handed, where it goes on all the same
// or refuses: points of a negative resistance, which no antenna has, and bands the file does not
// cover. One line each, without "warning: " or "ERROR: " (the headless tool puts them before it,
// the measurement view and the plot window show them as they are). A band is named as it was
// typed, "7.0-7.3", with " MHz" after it.

namespace lumavex {

// Where a measurement was made, and the line it is carried along, as the notes name it: "30 m of
// RG-8X (Mini-8)" (lengthOfCableText), or "the line measured in "line.s2p"".
struct MeasuredThrough {
    MeasuredAt at = MeasuredAt::Antenna;
    std::string_view line;
};

// "30 m of RG-8X (Mini-8)": `lengthM` metres of the cable named so.
std::string lengthOfCableText(double lengthM, std::string_view cableName);

// The points of negative resistance of a measurement carried along the line, a line for each
// end that has some:
//   "3 of 401 points have a negative resistance as measured: the analyser's calibration leaves a
//    residue there"
//   "1071 of 2727 points have a negative resistance after taking out 30 m of RG-8X (Mini-8): the
//    cable loses less than its catalogue record, or the length is wrong"
std::vector<std::string> negativeResistanceNotes(const NegativeResistances& counts,
                                                 const MeasuredThrough& through);

// "band 7.0-7.3 MHz reaches past the file's last point, 7.2 MHz"
std::string bandPastFileText(std::string_view band, const BandPastFile& past);

// A band of which some points were left out for a negative resistance at the feed point:
// "band 7.0-7.2 MHz: 3 of 21 points have a negative resistance as measured and are not judged"
// (or "... after taking out 30 m of RG-8X (Mini-8) ..."); when none is left,
// "band 7.0-7.2 MHz: all 21 points have a negative resistance as measured; nothing to judge"
// ("its one point has" for a band of one).
std::string bandNegativeText(std::string_view band, const MeasuredBands::Count& count,
                             const MeasuredThrough& through);

}  // namespace lumavex
