// The plot window: what its views hold, the Smith chart's grid, the read-out by pointer and keys,
// Save Image and Save Table, and how it opens, recalculates and closes with the main window.

#include <QCategoryAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QSet>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "WindowFixture.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/format/Table.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/TypingLimit.h"
#include "lumavex/ui/UserSettings.h"

// Declared before any test data column uses them, as C++ requires.
Q_DECLARE_METATYPE(lumavex::ui::ViewTab)
Q_DECLARE_METATYPE(lumavex::ui::SaveChoice)
Q_DECLARE_METATYPE(std::optional<double>)

namespace lumavex::ui::testing {

namespace {

// Three loaded slots on a lossy coax, 1 m to 14 m in steps of 1.3 m.
SweepResult smallSweep() {
    SweepRequest request;
    request.line = CableLine{50.0, 0.66, 0.5497, 0.0074};
    request.loads[0] = SlotLoad{50, -25, 14250000};
    request.loads[2] = SlotLoad{10000, 10000, 3700000};
    request.loads[5] = SlotLoad{12, 345, 28500000};
    request.startM = 1.0;
    request.stepM = 1.3;
    request.stopM = 14.0;
    return collectSweep(request, *countSweepRows(1.0, 14.0, 1.3));
}

// The rows where a series differs from what the core computed, or a count mismatch.
QStringList mismatches(const QLineSeries& series, const std::vector<double>& lengths,
                       const std::function<double(std::size_t)>& value) {
    const QList<QPointF> points = series.points();
    if (static_cast<std::size_t>(points.size()) != lengths.size()) {
        return {QStringLiteral("%1 points for %2 rows").arg(points.size()).arg(lengths.size())};
    }
    QStringList wrong;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const QPointF p = points[static_cast<qsizetype>(k)];
        if (p.x() != lengths[k] || p.y() != value(k)) {
            wrong << QStringLiteral("row %1: (%2, %3) against (%4, %5)")
                         .arg(k)
                         .arg(p.x(), 0, 'g', 17)
                         .arg(p.y(), 0, 'g', 17)
                         .arg(lengths[k], 0, 'g', 17)
                         .arg(value(k), 0, 'g', 17);
        }
    }
    return wrong;
}

// A number as the plot keeps it for drawing: in single precision (through a float in memory,
// so that no optimiser keeps the extra precision).
double drawn(double value) {
    const volatile float single = static_cast<float>(value);
    return single;
}

// Two slots of 150,001 rows: more cells than the window thins or saves on its own thread.
SweepResult largeSweep() {
    SweepRequest request;
    request.line = CableLine{50.0, 0.66, 0.5497, 0.0074};
    request.loads[0] = SlotLoad{50, -25, 14250000};
    request.loads[3] = SlotLoad{12, 345, 28500000};
    request.startM = 1.0;
    request.stepM = 0.0001;
    request.stopM = 16.0;
    return collectSweep(request, *countSweepRows(1.0, 16.0, 0.0001));
}

// A plot window on its own, with the small sweep.
struct OpenPlot {
    OpenPlot() : window(nullptr, dialogs, folder.path()) {
        showSweep(window, smallSweep(), QStringLiteral("Example Coax"));
        window.resize(900, 600);
        window.show();
        shown = QTest::qWaitForWindowExposed(&window);
    }
    WorkFolder folder;
    ScriptedDialogs dialogs;
    PlotWindow window;
    bool shown = false;
};

QPoint viewPoint(LengthPlotView& view, QLineSeries* series, QPointF value) {
    const QPointF inChart = view.chart()->mapToPosition(value, series);
    return view.mapFromScene(view.chart()->mapToScene(inChart));
}

void writeSmallFolder(const WorkFolder& folder) {
    folder.write("QARNITH_TL.TXT",
                 "Wireman Ladder Line 553;395;0.902;0.1911;0\nRG-213/U;50;0.66;0.5497;0.00740\n");
    folder.write("QARNITH.INI",
                 "[FREQS/IMPEDANCES*********]\r\nF1_IMP=10000+j10000\r\nF2_IMP=50-j25\r\n"
                 "F4_IMP=0+j99999\r\n[CABLE********************]\r\nCable_Start=1.0\r\n"
                 "Cable_Stop=8.0\r\nCable_Step=0.25\r\n");
}

QString runCliTable(const WorkFolder& folder, const QString& output, const QString& reference) {
    QStringList args{QStringLiteral("table"), QStringLiteral("--dir"), fromPath(folder.path()),
                     QStringLiteral("--output"), output};
    if (!reference.isEmpty()) {
        args << QStringLiteral("--reference") << reference;
    }
    QProcess cli;
    cli.start(QStringLiteral(LUMAVEX_CLI), args);
    if (!cli.waitForFinished(60000) || cli.exitCode() != 0) {
        return QString::fromLocal8Bit(cli.readAllStandardError());
    }
    return {};
}

}  // namespace

class PlotTest : public QObject {
    Q_OBJECT

  private slots:
    // Every test starts in metres, whatever the one before it chose.
    void init() {
        storeLengthUnit(LengthUnit::Metres);
        storeImpedanceScale(ValueScale::Linear);
    }

    void lengthViewsHoldTheCoresNumbers() {
        OpenPlot open;
        QVERIFY(open.shown);
        const std::shared_ptr<const PlotData> data = open.window.data();
        const SweepResult sweep = fullSweep(*data);
        QCOMPARE(data->traces.size(), std::size_t{3});
        QCOMPARE(data->traces[1].name, QStringLiteral("3.700 MHz"));
        for (const std::optional<double> reference :
             {std::optional<double>(50.0), std::optional<double>()}) {
            open.window.setReference(reference);
            const double ohms = reference.value_or(sweep.request.line.zo);
            // The impedance and the total loss in single precision, the SWR from that impedance
            // and the matched loss from the length, exactly.
            for (std::size_t t = 0; t < data->traces.size(); ++t) {
                const std::vector<LinePoint>& points = sweep.points[data->traces[t].slot];
                const auto z = [&points](std::size_t k) {
                    return std::complex<double>(drawn(points[k].zinR), drawn(points[k].zinX));
                };
                const auto& impedance =
                    open.window.lengthView(LengthPlotKind::Impedance).traceSeries(t);
                const auto& swr = open.window.lengthView(LengthPlotKind::Swr).traceSeries(t);
                const auto& loss = open.window.lengthView(LengthPlotKind::Loss).traceSeries(t);
                QCOMPARE(mismatches(*impedance.first, sweep.lengths,
                                    [&](std::size_t k) { return drawn(points[k].zinR); }),
                         QStringList());
                QCOMPARE(mismatches(*impedance.second, sweep.lengths,
                                    [&](std::size_t k) { return drawn(points[k].zinX); }),
                         QStringList());
                QCOMPARE(mismatches(*swr.first, sweep.lengths,
                                    [&](std::size_t k) { return standingWaveRatio(z(k), ohms); }),
                         QStringList());
                QCOMPARE(mismatches(*loss.first, sweep.lengths,
                                    [&](std::size_t k) { return drawn(points[k].totalLossDb); }),
                         QStringList());
                QCOMPARE(mismatches(*loss.second, sweep.lengths,
                                    [&](std::size_t k) { return points[k].matchedLossDb; }),
                         QStringList());
                QCOMPARE(
                    impedance.first->name(),
                    QStringLiteral("F%1 ").arg(data->traces[t].slot + 1) + data->traces[t].name);
            }
        }
    }

    void smithChartDrawsEveryRowWhereTheCorePutsIt() {
        OpenPlot open;
        QVERIFY(open.shown);
        open.window.showTab(ViewTab::Smith);
        open.window.setReference(75.0);
        const std::shared_ptr<const PlotData> data = open.window.data();
        const SmithChartView& smith = open.window.smithView();
        const SweepResult sweep = fullSweep(*data);
        for (std::size_t t = 0; t < data->traces.size(); ++t) {
            const std::vector<LinePoint>& points = sweep.points[data->traces[t].slot];
            const std::vector<std::size_t>& rows = smith.drawnRows(t);
            QCOMPARE(rows.size(), points.size());  // rows 1.3 m apart: none is thinned out
            for (std::size_t k = 0; k < points.size(); ++k) {
                const ChartPoint expected = smithPoint(
                    reflectionCoefficient({drawn(points[k].zinR), drawn(points[k].zinX)}, 75.0));
                QCOMPARE(rows[k], k);
                QVERIFY(smith.drawnPoints(t)[k].x == expected.x);
                QVERIFY(smith.drawnPoints(t)[k].y == expected.y);
            }
        }
        // The chart's unit circle: the reference at the centre, short left, open right.
        const QTransform chart = smith.chartTransform();
        const QPointF centre = chart.map(QPointF(0, 0));
        QVERIFY(smith.rect().contains(centre.toPoint()));
        QVERIFY(chart.map(QPointF(-1, 0)).x() < centre.x());
        QVERIFY(chart.map(QPointF(0, 1)).y() < centre.y());  // inductive is up on the screen
    }

    void keysMoveTheTransientPointAndEnterPinsIt() {
        OpenPlot open;
        QVERIFY(open.shown);
        QCOMPARE(open.window.readout()->row, std::size_t{0});
        QVERIFY(!open.window.hoverReadout());
        const std::shared_ptr<const PlotData> data = open.window.data();
        const std::size_t rows = data->rows();

        LengthPlotView& view = open.window.lengthView(LengthPlotKind::Impedance);
        view.setFocus();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::size_t row;
            std::size_t trace;
        } steps[] = {
            {Qt::Key_Right, Qt::NoModifier, 1, 0},
            {Qt::Key_Right, Qt::NoModifier, 2, 0},
            {Qt::Key_Left, Qt::NoModifier, 1, 0},
            {Qt::Key_End, Qt::NoModifier, rows - 1, 0},
            {Qt::Key_Right, Qt::NoModifier, rows - 1, 0},  // stays at the end
            {Qt::Key_Down, Qt::NoModifier, rows - 1, 1},
            {Qt::Key_Up, Qt::NoModifier, rows - 1, 0},
            {Qt::Key_Up, Qt::NoModifier, rows - 1, 2},  // round to the last trace
            {Qt::Key_Home, Qt::ControlModifier, 0, 2},  // Home alone fits the view
            {Qt::Key_PageDown, Qt::NoModifier, 1, 2},
        };
        for (const auto& step : steps) {
            QTest::keyClick(&view, step.key, step.modifiers);
            QCOMPARE(open.window.hoverReadout()->row, step.row);
            QCOMPARE(open.window.hoverReadout()->trace, step.trace);
            QCOMPARE(open.window.readout()->row, std::size_t{0});  // pinned where it was
            QCOMPARE(open.window.readout()->trace, std::size_t{0});
        }
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(open.window.readout()->row, std::size_t{1});
        QCOMPARE(open.window.readout()->trace, std::size_t{2});
        // The read-out names the slot, its frequency and its load.
        const QString length =
            QString::number(data->lengths()[1], 'f', 1);  // the step's one decimal
        QVERIFY2(open.window.readoutText().startsWith(
                     QStringLiteral("F6 28.500 MHz 12+j345    Length %1 m").arg(length)),
                 qPrintable(open.window.readoutText()));
        open.window.moveReadoutTo(0, 0);
        QVERIFY2(open.window.readoutText().startsWith(
                     QStringLiteral("F1 14.250 MHz 50\u2212j25    Length")),
                 qPrintable(open.window.readoutText()));

        open.window.moveReadoutTo(3, 2);
        QCOMPARE(open.window.readout()->row, std::size_t{3});
        open.window.moveReadoutTo(rows + 10);
        QCOMPARE(open.window.readout()->row, rows - 1);
        QCOMPARE(open.window.readout()->trace, std::size_t{2});
    }

    void aPinnedPointSurvivesThePointer() {
        OpenPlot open;
        QVERIFY(open.shown);
        const std::shared_ptr<const PlotData> data = open.window.data();
        LengthPlotView& view = open.window.lengthView(LengthPlotKind::Impedance);

        // The pointer over trace 1's X at row 5 shows it; a click there pins it.
        const QPoint overX = viewPoint(view, view.traceSeries(1).second,
                                       QPointF(data->lengths()[5], data->exactPoint(1, 5).zinX));
        QTest::mouseMove(view.viewport(), overX);
        QCOMPARE(open.window.hoverReadout()->row, std::size_t{5});
        QCOMPARE(open.window.hoverReadout()->trace, std::size_t{1});
        QCOMPARE(open.window.readout()->row, std::size_t{0});
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, overX);
        QCOMPARE(open.window.readout()->row, std::size_t{5});
        QCOMPARE(open.window.readout()->trace, std::size_t{1});
        const QString pinnedText = open.window.readoutText();
        const QImage pinnedImage = view.renderImage(QSize(800, 500));

        // Moving across the chart and off it moves only the transient point.
        const QPoint elsewhere =
            viewPoint(view, view.traceSeries(0).first,
                      QPointF(data->lengths()[8], data->exactPoint(0, 8).zinR));
        QTest::mouseMove(view.viewport(), elsewhere);
        QCOMPARE(open.window.hoverReadout()->row, std::size_t{8});
        QCOMPARE(open.window.readout()->row, std::size_t{5});
        QCOMPARE(open.window.readoutText(), pinnedText);
        QVERIFY(!open.window.hoverText().isEmpty());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&view, &leave);
        QVERIFY(!open.window.hoverReadout());
        // What an export draws is the pinned point alone.
        QCOMPARE(view.renderImage(QSize(800, 500)), pinnedImage);

        // The Smith chart: hovering a path shows its point, a click pins it.
        open.window.showTab(ViewTab::Smith);
        SmithChartView& smith = open.window.smithView();
        const LinePoint seven = data->exactPoint(2, 7);
        const ChartPoint p =
            smithPoint(reflectionCoefficient({seven.zinR, seven.zinX}, data->referenceOhms));
        const QPoint onPath = smith.chartTransform().map(QPointF(p.x, p.y)).toPoint();
        QTest::mouseMove(&smith, onPath);
        QCOMPARE(open.window.hoverReadout()->row, std::size_t{7});
        QCOMPARE(open.window.hoverReadout()->trace, std::size_t{2});
        QCOMPARE(open.window.readout()->row, std::size_t{5});
        QTest::mouseClick(&smith, Qt::LeftButton, Qt::NoModifier, onPath);
        QCOMPARE(open.window.readout()->row, std::size_t{7});
        QCOMPARE(open.window.readout()->trace, std::size_t{2});
    }

    void legendsTellDuplicateFrequenciesApartAndWrap() {
        SweepRequest request;
        request.line = CableLine{50.0, 0.66, 0.5497, 0.0074};
        for (std::size_t i = 0; i < 8; ++i) {
            request.loads[i] = SlotLoad{50 + static_cast<std::int32_t>(i), 10,
                                        i < 2 ? 7100000 : 10120000 + static_cast<std::int32_t>(i)};
        }
        request.startM = 1.0;
        request.stepM = 1.0;
        request.stopM = 10.0;
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, collectSweep(request, *countSweepRows(1.0, 10.0, 1.0)),
                  QStringLiteral("Coax"));
        window.resize(700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LengthPlotView& view = window.lengthView(LengthPlotKind::Swr);
        QCOMPARE(view.traceSeries(0).first->name(), QStringLiteral("F1 7.100 MHz"));
        QCOMPARE(view.traceSeries(1).first->name(), QStringLiteral("F2 7.100 MHz"));
        // Eight names do not fit one row at this width: the plot area moves down for a second
        // row instead of the names being cut.
        const double oneRowTop = [&] {
            LengthPlotView wide(LengthPlotKind::Swr);
            wide.resize(3000, 500);
            wide.setData(window.data());
            return wide.chart()->margins().top();
        }();
        QVERIFY2(
            view.chart()->margins().top() > oneRowTop,
            qPrintable(
                QStringLiteral("%1 against %2").arg(view.chart()->margins().top()).arg(oneRowTop)));
        window.moveReadoutTo(2, 1);
        QVERIFY(window.readoutText().startsWith(QStringLiteral("F2 7.100 MHz 51+j10")));
    }

    // The pinned trace is drawn over the others and thicker; with more than four traces the others
    // recede, and with a few they keep their full colour.
    void thePinnedTraceStandsOut() {
        SweepRequest request;
        request.line = CableLine{50.0, 0.66, 0.5497, 0.0074};
        for (std::size_t i = 0; i < 6; ++i) {
            request.loads[i] = SlotLoad{50 + 40 * static_cast<std::int32_t>(i), 10,
                                        3600000 + 3000000 * static_cast<std::int32_t>(i)};
        }
        request.startM = 1.0;
        request.stepM = 1.0;
        request.stopM = 10.0;
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, collectSweep(request, *countSweepRows(1.0, 10.0, 1.0)),
                  QStringLiteral("Coax"));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LengthPlotView& view = window.lengthView(LengthPlotKind::Impedance);
        const QPalette& colours = view.palette();
        window.moveReadoutTo(3, 2);
        const QList<QAbstractSeries*> drawn = view.chart()->series();
        QCOMPARE(drawn.constLast(), view.traceSeries(2).second);
        QCOMPARE(drawn.at(drawn.size() - 2), view.traceSeries(2).first);
        QCOMPARE(view.traceSeries(2).first->pen().color(), traceColour(2, colours));
        QCOMPARE(view.traceSeries(2).first->pen().widthF(), traceWidth(true, 6));
        QCOMPARE(view.traceSeries(2).second->pen().style(), Qt::DashLine);
        QCOMPARE(view.traceSeries(0).first->pen().color(), recedingTraceColour(0, colours));
        QVERIFY(view.traceSeries(0).first->pen().widthF() < traceWidth(true, 6));
        // Another pin moves another trace on top.
        window.moveReadoutTo(3, 4);
        QCOMPARE(view.chart()->series().constLast(), view.traceSeries(4).second);
        QCOMPARE(view.traceSeries(2).first->pen().color(), recedingTraceColour(2, colours));

        // Three traces: none recedes.
        OpenPlot few;
        QVERIFY(few.shown);
        LengthPlotView& small = few.window.lengthView(LengthPlotKind::Loss);
        few.window.moveReadoutTo(0, 0);
        QCOMPARE(small.traceSeries(1).first->pen().color(),
                 traceColour(few.window.data()->traces[1].slot, colours));
        QCOMPARE(small.traceSeries(1).first->pen().widthF(), traceWidth(false, 3));
    }

    void zoomShowsEveryRowOfItsSpanAndFitRestores() {
        // 20001 rows: far more than the view has pixel columns.
        SweepRequest request;
        request.line = CableLine{50.0, 0.66, 0.5497, 0.0074};
        request.loads[0] = SlotLoad{4000, -1500, 3600000};
        request.loads[1] = SlotLoad{65, 20, 7100000};
        request.startM = 1.0;
        request.stepM = 0.001;
        request.stopM = 21.0;
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, collectSweep(request, *countSweepRows(1.0, 21.0, 0.001)),
                  QStringLiteral("Coax"));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LengthPlotView& view = window.lengthView(LengthPlotKind::Impedance);
        const std::shared_ptr<const PlotData> data = window.data();
        const int wholeCount = view.traceSeries(0).first->count();
        QVERIFY(static_cast<std::size_t>(wholeCount) < data->rows() / 4);
        const LengthInterval whole = view.shownLengths();
        const ValueLimits wholeValues = view.shownValues();

        // The wheel zooms about the pointer: the length under it stays under it.
        const QPoint pointer = viewPoint(view, view.traceSeries(0).first, QPointF(12.0, 0.0));
        const auto lengthAt = [&view](QPoint at) {
            return view.chart()
                ->mapToValue(view.chart()->mapFromScene(view.mapToScene(at)),
                             view.traceSeries(0).first)
                .x();
        };
        const double underPointer = lengthAt(pointer);
        QWheelEvent wheel(pointer, view.viewport()->mapToGlobal(pointer), QPoint(),
                          QPoint(0, 25 * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(view.viewport(), &wheel);
        QVERIFY(view.isZoomed());
        const LengthInterval zoomed = view.shownLengths();
        QVERIFY(std::abs(lengthAt(pointer) - underPointer) < 1e-3);
        QVERIFY(zoomed.toM - zoomed.fromM < 0.1);  // 20 m times 0.8^25
        // Every row of the span (and one either side) drawn as the core computed it.
        const RowSpan span = visibleRows(data->lengths(), zoomed.fromM, zoomed.toM);
        QVERIFY(span.end - span.begin > 20);
        const std::vector<double> lengths(data->lengths().begin() + span.begin,
                                          data->lengths().begin() + span.end);
        const SweepResult sweep = fullSweep(*data);
        const std::vector<LinePoint>& points = sweep.points[0];
        QCOMPARE(mismatches(*view.traceSeries(0).second, lengths,
                            [&](std::size_t k) { return drawn(points[span.begin + k].zinX); }),
                 QStringList());

        // Home shows the whole sweep again, thinned as before.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Home);
        QVERIFY(!view.isZoomed());
        QCOMPARE(view.shownLengths().fromM, whole.fromM);
        QCOMPARE(view.shownLengths().toM, whole.toM);
        QCOMPARE(view.shownValues().low, wholeValues.low);
        QCOMPARE(view.traceSeries(0).first->count(), wholeCount);
        QCOMPARE(window.readout()->row, std::size_t{0});

        // + zooms about the middle; Shift+Right moves to longer lengths by a tenth.
        QTest::keyClick(&view, Qt::Key_Plus);
        const LengthInterval plus = view.shownLengths();
        QVERIFY(std::abs((plus.toM - plus.fromM) - 0.8 * (whole.toM - whole.fromM)) < 1e-9);
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(std::abs(view.shownLengths().fromM - plus.fromM - 0.1 * (plus.toM - plus.fromM)) <
                1e-6);
        QCOMPARE(window.readout()->row, std::size_t{0});

        // A drag pans: the length under the pointer goes with it; it pins nothing.
        const QPoint from = viewPoint(view, view.traceSeries(0).first, QPointF(10.0, 0.0));
        // (Short of the sweep's start, where the pan stops.)
        const QPoint to = from + QPoint(60, 0);
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view.viewport(), from + QPoint(30, 0));
        QTest::mouseMove(view.viewport(), to);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY2(std::abs(lengthAt(to) - 10.0) < 0.05, qPrintable(QString::number(lengthAt(to))));
        QCOMPARE(window.readout()->row, std::size_t{0});

        // Shift and a drag zoom to the box drawn.
        view.fit();
        const QPoint corner = viewPoint(view, view.traceSeries(0).first, QPointF(5.0, 50.0));
        const QPoint opposite = viewPoint(view, view.traceSeries(0).first, QPointF(9.0, -200.0));
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, corner);
        QTest::mouseMove(view.viewport(), (corner + opposite) / 2);
        QTest::mouseMove(view.viewport(), opposite);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, opposite);
        const double pixelLength = (whole.toM - whole.fromM) / view.chart()->plotArea().width();
        QVERIFY(std::abs(view.shownLengths().fromM - 5.0) < 2 * pixelLength);
        QVERIFY(std::abs(view.shownLengths().toM - 9.0) < 2 * pixelLength);
        const double pixelValue =
            (wholeValues.high - wholeValues.low) / view.chart()->plotArea().height();
        QVERIFY(std::abs(view.shownValues().high - 50.0) < 2 * pixelValue);
        QVERIFY(std::abs(view.shownValues().low + 200.0) < 2 * pixelValue);

        // A new tuner range comes into view at once: the values its box lets through, with the
        // zero line; the lengths stay.
        window.tunerPanel().setRange(TunerRange::box(10, 1000, 500));
        QTRY_VERIFY(view.shownValues().high > 1000.0);
        QVERIFY(view.shownValues().high < 1100.0);
        QVERIFY(view.shownValues().low < -500.0 && view.shownValues().low > -600.0);
        QVERIFY(std::abs(view.shownLengths().fromM - 5.0) < 2 * pixelLength);
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(!view.isZoomed());
    }

    // The Impedance view opens on the values where the tuner works: its range at the line's end,
    // or without a range the curves without their tallest peaks, marked where they leave the
    // scale; Fit offers every value as well; a new balun brings its limits into view.
    void theImpedanceScaleShowsWhereTheTunerWorks() {
        // A doublet's peaks of several kilohms on ladder line.
        SweepRequest request;
        request.line = CableLine{450.0, 0.91, 0.0, 0.0};
        request.loads[0] = SlotLoad{7713, 11191, 7100000};
        request.loads[1] = SlotLoad{70, 19, 14200000};
        request.startM = 1.0;
        request.stepM = 0.05;
        request.stopM = 40.0;
        const SweepResult sweep = collectSweep(request, *countSweepRows(1.0, 40.0, 0.05));
        double tallest = 0.0;
        for (const auto& slot : sweep.points) {
            for (const LinePoint& point : slot) {
                tallest = std::max(tallest, point.zinR);
            }
        }
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        window.tunerPanel().setRange(TunerRange::box(10.0, 2000.0, 1000.0));
        showSweep(window, sweep, QStringLiteral("Ladder"));
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LengthPlotView& view = window.lengthView(LengthPlotKind::Impedance);
        const auto covers = [&view](double low, double high) {
            return view.shownValues().low <= low && view.shownValues().high >= high;
        };
        // The box: R to 2000 and |X| to 1000 ohms, not the peaks.
        QVERIFY(covers(-1000.0, 2000.0));
        QVERIFY(view.shownValues().high < 2500.0);
        QVERIFY(!view.clipMarks().empty());
        for (const ClipMark& mark : view.clipMarks()) {
            QVERIFY(mark.x >= view.chart()->plotArea().left() &&
                    mark.x <= view.chart()->plotArea().right());
        }
        // Every value, from the Fit menu; the working region again with Home.
        window.fitView(LengthPlotView::ValueFit::WholeSweep);
        QVERIFY(covers(0.0, tallest));
        QVERIFY(view.clipMarks().empty());
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Home);
        QVERIFY(view.shownValues().high < 2500.0);

        // Zoomed in, a 4:1 balun brings the limits at four times the box into view, over the
        // lengths shown.
        view.zoomAbout(0.2, view.rect().center());
        const LengthInterval lengths = view.shownLengths();
        TunerRange balun = TunerRange::box(10.0, 2000.0, 1000.0);
        balun.balunRatio = 4.0;
        window.tunerPanel().setRange(balun);
        QVERIFY(covers(-4000.0, 8000.0));
        QCOMPARE(view.shownLengths().fromM, lengths.fromM);

        // No range: the curves without their tallest few per cent.
        window.tunerPanel().setRange(TunerRange::box(10.0, 5.0, 1000.0));  // R from above R to
        QVERIFY(!window.tunerPanel().range().valid());
        view.fit();
        QVERIFY(view.shownValues().high < tallest / 2);
        QVERIFY(!view.clipMarks().empty());
    }

    // R and X on a symmetric logarithmic axis: the series hold the scaled values of the core's,
    // the axis is labelled in ohms, and the choice is kept for the next window.
    void theSymmetricLogScaleIsChosenAndKept() {
        OpenPlot open;
        QVERIFY(open.shown);
        LengthPlotView& view = open.window.lengthView(LengthPlotKind::Impedance);
        const ValueLimits linear = view.shownValues();
        QCheckBox* choice = nullptr;
        for (QCheckBox* box : open.window.findChildren<QCheckBox*>()) {
            if (box->text() == QStringLiteral("Log s&cale")) {
                choice = box;
            }
        }
        QVERIFY(choice != nullptr);
        choice->click();
        QCOMPARE(view.valueScale(), ValueScale::SymmetricLog);
        auto* axis = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Vertical).front());
        QVERIFY(axis != nullptr);
        QVERIFY(axis->categoriesLabels().contains(QStringLiteral("100")));
        QVERIFY(axis->categoriesLabels().contains(QStringLiteral("0")));
        QVERIFY(std::abs(view.shownValues().low - linear.low) < 1e-6 * std::abs(linear.low) + 1e-9);
        const SweepResult sweep = fullSweep(*open.window.data());
        const QList<QPointF> drawn = view.traceSeries(0).first->points();
        QCOMPARE(static_cast<std::size_t>(drawn.size()), sweep.lengths.size());
        for (qsizetype k = 0; k < drawn.size(); ++k) {
            QVERIFY(std::abs(drawn[k].y() - symmetricLog(sweep.points[0][k].zinR)) < 1e-6);
        }
        QCOMPARE(storedImpedanceScale(), ValueScale::SymmetricLog);
        // The SWR view keeps its own logarithmic axis and the choice is the Impedance view's.
        open.window.showTab(ViewTab::Swr);
        QVERIFY(!choice->isEnabled());
        PlotWindow next(nullptr, open.dialogs, open.folder.path());
        QCOMPARE(next.impedanceScale(), ValueScale::SymmetricLog);
        storeImpedanceScale(ValueScale::Linear);
    }

    // A large sweep draws the tab shown first; the tabs not shown are thinned after that frame
    // of the window, on their own, one at a time.
    void hiddenTabsCatchUpAfterTheFirstFrame() {
        SweepRequest request;
        request.line = CableLine{450.0, 0.91, 0.0, 0.0};
        for (std::size_t i = 0; i < 4; ++i) {
            request.loads[i] = SlotLoad{50 + 100 * static_cast<std::int32_t>(i), 25,
                                        3600000 * static_cast<std::int32_t>(i + 1)};
        }
        request.startM = 1.0;
        request.stepM = 0.0005;
        request.stopM = 31.0;
        const std::size_t rows = *countSweepRows(1.0, 31.0, 0.0005);
        QVERIFY(rows * 4 > kThreadedPlotCells);
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, collectSweep(request, rows), QStringLiteral("Ladder"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // (Found by their class: the window's lengthView() would bring them up to date itself.)
        std::vector<const LengthPlotView*> views;
        for (const QChartView* chart : window.findChildren<QChartView*>()) {
            if (const auto* view = dynamic_cast<const LengthPlotView*>(chart)) {
                views.push_back(view);
            }
        }
        QCOMPARE(views.size(), std::size_t{3});
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::none_of(views,
                                 [](const LengthPlotView* view) { return view->needsCatchUp(); }),
            20000);
        QCOMPARE(window.currentTab(), ViewTab::Impedance);
    }

    void saveImageWritesAPngAtRatioTwo_data() {
        QTest::addColumn<ViewTab>("tab");
        QTest::addColumn<QSize>("windowSize");
        QTest::addRow("impedance, small window") << ViewTab::Impedance << QSize(700, 500);
        QTest::addRow("SWR, small window") << ViewTab::Swr << QSize(640, 480);
        QTest::addRow("loss, wide window") << ViewTab::Loss << QSize(1900, 700);
        QTest::addRow("Smith chart") << ViewTab::Smith << QSize(800, 700);
    }

    // Twice the pixels of the view (and at least 1600 across), under a caption, with the text
    // drawn twice as tall as in an image at ratio 1.
    void saveImageWritesAPngAtRatioTwo() {
        QFETCH(ViewTab, tab);
        QFETCH(QSize, windowSize);
        OpenPlot open;
        QVERIFY(open.shown);
        open.window.resize(windowSize);
        open.window.showTab(tab);
        QApplication::processEvents();
        const QString path = fromPath(open.folder.file("view.png"));
        open.dialogs.saveAnswer = path;
        // A mnemonic clicks its button once the button has shown itself pressed for a moment.
        QTest::keyClick(&open.window, Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(open.dialogs.saveQuestions.size(), std::size_t{1});
        QVERIFY(open.dialogs.messages.empty());
        QCOMPARE(open.dialogs.saveQuestions.front(), SaveChoice::Picture);
        QCOMPARE(open.window.statusText(), QStringLiteral("Saved: ") + path);

        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(open.window.currentImage().devicePixelRatio(), 2.0);
        const QWidget& view = *open.window.findChild<QTabWidget*>()->currentWidget();
        const int width = std::max(800, view.width());
        QCOMPARE(image.width(), 2 * width);
        const int caption = image.height() - 2 * (view.height() * width / view.width());
        QVERIFY(caption > 0);
        // Something is drawn: the background, the grid, the text and the traces' colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) {
                colours.insert(image.pixel(x, y));
            }
        }
        QVERIFY(colours.size() > 8);

        // The rows of the caption band with any text in them.
        const auto inkHeight = [](const QImage& picture, int band) {
            int first = -1;
            int last = -1;
            for (int y = 0; y < band; ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (picture.pixel(x, y) != picture.pixel(0, 0)) {
                        first = first < 0 ? y : first;
                        last = y;
                        break;
                    }
                }
            }
            return last - first + 1;
        };
        open.window.setImageRatio(1.0);
        const QImage single = open.window.currentImage();
        const int singleWidth = std::max(1600, view.width());
        QCOMPARE(single.width(), singleWidth);
        QCOMPARE(single.height() - view.height() * singleWidth / view.width(), caption / 2);
        const int ink = inkHeight(image, caption);
        QVERIFY2(ink > 20 && std::abs(ink - 2 * inkHeight(single, caption / 2)) <= 3,
                 qPrintable(QStringLiteral("%1 px at 2, %2 at 1")
                                .arg(ink)
                                .arg(inkHeight(single, caption / 2))));
    }

    // The caption names the cable, the sweep (in the window's unit), the reference and the
    // pinned point; an SVG picture carries it as text.
    void theImageCaptionAndSvg() {
        OpenPlot open;
        QVERIFY(open.shown);
        open.window.moveReadoutTo(3, 1);
        const QString cable = QStringLiteral("Example Coax (Zo 50 \u03A9, VF 0.66), ");
        QCOMPARE(open.window.imageCaption(),
                 cable + QStringLiteral("1 to 14 m in steps of 1.3 m; SWR against 50 \u03A9\n") +
                     QStringLiteral("Pinned: ") + open.window.readoutText());
        QVERIFY(open.window.readoutText().contains(QStringLiteral("Length 4.9 m")));
        open.window.setReference(std::nullopt);
        open.window.setLengthUnit(LengthUnit::Feet);
        QCOMPARE(open.window.imageCaption().section(QLatin1Char('\n'), 0, 0),
                 cable + QStringLiteral("3.28 to 45.93 ft in steps of 4.27 ft; SWR against the "
                                        "cable's Zo"));
        QVERIFY(open.window.imageCaption().endsWith(
            QStringLiteral("Length 16.08 ft    R ") +
            open.window.readoutText().section(QStringLiteral("ft    R "), 1)));

        const QString path = fromPath(open.folder.file("view.svg"));
        open.dialogs.saveAnswer = path;
        open.window.saveImage();
        QVERIFY(open.dialogs.messages.empty());
        QCOMPARE(open.window.statusText(), QStringLiteral("Saved: ") + path);
        const std::string svg = open.folder.read("view.svg");
        QVERIFY(svg.starts_with("<?xml"));
        QVERIFY(svg.find("<svg") != std::string::npos);
        QVERIFY(svg.find("Example Coax") != std::string::npos);
        QVERIFY(svg.find("16.08 ft") != std::string::npos);

        // Qt's own renderer draws the SVG's text where the PNG has it: the "Ω" of the rotated
        // title stays beside its words (it is a run of text of its own, placed by the screen's
        // layout of the title).
        open.window.showTab(ViewTab::Swr);
        open.window.setImageRatio(1.0);
        const QImage png = open.window.currentImage();
        const QByteArray picture = open.window.currentSvg();
        QVERIFY(picture.contains(QStringLiteral("\u03A9").toUtf8()));
        QSvgRenderer renderer(picture);
        QVERIFY(renderer.isValid());
        QImage read(png.size(), QImage::Format_ARGB32_Premultiplied);
        read.fill(open.window.palette().color(QPalette::Base));
        QPainter painter(&read);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(png.size())));
        painter.end();
        // The rows with ink in the strip left of the value labels (the rotated title alone): its
        // first and last, and the widest gap between its letters.
        struct Title {
            int top = -1;
            int bottom = -1;
            int widestGap = 0;
        };
        const auto titleRows = [&open](const QImage& image) {
            const int base = qGray(open.window.palette().color(QPalette::Base).rgb());
            Title title;
            for (int y = image.height() / 5; y < image.height() * 9 / 10; ++y) {
                bool ink = false;
                for (int x = 0; x < 24 && !ink; ++x) {
                    ink = qGray(image.pixel(x, y)) < base - 96;
                }
                if (ink) {
                    if (title.bottom >= 0) {
                        title.widestGap = std::max(title.widestGap, y - title.bottom - 1);
                    } else {
                        title.top = y;
                    }
                    title.bottom = y;
                }
            }
            return title;
        };
        const Title drawnTitle = titleRows(png);
        const Title readTitle = titleRows(read);
        QVERIFY(drawnTitle.bottom - drawnTitle.top > 60);
        QVERIFY2(std::abs(readTitle.top - drawnTitle.top) <= 3 &&
                     std::abs(readTitle.bottom - drawnTitle.bottom) <= 3 &&
                     readTitle.widestGap <= drawnTitle.widestGap + 2,
                 qPrintable(QStringLiteral("the title over rows %1 to %2 (gap %3), read back over "
                                           "%4 to %5 (gap %6)")
                                .arg(drawnTitle.top)
                                .arg(drawnTitle.bottom)
                                .arg(drawnTitle.widestGap)
                                .arg(readTitle.top)
                                .arg(readTitle.bottom)
                                .arg(readTitle.widestGap)));
    }

    void followsTheDesktopPaletteAndShadesLengths() {
        OpenPlot open;
        QVERIFY(open.shown);
        const LengthPlotView& impedance = open.window.lengthView(LengthPlotKind::Impedance);
        const QImage plain = impedance.renderImage(QSize(800, 500));
        open.window.setShadedIntervals({{4.0, 6.5}});
        QVERIFY(impedance.renderImage(QSize(800, 500)) != plain);

        // The yellow slot: a darker yellow on a light background (still a yellow), the bright one
        // on a dark one.
        const QColor yellow = traceColour(6, open.window.palette());
        QVERIFY(contrastRatio(yellow, open.window.palette().color(QPalette::Base)) >=
                kLineContrast);
        QVERIFY(std::abs(yellow.hslHue() - QColor::fromRgb(0xF0E442).hslHue()) < 8);

        QPalette dark = open.window.palette();
        const QColor base(30, 32, 36);
        dark.setColor(QPalette::Base, base);
        dark.setColor(QPalette::Window, base);
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        open.window.setPalette(dark);
        for (const ViewTab tab :
             {ViewTab::Impedance, ViewTab::Swr, ViewTab::Loss, ViewTab::Smith}) {
            open.window.showTab(tab);
            const QImage image = open.window.currentImage();
            QCOMPARE(image.pixelColor(1, 1), base);
            QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), base);
        }
        QCOMPARE(traceColour(6, dark), QColor::fromRgb(0xF0E442));
    }

    // The length axis stays put when the tab changes: the three views' plot areas share their
    // left and right edges, whatever their value labels, at any size and in either unit.
    void plotAreasLineUpAcrossTabs() {
        OpenPlot open;
        QVERIFY(open.shown);
        // A tab's plot area once its layout has settled (two looks a while apart agree).
        const auto edges = [&open](ViewTab tab) {
            open.window.showTab(tab);
            const QChart& chart = *open.window.lengthView(static_cast<LengthPlotKind>(tab)).chart();
            QRectF area = chart.plotArea();
            for (int tries = 0; tries < 50; ++tries) {
                QTest::qWait(20);
                if (chart.plotArea() == area) {
                    break;
                }
                area = chart.plotArea();
            }
            return std::pair(area.left(), area.right());
        };
        const auto check = [&](const char* when) {
            const auto impedance = edges(ViewTab::Impedance);
            for (const ViewTab tab : {ViewTab::Swr, ViewTab::Loss, ViewTab::Impedance}) {
                const auto other = edges(tab);
                QVERIFY2(std::abs(other.first - impedance.first) < 0.01 &&
                             std::abs(other.second - impedance.second) < 0.01,
                         qPrintable(QStringLiteral("%1, tab %2: %3..%4 against %5..%6")
                                        .arg(QLatin1String(when))
                                        .arg(static_cast<int>(tab))
                                        .arg(other.first)
                                        .arg(other.second)
                                        .arg(impedance.first)
                                        .arg(impedance.second)));
            }
            // The widest value labels (the impedance's) set the edge; no view is narrower.
            QVERIFY(impedance.first > 0.0 && impedance.second > impedance.first);
        };
        check("shown");
        open.window.resize(1300, 700);
        QCoreApplication::processEvents();
        check("wider");
        open.window.setLengthUnit(LengthUnit::Feet);
        check("in feet");
        open.window.resize(760, 520);
        QCoreApplication::processEvents();
        check("narrower");
    }

    // The shading of the good lengths is painted whole after a new reference: what the screen
    // shows then is what a fresh paint of the view (a tab switch) shows.
    void shadingIsRepaintedWholeAfterAReferenceChange() {
        OpenPlot open;
        QVERIFY(open.shown);
        open.window.setShadedIntervals({{4.0, 6.5}, {9.0, 9.0}});
        open.window.showTab(ViewTab::Swr);
        LengthPlotView& swr = open.window.lengthView(LengthPlotKind::Swr);
        // The pixels of the window's backing store where the view is,
        // once the window has painted all it will (two looks a while apart agree).
        const auto onScreen = [&] {
            const QRect where(swr.mapTo(&open.window, QPoint(0, 0)), swr.size());
            const auto look = [&] {
                return open.window.screen()->grabWindow(open.window.winId()).toImage().copy(where);
            };
            QImage seen = look();
            for (int tries = 0; tries < 100; ++tries) {
                QTest::qWait(40);
                QImage again = look();
                if (again == seen) {
                    break;
                }
                seen = std::move(again);
            }
            return seen;
        };
        onScreen();
        for (const double ohms : {450.0, 1.0, 12.5, 50.0}) {
            open.window.setReference(ohms);
            const QImage changed = onScreen();
            open.window.showTab(ViewTab::Loss);
            onScreen();
            open.window.showTab(ViewTab::Swr);
            const QImage fresh = onScreen();
            QVERIFY2(fresh == changed, qPrintable(QStringLiteral("%1 ohms").arg(ohms)));
        }
    }

    void failedSavesSayIt_data() {
        QTest::addColumn<SaveChoice>("choice");
        QTest::addRow("image") << SaveChoice::Picture;
        QTest::addRow("table") << SaveChoice::Table;
    }

    void failedSavesSayIt() {
        QFETCH(SaveChoice, choice);
        OpenPlot open;
        QVERIFY(open.shown);
        // A folder stands where the file should go: nothing can replace it.
        std::filesystem::create_directories(open.folder.file("taken") / "keep");
        open.dialogs.saveAnswer = fromPath(open.folder.file("taken"));
        if (choice == SaveChoice::Picture) {
            open.window.saveImage();
        } else {
            open.window.saveTable();
        }
        QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(open.dialogs.messages.front().kind, MessageKind::Error);
        QCOMPARE(open.dialogs.messages.front().owner, &open.window);
        QCOMPARE(open.dialogs.messages.front().text,
                 qtext(choice == SaveChoice::Picture ? kPlotImageFailed : kPlotTableFailed) +
                     open.dialogs.saveAnswer);
        QVERIFY(std::filesystem::is_directory(open.folder.file("taken") / "keep"));

        // A missing folder: no file appears, nothing is left behind.
        open.dialogs.saveAnswer = fromPath(open.folder.file("missing") / "out.csv");
        open.window.saveTable();
        QCOMPARE(open.dialogs.messages.size(), std::size_t{2});
        QVERIFY(!std::filesystem::exists(open.folder.file("missing")));

        // A cancelled dialog writes nothing and says nothing.
        open.dialogs.saveAnswer.clear();
        open.window.saveImage();
        QCOMPARE(open.dialogs.messages.size(), std::size_t{2});
    }

    // A new reference on a large sweep is thinned on a worker thread: meanwhile the window keeps
    // (and reads out) the previous numbers; then the view holds what a fresh thinning of the new
    // numbers gives, also after two quick changes.
    void aNewReferenceIsThinnedBesideTheWindow() {
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, largeSweep(), QStringLiteral("Example Coax"));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const struct {
            ViewTab tab;
            std::vector<double> references;  // set one after the other
        } cases[] = {
            {ViewTab::Swr, {75.0}}, {ViewTab::Smith, {60.0, 90.0}}, {ViewTab::Swr, {30.0}}};
        for (const auto& c : cases) {
            window.showTab(c.tab);
            const std::shared_ptr<const PlotData> before = window.data();
            window.moveReadoutTo(1000, 1);
            const QString readout = window.readoutText();
            for (const double ohms : c.references) {
                window.setReference(ohms);
            }
            QVERIFY(window.rethinning());
            QCOMPARE(window.data(), before);
            window.moveReadoutTo(1000, 1);
            QCOMPARE(window.readoutText(), readout);
            QTRY_VERIFY_WITH_TIMEOUT(!window.rethinning(), 120000);
            const std::shared_ptr<const PlotData> data = window.data();
            QCOMPARE(data->referenceOhms, c.references.back());
            if (c.tab == ViewTab::Swr) {
                LengthPlotView& view = window.lengthView(LengthPlotKind::Swr);
                const auto [columns, zoom] = view.thinningWanted();
                const LengthThinning fresh =
                    thinLengthView(*data, LengthPlotKind::Swr, columns, zoom);
                QCOMPARE(fresh.series.size(), data->traces.size());
                for (std::size_t t = 0; t < data->traces.size(); ++t) {
                    const QList<QPointF> points = view.traceSeries(t).first->points();
                    const std::vector<ChartSample>& samples = fresh.series[t].samples;
                    QCOMPARE(static_cast<std::size_t>(points.size()), samples.size());
                    for (std::size_t i = 0; i < samples.size(); ++i) {
                        const QPointF p = points[static_cast<qsizetype>(i)];
                        QCOMPARE(p.x(), data->lengths()[fresh.firstRow + samples[i].row]);
                        QCOMPARE(p.y(), samples[i].value);
                    }
                }
            } else {
                const SmithChartView& smith = window.smithView();
                const std::vector<ThinnedPath> fresh =
                    thinSmithChart(*data, smith.thinningRadius());
                for (std::size_t t = 0; t < data->traces.size(); ++t) {
                    QVERIFY(smith.drawnRows(t) == fresh[t].rows);
                }
            }
        }
    }

    // Save Table of a large sweep runs on a worker thread with its progress: Esc cancels it and
    // leaves the file as it was and nothing beside it; a whole save writes the bytes of `table`.
    void aLargeTableIsSavedBesideTheWindow() {
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, largeSweep(), QStringLiteral("Example Coax"));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setReference(75.0);
        QTRY_VERIFY_WITH_TIMEOUT(!window.rethinning(), 120000);
        folder.write("large.csv", "previous\n");
        const auto entries = [&folder] {
            QStringList names;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                names << fromPath(entry.path().filename());
            }
            names.sort();
            return names;
        };
        const QStringList before = entries();
        dialogs.saveAnswer = fromPath(folder.file("large.csv"));

        window.saveTable();
        QVERIFY(window.savingTable());
        QVERIFY(window.tableProgress() != nullptr);
        // Esc in the window stops the save and leaves the window open.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window.savingTable(), 120000);
        QCOMPARE(window.statusText(), QStringLiteral("Cancelled"));
        QVERIFY(folder.read("large.csv") == "previous\n");
        QCOMPARE(entries(), before);

        window.saveTable();
        QVERIFY(window.savingTable());
        QTRY_VERIFY_WITH_TIMEOUT(!window.savingTable(), 120000);
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(window.statusText(), QStringLiteral("Saved: ") + dialogs.saveAnswer);
        const CompactSweep& sweep = *window.data()->sweep;
        std::string expected;
        QVERIFY(writeTable(sweep.request(), sweep.rows(), 75.0, [&expected](std::string_view text) {
            expected += text;
            return true;
        }));
        QVERIFY(folder.read("large.csv") == expected);
        QCOMPARE(entries(), before);
    }

    void saveTableWritesTheHeadlessToolsTable_data() {
        QTest::addColumn<std::optional<double>>("reference");
        QTest::addColumn<QString>("cliReference");
        QTest::addRow("50 ohms, as the tool's default") << std::optional<double>(50.0) << "";
        QTest::addRow("75 ohms typed") << std::optional<double>(75.0) << "75";
        QTest::addRow("the cable's Zo") << std::optional<double>() << "395";
    }

    void saveTableWritesTheHeadlessToolsTable() {
        QFETCH(std::optional<double>, reference);
        QFETCH(QString, cliReference);
        WorkFolder folder;
        writeSmallFolder(folder);
        const QString cliTable = fromPath(folder.file("cli.csv"));
        QCOMPARE(runCliTable(folder, cliTable, cliReference), QString());

        AppState state;
        ScriptedDialogs dialogs;
        dialogs.saveAnswer = fromPath(folder.file("window.csv"));
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            PlotWindow& plot = *window.plotWindow();
            QVERIFY(QTest::qWaitForWindowExposed(&plot));
            plot.setReference(reference);
            QTest::keyClick(&plot, Qt::Key_T, Qt::AltModifier);
            QTRY_COMPARE(dialogs.saveQuestions.size(), std::size_t{1});
        });
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(dialogs.saveQuestions, std::vector<SaveChoice>{SaveChoice::Table});
        const std::string written = folder.read("window.csv");
        QVERIFY(written.size() > 1000);
        QVERIFY(written == folder.read("cli.csv"));
    }

    // Feet: every length the window shows follows the choice, which lasts in the user's
    // settings; the numbers in metres, the values and the zoom stay what they were.
    void unitsChangeEveryLengthShown() {
        OpenPlot open;
        QVERIFY(open.shown);
        PlotWindow& window = open.window;
        window.tunerPanel().setRange(TunerRange::box(0.1, 1e5, 1e5));
        QVERIFY(!window.tunerPanel().intervals().empty());
        window.tunerPanel().pick(0);
        window.moveReadoutTo(3, 1);  // 1 m + 3 steps of 1.3 m
        LengthPlotView& impedance = window.lengthView(LengthPlotKind::Impedance);
        impedance.zoomAbout(0.5, QPointF(-1, -1));
        const LengthInterval zoom = impedance.shownLengths();

        // What each view and text shows, in the window's unit.
        struct Shown {
            QStringList axisTitles;
            QList<QList<QPointF>> points;
            QString readout;
            QStringList runs;
            QString impedances;
        };
        const auto shown = [&window] {
            Shown now;
            for (const LengthPlotKind kind :
                 {LengthPlotKind::Impedance, LengthPlotKind::Swr, LengthPlotKind::Loss}) {
                const LengthPlotView& view = window.lengthView(kind);
                now.axisTitles << view.chart()->axes(Qt::Horizontal).front()->titleText();
                now.points << view.traceSeries(0).first->points();
            }
            now.readout = window.readoutText();
            const QListWidget& list = window.tunerPanel().list();
            for (int i = 0; i < list.count(); ++i) {
                now.runs << list.item(i)->text();
            }
            now.impedances = window.tunerPanel().impedancesText();
            return now;
        };
        const Shown metres = shown();
        QCOMPARE(metres.axisTitles, QStringList(3, QStringLiteral("Length [m]")));
        QVERIFY2(metres.readout.contains(QStringLiteral("    Length 4.9 m    R ")),
                 qPrintable(metres.readout));
        const GoodInterval& run = window.tunerPanel().intervals().front();
        QVERIFY2(metres.runs.front().startsWith(QStringLiteral("%1 \u2013 %2 m, best %3 m (")
                                                    .arg(run.firstM, 0, 'g', 10)
                                                    .arg(run.lastM, 0, 'g', 10)
                                                    .arg(run.bestM, 0, 'g', 10)),
                 qPrintable(metres.runs.front()));

        // Chosen as the user does, from the keyboard.
        auto* units = window.findChild<QComboBox*>();
        QVERIFY(units != nullptr && units->currentText() == QStringLiteral("metres"));
        units->setFocus();
        QTest::keyClick(units, Qt::Key_Down);
        QCOMPARE(units->currentText(), QStringLiteral("feet"));
        QCOMPARE(window.lengthUnit(), LengthUnit::Feet);
        QCOMPARE(storedLengthUnit(), LengthUnit::Feet);

        const Shown feet = shown();
        QCOMPARE(feet.axisTitles, QStringList(3, QStringLiteral("Length [ft]")));
        for (qsizetype v = 0; v < feet.points.size(); ++v) {
            QCOMPARE(feet.points[v].size(), metres.points[v].size());
            for (qsizetype i = 0; i < feet.points[v].size(); ++i) {
                QCOMPARE(feet.points[v][i].x(), metres.points[v][i].x() / 0.3048);
                QCOMPARE(feet.points[v][i].y(), metres.points[v][i].y());
            }
        }
        // 4.9 m is 16.08 ft; the rest of the read-out is the same.
        QString expected = metres.readout;
        expected.replace(QStringLiteral("Length 4.9 m"), QStringLiteral("Length 16.08 ft"));
        QCOMPARE(feet.readout, expected);
        const auto inFeet = [](double m) { return QString::number(m / 0.3048, 'f', 2); };
        QVERIFY2(feet.runs.front().startsWith(
                     QStringLiteral("%1 \u2013 %2 ft, best %3 ft (")
                         .arg(inFeet(run.firstM), inFeet(run.lastM), inFeet(run.bestM))),
                 qPrintable(feet.runs.front()));
        QVERIFY2(feet.impedances.startsWith(
                     QStringLiteral("Input impedance at %1 ft:\n").arg(inFeet(run.bestM))),
                 qPrintable(feet.impedances));
        QCOMPARE(feet.impedances.section(QLatin1Char('\n'), 1),
                 metres.impedances.section(QLatin1Char('\n'), 1));
        // The zoom is the same span of the sweep.
        QVERIFY(std::abs(impedance.shownLengths().fromM - zoom.fromM) < 1e-9);
        QVERIFY(std::abs(impedance.shownLengths().toM - zoom.toM) < 1e-9);

        // A new window opens in feet; back in metres every text is what it was.
        QCOMPARE(PlotWindow(nullptr, open.dialogs, open.folder.path()).lengthUnit(),
                 LengthUnit::Feet);
        QTest::keyClick(units, Qt::Key_Up);
        QCOMPARE(storedLengthUnit(), LengthUnit::Metres);
        const Shown back = shown();
        QCOMPARE(back.axisTitles, metres.axisTitles);
        QCOMPARE(back.points, metres.points);
        QCOMPARE(back.readout, metres.readout);
        QCOMPARE(back.runs, metres.runs);
        QCOMPARE(back.impedances, metres.impedances);
    }

    // The main window's loss beside Zo and VF follows the plot window's unit.
    void theCableLossFollowsTheUnit() {
        WorkFolder folder;
        writeSmallFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            const QString metres = labelText(window, kLossLabel);
            QVERIFY2(metres.contains(QStringLiteral(" dB/100 m at ")), qPrintable(metres));
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            auto* units = window.plotWindow()->findChild<QComboBox*>();
            units->setFocus();
            QTest::keyClick(units, Qt::Key_Down);
            // 0.1911 dB/100 m per root MHz: the loss per 100 ft is 0.3048 of the loss per 100 m.
            const double perMetre = metres.section(QLatin1Char(' '), 0, 0).toDouble();
            const QString feet = labelText(window, kLossLabel);
            QCOMPARE(feet.section(QLatin1Char(' '), 1),
                     metres.section(QLatin1Char(' '), 1)
                         .replace(QStringLiteral("/100 m"), QStringLiteral("/100 ft")));
            QVERIFY(std::abs(feet.section(QLatin1Char(' '), 0, 0).toDouble() - perMetre * 0.3048) <
                    0.006);
        });
    }

    void opensByItsMnemonicRecalculatesAndClosesWithTheWindow() {
        WorkFolder folder;
        writeSmallFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        QPointer<PlotWindow> kept;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QVERIFY(window.plotWindow() == nullptr);
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            PlotWindow* const plot = window.plotWindow();
            QVERIFY(plot != nullptr);
            kept = plot;
            QTRY_COMPARE(QApplication::activeWindow(), plot);
            // Plot writes no report and opens no viewer.
            QVERIFY(!folder.exists("Z_QARNITH_RESULT.TXT"));
            QVERIFY(dialogs.viewed.empty());
            QCOMPARE(plot->data()->rows(), *countSweepRows(1.0, 8.0, 0.25));
            QCOMPARE(plot->data()->traces.size(), std::size_t{3});

            // Esc closes it; Plot shows it again.
            QTest::keyClick(plot, Qt::Key_Escape);
            QVERIFY(!plot->isVisible());
            QTest::mouseClick(&button(window, kPlotButton), Qt::LeftButton);
            QTRY_COMPARE(QApplication::activeWindow(), plot);

            // F9 inside the plot window calculates as Calculate does, and the plot follows.
            setProgramText(edit(window, kStopEdit), QStringLiteral("3.0"));
            QTest::keyClick(plot->focusWidget() != nullptr ? plot->focusWidget() : plot,
                            Qt::Key_F9);
            QCOMPARE(plot->data()->rows(), *countSweepRows(1.0, 3.0, 0.25));
            QCOMPARE(dialogs.viewed.size(), std::size_t{1});
            QCOMPARE(static_cast<std::size_t>(
                         plot->lengthView(LengthPlotKind::Swr).traceSeries(0).first->count()),
                     *countSweepRows(1.0, 3.0, 0.25));

            // Calculate in the main window updates the open plot as well.
            setProgramText(edit(window, kStopEdit), QStringLiteral("2.0"));
            QTest::mouseClick(&button(window, kCalculateButton), Qt::LeftButton);
            QCOMPARE(plot->data()->rows(), *countSweepRows(1.0, 2.0, 0.25));

            window.reject();
            const PlotWindow* const still = kept.data();
            QVERIFY(still == nullptr || !still->isVisible());
        });
        QVERIFY(kept == nullptr);  // gone with the main window
        QVERIFY(dialogs.messages.empty());
    }

    // A plot whose inputs changed in the main window says so in its caption and dims its runs,
    // until it is calculated again; typing the same text back makes it current again.
    void aChangedInputSaysThePlotIsStale() {
        WorkFolder folder;
        writeSmallFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            button(window, kPlotButton).click();
            PlotWindow* const plot = window.plotWindow();
            QVERIFY(plot != nullptr);
            const auto stale = [plot] {
                return plot->windowTitle().endsWith(
                           QStringLiteral(" - inputs changed: press F9")) &&
                       plot->tunerPanel().dimmed() &&
                       plot->lengthView(LengthPlotKind::Impedance).shadingDimmed();
            };
            const auto current = [plot] {
                return plot->windowTitle() ==
                           QStringLiteral("Lumavex Plot - Wireman Ladder Line 553") &&
                       !plot->tunerPanel().dimmed() &&
                       !plot->lengthView(LengthPlotKind::Loss).shadingDimmed();
            };
            QVERIFY(current());
            const QString load = edit(window, 1014).text();
            typeInto(edit(window, 1014), QStringLiteral("60-j25"));  // a load
            QVERIFY(stale());
            typeInto(edit(window, 1014), load);
            QVERIFY(current());
            typeInto(edit(window, 1017), QStringLiteral("7.2"));  // a frequency
            QVERIFY(stale());
            QTest::keyClick(plot, Qt::Key_F9);
            QVERIFY(current());
            typeInto(edit(window, kStepEdit), QStringLiteral("0.5"));  // the sweep
            QVERIFY(stale());
            button(window, kPlotButton).click();
            QVERIFY(current());
            cableList(window).setCurrentIndex(1);  // the cable, as the user picks it
            emit cableList(window).activated(1);
            QVERIFY(stale());
        });
        QVERIFY(dialogs.messages.empty());
    }

    // A sweep that reaches below 0 m is no line: Plot refuses it; Calculate still writes the
    // report and leaves an open plot as it was, with a note why.
    void lengthsBelowZeroAreNotPlotted() {
        WorkFolder folder;
        writeSmallFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTest::mouseClick(&button(window, kPlotButton), Qt::LeftButton);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            PlotWindow* const plot = window.plotWindow();
            const std::size_t rows = plot->data()->rows();
            setProgramText(edit(window, kStartEdit), QStringLiteral("-5"));
            const QString refusal =
                QStringLiteral("ERROR: Cable length below 0 m: the sweep starts at -5 m");
            QTest::mouseClick(&button(window, kPlotButton), Qt::LeftButton);
            QTRY_COMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().text, refusal);
            QCOMPARE(plot->data()->rows(), rows);

            QTest::mouseClick(&button(window, kCalculateButton), Qt::LeftButton);
            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.viewed.size(), std::size_t{1});
            QVERIFY(folder.read("Z_QARNITH_RESULT.TXT").find("-5.000") != std::string::npos);
            QCOMPARE(plot->data()->rows(), rows);
            const QList<QLabel*> labels = plot->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [&refusal](const QLabel* label) {
                return label->text() == refusal;
            }));
            window.reject();
        });
    }

    void aRefusedPlotShowsTheErrorAndNoWindow() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStepEdit), QString());
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_COMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().text, qtext(kParameterMissing));
            QVERIFY(window.plotWindow() == nullptr);
            QVERIFY(QApplication::overrideCursor() == nullptr);
        });
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::PlotTest)
#include "plot_test.moc"
