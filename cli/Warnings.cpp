#include "Warnings.h"

#include <cctype>
#include <string_view>

#include "lumavex/fields/FieldReading.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/CableCatalogue.h"

namespace lumavex::cli {

namespace {

// Whether a text is a whole integer as Cable_Sel is read: white space, a sign, digits only.
bool wholeInteger(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(begin);
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The warning about one field's reading, "warning: WHAT 'TYPED': what is used and why"; nothing
// for a field read as typed.
std::optional<std::string> readingWarning(const std::string& what, std::string_view typed,
                                          const FieldReading& reading) {
    if (reading.asTyped()) {
        return std::nullopt;
    }
    std::string note = readingNoteText(reading);
    if (!note.empty()) {
        note.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(note.front())));
    }
    return "warning: " + what + " '" + std::string(typed) + "': " + note;
}

}  // namespace

std::string cableNameAt(const AppState& state, std::int64_t index) {
    const std::string_view record = state.cableLines.textAt(index + 1);
    return std::string(record.substr(0, record.find(';')));
}

std::vector<std::string> cableWarnings(const AppState& stored,
                                       const std::optional<std::string>& cableSelText) {
    std::vector<std::string> warnings;
    if (cableSelText && stored.cableCount() > 0) {
        const bool whole = wholeInteger(*cableSelText);
        const std::int32_t used = listSelection(stored);  // -1: the list selects nothing
        if (!whole || used < 0) {
            std::string warning = "warning: Cable_Sel '" + *cableSelText + "' is ";
            if (whole) {
                warning += "outside the catalogue (" + std::to_string(stored.cableCount()) +
                           (stored.cableCount() == 1 ? " cable)" : " cables)");
            } else {
                warning += "not a number";
            }
            if (used <= 0) {
                warning += ": the first cable, '" + cableNameAt(stored, 0) + "', is used";
            } else {
                warning += ": it is read as " + std::to_string(used) + ", '" +
                           cableNameAt(stored, used) + "', which is used";
            }
            warnings.push_back(std::move(warning));
        }
    }
    return warnings;
}

std::optional<std::string> lossFieldWarning(const CableRecord& cable) {
    if (cable.lossNotUnderstood.empty()) {
        return std::nullopt;
    }
    // The sign is written as its UTF-8 bytes so that no compiler's execution character set
    // changes it.
    return "warning: cable '" + cable.name + "': loss field '" + cable.lossNotUnderstood +
           "' is not a number \xE2\x89\xA5 0; computed without loss";
}

std::vector<std::string> slotWarnings(const AppState& stored) {
    std::vector<std::string> warnings;
    const SlotTexts shown = shownSlotTexts(stored);
    for (int i = 0; i < kSlotCount; ++i) {
        const SlotReading reading = slotReading(shown.freq[i], shown.load[i]);
        const struct {
            const char* what;
            const std::string& typed;
            const FieldReading& field;
        } fields[] = {{"frequency", shown.freq[i], reading.frequency},
                      {"load", shown.load[i], reading.load}};
        for (const auto& field : fields) {
            const std::string what = "F" + std::to_string(i + 1) + ' ' + field.what;
            if (std::optional<std::string> warning =
                    readingWarning(what, field.typed, field.field)) {
                warnings.push_back(std::move(*warning));
            }
        }
    }
    return warnings;
}

std::optional<std::string> frequencyWarning(std::string_view typed) {
    return readingWarning("frequency", typed, frequencyReading(typed));
}

}  // namespace lumavex::cli
