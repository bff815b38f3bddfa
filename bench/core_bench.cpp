// Timings of the hot operations and of whole sweeps with their reports.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/AppState.h"
#include "calc/Calculation.h"
#include "calc/LineTransform.h"
#include "calc/Report.h"
#include "calc/Sweep.h"
#include "fields/FieldTexts.h"
#include "fields/FrequencyText.h"
#include "fields/ImpedanceText.h"
#include "fields/TextHelpers.h"
#include "store/Configuration.h"

namespace lumavex {
namespace {

const LineParameters kLadderLine{450.0, 0.91, 299792500.0};

void transformImpedancePerCall(benchmark::State& bench) {
    double length = 1.0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(transformImpedance(10000, 10000, "  3.700", length, kLadderLine));
        length += 0.05;
    }
}
BENCHMARK(transformImpedancePerCall);

void loadOnLinePerCall(benchmark::State& bench) {
    const LoadOnLine load(10000, 10000, 3700000, kLadderLine);
    char text[kResultBufferChars];
    double length = 1.0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(load.write(length, text));
        length += 0.05;
    }
}
BENCHMARK(loadOnLinePerCall);

void formatThreeDecimalsPerCall(benchmark::State& bench) {
    double value = 1.0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(formatThreeDecimals(value));
        value += 0.05;
    }
}
BENCHMARK(formatThreeDecimalsPerCall);

void parseImpedanceTextPerCall(benchmark::State& bench) {
    for (auto _ : bench) {
        benchmark::DoNotOptimize(parseImpedanceText("10000+j10000"));
    }
}
BENCHMARK(parseImpedanceTextPerCall);

void normalizeFrequencyTextPerCall(benchmark::State& bench) {
    for (auto _ : bench) {
        std::string text = " 14.25 ";
        normalizeFrequencyText(text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(normalizeFrequencyTextPerCall);

// A sweep of `rows` rows from 0 m with every slot loaded, as the window runs it: the result
// columns filled and the report written to a file. Argument 1 selects a cable with loss data.
void sweepAndReport(benchmark::State& bench) {
    const auto rows = static_cast<std::size_t>(bench.range(0));
    const auto report = std::filesystem::temp_directory_path() / "lumavex-bench-report.txt";
    AppState state;
    state.cableLines.appendText(bench.range(1) != 0 ? "RG-213/U;50;0.66;0.5497;0.0074"
                                                    : "Wireman Ladder Line 553;450;0.91");
    state.cableCount = 1;
    FieldInputs inputs;
    inputs.cableSelection = 0;
    inputs.sweep = {"0", "0.0001", std::to_string(0.0001 * (double(rows) - 1.5))};
    inputs.slotTexts = shownSlotTexts(state);
    inputs.slotTexts.load = {"10000+j10000", "50-j25",   "75",    "100+j100",
                         "200-j50",      "0+j99999", "99999", "12-j345"};
    for (auto _ : bench) {
        benchmark::DoNotOptimize(runCalculation(state, inputs, report));
    }
    bench.counters["rows"] = double(state.lengthColumn.count());
    bench.SetBytesProcessed(std::int64_t(bench.iterations()) *
                            std::int64_t(std::filesystem::file_size(report)));
    std::filesystem::remove(report);
}
BENCHMARK(sweepAndReport)
    ->ArgsProduct({{281, 100'000, 1'000'000}, {0, 1}})
    ->ArgNames({"rows", "lossy"})
    ->Unit(benchmark::kMillisecond);

void saveConfigurationFile(benchmark::State& bench) {
    const auto file = std::filesystem::temp_directory_path() / "lumavex-bench.ini";
    const AppState state;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(saveConfiguration(state, file));
    }
    std::filesystem::remove(file);
}
BENCHMARK(saveConfigurationFile)->Unit(benchmark::kMicrosecond);

void loadConfigurationFile(benchmark::State& bench) {
    const auto file = std::filesystem::temp_directory_path() / "lumavex-bench-load.ini";
    saveConfiguration(AppState{}, file);
    for (auto _ : bench) {
        AppState state;
        benchmark::DoNotOptimize(loadConfiguration(state, file));
    }
    std::filesystem::remove(file);
}
BENCHMARK(loadConfigurationFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumavex
