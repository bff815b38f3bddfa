// The key=value reader, its lookups and the configuration built on them, on any QARNITH.INI:
// the kept lines are prepared key=value lines of at most 400 characters, each kept once; a
// lookup finds the first line whose key matches without regard to case and whose value is not
// empty; what the writer writes reads back as the same lines; and a configuration loaded from the
// file, saved and loaded again is the same configuration.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/files/ProfileLines.h"

namespace {

using namespace lumavex;
using fuzz::check;

// The lookup rule in its plainest form, to hold the real one against.
std::optional<std::string> firstValue(const ProfileLines& lines, std::string_view key) {
    const std::string wanted = upperKey(key);
    for (std::size_t i = 0; i < lines.count(); ++i) {
        const std::string_view line = lines.lineAt(i);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals > 0 && equals + 1 < line.size() &&
            upperKey(line.substr(0, equals)) == wanted) {
            return std::string(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

void checkLookup(const ProfileLines& lines, std::string_view key) {
    const std::optional<std::string> expected = firstValue(lines, key);
    std::string value = "untouched";
    const bool found = lines.getString(key, value);
    check(found == expected.has_value() && value == expected.value_or("untouched"),
          "getString gives the first non-empty value of a matching key", key);
    std::int32_t number = -7;
    check(lines.getInt(key, number) == found, "getInt finds what getString finds", key);
    check(number == (found ? integerValue(value) : -7), "getInt reads the value as strtol does",
          key);
}

void checkLines(const ProfileLines& lines) {
    for (std::size_t i = 0; i < lines.count(); ++i) {
        const std::string_view line = lines.lineAt(i);
        check(!line.empty() && line.size() <= ProfileLines::kPieceChars,
              "a kept line has 1 to 400 characters", line);
        check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
              "a kept line holds no CR, LF or NUL", line);
        check(line.front() != ' ' && line.front() != ';' && line.front() != '[',
              "blanks, comments and sections are not kept", line);
        const std::size_t equals = line.find('=');
        check(equals != std::string_view::npos && equals + 1 < line.size(),
              "a kept line has a value", line);
        check(lines.findLine(line) == i + 1, "every line is kept once", line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    const auto file = fuzz::ScratchFolder::write("QARNITH.INI", bytes);

    ProfileLines lines;
    check(lines.readFile(file), "an existing file can be read");
    checkLines(lines);

    std::vector<std::string> keys = {"Win_X",       "win_x",      "F1",       "F1_IMP", "Cable_Sel",
                                     "Cable_Start", "Cable_Step", "Dipole_F", "",       "="};
    for (std::size_t i = 0; i < lines.count() && i < 16; ++i) {
        const std::string_view line = lines.lineAt(i);
        keys.emplace_back(line.substr(0, line.find('=')));
        keys.push_back(upperKey(keys.back()));
    }
    for (const std::string& key : keys) {
        checkLookup(lines, key);
    }

    // The writer's file reads back as the same lines.
    const auto copy = fuzz::ScratchFolder::path() / "copy.ini";
    check(lines.writeFile(copy).ok() == (lines.count() > 0), "only an empty list is not written");
    if (lines.count() > 0) {
        check(fuzz::ScratchFolder::read(copy) == lines.fileText(), "writeFile writes fileText");
        ProfileLines reread;
        check(reread.readFile(copy), "the written file can be read");
        check(reread.fileText() == lines.fileText(), "written lines read back the same",
              lines.fileText());
    }

    // A configuration loaded from the file, saved and loaded again over the defaults, is the
    // same; the slots hold no more than they can.
    AppState loaded;
    check(loadConfiguration(loaded, file), "the configuration file can be loaded");
    for (int i = 0; i < kSlotCount; ++i) {
        check(loaded.freqText[i].size() <= kFrequencySlotChars, "a frequency slot holds 7",
              loaded.freqText[i]);
        check(loaded.loadText[i].size() <= kLoadSlotChars, "a load slot holds 15",
              loaded.loadText[i]);
    }
    const auto saved = fuzz::ScratchFolder::path() / "saved.ini";
    check(saveConfiguration(loaded, saved).ok(), "the configuration can be saved");
    AppState reloaded;
    check(loadConfiguration(reloaded, saved), "the saved configuration can be loaded");
    check(configurationText(reloaded) == configurationText(loaded),
          "a saved configuration reads back the same", configurationText(loaded));
    return 0;
}
