// One redraw of each plot view for the largest sweep the program makes: 1,000,000 lengths and
// eight loaded slots, drawn offscreen into an image of about 1600 x 1000.
//   redraw:  the view is made a pixel narrower or wider and paints, as while a window is resized
//            (it thins the sweep again only when its size crosses a step);
//   rethin:  the view goes from 1600 x 1000 to 1200 x 750 and back, thins the whole sweep
//            again for the new size and paints;
//   repaint: the view paints what it has already thinned (a read-out move, a window uncovered).
// The sweep and the reference's numbers are worked out once, before the timings.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "lumavex/sweep/Sweep.h"
#include "lumavex/ui/LengthPlotView.h"
#include "lumavex/ui/PlotData.h"
#include "lumavex/ui/SmithChartView.h"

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
        auto sweep = std::make_shared<const CompactSweep>(*collectCompactSweep(request, rows));
        return makePlotData(sweep, 50.0);
    }();
    return data;
}

constexpr QSize kImageSize(1600, 1000);

enum class Change { Pixel, Step, None };

void measure(benchmark::State& bench, QWidget& view, Change change) {
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(kImageSize);
    view.show();
    QCoreApplication::sendPostedEvents();
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bench) {
        if (change != Change::None) {
            const QSize other = change == Change::Pixel
                                    ? QSize(kImageSize.width() - 1, kImageSize.height())
                                    : QSize(1200, 750);
            const QSize size = view.width() == kImageSize.width() ? other : kImageSize;
            view.resize(size);
            // The chart's layout for the new size, but not the repaint that the resize has
            // asked for: the render below is the one repaint a window makes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        image.fill(Qt::white);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    bench.counters["rows"] = static_cast<double>(largeSweep()->rows());
    bench.counters["traces"] = static_cast<double>(largeSweep()->traces.size());
}

void lengthView(benchmark::State& bench, LengthPlotKind kind, Change change) {
    LengthPlotView view(kind);
    view.setData(largeSweep());
    view.setReadout(ReadoutMarks{Readout{500'000, 3}, {}});
    measure(bench, view, change);
}

void smithView(benchmark::State& bench, Change change) {
    SmithChartView view;
    view.setData(largeSweep());
    view.setReadout(ReadoutMarks{Readout{500'000, 3}, {}});
    measure(bench, view, change);
    std::size_t drawn = 0;
    std::size_t pathPoints = 0;
    for (std::size_t t = 0; t < largeSweep()->traces.size(); ++t) {
        drawn += view.drawnRows(t).size();
        pathPoints += static_cast<std::size_t>(view.drawnPath(t).size());
    }
    bench.counters["drawn"] = static_cast<double>(drawn);
    // The points of the drawn polylines: the rows and those added between rows far apart.
    bench.counters["path"] = static_cast<double>(pathPoints);
}

void impedanceRedraw(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Impedance, Change::Pixel);
}
void impedanceRethin(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Impedance, Change::Step);
}
void impedanceRepaint(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Impedance, Change::None);
}
void swrRedraw(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Swr, Change::Pixel);
}
void swrRethin(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Swr, Change::Step);
}
void swrRepaint(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Swr, Change::None);
}
void lossRedraw(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Loss, Change::Pixel);
}
void lossRethin(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Loss, Change::Step);
}
void lossRepaint(benchmark::State& bench) {
    lengthView(bench, LengthPlotKind::Loss, Change::None);
}
void smithRedraw(benchmark::State& bench) {
    smithView(bench, Change::Pixel);
}
void smithRethin(benchmark::State& bench) {
    smithView(bench, Change::Step);
}
void smithRepaint(benchmark::State& bench) {
    smithView(bench, Change::None);
}

// The thinning alone: R and X of every trace cut into 1600 columns.
void thinImpedance(benchmark::State& bench) {
    const std::shared_ptr<const PlotData> data = largeSweep();
    for (auto _ : bench) {
        const ColumnSplit split = splitColumns(data->lengths(), 1600);
        std::vector<double> values(data->rows());
        for (std::size_t t = 0; t < data->traces.size(); ++t) {
            for (const DrawnQuantity quantity :
                 {DrawnQuantity::InputResistance, DrawnQuantity::InputReactance}) {
                data->sweep->values(t, quantity, data->referenceOhms, 1.0, 0, values);
                benchmark::DoNotOptimize(decimateColumns(split, values));
            }
        }
    }
}

// The new reference: only the data that names it is new; the views thin again when they draw.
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
BENCHMARK(impedanceRethin)->Unit(benchmark::kMillisecond);
BENCHMARK(swrRethin)->Unit(benchmark::kMillisecond);
BENCHMARK(lossRethin)->Unit(benchmark::kMillisecond);
BENCHMARK(smithRethin)->Unit(benchmark::kMillisecond);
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
