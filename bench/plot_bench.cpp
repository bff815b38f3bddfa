// One redraw of each plot view for the largest sweep the program makes: 1,000,000 lengths and
// eight loaded slots, drawn offscreen into a 1600 x 1000 image.
//   redraw:  the view thins the sweep afresh for a new width (as after a resize) and paints;
//   repaint: the view paints what it has already thinned (as when a window is uncovered).
// The sweep and the reference's numbers are worked out once, before the timings.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdlib>
#include <memory>

#include "calc/Sweep.h"
#include "ui/PlotData.h"
#include "ui/PlotViews.h"

namespace lumavex::ui {
namespace {

// The loads of scripts/bench.sh's large folder, on the default frequencies and a lossy ladder
// line, 0 to 99.9999 m in 0.1 mm steps.
std::shared_ptr<const PlotData> largeSweep() {
    static const std::shared_ptr<const PlotData> data = [] {
        SweepRequest request;
        request.line = CableLine{395.0, 0.902, 0.1911, 0.0};
        const std::array<SlotLoad, kSlotCount> loads = {{
            {10000, 10000, 3700000},
            {50, -25, 7100000},
            {75, 0, 10120000},
            {100, 100, 14250000},
            {200, -50, 18120000},
            {0, 99999, 21275000},
            {99999, 0, 24930000},
            {12, -345, 28500000},
        }};
        for (int i = 0; i < kSlotCount; ++i) {
            request.loads[i] = loads[i];
        }
        request.startM = 0.0;
        request.stepM = 0.0001;
        request.stopM = 99.99985;
        const std::size_t rows = *countSweepRows(request.startM, request.stopM, request.stepM);
        auto sweep = std::make_shared<const SweepResult>(collectSweep(request, rows));
        return makePlotData(sweep, 50.0);
    }();
    return data;
}

constexpr QSize kImageSize(1600, 1000);

void measure(benchmark::State& bench, QWidget& view, bool rethin) {
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(kImageSize);
    view.show();
    QCoreApplication::sendPostedEvents();
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    int width = kImageSize.width();
    for (auto _ : bench) {
        if (rethin) {
            // One pixel wider or narrower each time: the view thins the whole sweep again.
            width = width == kImageSize.width() ? width - 1 : kImageSize.width();
            view.resize(width, kImageSize.height());
            QCoreApplication::sendPostedEvents();
        }
        image.fill(Qt::white);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    bench.counters["rows"] = static_cast<double>(largeSweep()->rows());
    bench.counters["traces"] = static_cast<double>(largeSweep()->traces.size());
}

void lengthView(benchmark::State& bench, LengthPlotKind kind, bool rethin) {
    LengthPlotView view(kind);
    view.setData(largeSweep());
    view.setReadout(Readout{500'000, 3});
    measure(bench, view, rethin);
}

void smithView(benchmark::State& bench, bool rethin) {
    SmithChartView view;
    view.setData(largeSweep());
    view.setReadout(Readout{500'000, 3});
    measure(bench, view, rethin);
}

void impedanceRedraw(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Impedance, true);
}
void swrRedraw(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Swr, true);
}
void lossRedraw(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Loss, true);
}
void smithRedraw(benchmark::State& bench) {
    smithView(bench, true);
}
void impedanceRepaint(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Impedance, false);
}
void swrRepaint(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Swr, false);
}
void lossRepaint(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Loss, false);
}
void smithRepaint(benchmark::State& bench) {
    smithView(bench, false);
}

// The thinning alone: R and X of every trace cut into 1600 columns, as the Impedance view does.
void thinImpedance(benchmark::State& bench) {
    const std::shared_ptr<const PlotData> data = largeSweep();
    for (auto _ : bench) {
        const ColumnSplit split = splitColumns(data->lengths(), 1600);
        for (const PlotTrace& trace : data->traces) {
            benchmark::DoNotOptimize(
                decimateColumns(split, trace.points, LineQuantity::InputResistance));
            benchmark::DoNotOptimize(
                decimateColumns(split, trace.points, LineQuantity::InputReactance));
        }
    }
}

// The new reference: the SWR and the chart path of all 8,000,000 points again.
void referenceChange(benchmark::State& bench) {
    const std::shared_ptr<const PlotData> data = largeSweep();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(makePlotData(data->sweep, 75.0));
    }
}

BENCHMARK(impedanceRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(swrRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(lossRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(smithRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(impedanceRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(swrRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(lossRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(smithRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(thinImpedance)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumavex::ui

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    lumavex::ui::largeSweep();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
