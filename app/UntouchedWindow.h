#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppState.h"
#include "calc/Calculation.h"
#include "fields/FieldTexts.h"

// The window as it stands right after it opened, before anything was touched: what the headless
// tool calculates with, and what checks of the whole path start from.

namespace lumavex {

// The state as the window holds it once it has opened in `folder`: QARNITH.INI over the
// defaults, the catalogue, the stored frequencies normalised and the stored cable parsed.
AppState openedIn(const std::filesystem::path& folder);

// Fields that show the stored texts and read them back, and a cable list that selects the stored
// entry when the catalogue has it. Messages and opened reports are collected, not shown.
class UntouchedWindow : public CalculationHost {
  public:
    explicit UntouchedWindow(const AppState& state);

    SweepTexts sweepFieldTexts() override { return sweep_; }
    std::int32_t cableListSelection() override { return selection_; }
    SlotTexts slotFieldTexts() override { return slots_; }
    void showError(std::string_view message) override { errors.emplace_back(message); }
    void reportWritten(const std::filesystem::path& path) override { viewed.push_back(path); }

    std::vector<std::string> errors;
    std::vector<std::filesystem::path> viewed;

  private:
    SweepTexts sweep_;
    SlotTexts slots_;
    std::int32_t selection_;
};

}  // namespace lumavex
