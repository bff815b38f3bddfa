#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/line/LineEnds.h"
#include "lumavex/line/Problem.h"

// Measurement files in the Touchstone format, version 1.x, as antenna analysers and vector
// network analysers export them: a one-port file (.s1p), or a two-port file (.s2p) of which the
// first pair of each point (S11, Z11 or Y11) is read.
//
//   ! a comment, to the end of the line
//   # MHz S RI R 50          the option line: unit, parameter, format, reference resistance
//   1.8 0.2 -0.1             frequency and the first parameter's pair
//
// The option line's words may come in any order and case; what it leaves out is GHz, S, MA and
// R 50. Only the first option line counts, and it must come before the data. A point is its
// frequency and two numbers per parameter (3 for a one-port, 9 for a two-port); a point begins
// a line and may go on over the following lines, as long as no line runs past its end. The
// formats: RI real and imaginary part, MA magnitude and angle in degrees, DB 20 log10 of the
// magnitude and angle. The parameters: S with Z = R (1 + S) / (1 - S); Z and Y normalised to R,
// so Z = R z and Z = R / y.
//
// The number of ports comes from the name (.s1p, .s2p, in any case); a name without such an
// ending takes it from the numbers on the first data line (9 for a two-port, else a one-port).
// The reader holds one line at a time and the points (at most kTouchstoneMaxPoints), so a file of
// any size is read in bounded memory.

namespace lumavex {

inline constexpr std::size_t kTouchstoneMaxPoints = 1'000'000;
inline constexpr std::size_t kTouchstoneMaxLineChars = 65'536;
// A file of a million two-port points takes about 150 MB; a larger one is not read.
inline constexpr std::uintmax_t kTouchstoneMaxFileBytes = std::uintmax_t{512} << 20;

// What a file holds.
struct TouchstoneData {
    std::vector<ImpedancePoint> points;  // frequencies in Hz, strictly increasing
    double referenceOhms = 50.0;         // the option line's R
};

// Reads a file's bytes; `name` is the file's name, for the ports and for the messages. A file that
// is refused gives a BadContent problem, "<name>, line <n>: <reason>" (or "<name>: no data").
Result<TouchstoneData> readTouchstone(std::string_view bytes, std::string_view name,
                                      std::size_t maxPoints = kTouchstoneMaxPoints);

// Reads a file from the disk, in pieces, with the same rules and messages, through the bounded
// reader (platform::readBounded): only a regular file of at most kTouchstoneMaxFileBytes, opened
// without waiting, and given up when it goes on growing. A file that cannot be read is
// "<name>: <reason>": "cannot be read" (FileMissing, Unreadable), "not a regular file (a folder,
// a pipe or a device)" (NotRegular), "has N bytes, at most M are read" (TooLarge) or
// growingReason() (TimedOut).
Result<TouchstoneData> loadTouchstone(const std::filesystem::path& path,
                                      std::size_t maxPoints = kTouchstoneMaxPoints);

}  // namespace lumavex
