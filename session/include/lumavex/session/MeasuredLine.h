#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lumavex/cable/CableFit.h"
#include "lumavex/cable/CableMeasurement.h"
#include "lumavex/cable/TwoPortLine.h"
#include "lumavex/line/Problem.h"

// A feed line measured from the user's files, for every caller (the headless tool and the
// window): its constants and the catalogue record fitted to them, from an open and a short, a
// two-port or a known load; that record added to the catalogue; and a two-port file of a line
// read to carry a measurement through it. The files are read through the measurement reader
// (files/MeasurementFile), the numbers come from cable/.

namespace lumavex {

// The files a line was measured with, and what is known of it.
struct CableFiles {
    CableWay way = CableWay::TwoPort;
    std::filesystem::path first;   // the open, the two-port or the known load's file
    std::filesystem::path second;  // the short (open and short only)
    LineUnderTest line;
    double loadOhms = 0.0;  // known load: its resistance
    CableLine assumed;      // known load: the line whose Z0 is assumed
    // Known load: the catalogue cable assumed, or empty for a real Zo (assumed.zo).
    std::string assumedName;
};

struct CharacterizedCable {
    MeasuredCable measured;
    FittedCable fitted;
    // What the user is told beside the result, a line each without "warning: ": what the reader
    // read other than as written, after the file's name, and that a two-port's symmetry was
    // assumed.
    std::vector<std::string> warnings;
};

// Reads the files, measures the line and fits its record. The problem is the reader's (naming
// the file), a file of the wrong kind (a one-port file as the two-port), or the measurement's
// refusal (cable/CableLimits.h).
Result<CharacterizedCable> characterizeCable(const CableFiles& files);

// The catalogue record of a measured line under `name` (format/CableText's).
std::string fittedRecord(const std::string& name, const CharacterizedCable& cable);

// Adds the fitted record under `name` to the catalogue at `catalogue`, with comment lines that
// name the files, the way, the length, the band, `date` and the fit's errors
// (appendCableRecord: refused for a name the catalogue holds, never left half written). The
// record as added.
Result<std::string> addToCatalogue(const std::filesystem::path& catalogue, const std::string& name,
                                   const CharacterizedCable& cable, const CableFiles& files,
                                   const std::string& date);

// A line measured as a two-port, to carry a measurement through.
struct LineFile {
    TwoPortLine line;
    std::vector<std::string> warnings;  // as CharacterizedCable's
};

// Reads a two-port file and checks it as a line (twoPortLine); the problem names the file.
Result<LineFile> loadLineFile(const std::filesystem::path& path);

}  // namespace lumavex
