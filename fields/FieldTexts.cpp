#include "lumavex/fields/FieldTexts.h"

#include "lumavex/fields/FrequencyText.h"
#include "lumavex/fields/TextHelpers.h"

namespace lumavex {

namespace {

std::string shown(const std::string& slot) {
    return !slot.empty() && slot.front() == '-' ? std::string() : slot;
}

}  // namespace

SlotTexts shownSlotTexts(const AppState& state) {
    SlotTexts texts;
    for (int i = 0; i < kSlotCount; ++i) {
        texts.freq[i] = shown(state.freqText[i]);
        texts.load[i] = shown(state.loadText[i]);
    }
    return texts;
}

SweepTexts shownSweepTexts(const AppState& state) {
    return {state.startText, state.stepText, state.stopText};
}

std::string slotFieldText(std::string_view fieldText, std::size_t fieldChars) {
    std::string slot;
    storeSlotText(slot, fieldText, fieldChars);
    trimSpaces(slot);
    if (slot.empty()) {
        slot = "-";
    }
    return slot;
}

void readBackFields(AppState& state, const SlotTexts& fields) {
    for (int i = 0; i < kSlotCount; ++i) {
        state.freqText[i] = slotFieldText(fields.freq[i], kFrequencyFieldChars);
        state.loadText[i] = slotFieldText(fields.load[i], kLoadFieldChars);
    }
    normalizeStoredFrequencies(state);
}

void readSweepTexts(AppState& state, const SweepTexts& fields) {
    state.startText = fields.start;
    state.stepText = fields.step;
    state.stopText = fields.stop;
}

void normalizeStoredFrequencies(AppState& state) {
    for (std::string& slot : state.freqText) {
        normalizeFrequencyText(slot);
    }
}

std::array<std::optional<std::int32_t>, kSlotCount> loadedSlotFrequencies(const SlotTexts& fields) {
    AppState scratch;
    readBackFields(scratch, fields);
    std::array<std::optional<std::int32_t>, kSlotCount> frequencies;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& load = scratch.loadText[i];
        if (!load.empty() && load.front() == '-') {
            continue;  // an empty slot, as the calculation skips it
        }
        frequencies[i] = frequencyHertz(scratch.freqText[i]);
    }
    return frequencies;
}

}  // namespace lumavex
