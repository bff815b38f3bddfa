#include "app/UntouchedWindow.h"

#include "app/Startup.h"
#include "store/CableCatalogue.h"

namespace lumavex {

AppState openedIn(const std::filesystem::path& folder) {
    AppState state;
    startUp(state, folder);
    prepareWindowState(state);
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    return state;
}

UntouchedWindow::UntouchedWindow(const AppState& state)
    : sweep_(shownSweepTexts(state)),
      slots_(shownSlotTexts(state)),
      selection_(listSelection(state)) {}

}  // namespace lumavex
