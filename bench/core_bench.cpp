// Timings of the hot operations, of whole sweeps with their reports, of sweeps refused before they
// start, and of the hostile files the tests feed through the whole path.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/FrequencyText.h"
#include "lumavex/fields/ImpedanceText.h"
#include "lumavex/fields/TextHelpers.h"
#include "lumavex/files/Configuration.h"
#include "lumavex/files/TextFile.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/Report.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/line/LineTransform.h"
#include "lumavex/line/LineVoltage.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "lumavex/sweep/StationRange.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/tuner/Tuner.h"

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

// A sweep of `rows` rows from 0 m with every slot loaded, as the window runs it: the report
// written to a file. The second argument selects the cable: 0 a record without loss data (the
// lossless steps), 1 one with k1 and k2, 2 one with a DC term k0 too. The lossy report should
// stay within 1.5 times the lossless one.
void sweepAndReport(benchmark::State& bench) {
    const auto rows = static_cast<std::size_t>(bench.range(0));
    const auto report = std::filesystem::temp_directory_path() / "lumavex-bench-report.txt";
    AppState state;
    constexpr const char* kCables[] = {"Wireman Ladder Line 553;450;0.91",
                                       "RG-213/U;50;0.66;0.5497;0.0074",
                                       "RG-58C/U;50;0.66;1.4166;0.01604;0.25"};
    state.cableLines.appendText(kCables[static_cast<std::size_t>(bench.range(1))]);
    FieldInputs inputs;
    inputs.cableSelection = 0;
    inputs.sweep = {"0", "0.0001", std::to_string(0.0001 * (double(rows) - 1.5))};
    inputs.slotTexts = shownSlotTexts(state);
    inputs.slotTexts.load = {"10000+j10000", "50-j25",   "75",    "100+j100",
                             "200-j50",      "0+j99999", "99999", "12-j345"};
    for (auto _ : bench) {
        ReportFile file(report);
        benchmark::DoNotOptimize(runCalculation(prepareCalculation(state, inputs), &file));
    }
    bench.counters["rows"] = double(rows);
    bench.SetBytesProcessed(std::int64_t(bench.iterations()) *
                            std::int64_t(std::filesystem::file_size(report)));
    std::filesystem::remove(report);
}
BENCHMARK(sweepAndReport)
    ->ArgsProduct({{281, 100'000, 1'000'000}, {0, 1, 2}})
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
    (void)saveConfiguration(AppState{}, file);
    for (auto _ : bench) {
        AppState state;
        benchmark::DoNotOptimize(loadConfiguration(state, file));
    }
    std::filesystem::remove(file);
}
BENCHMARK(loadConfigurationFile)->Unit(benchmark::kMicrosecond);

// 16 MiB written through a ReplacingWriter in blocks of the given size, flushed to the disk and
// renamed over the previous version, as the headless tool writes a large report.
void replaceFileInBlocks(benchmark::State& bench) {
    const auto blockBytes = static_cast<std::size_t>(bench.range(0));
    constexpr std::size_t kTotal = std::size_t{16} << 20;
    const std::string block(blockBytes, 'x');
    const auto file = std::filesystem::temp_directory_path() / "lumavex-bench-blocks.txt";
    for (auto _ : bench) {
        ReplacingWriter writer(file);
        for (std::size_t written = 0; written < kTotal; written += blockBytes) {
            writer.write(block);
        }
        benchmark::DoNotOptimize(writer.commit());
    }
    bench.SetBytesProcessed(std::int64_t(bench.iterations()) * std::int64_t(kTotal));
    std::filesystem::remove(file);
}
BENCHMARK(replaceFileInBlocks)->Arg(80)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Sweeps that would never end or are too large, from the tests: refused at once where the numbers
// show it, else once the count passes the row limit.
struct RefusedSweep {
    double start, stop, step;
    const char* why;
};
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr RefusedSweep kRefusedSweeps[] = {
    {1, 15, 1e-300, "a step too small to move the length"},
    {1e20, 2e20, 1, "a step lost in the length"},
    {0, kInf, 1, "an infinite stop"},
    {0, 100, 0.00001, "ten million rows"},
    {-1e99, 15, 0.05, "a start far below"},
    {0, 999999, 1, "one row beyond the limit"},
};

void countSweepRowsRefusing(benchmark::State& bench) {
    const RefusedSweep& sweep = kRefusedSweeps[bench.range(0)];
    for (auto _ : bench) {
        benchmark::DoNotOptimize(countSweepRows(sweep.start, sweep.stop, sweep.step));
    }
    bench.SetLabel(sweep.why);
}
BENCHMARK(countSweepRowsRefusing)->DenseRange(0, std::size(kRefusedSweeps) - 1);

// A scratch folder for one benchmark, removed afterwards.
class BenchFolder {
  public:
    BenchFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("lumavex-bench-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const char* name, std::string_view bytes) const {
        std::ofstream(path_ / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path path_;
};

// The hostile files of the tests. Each run opens the window over them, presses Calculate before
// anything is touched and leaves with Exit, as the tests do.
enum HostileFiles : int { kFiftyMegabytes, kNulBytesAndEndlessLines, kHundredThousandCables };

void writeHostileFiles(HostileFiles kind, const BenchFolder& folder) {
    std::string ini;
    std::string catalogue = "Coax;50;0.66\n";
    switch (kind) {
        case kFiftyMegabytes:
            ini.reserve(51u << 20);
            for (int i = 0; ini.size() < (50u << 20); ++i) {
                ini += "Unused_" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
            }
            ini += "Cable_Stop=1.4\r\nF1_IMP=75+j10\r\n";
            break;
        case kNulBytesAndEndlessLines:
            ini += std::string("F2=7.2\0F3=99", 12) + "\n";
            ini += "Junk=" + std::string(100'000, 'x') + "\n";
            ini += std::string(100'000, '\0') + "\n";
            ini += "F1_IMP=" + std::string(100'000, '9') + "\n";
            ini += "Cable_Step=" + std::string(99'990, ' ') + "\n";
            ini += "F4=21.2\n";
            break;
        case kHundredThousandCables:
            catalogue.clear();
            for (int i = 1; i <= 100'000; ++i) {
                catalogue +=
                    "Cable " + std::to_string(i) + ";" + std::to_string(50 + i % 400) + ";0.66\r\n";
            }
            ini = "Cable_Sel=99999\n";
            break;
    }
    folder.write("QARNITH.INI", ini);
    folder.write("QARNITH_TL.TXT", catalogue);
}

void hostileFilesThroughTheWindow(benchmark::State& bench) {
    const auto kind = static_cast<HostileFiles>(bench.range(0));
    BenchFolder folder;
    BenchFolder work;
    writeHostileFiles(kind, folder);
    for (auto _ : bench) {
        bench.PauseTiming();
        std::filesystem::copy(folder.path(), work.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        bench.ResumeTiming();
        AppState state = openedIn(work.path());
        ReportFile file(work.path() / "Z_QARNITH_RESULT.TXT");
        benchmark::DoNotOptimize(
            runCalculation(prepareCalculation(state, untouchedInputs(state)), &file));
        benchmark::DoNotOptimize(saveOnExit(state, work.path()));
    }
    constexpr const char* kLabels[] = {"a 50 MB configuration", "NUL bytes and endless lines",
                                       "100,000 cables"};
    bench.SetLabel(kLabels[kind]);
}
BENCHMARK(hostileFilesThroughTheWindow)
    ->Arg(kFiftyMegabytes)
    ->Arg(kNulBytesAndEndlessLines)
    ->Arg(kHundredThousandCables)
    ->Unit(benchmark::kMillisecond);

// Calculate with a stored sweep that would never end: refused before any row or report.
void calculateRefusingASweep(benchmark::State& bench) {
    BenchFolder folder;
    folder.write("QARNITH_TL.TXT", "Coax;50;0.66\n");
    folder.write("QARNITH.INI", "Cable_Start=-1e99\nCable_Step=0.05\nCable_Stop=15.0\n");
    AppState state = openedIn(folder.path());
    for (auto _ : bench) {
        ReportFile file(folder.path() / "Z_QARNITH_RESULT.TXT");
        benchmark::DoNotOptimize(
            runCalculation(prepareCalculation(state, untouchedInputs(state)), &file));
    }
}
BENCHMARK(calculateRefusingASweep)->Unit(benchmark::kMicrosecond);

// A measurement of N points from the text of its file to the CSV of `transform`: read, taken
// through 20 m of lossy ladder line from the shack end, and written.
void touchstoneTransform(benchmark::State& bench) {
    const auto points = static_cast<std::size_t>(bench.range(0));
    std::string file = "! bench\n# Hz S RI R 50\n";
    for (std::size_t i = 0; i < points; ++i) {
        const double angle = 0.001 * static_cast<double>(i);
        file += std::to_string(1'000'000 + 290 * i) + ' ' + std::to_string(0.6 * std::cos(angle)) +
                ' ' + std::to_string(0.6 * std::sin(angle)) + '\n';
    }
    const CableLine ladder553{395.0, 0.902, 0.1911, 0.0, 299792500.0};
    std::size_t bytes = 0;
    for (auto _ : bench) {
        const Result<MeasurementFile> read = readMeasurementFile(file, "bench.s1p");
        const std::vector<TransformedPoint> result =
            transformMeasurement(ladder553, read->points, MeasuredAt::Shack, 20.0);
        bytes = 0;
        writeTransformTable(result, 50.0, [&bytes](std::string_view piece) {
            bytes += piece.size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
    bench.counters["points"] = static_cast<double>(points);
}
BENCHMARK(touchstoneTransform)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What a tuner is handed on a sweep: eight bands' loads (the large sweep's) at the end of 1,000
// lengths of lossy ladder line up to 100 m, through a 4:1 balun, one slot after the other as the
// finder takes them.
struct TunerLoads {
    static constexpr std::size_t kSlots = 8;
    static constexpr std::size_t kLengths = 1000;
    std::vector<std::complex<double>> load;
    std::vector<double> frequencyHz;
    std::vector<LineAtFrequency> line;
    std::vector<std::complex<double>> antenna;
    std::vector<double> lengthM;

    explicit TunerLoads(const CableLine& cable) {
        constexpr double kBands[kSlots] = {1.83e6, 3.6e6,  7.1e6,  10.1e6,
                                           14.2e6, 18.1e6, 21.2e6, 28.5e6};
        constexpr std::complex<double> kAntennas[kSlots] = {
            {10000.0, 10000.0}, {50.0, -25.0},  {75.0, 0.0},     {100.0, 100.0},
            {200.0, -50.0},     {12.0, -345.0}, {3000.0, 800.0}, {600.0, -900.0}};
        for (std::size_t row = 0; row < kLengths; ++row) {
            const double length = 0.1 * static_cast<double>(row + 1);
            for (std::size_t slot = 0; slot < kSlots; ++slot) {
                const LineAtFrequency at = lineAtFrequency(cable, kBands[slot]);
                load.push_back(inputImpedance(at, kAntennas[slot], length) / 4.0);
                frequencyHz.push_back(kBands[slot]);
                line.push_back(at);
                antenna.push_back(kAntennas[slot]);
                lengthM.push_back(length);
            }
        }
    }
};

// One tuner solve for one length and slot, with the slot's tuner worked out once as the finder
// does: argument 0 the L, 1 the T, 2 the Pi, with the default parts and ranges.
void solveTunerPerCall(benchmark::State& bench) {
    const TunerLoads loads(CableLine{395.0, 0.902, 0.1911, 0.0, 299792500.0});
    Tuner tuner;
    tuner.network = std::array{TunerNetwork::L, TunerNetwork::T,
                               TunerNetwork::Pi}[static_cast<std::size_t>(bench.range(0))];
    std::array<TunerAtFrequency, TunerLoads::kSlots> slots{};
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        slots[slot] = tunerAtFrequency(tuner, loads.frequencyHz[slot]);
    }
    std::size_t i = 0;
    std::size_t matched = 0;
    for (auto _ : bench) {
        const TunerSetting s = solveTuner(slots[i % TunerLoads::kSlots], loads.load[i]);
        matched += s.matches() ? 1 : 0;
        benchmark::DoNotOptimize(s);
        i = i + 1 == loads.load.size() ? 0 : i + 1;
    }
    bench.counters["matched"] =
        static_cast<double>(matched) / static_cast<double>(bench.iterations());
}
BENCHMARK(solveTunerPerCall)->DenseRange(0, 2)->ArgName("network");

// The highest voltage and current along the line at a power, per length and slot: argument 0 a
// lossless ladder line, 1 a lossy one.
void lineStressPerCall(benchmark::State& bench) {
    const TunerLoads loads(bench.range(0) == 0 ? CableLine{450.0, 0.91, 0.0, 0.0, 299792500.0}
                                               : CableLine{395.0, 0.902, 0.1911, 0.0, 299792500.0});
    std::size_t i = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(
            lineStress(loads.line[i], loads.antenna[i], loads.lengthM[i], 1500.0));
        i = i + 1 == loads.load.size() ? 0 : i + 1;
    }
}
BENCHMARK(lineStressPerCall)->DenseRange(0, 1)->ArgName("lossy");

// The station finder over the doublet's three bands on lossy ladder line, 1,000,000 lengths from
// 5 to 45 m, on the sweep's workers: argument 0 a T tuner alone, 1 the same at 1500 W under a
// 5000 V limit (the voltages worked out at every length that matches).
void findStationRuns(benchmark::State& bench) {
    SweepRequest request;
    request.line = CableLine{395.0, 0.902, 0.1583, 0.0, 299792500.0, 0.7416};
    request.loads[0] = SlotLoad{70, 19, 3'700'000};
    request.loads[1] = SlotLoad{7713, 11191, 7'100'000};
    request.loads[2] = SlotLoad{2567, 4290, 14'200'000};
    StationRange station;
    station.tuner.network = TunerNetwork::T;
    if (bench.range(0) == 1) {
        station.powerWatts = 1500.0;
        station.maxVolts = 5000.0;
    }
    const StationJudge judge = StationJudge::forSlots(request, station);
    std::size_t runs = 0;
    for (auto _ : bench) {
        const auto found = findStationIntervals(judge, 5.0, 0.00004, 1'000'000);
        runs = found->size();
        benchmark::DoNotOptimize(found);
    }
    bench.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(findStationRuns)->DenseRange(0, 1)->ArgName("power")->Unit(benchmark::kMillisecond);

// The finder with tolerances over a doublet's eight bands on lossy ladder line (the folder
// scripts/bench.sh times as a whole process), 1,000,000 lengths from 0 to 99.9999 m against the
// box of 10 to 2000 ohms: argument 0 without a tolerance (the nominal judgement alone), 1 with
// the VF within 3 % (11 cables), 2 with the loss within 20 % as well (121 cables). "good" is the
// share of the lengths good nominally, where the box is judged whole.
void findToleranceRuns(benchmark::State& bench) {
    SweepRequest request;
    request.line = CableLine{395.0, 0.902, 0.1583, 0.0, 299792500.0, 0.7416};
    const SlotLoad loads[] = {{25, -450, 1'850'000},   {70, 19, 3'700'000},
                              {7713, 11191, 7'100'000}, {420, -900, 10'120'000},
                              {2567, 4290, 14'200'000}, {150, 300, 18'120'000},
                              {3500, -2500, 21'200'000}, {300, 600, 28'500'000}};
    for (std::size_t i = 0; i < std::size(loads); ++i) {
        request.loads[i] = loads[i];
    }
    const CableTolerance tolerance = std::array{
        CableTolerance{}, CableTolerance{3.0, 0.0, 0.0},
        CableTolerance{3.0, 20.0, 0.0}}[static_cast<std::size_t>(bench.range(0))];
    const RangeTolerance judge =
        RangeTolerance::forSlots(request, TunerRange::box(10.0, 2000.0, 2000.0), tolerance);
    std::size_t runs = 0;
    std::size_t good = 0;
    for (auto _ : bench) {
        const auto found = findToleranceIntervals(judge, 0.0, 0.0001, 1'000'000);
        runs = found->robust.size();
        good = 0;
        for (const GoodInterval& run : found->nominal) {
            good += run.lastRow - run.firstRow + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    bench.counters["runs"] = static_cast<double>(runs);
    bench.counters["good"] = static_cast<double>(good) / 1e6;
}
BENCHMARK(findToleranceRuns)->DenseRange(0, 2)->ArgName("tolerance")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumavex
