#include "lumavex/fields/FieldReading.h"

#include <algorithm>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/FrequencyText.h"
#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/TextHelpers.h"

namespace lumavex {

namespace {

bool isEmptySlotText(std::string_view stored) {
    return !stored.empty() && stored.front() == '-';
}

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Whether the read-back drops more than spaces from the end of a field's text.
bool cutsText(std::string_view fieldText, std::size_t fieldChars) {
    return fieldText.size() > fieldChars && !blank(fieldText.substr(fieldChars));
}

// The frequency the calculation works with, from the slot text by the same conversion to hertz.
std::string megahertzText(std::string_view stored) {
    return formatThreeDecimals(static_cast<double>(frequencyHertz(stored)) / 1e6);
}

// Whether a load text spells the numbers it is read as: R, then + or -, an optional j or J, and
// X; R alone for a zero X; no R for a zero R ("+j50"). Spaces do not count, because a space that
// changes the reading also changes the numbers ("50+ j25" is read as 50+j0).
bool spellsImpedance(std::string_view stored, const Impedance& z) {
    std::string text(stored);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    std::string_view rest = text;

    const std::string resistance = std::to_string(z.resistance);
    if (rest.starts_with(resistance)) {
        rest.remove_prefix(resistance.size());
    } else if (z.resistance != 0) {
        return false;
    }
    if (rest.empty()) {
        return z.reactance == 0;
    }
    const char sign = rest.front();
    rest.remove_prefix(1);
    if (!(sign == '+' && z.reactance >= 0) && !(sign == '-' && z.reactance <= 0)) {
        return false;
    }
    if (rest.starts_with('j') || rest.starts_with('J')) {
        rest.remove_prefix(1);
    }
    const std::int64_t reactance = z.reactance;
    return rest == std::to_string(reactance < 0 ? -reactance : reactance);
}

ReadingNote frequencyNote(FrequencyFault fault) {
    switch (fault) {
        case FrequencyFault::None:
            break;
        case FrequencyFault::NotDigits:
            return ReadingNote::NotAFrequency;
        case FrequencyFault::NoDigits:
            return ReadingNote::NoFrequencyDigits;
        case FrequencyFault::TooManyMegahertzDigits:
            return ReadingNote::TooManyMegahertzDigits;
        case FrequencyFault::TooManyDecimals:
            return ReadingNote::TooManyDecimals;
    }
    return ReadingNote::AsTyped;
}

// What each note says; '%' stands for the reading's value.
struct NoteText {
    ReadingNote note;
    std::string_view text;
};

static_assert(kFrequencyFieldChars == 7 && kLoadFieldChars == 12, "the texts name the widths");

constexpr NoteText kNoteTexts[] = {
    {ReadingNote::NotAFrequency,
     "Not a frequency in MHz (only digits and one point): % MHz will be used"},
    {ReadingNote::NoFrequencyDigits,
     "Zeros alone are no frequency (type 0.000 for zero): % MHz will be used"},
    {ReadingNote::TooManyMegahertzDigits,
     "More than three MHz digits (999.999 is the highest): % MHz will be used"},
    {ReadingNote::TooManyDecimals,
     "Not a frequency in MHz with at most three decimals: % MHz will be used"},
    {ReadingNote::FrequencyCut, "Only the first 7 characters are read: % MHz will be used"},
    {ReadingNote::MinusFrequency,
     "Read as an empty slot: a frequency that begins with '-' is none"},
    {ReadingNote::NoFrequencyForLoad, "No frequency: the load beside it is computed at % MHz"},
    {ReadingNote::LoadSkipped, "Column left empty: a load that begins with '-' is not computed"},
    {ReadingNote::LoadMisread, "Read as %: a load is R, then +j or -j, then X"},
    {ReadingNote::LoadCut, "Read as %: only the first 12 characters are read"},
};

}  // namespace

FieldReading frequencyReading(std::string_view fieldText) {
    FieldReading reading;
    reading.stored = slotFieldText(fieldText, kFrequencyFieldChars);
    if (isEmptySlotText(reading.stored)) {
        reading.note = blank(fieldText.substr(0, kFrequencyFieldChars))
                           ? ReadingNote::EmptySlot
                           : ReadingNote::MinusFrequency;
        return reading;
    }
    reading.note = frequencyNote(normalizeFrequencyText(reading.stored));
    if (reading.note == ReadingNote::AsTyped && cutsText(fieldText, kFrequencyFieldChars)) {
        reading.note = ReadingNote::FrequencyCut;
    }
    reading.value = megahertzText(reading.stored);
    return reading;
}

FieldReading loadReading(std::string_view fieldText) {
    FieldReading reading;
    reading.stored = slotFieldText(fieldText, kLoadFieldChars);
    if (isEmptySlotText(reading.stored)) {
        reading.note = blank(fieldText.substr(0, kLoadFieldChars)) ? ReadingNote::EmptySlot
                                                                   : ReadingNote::LoadSkipped;
        return reading;
    }
    const Impedance z = parseImpedanceText(reading.stored);
    reading.value = impedanceFieldText(z);
    if (!spellsImpedance(reading.stored, z)) {
        reading.note = ReadingNote::LoadMisread;
    } else if (cutsText(fieldText, kLoadFieldChars)) {
        reading.note = ReadingNote::LoadCut;
    }
    return reading;
}

SlotReading slotReading(std::string_view frequencyText, std::string_view loadText) {
    SlotReading slot{frequencyReading(frequencyText), loadReading(loadText)};
    // The sweep computes every load that does not begin with '-', whatever stands beside it.
    if (!isEmptySlotText(slot.load.stored) && isEmptySlotText(slot.frequency.stored)) {
        slot.frequency.note = ReadingNote::NoFrequencyForLoad;
        slot.frequency.value = megahertzText(slot.frequency.stored);
    }
    return slot;
}

std::string readingNoteText(const FieldReading& reading) {
    for (const NoteText& entry : kNoteTexts) {
        if (entry.note != reading.note) {
            continue;
        }
        std::string text(entry.text);
        if (const std::size_t value = text.find('%'); value != std::string::npos) {
            text.replace(value, 1, reading.value);
        }
        return text;
    }
    return {};
}

}  // namespace lumavex
