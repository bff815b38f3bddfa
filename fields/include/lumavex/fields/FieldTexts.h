#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumavex/fields/AppState.h"

// How the texts of the window's fields and the stored slots map onto each other. The window
// shows what `shownSlotTexts` gives and hands what its fields hold to `readBackFields` and
// `readSweepTexts`; the headless tool does the same without a window.

namespace lumavex {

struct SlotTexts {
    std::array<std::string, kSlotCount> freq;
    std::array<std::string, kSlotCount> load;
    bool operator==(const SlotTexts&) const = default;
};

struct SweepTexts {
    std::string start;
    std::string step;
    std::string stop;
    bool operator==(const SweepTexts&) const = default;
};

// Typing limits of the edits. They restrict typing only; a text the program sets may be longer.
inline constexpr int kStartFieldChars = 5;
inline constexpr int kStepFieldChars = 5;
inline constexpr int kStopFieldChars = 6;

// What the sixteen slot fields show: the stored text, or nothing for a slot beginning with '-'.
SlotTexts shownSlotTexts(const AppState& state);

// What the three sweep fields show: the stored texts, always.
SweepTexts shownSweepTexts(const AppState& state);

// What one slot field's text is stored as before any rule reads it: at most `fieldChars`
// characters (what a field reads back), trimmed of spaces, and "-" when nothing is left.
std::string slotFieldText(std::string_view fieldText, std::size_t fieldChars);

// Stores the slot fields: each cut to what a field reads back (7 or 12 characters), trimmed of
// spaces, "-" for an empty one, and the frequencies normalised.
void readBackFields(AppState& state, const SlotTexts& fields);

// Stores the sweep fields whole and converts them to metres (leading number, else 0).
void readSweepTexts(AppState& state, const SweepTexts& fields);

// Brings every stored frequency into its canonical form, as the window does when it opens.
void normalizeStoredFrequencies(AppState& state);

// The frequency in hertz of each slot that Calculate computes (one with a load), from the slot
// fields read back as Calculate reads them; nothing for a slot without a load.
std::array<std::optional<std::int32_t>, kSlotCount> loadedSlotFrequencies(const SlotTexts& fields);

}  // namespace lumavex
