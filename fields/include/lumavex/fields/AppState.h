#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "lumavex/fields/TextList.h"
#include "lumavex/line/Constants.h"
#include "lumavex/sweep/Slots.h"

namespace lumavex {

// Capacities of the stored slots, and how much of a field's text is read back into them. A
// configuration file may hold a longer load than a user can type; the slot keeps 15 characters.
inline constexpr std::size_t kFrequencySlotChars = 7;
inline constexpr std::size_t kLoadSlotChars = 15;
inline constexpr std::size_t kFrequencyFieldChars = 7;
inline constexpr std::size_t kLoadFieldChars = 12;

// The catalogue entry in use: its texts as the catalogue spells them, and the numbers read from
// them once, where the record is parsed. A record may carry up to three loss fields after the
// velocity factor, k1, k2 and k0 (matched loss about k0 + k1 * sqrt(f) + k2 * f in dB per 100 m,
// f in MHz), without which the cable is lossless, and then a voltage rating.
struct CableRecord {
    std::string name = "Wireman Ladder Line 553";
    std::string zoText = "450";
    std::string vfText = "0.91";
    double zo = kDefaultZo;
    double velocityFactor = kDefaultVelocityFactor;
    double k1 = 0.0;
    double k2 = 0.0;
    double k0 = 0.0;
    // Whether a loss field holds more than spaces: explicit zeros make a lossless cable, no loss
    // fields at all a cable without loss data.
    bool lossGiven = false;
    // The first loss field that is not a finite number of 0 or more, as the record spells it;
    // empty when every loss field is understood. With one, k1, k2 and k0 are all 0 and the cable
    // is computed without loss, as its first three fields alone would be.
    std::string lossNotUnderstood;
    // The seventh field: the highest voltage the maker allows on the cable, in volts peak; not a
    // number when the record gives none (or gives something else there).
    double voltageRating = std::numeric_limits<double>::quiet_NaN();
};

// The whole working set of the program. One instance lives in the program's start-up; every
// operation takes it by reference.
struct AppState {
    // Outer rectangle of the main window, in screen pixels.
    std::int32_t winX = 660;
    std::int32_t winY = 191;
    std::int32_t winW = 600;
    std::int32_t winH = 646;

    // Slot i of the window (counted from 1) is index i - 1. A slot holding "-" is empty.
    std::array<std::string, kSlotCount> freqText{"  3.700", "  7.100", " 10.120", " 14.250",
                                                 " 18.120", " 21.275", " 24.930", " 28.500"};
    std::array<std::string, kSlotCount> loadText{"10000+j10000"};

    // 0-based entry of the cable list; -1 when nothing is selected.
    std::int32_t cableSel = 0;
    CableRecord cable;

    std::string startText = "1.0";
    std::string stopText = "15.0";
    std::string stepText = "0.05";

    std::int32_t dipoleFactor = 143;
    std::string workDir;

    TextList cableLines;

    // The number of catalogue records, as a list position counts them (at most the largest
    // 32-bit number).
    std::int32_t cableCount() const {
        return static_cast<std::int32_t>(
            std::min<std::size_t>(cableLines.count(), std::numeric_limits<std::int32_t>::max()));
    }
};

// Stores a text into a slot, keeping at most `capacity` characters of it.
void storeSlotText(std::string& slot, std::string_view text, std::size_t capacity);

}  // namespace lumavex
