#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/line/Problem.h"
#include "lumavex/line/TwoPort.h"

// Measurement files as analysers, vector network analysers and simulators save them:
//
//   Touchstone 1.x   a one-port (.s1p) or two-port (.s2p) file; see files/Touchstone.cpp
//   Touchstone 2.0   the same with keywords ([Version] 2.0 on the first line, .ts or .sNp)
//   analyser CSV     an antenna analyser's export: frequency, R and X in ohms per row, or
//                    frequency, re(S11), im(S11), re(Z), im(Z); see files/AnalyserCsv.cpp
//
// Which one a file is comes from its name (.sNp and .ts are Touchstone, .csv is CSV), else from
// its first line that is not blank or a "!" comment: one with a comma or a semicolon is CSV.
//
// What every reader does the same way: a UTF-8 byte-order mark at the start is skipped; lines
// end in LF or CR LF and are at most kMeasurementMaxLineChars long; a file holds at most
// `maxPoints` points, counted as they are read. The points are handed on in rising frequency:
// points out of order are sorted, with a warning that counts them; a frequency given twice whose
// values agree (each reflection coefficient against the file's reference, or each scattering
// parameter, within kRepeatTolerance) is kept once, with a warning; one whose values differ
// refuses the file, naming both lines. The reader holds one line at a time and the points, so a
// file of any size is read in bounded memory.

namespace lumavex {

inline constexpr std::size_t kMeasurementMaxPoints = 1'000'000;
inline constexpr std::size_t kMeasurementMaxLineChars = 65'536;
// A file of a million two-port points takes about 150 MB; a larger one is not read.
inline constexpr std::uintmax_t kMeasurementMaxFileBytes = std::uintmax_t{512} << 20;
// How far the values of a frequency given twice may differ and still be one point.
inline constexpr double kRepeatTolerance = 1e-6;

// What a file holds.
struct MeasurementFile {
    int ports = 1;  // 1 or 2
    // Port 1's impedance at each frequency (in Hz, strictly increasing): a one-port's, or a
    // two-port's first parameter (S11, Z11 or Y11) taken as a one-port.
    std::vector<ImpedancePoint> points;
    // A two-port's scattering parameters against referenceOhms at both ports, at the same
    // frequencies as `points`; empty for a one-port.
    std::vector<TwoPortPoint> twoPort;
    // The reference resistance of the file's parameters (the option line's R, or [Reference]);
    // 50 ohms for a CSV export.
    double referenceOhms = 50.0;
    // What was read other than as written, that the user is told: one line each, in the reader's
    // words, without "warning: " ("no option line: read as GHz, S, MA, R 50").
    std::vector<std::string> warnings;
};

// Reads a file's bytes; `name` is the file's name, for its kind, its ports and the messages. A
// file that is refused gives a BadContent problem, "<name>, line <n>: <reason>" (or
// "<name>: <reason>" for the file as a whole, "<name>: no data").
Result<MeasurementFile> readMeasurementFile(std::string_view bytes, std::string_view name,
                                            std::size_t maxPoints = kMeasurementMaxPoints);

// Reads a file from the disk, in pieces, with the same rules and messages, through the bounded
// reader (platform::readBounded): only a regular file of at most kMeasurementMaxFileBytes, opened
// without waiting, and given up when it goes on growing. A file that cannot be read is
// "<name>: <reason>": "cannot be read" (FileMissing, Unreadable), "not a regular file (a folder,
// a pipe or a device)" (NotRegular), "has N bytes, at most M are read" (TooLarge) or
// growingReason() (TimedOut).
Result<MeasurementFile> loadMeasurementFile(const std::filesystem::path& path,
                                            std::size_t maxPoints = kMeasurementMaxPoints);

}  // namespace lumavex
