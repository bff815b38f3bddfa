#include "lumavex/files/Configuration.h"

#include <string>

#include "lumavex/files/ProfileLines.h"

namespace lumavex {

namespace {

constexpr std::string_view kWindowSection = "[WINDOW*******************]";
constexpr std::string_view kSlotSection = "[FREQS/IMPEDANCES*********]";
constexpr std::string_view kCableSection = "[CABLE********************]";

std::string frequencyKey(int slot) {
    return "F" + std::to_string(slot + 1);
}
std::string loadKey(int slot) {
    return frequencyKey(slot) + "_IMP";
}

// The integer keys in file order, with the field each one carries.
struct IntKey {
    std::string_view key;
    std::int32_t AppState::*field;
};
constexpr IntKey kWindowKeys[] = {
    {"Win_X", &AppState::winX},
    {"Win_Y", &AppState::winY},
    {"Win_W", &AppState::winW},
    {"Win_H", &AppState::winH},
};

struct TextKey {
    std::string_view key;
    std::string AppState::*field;
};
constexpr TextKey kSweepKeys[] = {
    {"Cable_Start", &AppState::startText},
    {"Cable_Stop", &AppState::stopText},
    {"Cable_Step", &AppState::stepText},
};

constexpr std::string_view kCableSelKey = "Cable_Sel";
constexpr std::string_view kDipoleKey = "Dipole_F";

ProfileLines configurationLines(const AppState& state) {
    ProfileLines lines;
    lines.appendLine(kWindowSection);
    for (const IntKey& entry : kWindowKeys) {
        lines.putInt(entry.key, state.*entry.field);
    }
    lines.appendLine(kSlotSection);
    for (int i = 0; i < kSlotCount; ++i) {
        lines.putString(frequencyKey(i), state.freqText[i]);
    }
    for (int i = 0; i < kSlotCount; ++i) {
        lines.putString(loadKey(i), state.loadText[i]);
    }
    lines.appendLine(kCableSection);
    lines.putInt(kCableSelKey, state.cableSel);
    for (const TextKey& entry : kSweepKeys) {
        lines.putString(entry.key, state.*entry.field);
    }
    lines.putInt(kDipoleKey, state.dipoleFactor);
    return lines;
}

}  // namespace

namespace {

void loadLines(AppState& state, const ProfileLines& lines) {
    for (const IntKey& entry : kWindowKeys) {
        lines.getInt(entry.key, state.*entry.field);
    }
    std::string value;
    for (int i = 0; i < kSlotCount; ++i) {
        if (lines.getString(frequencyKey(i), value)) {
            storeSlotText(state.freqText[i], value, kFrequencySlotChars);
        }
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (lines.getString(loadKey(i), value)) {
            storeSlotText(state.loadText[i], value, kLoadSlotChars);
        }
    }
    lines.getInt(kCableSelKey, state.cableSel);
    for (const TextKey& entry : kSweepKeys) {
        lines.getString(entry.key, state.*entry.field);
    }
    lines.getInt(kDipoleKey, state.dipoleFactor);
}

}  // namespace

bool loadConfiguration(AppState& state, const std::filesystem::path& path) {
    ProfileLines lines;
    if (!lines.readFile(path)) {
        return false;
    }
    loadLines(state, lines);
    return true;
}

void loadConfigurationText(AppState& state, std::string text) {
    ProfileLines lines;
    lines.readText(std::move(text));
    loadLines(state, lines);
}

Result<> loadConfigurationFile(AppState& state, const std::filesystem::path& path) {
    Result<std::string> read = readTextFile(path, false);
    if (!read) {
        return read.problem();
    }
    loadConfigurationText(state, std::move(read).value());
    return {};
}

std::string configurationText(const AppState& state) {
    return configurationLines(state).fileText();
}

Result<> saveConfiguration(const AppState& state, const std::filesystem::path& path,
                           WriteFault fault) {
    return configurationLines(state).writeFile(path, fault);
}

}  // namespace lumavex
