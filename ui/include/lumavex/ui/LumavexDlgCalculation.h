#pragma once

#include <QString>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "lumavex/line/Problem.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/ui/LumavexDlg.h"
#include "lumavex/ui/PlotData.h"

// What the main window's calculation hands from its work to the window, shared by its files.

namespace lumavex::ui {

// What a calculation hands back to the window: written by the work, read once it has finished.
struct CalculationResults {
    std::optional<Result<CompactSweep>> outcome;
    std::shared_ptr<const PlotData> plot;
};

// A calculation on its way: what the window does with its results once it has finished.
struct CLumavexDlg::RunningCalculation {
    std::shared_ptr<CalculationResults> results = std::make_shared<CalculationResults>();
    std::size_t rows = 0;
    std::size_t loadedSlots = 0;
    bool plot = false;      // Plot: no report, the plot window raised
    bool plotting = false;  // the plot window gets the sweep
    QString cableName;
    double cableRating = 0.0;  // the cable's voltage rating, volts peak (NaN: none)
    std::filesystem::path report;
    FieldInputs inputs;  // the fields it was calculated from
};

}  // namespace lumavex::ui
