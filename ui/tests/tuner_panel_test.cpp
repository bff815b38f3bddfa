// The plot window's tuner panel: its runs and shading are the finder's, a picked run moves the
// read-out, a range that is not one says so, the range lasts the session, and the keys reach it.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>

#include "Doublet.h"
#include "WindowFixture.h"
#include "lumavex/format/Table.h"
#include "lumavex/sweep/Tolerance.h"
#include "lumavex/sweep/TunerRange.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/TypingLimit.h"

// Declared before any test data column uses them, as C++ requires.
Q_DECLARE_METATYPE(lumavex::SlotLoad)
Q_DECLARE_METATYPE(lumavex::TunerRange)

namespace lumavex::ui::testing {

// The panel's controls of a kind that the choice made shows, in their order (the other choices'
// pages hold more).
template <typename Widget>
QList<Widget*> shownChildren(const QWidget& panel) {
    QList<Widget*> shown;
    for (Widget* widget : panel.findChildren<Widget*>()) {
        if (widget->isVisibleTo(&panel)) {
            shown << widget;
        }
    }
    return shown;
}

namespace {

// 29.97925 MHz on a lossless line of VF 1 is a wavelength of exactly 10 m.
constexpr std::int32_t kTenMetreHz = 29979250;

// A lossless 50-ohm line from 0.25 to 7.5 m in steps of 0.25 m (the sweep runs on to 7.75 m, 0.775
// wavelengths), with
// `load` in slot 1 and, when given, `second` in slot 3 at 14.25 MHz.
SweepResult losslessSweep(SlotLoad load, std::optional<SlotLoad> second = std::nullopt) {
    SweepRequest request;
    request.line = CableLine{50.0, 1.0, 0.0, 0.0};
    load.frequencyHz = kTenMetreHz;
    request.loads[0] = load;
    request.loads[2] = second;
    request.startM = 0.25;
    request.stepM = 0.25;
    request.stopM = 7.5;
    return collectSweep(request, *countSweepRows(0.25, 7.5, 0.25));
}

// The fields where two lists of runs differ, or their counts.
QStringList differences(const std::vector<GoodInterval>& shown,
                        const std::vector<GoodInterval>& core) {
    if (shown.size() != core.size()) {
        return {QStringLiteral("%1 runs against %2").arg(shown.size()).arg(core.size())};
    }
    QStringList wrong;
    for (std::size_t i = 0; i < core.size(); ++i) {
        const GoodInterval& a = shown[i];
        const GoodInterval& b = core[i];
        if (a.firstRow != b.firstRow || a.lastRow != b.lastRow || a.bestRow != b.bestRow ||
            a.firstM != b.firstM || a.lastM != b.lastM || a.bestM != b.bestM ||
            a.worstSlotAtBest != b.worstSlotAtBest || a.worstValueAtBest != b.worstValueAtBest ||
            a.lossSlotAtBest != b.lossSlotAtBest || a.totalLossDbAtBest != b.totalLossDbAtBest) {
            wrong << QStringLiteral("run %1: rows %2-%3 best %4 against %5-%6 best %7")
                         .arg(i)
                         .arg(a.firstRow)
                         .arg(a.lastRow)
                         .arg(a.bestRow)
                         .arg(b.firstRow)
                         .arg(b.lastRow)
                         .arg(b.bestRow);
        }
    }
    return wrong;
}

// The views whose shading is not exactly the runs' first to last lengths.
QStringList shadingDifferences(const PlotWindow& window, const std::vector<GoodInterval>& runs) {
    QStringList wrong;
    for (const LengthPlotKind kind :
         {LengthPlotKind::Impedance, LengthPlotKind::Swr, LengthPlotKind::Loss}) {
        const std::vector<LengthInterval>& shaded = window.lengthView(kind).shadedIntervals();
        bool same = shaded.size() == runs.size();
        for (std::size_t i = 0; same && i < runs.size(); ++i) {
            same = shaded[i].fromM == runs[i].firstM && shaded[i].toM == runs[i].lastM;
        }
        if (!same) {
            wrong << QStringLiteral("view %1: %2 spans for %3 runs")
                         .arg(static_cast<int>(kind))
                         .arg(shaded.size())
                         .arg(runs.size());
        }
    }
    return wrong;
}

// The doublet of the README on its ladder line (three bands), from `startM` to `stopM`.
SweepResult doubletSweep(double startM, double stepM, double stopM) {
    const SweepRequest request = doublet(startM, stepM, stopM);
    return collectSweep(request, rowsOf(request));
}

QStringList entries(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.item(i)->text();
    }
    return texts;
}

// A plot window on its own, shown, with a sweep.
struct OpenPlot {
    explicit OpenPlot(SweepResult sweep) : window(nullptr, dialogs, folder.path()) {
        showSweep(window, std::move(sweep), QStringLiteral("Lossless 50"));
        window.resize(1000, 600);
        window.show();
        shown = QTest::qWaitForWindowExposed(&window);
    }
    TunerPanel& panel() const { return window.tunerPanel(); }
    WorkFolder folder;
    ScriptedDialogs dialogs;
    PlotWindow window;
    bool shown = false;
};

}  // namespace

class TunerPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void runsAndShadingAreTheFinders_data() {
        QTest::addColumn<SlotLoad>("load");
        QTest::addColumn<TunerRange>("range");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("a matched load is good over the whole sweep, best at its start")
            << SlotLoad{50, 0, 0} << TunerRange{}
            << QStringList{QStringLiteral("0.25 \u2013 7.75 m, best 0.25 m (worst F1 29.979 MHz, "
                                          "SWR 1.00; loss up to 0.00 dB, F1)")};
        // 150 ohms seen through the line: 150 at each half wave, 50 * 50 / 150 at each odd
        // quarter wave; against 150 ohms the SWR runs from 1 to 9.
        QTest::addRow("SWR 2.5 on 150 ohms: a run from the start and one around the half wave")
            << SlotLoad{150, 0, 0} << TunerRange::swr(150.0, 2.5)
            << QStringList{QStringLiteral("0.25 \u2013 0.5 m, best 0.25 m (worst F1 29.979 MHz, "
                                          "SWR 1.51; loss up to 0.00 dB, F1)"),
                           QStringLiteral("4.5 \u2013 5.5 m, best 5 m (worst F1 29.979 MHz, "
                                          "SWR 1.00; loss up to 0.00 dB, F1)")};
        // 150 + j100 ohms: R is at most 100 ohms from 0.75 to 4.75 m and from 5.75 m on; the
        // margin peaks at 1.5 m (0.784) and 4 m (0.787), and again at 6.5 m.
        QTest::addRow("a box up to 100 ohms: runs around the quarter and three-quarter waves")
            << SlotLoad{150, 100, 0} << TunerRange::box(10.0, 100.0, 1000.0)
            << QStringList{QStringLiteral("0.75 \u2013 4.75 m, best 4 m (worst F1 29.979 MHz, "
                                          "margin 0.79; loss up to 0.00 dB, F1)"),
                           QStringLiteral("5.75 \u2013 7.75 m, best 6.5 m (worst F1 29.979 MHz, "
                                          "margin 0.78; loss up to 0.00 dB, F1)")};
        QTest::addRow("a box no length reaches")
            << SlotLoad{150, 0, 0} << TunerRange::box(200.0, 1000.0, 1000.0) << QStringList{};
    }

    void runsAndShadingAreTheFinders() {
        QFETCH(SlotLoad, load);
        QFETCH(TunerRange, range);
        QFETCH(QStringList, expected);
        OpenPlot open(losslessSweep(load));
        QVERIFY(open.shown);
        open.panel().setRange(range);
        const std::vector<GoodInterval> core =
            findGoodIntervals(fullSweep(*open.window.data()), range);
        QCOMPARE(differences(open.panel().intervals(), core), QStringList());
        QCOMPARE(entries(open.panel().list()), expected);
        QCOMPARE(shadingDifferences(open.window, core), QStringList());
        QCOMPARE(open.panel().message(), core.empty() ? qtext(kTunerNoInterval) : QString());
        // Nothing is picked until the user picks.
        QCOMPARE(open.panel().impedancesText(), QString());
    }

    void aLargeSweepIsSearchedBesideTheWindow() {
        // Two slots of 130,001 rows: more than the panel searches at once.
        SweepRequest request;
        request.line = CableLine{50.0, 1.0, 0.0, 0.0};
        request.loads[0] = SlotLoad{75, 30, kTenMetreHz};
        request.loads[2] = SlotLoad{40, -20, 14250000};
        request.startM = 0.0;
        request.stepM = 0.0001;
        request.stopM = 13.0;
        const std::size_t rows = *countSweepRows(0.0, 13.0, 0.0001);
        OpenPlot open(collectSweep(request, rows));
        QVERIFY(open.shown);
        open.panel().setRange(TunerRange::swr(75.0, 1.6));
        QVERIFY(open.panel().searching());
        QCOMPARE(open.panel().listCaption(), QStringLiteral("searching\u2026"));
        QCOMPARE(open.panel().message(), QString());
        // A new range stops that search; the list shows the runs of the last range only.
        const TunerRange last = TunerRange::swr(75.0, 2.0);
        open.panel().setRange(last);
        QTRY_VERIFY_WITH_TIMEOUT(!open.panel().searching(), 120000);
        const std::vector<GoodInterval> core = findGoodIntervals(request, rows, last);
        QVERIFY2(core.size() >= 2, qPrintable(QString::number(core.size())));
        QCOMPARE(differences(open.panel().intervals(), core), QStringList());
        QCOMPARE(shadingDifferences(open.window, core), QStringList());
        QCOMPARE(open.panel().list().count(), static_cast<int>(core.size()));
        // The window closes while a search runs: the search stops with it.
        open.panel().setRange(TunerRange::swr(50.0, 2.5));
        QVERIFY(open.panel().searching());
    }

    // When no thread can be started, the window searches a large sweep itself: the runs come,
    // never "searching…" for good.
    void aLargeSweepIsSearchedHereWhenNoThreadStarts() {
        SweepRequest request;
        request.line = CableLine{50.0, 1.0, 0.0, 0.0};
        request.loads[0] = SlotLoad{75, 30, kTenMetreHz};
        request.loads[2] = SlotLoad{40, -20, 14250000};
        request.startM = 0.0;
        request.stepM = 0.0001;
        request.stopM = 13.0;
        const std::size_t rows = *countSweepRows(0.0, 13.0, 0.0001);
        OpenPlot open(collectSweep(request, rows));
        QVERIFY(open.shown);
        LongWork::refuseThreadsForTesting = true;
        const auto restore = qScopeGuard([] { LongWork::refuseThreadsForTesting = false; });
        const TunerRange range = TunerRange::swr(75.0, 2.0);
        open.panel().setRange(range);
        QVERIFY(!open.panel().searching());
        QCOMPARE(differences(open.panel().intervals(), findGoodIntervals(request, rows, range)),
                 QStringList());
    }

    void aTunersSearchShowsItsProgressAndCancels() {
        // Three bands of nearly 1,000,000 rows through a T tuner: a search of seconds, beside the
        // window, with a box that counts the rows and cancels.
        SweepRequest request;
        request.line = CableLine{395.0, 0.902, 0.1583, 0.0, kSpeedOfLight, 0.7416};
        request.loads[0] = SlotLoad{70, 19, 3'700'000};
        request.loads[1] = SlotLoad{7713, 11191, 7'100'000};
        request.loads[2] = SlotLoad{2567, 4290, 14'200'000};
        request.startM = 5.0;
        request.stepM = 0.00004;
        request.stopM = 44.9999;
        const std::optional<std::size_t> rows = countSweepRows(5.0, 44.9999, 0.00004);
        QVERIFY(rows);
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        auto compact = std::make_shared<const CompactSweep>(*collectCompactSweep(request, *rows));
        window.setPlotData(makePlotData(std::move(compact), 50.0), QStringLiteral("Ladder"));
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        struct {
            PlotWindow& window;
            TunerPanel& panel() const { return window.tunerPanel(); }
        } open{window};
        StationRange station;
        station.tuner.network = TunerNetwork::T;
        station.powerWatts = 1500.0;
        station.maxVolts = 5000.0;
        // Held until cancelled: on a fast machine the search would end before its box is due.
        LongWork::holdWorkForTesting = true;
        const auto release = qScopeGuard([] { LongWork::holdWorkForTesting = false; });
        open.panel().setStation(station);
        QVERIFY(open.panel().searching());
        QCOMPARE(open.panel().listCaption(), QStringLiteral("searching\u2026"));
        QProgressDialog* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = open.panel().findChild<QProgressDialog*>()) != nullptr && box->isVisible(),
            20000);
        QVERIFY2(box->labelText().startsWith(QStringLiteral("Judging the lengths for the tuner: ")),
                 qPrintable(box->labelText()));
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!open.panel().searching(), 20000);
        QVERIFY(open.panel().stationIntervals().empty());
    }

    void theLossLimitBalunAndOrderAreTheFinders() {
        // Ladder line with loss, a 2 x 20 m doublet's 40 m and 20 m bands, 1 to 60 m.
        SweepRequest request;
        request.line = CableLine{395.0, 0.902, 0.1911, 0.0};
        request.loads[0] = SlotLoad{7713, 11191, 7'100'000};
        request.loads[1] = SlotLoad{2567, 4290, 14'200'000};
        request.startM = 1.0;
        request.stepM = 0.25;
        request.stopM = 60.0;
        OpenPlot open(collectSweep(request, *countSweepRows(1.0, 60.0, 0.25)));
        QVERIFY(open.shown);
        const TunerRange plain = open.panel().range();
        QVERIFY(!plain.hasLossLimit());
        QCOMPARE(plain.balunRatio, 1.0);
        QCOMPARE(open.panel().order(), RunOrder::Length);

        TunerRange range = TunerRange::box(10.0, 1000.0, 1000.0);
        range.balunRatio = 4.0;
        range.maxLossDb = 3.0;
        open.panel().setRange(range);
        open.panel().setOrder(RunOrder::Margin);
        std::vector<GoodInterval> core = findGoodIntervals(fullSweep(*open.window.data()), range);
        orderGoodIntervals(core, RunOrder::Margin, range.form);
        QVERIFY2(core.size() >= 2, qPrintable(QString::number(core.size())));
        QVERIFY(!std::is_sorted(
            core.begin(), core.end(),
            [](const GoodInterval& a, const GoodInterval& b) { return a.firstRow < b.firstRow; }));
        QCOMPARE(differences(open.panel().intervals(), core), QStringList());
        QCOMPARE(shadingDifferences(open.window, core), QStringList());
        QCOMPARE(open.panel().listCaption(),
                 QStringLiteral("%1 runs, largest margin first").arg(core.size()));
        const QStringList shown = entries(open.panel().list());
        for (std::size_t i = 0; i < core.size(); ++i) {
            const QString loss = QStringLiteral("; loss up to %1 dB, F%2)")
                                     .arg(core[i].totalLossDbAtBest, 0, 'f', 2)
                                     .arg(core[i].lossSlotAtBest + 1);
            QVERIFY2(shown[static_cast<int>(i)].endsWith(loss),
                     qPrintable(shown[static_cast<int>(i)]));
        }
        open.panel().pick(0);
        QVERIFY2(open.panel().impedancesText().startsWith(
                     QStringLiteral("Input impedance at %1 m (the tuner sees it through 4:1):")
                         .arg(core[0].bestM)),
                 qPrintable(open.panel().impedancesText()));

        // Typed ratios are read as N:1 or N; one that is 0 makes no range.
        auto* balun = shownChildren<QComboBox>(open.panel()).at(1);
        const struct {
            const char* typed;
            double ratio;
        } typed[] = {{"2.25", 2.25}, {"6.25:1", 6.25}, {" 9 : 1 ", 9.0}, {"1:1", 1.0}};
        for (const auto& t : typed) {
            balun->lineEdit()->selectAll();
            QTest::keyClicks(balun->lineEdit(), QString::fromLatin1(t.typed));
            QTest::keyClick(balun->lineEdit(), Qt::Key_Return);
            QCOMPARE(open.panel().range().balunRatio, t.ratio);
        }
        QTest::keyClicks(balun->lineEdit(), QStringLiteral("x;-"));
        // The typing stops at what can be a ratio.
        QCOMPARE(balun->currentText(), QStringLiteral("1:1"));
        balun->lineEdit()->selectAll();
        QTest::keyClicks(balun->lineEdit(), QStringLiteral("0"));
        QTest::keyClick(balun->lineEdit(), Qt::Key_Return);
        QCOMPARE(open.panel().message(), qtext(kTunerRangeInvalid));
        QVERIFY(open.panel().intervals().empty());
    }

    void theLimitsAreDrawnWhereTheyApply() {
        // The doublet's 40 m and 20 m bands on lossy ladder line, from 1 to 60 m.
        SweepRequest request;
        request.line = CableLine{395.0, 0.902, 0.1911, 0.0};
        request.loads[0] = SlotLoad{7713, 11191, 7'100'000};
        request.loads[1] = SlotLoad{2567, 4290, 14'200'000};
        request.startM = 1.0;
        request.stepM = 0.25;
        request.stopM = 60.0;
        OpenPlot open(collectSweep(request, *countSweepRows(1.0, 60.0, 0.25)));
        QVERIFY(open.shown);
        LengthPlotView& impedance = open.window.lengthView(LengthPlotKind::Impedance);
        LengthPlotView& swr = open.window.lengthView(LengthPlotKind::Swr);
        LengthPlotView& loss = open.window.lengthView(LengthPlotKind::Loss);
        // Through the window, which brings a hidden view up to date first.
        const auto valueAxisTitle = [&open](LengthPlotKind kind) {
            return open.window.lengthView(kind).chart()->axes(Qt::Vertical).front()->titleText();
        };

        // A box through a 4:1 balun: R and X lines at four times the tuner's, at the line's end.
        TunerRange box = TunerRange::box(10.0, 2000.0, 1500.0);
        box.balunRatio = 4.0;
        open.panel().setRange(box);
        QCOMPARE(impedance.limitLines().values,
                 (std::vector<double>{40.0, 8000.0, 6000.0, -6000.0}));
        QVERIFY2(impedance.limitLines().name.contains(QStringLiteral("4:1")),
                 qPrintable(impedance.limitLines().name));
        QVERIFY(swr.limitLines().values.empty());
        QVERIFY(loss.limitLines().values.empty());
        QVERIFY(open.window.smithView().rangeMark().box.has_value());
        QVERIFY(!open.window.smithView().rangeMark().circle.has_value());
        QCOMPARE(open.window.data()->swrBalunRatio, 1.0);

        // Drawn where the axes put them, zoomed to the range: a dash-dotted row of the text colour.
        open.window.showTab(ViewTab::Impedance);
        open.window.fitView();  // the working region: the range, as the view opened
        QCoreApplication::processEvents();
        const QImage image = impedance.grab().toImage();
        QChart& chart = *impedance.chart();
        const QRectF area = chart.plotArea();
        const auto darkPixels = [&](double value) {
            const QPointF at = chart.mapToPosition(QPointF(impedance.shownLengths().fromM, value),
                                                   impedance.traceSeries(0).first);
            const int y = impedance.mapFromScene(chart.mapToScene(at)).y();
            int dark = 0;
            for (int x = static_cast<int>(area.left()) + 2; x < static_cast<int>(area.right()) - 2;
                 ++x) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const QColor c = image.pixelColor(x, y + dy);
                    if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                        ++dark;
                        break;
                    }
                }
            }
            return static_cast<double>(dark) / area.width();
        };
        for (const double value : impedance.limitLines().values) {
            QVERIFY2(darkPixels(value) > 0.4, qPrintable(QString::number(value)));
        }
        QVERIFY2(darkPixels(3000.0) < 0.2, "no line between them");

        // An SWR limit against 50 ohms on a view against 50 ohms: the view shows Zin / 4, as the
        // finder judges it, and draws the limit; against 75 ohms it shows Zin and no limit.
        TunerRange range = TunerRange::swr(50.0, 10.0);
        range.balunRatio = 4.0;
        range.maxLossDb = 3.0;
        open.panel().setRange(range);
        QCOMPARE(swr.limitLines().values, std::vector<double>{10.0});
        QVERIFY(impedance.limitLines().values.empty());
        QCOMPARE(valueAxisTitle(LengthPlotKind::Swr),
                 QStringLiteral("SWR of Zin/4 (through the 4:1 balun) against 50 \u03A9"));
        // Drawn from the single-precision impedance the plot keeps; the read-out's full numbers.
        const std::shared_ptr<const PlotData> data = open.window.data();
        std::vector<double> drawn(data->rows());
        data->sweep->values(0, DrawnQuantity::Swr, data->referenceOhms, data->swrBalunRatio, 0,
                            drawn);
        for (std::size_t row = 0; row < data->rows(); row += 37) {
            const LinePoint point = data->exactPoint(0, row);
            QCOMPARE(drawn[row], judgeImpedance(static_cast<float>(point.zinR),
                                                static_cast<float>(point.zinX), range)
                                     .value);
            QCOMPARE(data->shownSwr(point.zinR, point.zinX),
                     judgeImpedance(point.zinR, point.zinX, range).value);
        }
        QVERIFY2(open.window.readoutText().contains(QStringLiteral("SWR of Zin/4 ")),
                 qPrintable(open.window.readoutText()));
        QCOMPARE(loss.limitLines().values, std::vector<double>{3.0});
        QVERIFY(loss.limitLines().name.contains(QStringLiteral("3 dB")));
        QVERIFY(open.window.smithView().rangeMark().circle.has_value());

        open.window.setReference(75.0);
        QVERIFY(swr.limitLines().values.empty());
        QCOMPARE(valueAxisTitle(LengthPlotKind::Swr), QStringLiteral("SWR against 75 \u03A9"));
        QCOMPARE(open.window.data()->swrBalunRatio, 1.0);
        QVERIFY(open.window.smithView().rangeMark().circle.has_value());
        QCOMPARE(loss.limitLines().values, std::vector<double>{3.0});
        open.window.setReference(50.0);
        QCOMPARE(swr.limitLines().values, std::vector<double>{10.0});

        // The loss limit switched off takes its line away.
        range.maxLossDb = std::numeric_limits<double>::infinity();
        open.panel().setRange(range);
        QVERIFY(loss.limitLines().values.empty());
    }

    void aToleranceListsTheRunsThatSurviveItAndShadesTheRestLightly() {
        // The doublet of the README on its ladder line, 5 to 40 m, the tuner's box of 10 to 2000
        // ohms and the velocity factor within 3 %.
        const SweepResult sweep = doubletSweep(5.0, 0.25, 40.0);
        OpenPlot open(sweep);
        QVERIFY(open.shown);
        const TunerRange box = TunerRange::box(10.0, 2000.0, 2000.0);
        open.panel().setRange(box);
        const CableTolerance tolerance{3.0, 0.0, 0.0};
        open.panel().setTolerance(tolerance);
        QTRY_VERIFY(!open.panel().searching());
        const auto core =
            findToleranceIntervals(RangeTolerance::forSlots(sweep.request, box, tolerance),
                                   sweep.request.startM, sweep.request.stepM, sweep.lengths.size());
        QVERIFY(core);
        QCOMPARE(differences(open.panel().intervals(), core->robust), QStringList());
        QCOMPARE(differences(open.panel().nominalIntervals(), core->nominal), QStringList());
        QCOMPARE(shadingDifferences(open.window, core->robust), QStringList());

        // Each run after the run without the tolerance that holds it; a run that none survives
        // at the end of the list.
        const QStringList listed = entries(open.panel().list());
        QCOMPARE(listed.size(), 5);
        QVERIFY2(
            listed[3].startsWith(QStringLiteral(
                "29.25 \u2013 37 m; within \u00B13 % VF: 30.25 \u2013 35.75 m, best 32.25 m (")),
            qPrintable(listed[3]));
        QCOMPARE(listed[4], QStringLiteral("39.5 \u2013 40.25 m; none within \u00B13 % VF"));
        QCOMPARE(open.panel().listCaption(),
                 QStringLiteral("4 runs within \u00B13 % VF, shortest first (1 more without)"));
        // Lightly shaded: the nominal runs' lengths outside the robust ones.
        const std::vector<LengthInterval>& light =
            open.window.lengthView(LengthPlotKind::Impedance).lightlyShadedIntervals();
        QCOMPARE(light.size(), std::size_t{8});
        QCOMPARE(light.front().fromM, 6.75);  // 5 - 6.5 m survives of 5 - 6.75 m
        QCOMPARE(light.front().toM, 6.75);
        QCOMPARE(light.back().fromM, 39.5);
        QCOMPARE(light.back().toM, 40.25);

        // Picking the run none survives moves the read-out to its own best length.
        open.panel().pick(4);
        QCOMPARE(open.window.readout()->row, core->nominal.back().bestRow);
        QVERIFY(open.panel().impedancesText().startsWith(QStringLiteral("Input impedance at ")));

        // No tolerance again: the runs of the range alone, nothing shaded lightly.
        open.panel().setTolerance({});
        QTRY_VERIFY(!open.panel().searching());
        QCOMPARE(differences(open.panel().intervals(), core->nominal), QStringList());
        QVERIFY(open.panel().nominalIntervals().empty());
        QVERIFY(open.window.lengthView(LengthPlotKind::Loss).lightlyShadedIntervals().empty());
        QVERIFY(entries(open.panel().list())
                    .front()
                    .startsWith(QStringLiteral("5 \u2013 6.75 m, best")));
    }

    void aCancelledToleranceSearchKeepsTheRunsShown() {
        // The doublet's three bands over nearly 1,000,000 rows, within 3 % of VF and 20 % of
        // loss: 121 cables at every good length, a search of seconds.
        const SweepResult sweep = doubletSweep(5.0, 0.00004, 44.9999);
        OpenPlot open(sweep);
        QVERIFY(open.shown);
        open.panel().setRange(TunerRange::box(10.0, 2000.0, 2000.0));
        QTRY_VERIFY_WITH_TIMEOUT(!open.panel().searching(), 60000);
        const std::vector<GoodInterval> before = open.panel().intervals();
        QVERIFY(!before.empty());
        const QStringList listed = entries(open.panel().list());

        // Held until cancelled, as a fast machine could end the search before its box is due.
        LongWork::holdWorkForTesting = true;
        const auto release = qScopeGuard([] { LongWork::holdWorkForTesting = false; });
        open.panel().setTolerance({3.0, 20.0, 0.0});
        QVERIFY(open.panel().searching());
        // The runs stay listed while the search runs, and after it is cancelled.
        QCOMPARE(entries(open.panel().list()), listed);
        QProgressDialog* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = open.panel().findChild<QProgressDialog*>()) != nullptr && box->isVisible(),
            20000);
        QVERIFY2(box->labelText().startsWith(
                     QStringLiteral("Judging the lengths within the tolerances: ")),
                 qPrintable(box->labelText()));
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!open.panel().searching(), 20000);
        QCOMPARE(differences(open.panel().intervals(), before), QStringList());
        QCOMPARE(entries(open.panel().list()), listed);
        QCOMPARE(shadingDifferences(open.window, before), QStringList());
        QCOMPARE(open.panel().message(), qtext(kSearchCancelled));
    }

    void pickingARunMovesTheReadoutAndShowsEverySlot() {
        // Slot 3, a matched load, is at an SWR of 3 against 150 ohms at every length: the runs
        // are where slot 1 is below 3.5, and slot 3 limits their best lengths.
        OpenPlot open(losslessSweep(SlotLoad{150, 0, 0}, SlotLoad{50, 0, 14250000}));
        QVERIFY(open.shown);
        open.panel().setRange(TunerRange::swr(150.0, 3.5));
        const std::vector<GoodInterval>& runs = open.panel().intervals();
        QCOMPARE(runs.size(), std::size_t{2});
        open.window.moveReadoutTo(0, 1);

        const SweepResult sweep = fullSweep(*open.window.data());
        for (const int picked : {1, 0}) {
            open.panel().pick(picked);
            const GoodInterval& run = runs[static_cast<std::size_t>(picked)];
            QVERIFY(open.window.readout().has_value());
            QCOMPARE(open.window.readout()->row, run.bestRow);
            QCOMPARE(open.window.data()->traces[open.window.readout()->trace].slot,
                     run.worstSlotAtBest);
            const QStringList lines = open.panel().impedancesText().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[0],
                     QStringLiteral("Input impedance at %1 m:").arg(sweep.lengths[run.bestRow]));
            for (const auto& [line, slot] : {std::pair{1, 0}, std::pair{2, 2}}) {
                const LinePoint& point = sweep.points[static_cast<std::size_t>(slot)][run.bestRow];
                const SlotJudgement judged =
                    judgeImpedance(point.zinR, point.zinX, open.panel().range());
                QVERIFY2(lines[line].startsWith(QStringLiteral("F%1 ").arg(slot + 1)),
                         qPrintable(lines[line]));
                QVERIFY2(lines[line].contains(QString::number(point.zinR, 'f', 1)),
                         qPrintable(lines[line]));
                QVERIFY2(lines[line].contains(
                             QStringLiteral("SWR %1, ").arg(QString::number(judged.value, 'f', 2))),
                         qPrintable(lines[line]));
                QVERIFY2(lines[line].endsWith(QStringLiteral(", loss 0.00 dB")),
                         qPrintable(lines[line]));
            }
        }

        // Arrow keys in the list pick the next run, and the read-out follows.
        open.panel().list().setFocus();
        QTest::keyClick(&open.panel().list(), Qt::Key_Down);
        QCOMPARE(open.panel().list().currentRow(), 1);
        QCOMPARE(open.window.readout()->row, runs[1].bestRow);
    }

    void aRangeThatIsNoneSaysSoAndShadesNothing_data() {
        QTest::addColumn<TunerRange>("range");
        QTest::addRow("SWR limit of 1") << TunerRange::swr(50.0, 1.0);
        QTest::addRow("reference of 0 ohms") << TunerRange::swr(0.0, 3.0);
        QTest::addRow("R from equal to R to") << TunerRange::box(100.0, 100.0, 500.0);
        QTest::addRow("R from above R to") << TunerRange::box(500.0, 100.0, 500.0);
        QTest::addRow("|X| up to 0") << TunerRange::box(10.0, 1000.0, 0.0);
    }

    void aRangeThatIsNoneSaysSoAndShadesNothing() {
        QFETCH(TunerRange, range);
        OpenPlot open(losslessSweep(SlotLoad{50, 0, 0}));
        QVERIFY(open.shown);
        open.panel().pick(0);
        QVERIFY(!shadingDifferences(open.window, {}).isEmpty());

        open.panel().setRange(range);
        QCOMPARE(open.panel().message(), qtext(kTunerRangeInvalid));
        QVERIFY(open.panel().intervals().empty());
        QCOMPARE(open.panel().list().count(), 0);
        QCOMPARE(open.panel().impedancesText(), QString());
        QCOMPARE(shadingDifferences(open.window, {}), QStringList());

        // Back to a range: the runs and the shading return.
        open.panel().setRange(TunerRange{});
        QCOMPARE(open.panel().message(), QString());
        QCOMPARE(open.panel().list().count(), 1);
        QCOMPARE(shadingDifferences(open.window, open.panel().intervals()), QStringList());
    }

    // The bands' details at a run's best length are whole in the panel at the window's default
    // size: every cell's text within its column, the table within the panel, the heading on as
    // many lines as it needs; with eight bands of five-digit impedances (a low load on ladder
    // line), at the largest.
    void theDetailsAreWholeAtTheDefaultSize() {
        SweepRequest request;
        request.line = CableLine{450.0, 0.91, 0.0, 0.0};
        for (std::size_t i = 0; i < 8; ++i) {
            request.loads[i] = SlotLoad{5, -5, 28500000 - 1000000 * static_cast<std::int32_t>(i)};
        }
        request.startM = 0.5;
        request.stepM = 0.5;
        request.stopM = 3.0;
        WorkFolder folder;
        ScriptedDialogs dialogs;
        PlotWindow window(nullptr, dialogs, folder.path());
        showSweep(window, collectSweep(request, *countSweepRows(0.5, 3.0, 0.5)),
                  QStringLiteral("Ladder"));
        window.show();  // at its own size
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TunerPanel& panel = window.tunerPanel();
        panel.setRange(TunerRange::box(0.1, 1e6, 1e6));
        panel.setRange([&] {
            TunerRange range = TunerRange::box(0.1, 1e6, 1e6);
            range.balunRatio = 4.0;  // the longer heading
            return range;
        }());
        QVERIFY2(!panel.intervals().empty(), qPrintable(panel.message()));
        panel.pick(0);
        QTest::qWait(50);  // the layouts settle
        const QTableWidget& table = panel.details();
        QVERIFY(table.isVisible());
        QCOMPARE(table.rowCount(), 8);
        QStringList cut;
        const QFontMetrics metrics(table.font());
        int columns = 0;
        for (int c = 0; c < table.columnCount(); ++c) {
            const int width = table.columnWidth(c);
            columns += width;
            const int heading = table.horizontalHeader()->fontMetrics().horizontalAdvance(
                table.horizontalHeaderItem(c)->text());
            if (heading > width) {
                cut << QStringLiteral("heading %1: %2 > %3").arg(c).arg(heading).arg(width);
            }
            for (int r = 0; r < table.rowCount(); ++r) {
                const QString text = table.item(r, c)->text();
                if (metrics.horizontalAdvance(text) > width) {
                    cut << QStringLiteral("%1: %2 > %3")
                               .arg(text)
                               .arg(metrics.horizontalAdvance(text))
                               .arg(width);
                }
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QVERIFY2(columns <= table.viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(table.viewport()->width())));
        // The table and the heading inside what the panel's area shows.
        const auto* area = qobject_cast<const QScrollArea*>(
            window.findChild<QSplitter*>(QStringLiteral("viewsSplitter"))->widget(1));
        QVERIFY(area != nullptr);
        const QRect shown = area->viewport()->rect();
        const QRect tableBox(table.mapTo(area->viewport(), QPoint(0, 0)), table.size());
        QVERIFY2(shown.left() <= tableBox.left() && tableBox.right() <= shown.right(),
                 qPrintable(QStringLiteral("table %1..%2 in %3..%4")
                                .arg(tableBox.left())
                                .arg(tableBox.right())
                                .arg(shown.left())
                                .arg(shown.right())));
        const auto* heading = panel.findChildren<QLabel*>().at(0);
        for (const QLabel* label : panel.findChildren<QLabel*>()) {
            if (label->text() == panel.detailsHeading()) {
                heading = label;
            }
        }
        QCOMPARE(heading->text(), panel.detailsHeading());
        QVERIFY(heading->height() >= heading->heightForWidth(heading->width()));
        QVERIFY(heading->mapTo(area->viewport(), QPoint(heading->width(), 0)).x() <=
                shown.right() + 1);
        // The same numbers as the text of the details.
        QVERIFY(panel.impedancesText().contains(table.item(7, 0)->text() +
                                                QStringLiteral(" MHz: ") +
                                                table.item(7, 1)->text() + QStringLiteral(" ")));
    }

    // The panel sits in a splitter: folded away, the views take its room, and it comes back.
    void thePanelFoldsAwayForTheViews() {
        OpenPlot open(losslessSweep(SlotLoad{50, 0, 0}));
        QVERIFY(open.shown);
        auto* splitter = open.window.findChild<QSplitter*>(QStringLiteral("viewsSplitter"));
        QVERIFY(splitter != nullptr);
        // The panel scrolls in its own area, which is the splitter's second widget.
        QVERIFY(splitter->widget(1)->isAncestorOf(&open.panel()));
        QVERIFY(splitter->isCollapsible(1));
        QVERIFY(!splitter->isCollapsible(0));
        const int viewsWidth = splitter->widget(0)->width();
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        splitter->setSizes({total, 0});
        QCOMPARE(splitter->sizes().at(1), 0);
        QVERIFY(splitter->widget(0)->width() > viewsWidth);
        splitter->setSizes({total / 2, total / 2});
        QVERIFY(open.panel().width() > 0);
    }

    void theRangeLastsOverNewSweepsAndClosingThePlot() {
        WorkFolder folder;
        folder.write("QARNITH.INI",
                     "[FREQS/IMPEDANCES*********]\r\nF1_IMP=70+j19\r\nF2_IMP=2567+j4290\r\n"
                     "[CABLE********************]\r\nCable_Start=1.0\r\nCable_Stop=30.0\r\n"
                     "Cable_Step=0.25\r\n");
        AppState state;
        ScriptedDialogs dialogs;
        const TunerRange box = TunerRange::box(10.0, 2000.0, 2000.0);
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            // Plot reuses one window for the session, so the pointer stays valid.
            PlotWindow* const plot = window.plotWindow();
            QVERIFY(plot != nullptr);
            QVERIFY(QTest::qWaitForWindowExposed(plot));
            // The defaults: an SWR of 10 on 50 ohms.
            QCOMPARE(plot->tunerPanel().range().form, TunerRange::Form::Swr);
            QCOMPARE(plot->tunerPanel().range().maxSwr, 10.0);
            QCOMPARE(plot->tunerPanel().range().referenceOhms, 50.0);
            plot->tunerPanel().setRange(box);

            // A new sweep is judged against the same range.
            setProgramText(edit(window, kStopEdit), QStringLiteral("20.0"));
            QTest::mouseClick(&button(window, kCalculateButton), Qt::LeftButton);
            QCOMPARE(plot->data()->rows(), *countSweepRows(1.0, 20.0, 0.25));
            const std::vector<GoodInterval> core = findGoodIntervals(fullSweep(*plot->data()), box);
            QVERIFY(!core.empty());
            QCOMPARE(differences(plot->tunerPanel().intervals(), core), QStringList());
            QCOMPARE(shadingDifferences(*plot, core), QStringList());

            // Closed and opened again, the plot still holds it.
            QTest::keyClick(plot, Qt::Key_Escape);
            QVERIFY(!plot->isVisible());
            QTest::mouseClick(&button(window, kPlotButton), Qt::LeftButton);
            QTRY_VERIFY(plot->isVisible());
            const TunerRange kept = plot->tunerPanel().range();
            QCOMPARE(kept.form, TunerRange::Form::Box);
            QCOMPARE(kept.rMin, box.rMin);
            QCOMPARE(kept.rMax, box.rMax);
            QCOMPARE(kept.xMax, box.xMax);
            QCOMPARE(differences(plot->tunerPanel().intervals(), core), QStringList());
        });
        QVERIFY(dialogs.messages.empty());
    }

    // The Bands choice, offered while the measurement view shows a file, judges its bands as
    // find --touchstone does: the same runs, at the antenna and through the line from the shack.
    void theBandsOfAMeasurementGiveTheRunsOfFindTouchstone() {
        WorkFolder folder;
        folder.write("QARNITH_TL.TXT", "Ladder;395;0.902;0.1911;0\n");
        folder.write("QARNITH.INI",
                     "[FREQS/IMPEDANCES*********]\r\nF1=3.700\r\nF1_IMP=70+j19\r\n"
                     "F2=7.100\r\nF2_IMP=7713+j11191\r\nF3=14.200\r\nF3_IMP=2567+j4290\r\n"
                     "[CABLE********************]\r\nCable_Start=1\r\nCable_Stop=60\r\n"
                     "Cable_Step=0.25\r\n");
        QFile::copy(QStringLiteral(LUMAVEX_SAMPLE_MEASUREMENT),
                    fromPath(folder.file("doublet.s1p")));
        const QString bands = QStringLiteral("3.5-3.8 7.0-7.2 14.0-14.35");
        const struct {
            MeasuredAt at;
            double lengthM;
            TunerRange range;
            QStringList options;
            CableTolerance tolerance = {};
        } cases[] = {
            {MeasuredAt::Antenna,
             1.0,
             TunerRange::box(10.0, 2000.0, 2000.0),
             {"--at", "antenna", "--r-min", "10", "--r-max", "2000", "--x-max", "2000"}},
            // Measured at the shack end: each cable within the tolerances takes it back itself.
            {MeasuredAt::Shack,
             5.0,
             TunerRange::box(10.0, 2000.0, 2000.0),
             {"--at", "shack", "--length", "5", "--r-min", "10", "--r-max", "2000", "--x-max",
              "2000", "--vf-tolerance", "3", "--length-tolerance", "0.25"},
             {3.0, 0.0, 0.25}},
            {MeasuredAt::Shack,
             5.0,
             [] {
                 TunerRange r = TunerRange::swr(50.0, 20.0);
                 r.balunRatio = 4.0;
                 return r;
             }(),
             {"--at", "shack", "--length", "5", "--max-swr", "20", "--balun", "4"}},
        };
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            TunerPanel& panel = window.plotWindow()->tunerPanel();
            panel.setRange(cases[0].range);
            panel.setBands(bands);
            // No measurement yet: the slots are judged.
            QVERIFY(!panel.bandsJudged());
            const std::vector<GoodInterval> bySlots = panel.intervals();

            dialogs.openAnswer = fromPath(folder.file("doublet.s1p"));
            button(window, kMeasurementButton).click();
            MeasurementWindow* view = window.measurementWindow();
            QVERIFY(view != nullptr);
            view->waitForWork();
            QVERIFY(panel.bandsJudged());
            for (const auto& c : cases) {
                view->setMeasuredAt(c.at);
                view->setLength(c.lengthM);
                view->waitForWork();
                panel.setRange(c.range);
                panel.setTolerance(c.tolerance);
                QTRY_VERIFY_WITH_TIMEOUT(!panel.searching(), 60000);
                const std::vector<GoodInterval>& shown = panel.intervals();
                QVERIFY2(shown.size() >= 2, qPrintable(c.options.join(' ')));
                std::string runs(kGoodIntervalsHeader);
                appendGoodIntervalRows(runs, shown);
                QStringList arguments{QStringLiteral("find"), QStringLiteral("--dir"),
                                      fromPath(folder.path()), QStringLiteral("--touchstone"),
                                      fromPath(folder.file("doublet.s1p"))};
                for (const QString& band : bands.split(QLatin1Char(' '))) {
                    arguments << QStringLiteral("--band") << band;
                }
                QProcess find;
                find.start(QStringLiteral(LUMAVEX_CLI), arguments + c.options);
                QVERIFY(find.waitForFinished(60000));
                QCOMPARE(find.exitCode(), 0);
                QCOMPARE(find.readAllStandardOutput().toStdString(), runs);
                // A run's details name the bands, each at its worst point.
                panel.pick(0);
                QVERIFY2(panel.impedancesText().contains(QStringLiteral("7.0-7.2 MHz: ")),
                         qPrintable(panel.impedancesText()));
            }

            // The Tuner choice judges the same bands through its network.
            StationRange station;
            station.tuner.network = TunerNetwork::T;
            station.maxLossDb = 6.0;
            panel.setStation(station);
            QTRY_VERIFY_WITH_TIMEOUT(!panel.searching(), 60000);
            QVERIFY(!panel.stationIntervals().empty());
            std::string tuned = stationIntervalsHeader(LengthUnit::Metres, panel.station());
            appendStationIntervalRows(tuned, panel.stationIntervals(), panel.station());
            QStringList arguments{
                QStringLiteral("find"),         QStringLiteral("--quiet"),
                QStringLiteral("--dir"),        fromPath(folder.path()),
                QStringLiteral("--touchstone"), fromPath(folder.file("doublet.s1p"))};
            for (const QString& band : bands.split(QLatin1Char(' '))) {
                arguments << QStringLiteral("--band") << band;
            }
            QProcess find;
            find.start(QStringLiteral(LUMAVEX_CLI),
                       arguments + QStringList{"--at", "shack", "--length", "5", "--tuner", "t",
                                               "--max-loss", "6"});
            QVERIFY(find.waitForFinished(60000));
            QCOMPARE(find.exitCode(), 0);
            QCOMPARE(find.readAllStandardOutput().toStdString(), tuned);
            panel.pick(0);
            QVERIFY2(panel.settingsText().contains(QStringLiteral("\n14.0-14.35 MHz: ")),
                     qPrintable(panel.settingsText()));
            panel.setRange(cases[0].range);

            // A band the file does not cover is refused, naming both ends.
            panel.setBands(QStringLiteral("2.9-3.2 7.0-7.2"));
            QVERIFY(panel.intervals().empty());
            QCOMPARE(
                panel.message(),
                QStringLiteral("Band 2.9-3.2 MHz reaches past the file's first point, 3 MHz."));
            panel.setBands(QStringLiteral("7,0-7,2"));
            QCOMPARE(panel.message(),
                     QStringLiteral("Band '7,0-7,2': not a number (use a point)."));

            // Closed, the view takes its bands with it: the slots are judged again.
            view->close();
            QVERIFY(!panel.bandsJudged());
            panel.setRange(cases[0].range);
            QCOMPARE(differences(panel.intervals(), bySlots), QStringList());
        });
        QVERIFY(dialogs.messages.empty());
    }

    void thePanelAndFindGiveTheSameRuns() {
        // The doublet's three bands on lossy ladder line, from 1 to 60 m.
        WorkFolder folder;
        folder.write("QARNITH_TL.TXT", "Ladder;395;0.902;0.1911;0\n");
        folder.write("QARNITH.INI",
                     "[FREQS/IMPEDANCES*********]\r\nF1=3.700\r\nF1_IMP=70+j19\r\n"
                     "F2=7.100\r\nF2_IMP=7713+j11191\r\nF3=14.200\r\nF3_IMP=2567+j4290\r\n"
                     "[CABLE********************]\r\nCable_Start=1\r\nCable_Stop=60\r\n"
                     "Cable_Step=0.25\r\n");
        const struct {
            TunerRange range;
            RunOrder order;
            QStringList options;
            CableTolerance tolerance = {};
        } cases[] = {
            {TunerRange::box(10.0, 2000.0, 2000.0),
             RunOrder::Length,
             {"--r-min", "10", "--r-max", "2000", "--x-max", "2000"}},
            {TunerRange::box(10.0, 2000.0, 2000.0),
             RunOrder::Margin,
             {"--r-min", "10", "--r-max", "2000", "--x-max", "2000", "--sort", "margin",
              "--vf-tolerance", "3", "--loss-tolerance", "20", "--length-tolerance", "0.25"},
             {3.0, 20.0, 0.25}},
            {[] {
                 TunerRange r = TunerRange::box(10.0, 1000.0, 1000.0);
                 r.balunRatio = 4.0;
                 r.maxLossDb = 3.0;
                 return r;
             }(),
             RunOrder::Margin,
             {"--r-min", "10", "--r-max", "1000", "--x-max", "1000", "--balun", "4", "--max-loss",
              "3", "--sort", "margin"}},
            {[] {
                 TunerRange r = TunerRange::swr(75.0, 30.0);
                 r.balunRatio = 9.0;
                 return r;
             }(),
             RunOrder::Loss,
             {"--reference", "75", "--max-swr", "30", "--balun", "9", "--sort", "loss"}},
        };
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            PlotWindow* const plot = window.plotWindow();
            for (const auto& c : cases) {
                plot->tunerPanel().setRange(c.range);
                plot->tunerPanel().setOrder(c.order);
                plot->tunerPanel().setTolerance(c.tolerance);
                QTRY_VERIFY_WITH_TIMEOUT(!plot->tunerPanel().searching(), 60000);
                const std::vector<GoodInterval>& shown = plot->tunerPanel().intervals();
                QVERIFY2(shown.size() >= 2, qPrintable(c.options.join(' ')));
                std::string panel(kGoodIntervalsHeader);
                appendGoodIntervalRows(panel, shown);

                QProcess find;
                find.start(QStringLiteral(LUMAVEX_CLI),
                           QStringList{QStringLiteral("find"), QStringLiteral("--dir"),
                                       fromPath(folder.path())} +
                               c.options);
                QVERIFY(find.waitForFinished(60000));
                QCOMPARE(find.exitCode(), 0);
                QCOMPARE(find.readAllStandardOutput().toStdString(), panel);
                QCOMPARE(shadingDifferences(*plot, shown), QStringList());
            }
        });
        QVERIFY(dialogs.messages.empty());
    }

    void theTunerChoiceGivesTheRunsOfFindTuner() {
        // The doublet's three bands on rated coax, from 5 to 40 m.
        WorkFolder folder;
        folder.write("QARNITH_TL.TXT", "Rated;50;0.66;0.5585;0.006142;0;5233\n");
        folder.write("QARNITH.INI",
                     "[FREQS/IMPEDANCES*********]\r\nF1=3.700\r\nF1_IMP=70+j19\r\n"
                     "F2=7.100\r\nF2_IMP=7713+j11191\r\nF3=14.200\r\nF3_IMP=2567+j4290\r\n"
                     "[CABLE********************]\r\nCable_Start=5\r\nCable_Stop=40\r\n"
                     "Cable_Step=0.25\r\n");
        const auto with = [](TunerNetwork network, auto change) {
            StationRange station;
            station.tuner.network = network;
            change(station);
            return station;
        };
        const struct {
            StationRange station;
            RunOrder order;
            QStringList options;
            CableTolerance tolerance = {};
        } cases[] = {
            {with(TunerNetwork::T,
                  [](StationRange& s) {
                      s.powerWatts = 1500.0;
                      s.maxLineVolts = 5233.0;
                  }),
             RunOrder::Length,
             {"--tuner", "t", "--power", "1500", "--max-line-volts", "rating"}},
            {with(TunerNetwork::L, [](StationRange& s) { s.maxLossDb = 12.0; }),
             RunOrder::Loss,
             {"--tuner", "l", "--max-loss", "12", "--sort", "loss"}},
            {with(TunerNetwork::T, [](StationRange&) {}),
             RunOrder::Length,
             {"--tuner", "t", "--vf-tolerance", "3", "--length-tolerance", "0.1"},
             {3.0, 0.0, 0.1}},
            {with(TunerNetwork::Pi, [](StationRange& s) { s.tuner.inductorQ = 50.0; }),
             RunOrder::Length,
             {"--tuner", "pi", "--ql", "50"}},
        };
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(window.plotWindow() != nullptr);
            PlotWindow* const plot = window.plotWindow();
            TunerPanel& panel = plot->tunerPanel();
            for (const auto& c : cases) {
                const QString named = c.options.join(' ');
                panel.setOrder(c.order);
                panel.setTolerance(c.tolerance);
                panel.setStation(c.station);
                QVERIFY(panel.tunerChosen());
                QTRY_VERIFY_WITH_TIMEOUT(!panel.searching(), 60000);
                const std::vector<StationInterval>& shown = panel.stationIntervals();
                QVERIFY2(!shown.empty(), qPrintable(named));
                std::string runs = stationIntervalsHeader(LengthUnit::Metres, panel.station());
                appendStationIntervalRows(runs, shown, panel.station());

                QProcess find;
                find.start(QStringLiteral(LUMAVEX_CLI),
                           QStringList{QStringLiteral("find"), QStringLiteral("--quiet"),
                                       QStringLiteral("--dir"), fromPath(folder.path())} +
                               c.options);
                QVERIFY(find.waitForFinished(60000));
                QCOMPARE(find.exitCode(), 0);
                QCOMPARE(find.readAllStandardOutput().toStdString(), runs);

                // The views mark no impedance range while a tuner judges; a picked run lists each
                // band's setting and pins the band that costs most at its best length, whose wave
                // the Along the line view draws.
                QVERIFY(!panel.range().valid());
                panel.pick(0);
                const QStringList lines = panel.settingsText().split('\n');
                QCOMPARE(lines.size(), 4);
                QVERIFY2(lines[0].startsWith(QStringLiteral("The tuner at ")),
                         qPrintable(lines[0]));
                QVERIFY2(lines[2].startsWith(QStringLiteral("F2 7.100 MHz: ")),
                         qPrintable(lines[2]));
                QCOMPARE(lines[2].contains(QStringLiteral(" peak across ")), c.station.hasPower());
                const AlongLineView& along = plot->alongLineView();
                QVERIFY(along.shown().has_value());
                QCOMPARE(along.shown()->wave.lengthM, shown.front().bestM);
                QVERIFY2(along.shown()->band.startsWith(
                             QStringLiteral("F%1 ").arg(shown.front().worstSlotAtBest + 1)),
                         qPrintable(along.shown()->band));
                QCOMPARE(along.shown()->ratingVolts, 5233.0);
                QVERIFY(along.shown()->wave.throughTuner);
                if (c.station.maxLineVolts == 5233.0) {
                    QVERIFY(!along.overRating());
                    QCOMPARE(along.shown()->wave.stress.voltage.value,
                             shown.front().linePeakVoltsAtBest);
                }
            }
        });
        QVERIFY(dialogs.messages.empty());
    }

    void theKeysReachEveryControl() {
        OpenPlot open(losslessSweep(SlotLoad{150, 0, 0}));
        QVERIFY(open.shown);
        open.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        auto* form = open.panel().findChild<QComboBox*>();
        QVERIFY(form != nullptr);

        // Alt+U goes to the form; Alt+D to the list of runs.
        QTest::keyClick(&open.window, Qt::Key_U, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form);
        QTest::keyClick(&open.window, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), &open.panel().list());

        // Tab from the form walks the values of the SWR form, then of the box form once chosen,
        // and reaches the list.
        for (const int formIndex : {0, 1}) {
            form->setFocus();
            form->setCurrentIndex(formIndex);
            QList<QWidget*> visited;
            for (int i = 0; i < 16; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            // The loss limit's value is greyed until its box is ticked; the three tolerances
            // follow the form's values.
            QList<QDoubleSpinBox*> values;
            for (QDoubleSpinBox* box : open.panel().findChildren<QDoubleSpinBox*>()) {
                if (box->isVisible() && box->isEnabled()) {
                    values << box;
                }
            }
            QCOMPARE(values.size(), formIndex == 0 ? 5 : 6);
            for (QDoubleSpinBox* box : values) {
                QVERIFY(visited.contains(box));
            }
            QVERIFY(visited.contains(shownChildren<QCheckBox>(open.panel()).front()));
            for (QComboBox* choice : shownChildren<QComboBox>(open.panel())) {
                QVERIFY(choice == form || visited.contains(choice));
            }
            QVERIFY(visited.contains(&open.panel().list()));
        }

        // Alt+A ticks the loss limit, which lets its value take the focus; Alt+B and Alt+O go to
        // the balun and the order.
        QTest::keyClick(&open.window, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(open.panel().range().hasLossLimit());
        QCOMPARE(open.panel().range().maxLossDb, kDefaultMaxLossDb);
        const QList<QComboBox*> choices = shownChildren<QComboBox>(open.panel());
        QCOMPARE(choices.size(), 3);
        QTest::keyClick(&open.window, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), choices[1]);
        QTest::keyClick(&open.window, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), choices[2]);
        // Alt+V, Alt+K and Alt+H go to the tolerances of VF, loss and length.
        const struct {
            Qt::Key key;
            double value;
        } tolerances[] = {{Qt::Key_V, 3.0}, {Qt::Key_K, 10.0}, {Qt::Key_H, 0.25}};
        for (const auto& tolerance : tolerances) {
            QTest::keyClick(&open.window, tolerance.key, Qt::AltModifier);
            auto* box = qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget());
            QVERIFY(box != nullptr);
            box->setValue(tolerance.value);
        }
        QTRY_VERIFY(!open.panel().searching());
        QCOMPARE(open.panel().tolerance().velocityFactorPercent, 3.0);
        QCOMPARE(open.panel().tolerance().lossPercent, 10.0);
        QCOMPARE(open.panel().tolerance().lengthM, 0.25);
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::TunerPanelTest)
#include "tuner_panel_test.moc"
