// The measurement view: a Touchstone file opened from the main window, carried along the selected
// cable as the core carries it, "Use at the slots", a file that cannot be read, the exports, and
// a large file read beside the window.

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScopeGuard>
#include <QWheelEvent>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "WindowFixture.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/TransformText.h"
#include "lumavex/line/LineEnds.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"
#include "lumavex/sweep/MeasuredSlots.h"
#include "lumavex/sweep/Thinning.h"
#include "lumavex/ui/FrequencyChart.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/UserSettings.h"

namespace lumavex::ui::testing {

namespace {

// A lossy coax, so that the line's loss shows in every number.
constexpr std::string_view kLossyCatalogue = "RG-213/U;50;0.66;0.5497;0.0074\n";

// F1 and F2 lie inside the file below, F3 outside it; F4 has no load. The sweep starts at 12.5 m.
constexpr std::string_view kWorkingSet =
    "[FREQS/IMPEDANCES*********]\r\n"
    "F1=7.050\r\nF1_IMP=1+j1\r\n"
    "F2=14.200\r\nF2_IMP=2-j2\r\n"
    "F3=28.500\r\nF3_IMP=5+j5\r\n"
    "F4=21.000\r\nF4_IMP=\r\n"
    "[CABLE********************]\r\n"
    "Cable_Start=12.5\r\nCable_Stop=20\r\nCable_Step=0.5\r\n";

constexpr std::string_view kMeasurement =
    "! measured at the shack end\r\n"
    "# MHz Z RI R 1\r\n"
    "7.0 60 -20\r\n"
    "7.1 80 10\r\n"
    "14.0 30 40\r\n"
    "14.35 150 -90\r\n";

// 2001 points from 3 to 15 MHz of 50 ohms, with a sharp resonance of 20 kilohms at 7.1 MHz.
constexpr double kResonanceOhms = 20000.0;
std::string resonance() {
    std::string file = "# MHz Z RI R 50\r\n";
    for (int i = 0; i <= 2000; ++i) {
        const double mhz = 3.0 + 12.0 * i / 2000.0;
        const double detune = (mhz - 7.1) / 0.01;
        const double r = 50.0 + (kResonanceOhms - 50.0) / (1.0 + detune * detune);
        file += QStringLiteral("%1 %2 0\r\n").arg(mhz, 0, 'f', 4).arg(r, 0, 'f', 3).toStdString();
    }
    return file;
}

struct OpenWindow {
    explicit OpenWindow(std::string_view measurement = kMeasurement) : folder(kLossyCatalogue) {
        folder.write("QARNITH.INI", kWorkingSet);
        folder.write("antenna.s1p", measurement);
        startUp(state, folder.path());
        window = std::make_unique<CLumavexDlg>(state, dialogs, folder.path());
        window->show();
        active = QTest::qWaitForWindowActive(window.get());
    }

    // Opens the file through the main window's button and waits for the view.
    MeasurementWindow* openMeasurement(std::string_view name = "antenna.s1p") {
        dialogs.openAnswer = fromPath(folder.file(name));
        button(*window, kMeasurementButton).click();
        MeasurementWindow* view = window->measurementWindow();
        if (view != nullptr) {
            view->waitForWork();
        }
        return view;
    }

    WorkFolder folder;
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<CLumavexDlg> window;
    bool active = false;
};

// The file's points carried as lumavex-cli transform carries them.
std::vector<TransformedPoint> expectedPoints(const OpenWindow& open, std::string_view name,
                                             MeasuredAt at, double lengthM) {
    const Result<MeasurementFile> file = loadMeasurementFile(open.folder.file(name));
    CableRecord cable;
    cable.zo = 50.0;
    cable.velocityFactor = 0.66;
    cable.k1 = 0.5497;
    cable.k2 = 0.0074;
    return transformMeasurement(cableLine(cable), file->points, at, lengthM);
}

}  // namespace

class MeasurementTest : public QObject {
    Q_OBJECT

  private slots:
    // Every test starts in metres, whatever the one before it chose.
    void init() { storeLengthUnit(LengthUnit::Metres); }

    void theViewShowsTheFileCarriedAlongTheSelectedCable() {
        OpenWindow open;
        QVERIFY(open.active);
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        QCOMPARE(open.dialogs.openQuestions.size(), std::size_t{1});
        QVERIFY(open.dialogs.messages.empty());
        QVERIFY(view->isVisible());
        // The length starts as the sweep's Start; the file was measured at the shack end.
        QCOMPARE(view->lengthM(), 12.5);
        view->setMeasuredAt(MeasuredAt::Shack);
        view->waitForWork();

        const std::vector<TransformedPoint> expected =
            expectedPoints(open, "antenna.s1p", MeasuredAt::Shack, 12.5);
        const std::shared_ptr<const MeasurementData> data = view->data();
        QVERIFY(data != nullptr);
        QCOMPARE(data->size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(data->view->points[i].result, expected[i].result);
            QCOMPARE(data->view->points[i].totalLossDb, expected[i].totalLossDb);
        }
        // The Impedance view draws the result's R (its third series) at the file's frequencies.
        const QList<QAbstractSeries*> series =
            view->chartView(ViewTab::Impedance).chart()->series();
        QVERIFY(series.size() >= 4);
        const QList<QPointF> resultR = static_cast<QLineSeries*>(series[2])->points();
        QCOMPARE(resultR.size(), qsizetype{4});
        for (qsizetype i = 0; i < resultR.size(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            QCOMPARE(resultR[i].x(), expected[k].frequencyHz / 1e6);
            QCOMPARE(resultR[i].y(), expected[k].result.real());
        }
        // Save Table writes the transform's CSV, as lumavex-cli transform writes it.
        open.dialogs.saveAnswer = fromPath(open.folder.file("out.csv"));
        view->saveTable();
        std::string table;
        writeTransformTable(expected, 50.0, [&table](std::string_view text) {
            table += text;
            return true;
        });
        QCOMPARE(open.folder.read("out.csv"), table);
        QCOMPARE(open.dialogs.saveQuestions.back(), SaveChoice::Table);
        // Save Touchstone writes the result, which reads back as the result.
        open.dialogs.saveAnswer = fromPath(open.folder.file("result.s1p"));
        view->saveTouchstone();
        const Result<MeasurementFile> back = loadMeasurementFile(open.folder.file("result.s1p"));
        QVERIFY2(back.ok(), back.ok() ? "" : back.problem().message.c_str());
        QCOMPARE(back->points.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QVERIFY(std::abs(back->points[i].impedance - expected[i].result) <
                    1e-9 * std::abs(expected[i].result));
        }
        QVERIFY(view->statusText().startsWith(QStringLiteral("Saved: ")));
    }

    // Save Image writes what the plot window's writes: the view at twice its pixels under a
    // caption, or an SVG picture for a .svg name, through the file replacement, and says so.
    void saveImageWritesTheCaptionedPicture() {
        OpenWindow open;
        QVERIFY(open.active);
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        view->setMeasuredAt(MeasuredAt::Shack);
        view->setReference(75.0);
        view->waitForWork();
        view->moveReadoutTo(2);
        QCOMPARE(view->imageCaption(),
                 QStringLiteral("antenna.s1p measured at the shack end; 12.5 m of RG-213/U; SWR "
                                "against 75 \u03A9\nRead-out: ") +
                     view->readoutText());
        QVERIFY(view->readoutText().startsWith(QStringLiteral("14.000 MHz")));

        for (const ViewTab tab : {ViewTab::Impedance, ViewTab::Smith}) {
            view->showTab(tab);
            const QString path = fromPath(open.folder.file("view.png"));
            open.folder.write("view.png", "the picture before");
            open.dialogs.saveAnswer = path;
            view->saveImage();
            QCOMPARE(open.dialogs.saveQuestions.back(), SaveChoice::Picture);
            QVERIFY(open.dialogs.messages.empty());
            QCOMPARE(view->statusText(), QStringLiteral("Saved: ") + path);
            const QImage expected = view->currentImage();
            QCOMPARE(expected.devicePixelRatio(), 2.0);
            const QImage image(path);
            QCOMPARE(image.size(), expected.size());
            QVERIFY(image.width() >= 1600);
            // The view's proportions below the caption: text at twice the size.
            const QSize shown = view->chartView(ViewTab::Impedance).size();
            QCOMPARE(image.width(), std::max(800, shown.width()) * 2);
        }
        // On a dark desktop the picture is dark too, edge to edge.
        QPalette dark = view->palette();
        const QColor base(30, 32, 36);
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
            dark.setColor(role, base);
        }
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
            dark.setColor(role, QColor(230, 230, 230));
        }
        view->setPalette(dark);
        view->showTab(ViewTab::Impedance);
        const QImage darkImage = view->currentImage();
        for (const QPoint corner :
             {QPoint(1, 1), QPoint(darkImage.width() - 2, darkImage.height() - 2),
              QPoint(1, darkImage.height() - 2)}) {
            QCOMPARE(darkImage.pixelColor(corner), base);
        }

        const QString svgPath = fromPath(open.folder.file("view.SVG"));
        open.dialogs.saveAnswer = svgPath;
        view->saveImage();
        QCOMPARE(view->statusText(), QStringLiteral("Saved: ") + svgPath);
        const std::string svg = open.folder.read("view.SVG");
        QVERIFY(svg.starts_with("<?xml"));
        QVERIFY(svg.find("antenna.s1p measured at the shack end; 12.5 m of RG-213/U") !=
                std::string::npos);
    }

    // The length field, the loss's legend and the saved image's caption follow the plot window's
    // Units; the length itself stays in metres, as computed.
    void lengthsFollowTheUnits() {
        storeLengthUnit(LengthUnit::Feet);
        OpenWindow open;
        QVERIFY(open.active);
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        auto* field = view->findChild<QDoubleSpinBox*>();
        const auto label = [view] {
            for (const QLabel* each : view->findChildren<QLabel*>()) {
                if (each->buddy() != nullptr &&
                    each->text().startsWith(QStringLiteral("Le&ngth"))) {
                    return each->text();
                }
            }
            return QString();
        };
        const auto lossName = [view] {
            return view->chartView(ViewTab::Loss).chart()->series().front()->name();
        };
        QCOMPARE(view->lengthUnit(), LengthUnit::Feet);
        QCOMPARE(view->lengthM(), 12.5);
        QCOMPARE(label(), QStringLiteral("Le&ngth [ft]:"));
        QCOMPARE(field->value(), 41.01);  // 12.5 m / 0.3048, to the field's three decimals
        QCOMPARE(lossName(), QStringLiteral("total loss of 41.01 ft, antenna as the load"));
        QVERIFY(view->imageCaption().contains(QStringLiteral("; 41.01 ft of RG-213/U;")));

        // 100 ft typed: 30.48 m carried, as the core carries it.
        field->setValue(100.0);
        view->waitForWork();
        QCOMPARE(view->lengthM(), 30.48);
        const std::vector<TransformedPoint> expected =
            expectedPoints(open, "antenna.s1p", MeasuredAt::Antenna, 30.48);
        QCOMPARE(view->data()->view->points.back().result, expected.back().result);

        // Back to metres through the plot window's choice: the length is as it was.
        QTest::keyClick(open.window.get(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(open.window->plotWindow() != nullptr);
        auto* units = open.window->plotWindow()->findChild<QComboBox*>();
        units->setFocus();
        QTest::keyClick(units, Qt::Key_Up);
        QCOMPARE(open.window->plotWindow()->lengthUnit(), LengthUnit::Metres);
        QCOMPARE(view->lengthUnit(), LengthUnit::Metres);
        QCOMPARE(view->lengthM(), 30.48);
        QCOMPARE(field->value(), 30.48);
        QCOMPARE(label(), QStringLiteral("Le&ngth [m]:"));
        QCOMPARE(lossName(), QStringLiteral("total loss of 30.48 m, antenna as the load"));
    }

    void useAtTheSlotsFillsTheSlotsInsideTheFile() {
        OpenWindow open;
        QVERIFY(open.active);
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        // Measured at the antenna: the feed point is the file's own impedance.
        const std::vector<TransformedPoint> expected =
            expectedPoints(open, "antenna.s1p", MeasuredAt::Antenna, 12.5);
        // F1 at 7.050 MHz lies halfway between the first two points, F2 at 14.200 MHz between the
        // last two; the feed point's reflection coefficient against the file's 1 ohm is
        // interpolated, and its R and X rounded to whole ohms.
        const auto between = [&](std::size_t below, double t) {
            const auto gamma = [](std::complex<double> z) { return (z - 1.0) / (z + 1.0); };
            const std::complex<double> from = gamma(expected[below].feedPoint);
            const std::complex<double> g = from + t * (gamma(expected[below + 1].feedPoint) - from);
            return (1.0 + g) / (1.0 - g);
        };
        const auto fieldText = [](std::complex<double> z) {
            const long r = std::lround(z.real());
            const long x = std::lround(z.imag());
            return QStringLiteral("%1%2j%3").arg(r).arg(x < 0 ? "-" : "+").arg(std::labs(x));
        };
        view->useAtSlots();
        QCOMPARE(edit(*open.window, kSlotControls[0].impedanceEdit).text(),
                 fieldText(between(0, 0.5)));
        QCOMPARE(edit(*open.window, kSlotControls[1].impedanceEdit).text(),
                 fieldText(between(2, 0.2 / 0.35)));
        // F3 lies outside the file and keeps its load; F4 has none and stays empty.
        QCOMPARE(edit(*open.window, kSlotControls[2].impedanceEdit).text(), QStringLiteral("5+j5"));
        QVERIFY(edit(*open.window, kSlotControls[3].impedanceEdit).text().isEmpty());
        QVERIFY2(view->slotNoteText().contains(QStringLiteral("F3 (28.500 MHz)")),
                 qPrintable(view->slotNoteText()));
        QVERIFY(!view->slotNoteText().contains(QStringLiteral("F4")));
        QVERIFY(!view->slotNoteText().contains(QStringLiteral("Rounding")));

        // Measured at the shack end, each slot's point is interpolated first, then carried back
        // through the line.
        view->setMeasuredAt(MeasuredAt::Shack);
        view->waitForWork();
        view->useAtSlots();
        const Result<MeasurementFile> file = loadMeasurementFile(open.folder.file("antenna.s1p"));
        const std::complex<double> f1 = *interpolateImpedance({file->points, 1.0}, 7.05e6);
        const CableLine rg213 = view->data()->line;
        QCOMPARE(edit(*open.window, kSlotControls[0].impedanceEdit).text(),
                 fieldText(transformPoint(rg213, {7.05e6, f1}, MeasuredAt::Shack, 12.5).feedPoint));

        // A load that rounding moves by more than 1 % is written all the same, and said.
        open.folder.write("reactive.s1p",
                          "# MHz Z RI R 1\n7.0 1.563 -19.982\n14.3 1.563 -19.982\n");
        view->setMeasuredAt(MeasuredAt::Antenna);
        view->openFile(open.folder.file("reactive.s1p"));
        view->waitForWork();
        view->useAtSlots();
        QCOMPARE(edit(*open.window, kSlotControls[0].impedanceEdit).text(),
                 QStringLiteral("2-j20"));
        QVERIFY2(
            view->slotNoteText().contains(QStringLiteral("Rounding to whole ohms moves F1 (")) &&
                view->slotNoteText().contains(QStringLiteral("), F2 (")),
            qPrintable(view->slotNoteText()));
    }

    void aFileThatCannotBeReadGivesTheReadersMessage() {
        OpenWindow open("# MHz S RI R 50\n7.0 0.1 0.2\n7.0 0.3 0.2\n");
        QVERIFY(open.active);
        open.openMeasurement();
        QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(open.dialogs.messages.front().kind, MessageKind::Error);
        const QString text = open.dialogs.messages.front().text;
        QVERIFY2(
            text.endsWith(QStringLiteral(
                "antenna.s1p, line 3: repeats the frequency of line 2, 7 MHz, with other values")),
            qPrintable(text));
        // Nothing was shown, and the window stays without a measurement.
        QVERIFY(open.window->measurementWindow() == nullptr ||
                !open.window->measurementWindow()->isVisible());
    }

    void whatTheReaderWarnsOfIsShownAndTheFileUsed() {
        OpenWindow open("7.1 0.1 0.2\n7.0 1.1 0.2\n");
        QVERIFY(open.active);
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr && view->isVisible());
        QVERIFY(open.dialogs.messages.empty());
        QCOMPARE(view->data()->size(), std::size_t{2});
        QCOMPARE(view->fileWarningsText(),
                 QStringLiteral("Warning: no option line: read as GHz, S, MA, R 50\n"
                                "Warning: 1 point out of order: sorted by frequency\n"
                                "Warning: 1 of 2 points has a negative resistance as measured: "
                                "the analyser's calibration leaves a residue there"));
        // Computed again for another length, the file still says so; a file read as written
        // says nothing.
        view->setLength(3.0);
        view->waitForWork();
        QVERIFY(view->fileWarningsText().contains(QStringLiteral("sorted by frequency")));
        open.folder.write("plain.s1p", kMeasurement);
        view->openFile(open.folder.file("plain.s1p"));
        view->waitForWork();
        QCOMPARE(view->fileWarningsText(), QString());
    }

    // A named pipe, a device and a file far too large are refused within a second with the
    // reader's message, the window's thread never waiting on them; also when no thread can be
    // started and the window reads them itself.
    void filesThatAreNoMeasurementAreRefusedAtOnce() {
        OpenWindow open;
        QVERIFY(open.active);
        const std::filesystem::path pipe = open.folder.file("pipe.s1p");
        QCOMPARE(::mkfifo(pipe.c_str(), 0644), 0);
        const std::filesystem::path huge = open.folder.file("huge.s1p");
        open.folder.write("huge.s1p", "");
        std::filesystem::resize_file(huge, std::uintmax_t{2} << 30);
        const struct {
            std::filesystem::path path;
            const char* ending;
        } cases[] = {
            {pipe, "pipe.s1p: not a regular file (a folder, a pipe or a device)"},
            {"/dev/zero", "/dev/zero: not a regular file (a folder, a pipe or a device)"},
            {huge, "huge.s1p: has 2147483648 bytes, at most 536870912 are read"},
        };
        for (const bool threads : {true, false}) {
            LongWork::refuseThreadsForTesting = !threads;
            const auto restore = qScopeGuard([] { LongWork::refuseThreadsForTesting = false; });
            for (const auto& c : cases) {
                open.dialogs.messages.clear();
                open.dialogs.openAnswer = fromPath(c.path);
                button(*open.window, kMeasurementButton).click();
                QTRY_COMPARE_WITH_TIMEOUT(open.dialogs.messages.size(), std::size_t{1}, 1000);
                const QString text = open.dialogs.messages.front().text;
                QVERIFY2(text.endsWith(QLatin1String(c.ending)), qPrintable(text));
                MeasurementWindow* view = open.window->measurementWindow();
                QVERIFY(view != nullptr && !view->busy());
                QVERIFY(view->statusText().isEmpty());
            }
        }
    }

    void aLargeFileIsReadBesideTheWindow() {
        // About 2 MB: read and carried on a worker thread, with the window's event loop running.
        std::string large = "# MHz Z RI R 50\n";
        constexpr int kPoints = 60'000;
        for (int i = 0; i < kPoints; ++i) {
            large += std::to_string(1.0 + i * 0.0005) + " 50.123456789 -12.3456789\n";
        }
        OpenWindow open(large);
        QVERIFY(open.active);
        open.dialogs.openAnswer = fromPath(open.folder.file("antenna.s1p"));
        button(*open.window, kMeasurementButton).click();
        MeasurementWindow* view = open.window->measurementWindow();
        QVERIFY(view != nullptr);
        QVERIFY(view->busy());
        view->waitForWork();
        QVERIFY(open.dialogs.messages.empty());
        QVERIFY(view->data() != nullptr);
        QCOMPARE(view->data()->size(), std::size_t{kPoints});
        // The views draw a few points per column, not every point.
        const QList<QAbstractSeries*> series =
            view->chartView(ViewTab::Impedance).chart()->series();
        QVERIFY(static_cast<QLineSeries*>(series[0])->count() < kPoints / 4);
    }

    // The charts as an instrument: R and X open without the tallest peak, marked where it
    // leaves the scale; Fit's menu shows every value; the wheel zooms into a span drawn point by
    // point, Shift and an arrow pan it, Home fits again.
    void theChartsZoomPanAndFit() {
        OpenWindow open(resonance());
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        view->resize(900, 640);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        FrequencyChart& chart = view->chart(ViewTab::Impedance);
        const double peak = kResonanceOhms;
        QVERIFY(chart.shownValues().high < peak / 2);
        QVERIFY(!chart.clipRunsNow().empty());
        view->fitView(true);
        QVERIFY(chart.shownValues().high >= peak);
        QVERIFY(chart.clipRunsNow().empty());

        const QPoint middle = chart.viewport()->rect().center();
        QWheelEvent wheel(middle, chart.viewport()->mapToGlobal(middle), QPoint(),
                          QPoint(0, 20 * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(chart.viewport(), &wheel);
        QVERIFY(chart.isZoomed());
        const auto [from, to] = chart.shownMegahertz();
        QVERIFY(to - from < 0.1 * (15.0 - 3.0));
        // Every point of the span (and one either side) drawn as the core carried it.
        const RowSpan span = visibleRows(view->data()->megahertz(), from, to);
        const QList<QPointF> drawn = chart.curveSeries().at(2)->points();  // the result's R
        QCOMPARE(static_cast<std::size_t>(drawn.size()), span.end - span.begin);
        for (qsizetype k = 0; k < drawn.size(); ++k) {
            const auto point = span.begin + static_cast<std::size_t>(k);
            QCOMPARE(drawn[k].y(), view->data()->view->points[point].result.real());
        }
        chart.setFocus();
        QTest::keyClick(&chart, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(chart.shownMegahertz().first > from);
        QTest::keyClick(&chart, Qt::Key_Home);
        QVERIFY(!chart.isZoomed());
        QVERIFY(chart.shownValues().high < peak / 2);  // the working values again
    }

    // |Z| on a logarithmic axis in place of R and X, chosen in the window and kept for the next.
    void theImpedanceAsMagnitudeOnALogAxis() {
        storeMagnitudeView(false);
        OpenWindow open(resonance());
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        FrequencyChart& chart = view->chart(ViewTab::Impedance);
        QCheckBox* choice = view->findChild<QCheckBox*>();
        QVERIFY(choice != nullptr);
        choice->click();
        QVERIFY(chart.magnitude());
        QVERIFY(qobject_cast<QLogValueAxis*>(chart.chart()->axes(Qt::Vertical).front()));
        QCOMPARE(chart.curveSeries().size(), 2);
        const QList<QPointF> measured = chart.curveSeries().front()->points();
        QVERIFY(!measured.isEmpty());
        for (const QPointF& point : measured) {
            const auto at = nearestRow(view->data()->megahertz(), point.x());
            QCOMPARE(point.y(), std::min(std::abs(view->data()->view->points[at].measured),
                                         kDrawnMagnitudeLimits.high));
        }
        // The whole resonance shows, from its lowest |Z| to its peak.
        QVERIFY(chart.shownValues().high >= kResonanceOhms);
        QVERIFY(storedMagnitudeView());
        MeasurementWindow next(nullptr, open.dialogs, open.folder.path());
        QVERIFY(next.magnitude());
        storeMagnitudeView(false);
    }

    // With the cable's tolerances the Impedance chart draws the result's R and X as bands from
    // their least to their most over the tolerances, as lumavex-cli transform gives them.
    void aToleranceDrawsTheResultAsABand() {
        OpenWindow open;
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        FrequencyChart& chart = view->chart(ViewTab::Impedance);
        QVERIFY(chart.bands().empty());
        const CableTolerance tolerance{3.0, 20.0, 0.1};
        view->setTolerance(tolerance);
        view->waitForWork();
        QCOMPARE(view->tolerance().lengthM, 0.1);
        const std::vector<FrequencyChart::BandEdges> bands = chart.bands();
        QCOMPARE(bands.size(), std::size_t{2});
        QCOMPARE(
            bands[0].name,
            QStringLiteral("R at the shack end within \u00B13 % VF, \u00B120 % loss, \u00B10.1 m"));
        QVERIFY(bands[1].name.startsWith(QStringLiteral("X at the shack end within ")));
        const Result<MeasurementFile> file = loadMeasurementFile(open.folder.file("antenna.s1p"));
        const std::vector<ResultSpread> spreads = transformSpreads(
            view->data()->line, file->points, MeasuredAt::Antenna, 12.5, tolerance);
        const std::vector<TransformedPoint> nominal =
            expectedPoints(open, "antenna.s1p", MeasuredAt::Antenna, 12.5);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const QList<QPointF> lower = bands[b].lower->points();
            const QList<QPointF> upper = bands[b].upper->points();
            QCOMPARE(lower.size(), qsizetype{4});
            QCOMPARE(upper.size(), qsizetype{4});
            for (qsizetype i = 0; i < lower.size(); ++i) {
                const auto k = static_cast<std::size_t>(i);
                const double result = b == 0 ? nominal[k].result.real() : nominal[k].result.imag();
                QCOMPARE(lower[i].y(), b == 0 ? spreads[k].rMinOhm : spreads[k].xMinOhm);
                QCOMPARE(upper[i].y(), b == 0 ? spreads[k].rMaxOhm : spreads[k].xMaxOhm);
                QVERIFY(lower[i].y() < result && result < upper[i].y());
            }
        }
        // The legend names the bands after the curves.
        const std::vector<LegendItem> items = chart.legendItems();
        QCOMPARE(items.back().name, bands[1].name);
        // Without the tolerances, no band.
        view->setTolerance({});
        view->waitForWork();
        QVERIFY(chart.bands().empty());
    }

    // The legend draws each entry in its curve's pen, X dashed, and names it whole, on more
    // rows in a narrow chart.
    void theLegendShowsEachLineAsDrawnAndWholeNames() {
        OpenWindow open;
        MeasurementWindow* view = open.openMeasurement();
        QVERIFY(view != nullptr);
        FrequencyChart& chart = view->chart(ViewTab::Impedance);
        const std::vector<LegendItem> items = chart.legendItems();
        QCOMPARE(static_cast<qsizetype>(items.size()), chart.curveSeries().size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QLineSeries* series = chart.curveSeries().at(static_cast<qsizetype>(i));
            QCOMPARE(items[i].name, series->name());
            QCOMPARE(items[i].pen.style(), series->pen().style());
            QCOMPARE(items[i].pen.color(), series->pen().color());
        }
        QCOMPARE(items[1].name, QStringLiteral("X measured at the antenna"));
        QCOMPARE(items[1].pen.style(), Qt::DashLine);
        QCOMPARE(items[0].pen.style(), Qt::SolidLine);
        const QFontMetricsF metrics(chart.font());
        const LegendLayout wide = layOutLegend(items, chart.font(), 2000.0);
        const LegendLayout narrow = layOutLegend(items, chart.font(), 300.0);
        QVERIFY(narrow.height > wide.height);
        for (std::size_t i = 0; i < items.size(); ++i) {
            QVERIFY(narrow.boxes[i].width() >= metrics.horizontalAdvance(items[i].name));
            QVERIFY(narrow.boxes[i].right() <= 300.0 || narrow.boxes[i].left() <= 8.0);
        }
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::MeasurementTest)
#include "measurement_test.moc"
