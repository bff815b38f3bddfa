#include "lumavex/format/MeasurementNotes.h"

#include "lumavex/format/Table.h"

namespace lumavex {

namespace {

// Where the feed point's resistance turned negative: " as measured" (at the antenna), or
// " after taking out 30 m of RG-8X (Mini-8)".
std::string whereNegative(const MeasuredThrough& through) {
    if (through.at == MeasuredAt::Antenna) {
        return " as measured";
    }
    return " after taking out " + std::string(through.line);
}

std::string ofPoints(std::size_t some, std::size_t all) {
    return std::to_string(some) + " of " + std::to_string(all) + (all == 1 ? " point" : " points");
}

std::string bandName(std::string_view band) {
    return "band " + std::string(band) + " MHz";
}

}  // namespace

std::string lengthOfCableText(double lengthM, std::string_view cableName) {
    std::string out;
    appendShortest(out, lengthM);
    out += " m of ";
    out += cableName;
    return out;
}

std::vector<std::string> negativeResistanceNotes(const NegativeResistances& counts,
                                                 const MeasuredThrough& through) {
    std::vector<std::string> notes;
    const auto have = [](std::size_t count) { return count == 1 ? " has" : " have"; };
    if (counts.measured > 0) {
        notes.push_back(ofPoints(counts.measured, counts.points) + have(counts.measured) +
                        " a negative resistance as measured: the analyser's calibration leaves a "
                        "residue there");
    }
    if (counts.result > 0 && through.at == MeasuredAt::Shack) {
        notes.push_back(ofPoints(counts.result, counts.points) + have(counts.result) +
                        " a negative resistance" + whereNegative(through) +
                        ": the cable loses less than its catalogue record, or the length is wrong");
    }
    return notes;
}

std::string bandPastFileText(std::string_view band, const BandPastFile& past) {
    std::string out = bandName(band) + " reaches past the file's " +
                      (past.belowFirst ? "first" : "last") + " point, ";
    appendShortest(out, past.fileEdgeHz / 1e6);
    return out + " MHz";
}

std::string bandNegativeText(std::string_view band, const MeasuredBands::Count& count,
                             const MeasuredThrough& through) {
    const std::size_t all = count.judged + count.negative;
    const std::string where = whereNegative(through);
    if (count.judged == 0) {
        return bandName(band) + ": " +
               (all == 1 ? std::string("its one point has")
                         : "all " + std::to_string(all) + " points have") +
               " a negative resistance" + where + "; nothing to judge";
    }
    return bandName(band) + ": " + ofPoints(count.negative, all) +
           (count.negative == 1 ? " has" : " have") + " a negative resistance" + where + " and " +
           (count.negative == 1 ? "is" : "are") + " not judged";
}

}  // namespace lumavex
