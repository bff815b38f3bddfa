#include "lumavex/session/Startup.h"

#include <algorithm>
#include <limits>

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"

namespace lumavex {

void startUp(AppState& state, const std::filesystem::path& folder) {
    loadConfiguration(state, folder / kConfigFileName);
    loadCableCatalogue(state, folder / kCatalogueFileName);
    state.cableCount = static_cast<std::int32_t>(
        std::min<std::size_t>(state.cableLines.count(), std::numeric_limits<std::int32_t>::max()));
    state.workDir = folder.string();
}

void prepareWindowState(AppState& state) {
    normalizeStoredFrequencies(state);
}

AppState openedIn(const std::filesystem::path& folder) {
    AppState state;
    startUp(state, folder);
    prepareWindowState(state);
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    return state;
}

bool saveOnExit(AppState& state, const std::filesystem::path& folder) {
    const bool saved = saveConfiguration(state, folder / kConfigFileName);
    state.cableLines.clearTextList();
    return saved;
}

}  // namespace lumavex
