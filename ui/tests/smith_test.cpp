// The plot window's Smith chart on its own: paths that follow the line between rows, legend
// entries that hide and show a trace, texts that keep off the grid's labels, and first-length
// markers that do not cover each other.

#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <set>

#include "FullSweep.h"
#include "lumavex/line/Smith.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/ui/LengthPlotView.h"
#include "lumavex/ui/SmithChartView.h"

namespace lumavex::ui::testing {

namespace {

constexpr std::int32_t kOpen = 99999;

// Eight slots on a lossless 50 ohm coax, 0 to 10 m in steps of 0.25 m: open and short loads on
// 7.1 and 14.2 MHz (their first lengths all on the chart's rim, several on the same point), and
// two loads inside the chart. Two or more slots share each frequency.
std::shared_ptr<const PlotData> eightSlots() {
    SweepRequest request;
    request.line = CableLine{50.0, 0.66};
    const SlotLoad loads[] = {
        {kOpen, 0, 7100000}, {0, 0, 7100000},      {kOpen, 0, 14200000}, {0, 0, 14200000},
        {50, -25, 7100000},  {kOpen, 0, 14200000}, {kOpen, 0, 7100000},  {20, 40, 14200000},
    };
    for (std::size_t i = 0; i < std::size(loads); ++i) {
        request.loads[i] = loads[i];
    }
    request.startM = 0.0;
    request.stepM = 0.25;
    request.stopM = 10.0;
    auto sweep = std::make_shared<CompactSweep>(compactSweep(
        collectSweep(request, *countSweepRows(request.startM, request.stopM, request.stepM))));
    return makePlotData(std::move(sweep), 50.0);
}

SmithRangeMark twoLineRangeMark() {
    return {swrCircle(3.0, 50.0, 50.0), std::nullopt,
            QStringLiteral("Tuner range:\nSWR \u2264 3 against 50 \u03A9")};
}

double pixelDistance(const QTransform& chart, QPointF a, QPointF b) {
    return QLineF(chart.map(a), chart.map(b)).length();
}

}  // namespace

class SmithTest : public QObject {
    Q_OBJECT

  private slots:
    void pathsAreArcsBetweenCoarseRows() {
        SmithChartView view;
        view.resize(700, 600);
        const std::shared_ptr<const PlotData> data = eightSlots();
        view.setData(data);
        const QTransform chart = view.chartTransform();
        for (std::size_t t = 0; t < data->traces.size(); ++t) {
            const QPolygonF& path = view.drawnPath(t);
            const std::size_t rows = view.drawnRows(t).size();
            // 0.25 m turns a 14.2 MHz load by about a fifth of a turn: the rows alone would be
            // a polygon.
            QVERIFY2(static_cast<std::size_t>(path.size()) > 3 * rows,
                     qPrintable(QStringLiteral("trace %1: %2 points for %3 rows")
                                    .arg(t)
                                    .arg(path.size())
                                    .arg(rows)));
            // Lossless and against Zo: every point on the circle of the load's |Γ|, no piece
            // longer than a few pixels, and the angle stepping clockwise (towards the
            // generator) by a small part of a turn each time.
            const LinePoint first = data->exactPoint(t, 0);
            const double radius = std::abs(reflectionCoefficient({first.zinR, first.zinX}, 50.0));
            for (qsizetype k = 0; k < path.size(); ++k) {
                const std::complex<double> gamma(path[k].x(), path[k].y());
                QVERIFY(std::abs(std::abs(gamma) - radius) < 1e-5);
                if (k == 0) {
                    continue;
                }
                QVERIFY(pixelDistance(chart, path[k - 1], path[k]) <= 4.01);
                const std::complex<double> before(path[k - 1].x(), path[k - 1].y());
                if (radius > 0.1) {
                    const double step = std::arg(gamma / before);
                    QVERIFY2(
                        step <= 1e-6 && step > -std::numbers::pi / 8,
                        qPrintable(
                            QStringLiteral("trace %1 point %2: step %3").arg(t).arg(k).arg(step)));
                }
            }
        }
    }

    void legendEntriesHideAndShowTraces() {
        SmithChartView view;
        view.resize(800, 600);
        const std::shared_ptr<const PlotData> data = eightSlots();
        view.setData(data);
        std::optional<Readout> hovered;
        std::vector<int> keysPassedOn;
        ViewEvents events;
        events.hovered = [&hovered](std::optional<Readout> point) { hovered = point; };
        events.key = [&keysPassedOn](int key, Qt::KeyboardModifiers) {
            keysPassedOn.push_back(key);
            return true;
        };
        view.setEvents(events);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Trace 4 (F5, 50−j25) is the only path through its row 10's point.
        constexpr std::size_t kTrace = 4;
        const QRectF entry = [&] {
            for (const SmithChartView::PlacedText& line : view.textLayout().legend) {
                if (line.kind == SmithChartView::TextKind::Trace && line.trace == kTrace) {
                    return line.box;
                }
            }
            return QRectF();
        }();
        QVERIFY(!entry.isEmpty());
        const LinePoint row = data->exactPoint(kTrace, 10);
        const ChartPoint p = smithPoint(reflectionCoefficient({row.zinR, row.zinX}, 50.0));
        const QPoint onPath = view.chartTransform().map(QPointF(p.x, p.y)).toPoint();
        QTest::mouseMove(&view, onPath);
        QVERIFY(hovered && hovered->trace == kTrace);
        const QImage shown = view.renderImage(view.size());

        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, entry.center().toPoint());
        QVERIFY(view.isTraceHidden(kTrace));
        QTest::mouseMove(&view, onPath + QPoint(1, 0));
        QVERIFY(!hovered || hovered->trace != kTrace);
        // The entry stays where it was, drawn otherwise (greyed and struck), and an image drawn
        // of the view leaves the trace out as well.
        const QImage hidden = view.renderImage(view.size());
        bool entryKept = false;
        for (const SmithChartView::PlacedText& line : view.textLayout().legend) {
            entryKept = entryKept || (line.kind == SmithChartView::TextKind::Trace &&
                                      line.trace == kTrace && line.box == entry);
        }
        QVERIFY(entryKept);
        const QRect entryPixels = entry.toAlignedRect();
        QVERIFY(shown.copy(entryPixels) != hidden.copy(entryPixels));
        QVERIFY(shown.pixel(onPath) != hidden.pixel(onPath));

        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, entry.center().toPoint());
        QVERIFY(!view.isTraceHidden(kTrace));
        QCOMPARE(view.renderImage(view.size()), shown);

        // From the keyboard: a slot's number; other keys go on to the window.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_5);
        QVERIFY(view.isTraceHidden(kTrace));
        QTest::keyClick(&view, Qt::Key_5);
        QVERIFY(!view.isTraceHidden(kTrace));
        QVERIFY(keysPassedOn.empty());
        QTest::keyClick(&view, Qt::Key_9);
        QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(keysPassedOn, (std::vector<int>{Qt::Key_9, Qt::Key_Left}));

        // A hidden slot stays hidden over new numbers.
        view.setTraceHidden(1, true);
        view.setData(eightSlots());
        QVERIFY(view.isTraceHidden(1));
        QVERIFY(!view.isTraceHidden(kTrace));
    }

    void textsKeepOffTheGridLabels_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(240, 240);
        QTest::newRow("narrow") << QSize(300, 460);
        QTest::newRow("low") << QSize(460, 300);
        QTest::newRow("middle") << QSize(640, 480);
        QTest::newRow("wide") << QSize(1100, 700);
    }

    void textsKeepOffTheGridLabels() {
        QFETCH(QSize, size);
        SmithChartView view;
        view.resize(size);
        view.setData(eightSlots());
        view.setRangeMark(twoLineRangeMark());
        const SmithChartView::TextLayout layout = view.textLayout();
        QCOMPARE(layout.grid.size(), std::size_t{17});
        std::vector<QRectF> placed;
        for (const SmithChartView::PlacedText& line : layout.legend) {
            placed.push_back(line.box);
        }
        for (const SmithChartView::FirstMarker& marker : layout.markers) {
            if (marker.traces.size() > 1) {
                QVERIFY(view.rect().contains(marker.label.toAlignedRect()));
                placed.push_back(marker.label);
            }
        }
        QCOMPARE(placed.size(), layout.legend.size() + 2);  // the opens and the shorts
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (const SmithChartView::PlacedText& grid : layout.grid) {
                QVERIFY2(!placed[i].intersects(grid.box),
                         qPrintable(QStringLiteral("text %1 covers \"%2\"").arg(i).arg(grid.text)));
            }
            for (std::size_t j = 0; j < i; ++j) {
                QVERIFY2(!placed[i].intersects(placed[j]),
                         qPrintable(QStringLiteral("texts %1 and %2").arg(j).arg(i)));
            }
        }
    }

    void firstLengthMarkersDoNotCoverEachOther() {
        SmithChartView view;
        view.resize(800, 600);
        const std::shared_ptr<const PlotData> data = eightSlots();
        view.setData(data);
        const auto markersOf = [&view] {
            std::vector<std::vector<std::size_t>> traces;
            for (const SmithChartView::FirstMarker& marker : view.textLayout().markers) {
                traces.push_back(marker.traces);
            }
            return traces;
        };
        // The opens (F1, F3, F6, F7) share one marker at the right edge, the shorts (F2, F4)
        // one at the left; the other two have their own.
        QCOMPARE(markersOf(),
                 (std::vector<std::vector<std::size_t>>{{0, 2, 5, 6}, {1, 3}, {4}, {7}}));
        const SmithChartView::TextLayout layout = view.textLayout();
        for (std::size_t i = 0; i < layout.markers.size(); ++i) {
            QCOMPARE(layout.markers[i].label.isEmpty(), layout.markers[i].traces.size() == 1);
            for (std::size_t j = 0; j < i; ++j) {
                const QPointF apart = layout.markers[i].at - layout.markers[j].at;
                QVERIFY(std::max(std::abs(apart.x()), std::abs(apart.y())) >= 9.0);
            }
        }
        // The shared marker's label names its traces, next to it.
        const SmithChartView::FirstMarker& opens = layout.markers.front();
        const QPointF rim = view.chartTransform().map(QPointF(1.0, 0.0));
        QVERIFY(QLineF(opens.at, rim).length() < 1.0);
        QVERIFY(QLineF(opens.label.center(), opens.at).length() < 80.0);
        QCOMPARE(opens.label.width(),
                 QFontMetricsF(view.font()).horizontalAdvance(QStringLiteral("F1 F3 F6 F7")));

        // A hidden trace leaves its marker; one left alone is a marker of its own again.
        view.setTraceHidden(3, true);
        QCOMPARE(markersOf(), (std::vector<std::vector<std::size_t>>{{0, 2, 5, 6}, {1}, {4}, {7}}));
        QVERIFY(view.textLayout().markers[1].label.isEmpty());
    }

    void duplicateFrequenciesHaveTheirOwnEntries() {
        SmithChartView view;
        view.resize(800, 600);
        view.setData(eightSlots());
        std::set<QString> names;
        for (const SmithChartView::PlacedText& line : view.textLayout().legend) {
            if (line.kind == SmithChartView::TextKind::Trace) {
                names.insert(line.text);
            }
        }
        QCOMPARE(names.size(), std::size_t{8});
        QVERIFY(names.count(QStringLiteral("F1 7.100 MHz")) == 1);
        QVERIFY(names.count(QStringLiteral("F2 7.100 MHz")) == 1);
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::SmithTest)
#include "smith_test.moc"
