// Measure cable... and Through a measured line... in the measurement view: the cable window
// shows the core's measurement and fit, Add to catalogue writes the record and the main window
// lists it, and a line file takes the place of the cable and length.

#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <filesystem>
#include <memory>
#include <string>

#include "WindowFixture.h"
#include "lumavex/cable/TwoPortLine.h"
#include "lumavex/files/MeasurementFile.h"
#include "lumavex/session/MeasuredLine.h"
#include "lumavex/session/Startup.h"
#include "lumavex/sweep/CableView.h"
#include "lumavex/ui/CableWindow.h"
#include "lumavex/ui/MeasurementWindow.h"

namespace lumavex::ui::testing {

namespace {

constexpr std::string_view kCatalogue = "; cables\r\nRG-213/U;50;0.66;0.5497;0.0074\r\n";
const std::filesystem::path kSample = std::filesystem::path(LUMAVEX_DATA_DIR) / "feedline-40m.s2p";
constexpr std::string_view kMeasurement =
    "# MHz Z RI R 1\r\n7.0 60 -20\r\n7.1 80 10\r\n14.0 30 40\r\n14.35 150 -90\r\n";

struct OpenView {
    OpenView() : folder(kCatalogue) {
        folder.write("QARNITH.INI", "[CABLE********************]\r\nCable_Start=12.5\r\n");
        folder.write("antenna.s1p", kMeasurement);
        std::filesystem::copy_file(kSample, folder.file("feedline-40m.s2p"));
        startUp(state, folder.path());
        window = std::make_unique<CLumavexDlg>(state, dialogs, folder.path());
        window->show();
        active = QTest::qWaitForWindowActive(window.get());
        dialogs.openAnswer = fromPath(folder.file("antenna.s1p"));
        button(*window, kMeasurementButton).click();
        view = window->measurementWindow();
        if (view != nullptr) {
            view->waitForWork();
        }
    }

    // Measure cable... answered with the sample two-port.
    CableWindow* measureSample() {
        CableForm form;
        form.way = CableWay::TwoPort;
        form.first = fromPath(folder.file("feedline-40m.s2p"));
        form.lengthM = 40.0;
        dialogs.cableFormAnswer = form;
        view->measureCable();
        view->waitForCable();
        return view->cableWindow();
    }

    WorkFolder folder;
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<CLumavexDlg> window;
    MeasurementWindow* view = nullptr;
    bool active = false;
};

}  // namespace

class CableTest : public QObject {
    Q_OBJECT

  private slots:
    void measureCableShowsTheFitAndAddsTheRecordToTheCableList() {
        OpenView open;
        QVERIFY(open.active);
        QVERIFY(open.view != nullptr);
        CableWindow* cable = open.measureSample();
        QVERIFY(cable != nullptr);
        QVERIFY(open.dialogs.messages.empty());
        QVERIFY(cable->isVisible());
        // The form started from the file shown, the view's length and the selected cable.
        QCOMPARE(open.dialogs.cableFormQuestions.size(), std::size_t{1});
        const CableForm& asked = open.dialogs.cableFormQuestions.front();
        QCOMPARE(asked.first, fromPath(open.folder.file("antenna.s1p")));
        QCOMPARE(asked.way, CableWay::OpenShort);
        QCOMPARE(asked.lengthM, 12.5);
        QCOMPARE(asked.cableName, QStringLiteral("RG-213/U"));
        QCOMPARE(asked.velocityFactorGuess, 0.66);

        // What the headless tool gives for the same file.
        QCOMPARE(cable->recordText(),
                 QStringLiteral("Fitted record: feedline-40m;51.5;0.655;0.6484;0.008935;0"));
        QCOMPARE(cable->fitText(), QStringLiteral("Loss within 4.4 %, VF within 0.1 % of the "
                                                  "measurement at every frequency."));
        QVERIFY(cable->warningsText().startsWith(
            QStringLiteral("Warning: feedline-40m.s2p: S12 and S22 are all 0")));
        // The Loss chart draws the core's measured loss and the record's beside it.
        CableFiles files;
        files.first = open.folder.file("feedline-40m.s2p");
        files.line.lengthM = 40.0;
        const Result<CharacterizedCable> core = characterizeCable(files);
        QVERIFY(core.ok());
        const CableView expected =
            makeCableView(core->measured, core->fitted.cable, std::size_t{2048});
        const QList<QAbstractSeries*> series = cable->chartView(CableTab::Loss).chart()->series();
        QCOMPARE(series.size(), qsizetype{2});
        for (qsizetype s = 0; s < 2; ++s) {
            const QList<QPointF> points = static_cast<QLineSeries*>(series[s])->points();
            QCOMPARE(points.size(), qsizetype{146});
            const std::vector<CablePoint>& of = s == 0 ? expected.measured : expected.model;
            for (qsizetype i = 0; i < points.size(); i += 29) {
                const auto k = static_cast<std::size_t>(i);
                QCOMPARE(points[i].x(), of[k].frequencyHz / 1e6);
                QCOMPARE(points[i].y(), of[k].matchedLossPer100m);
            }
        }
        cable->setHover(std::size_t{66});
        QVERIFY(cable->hoverText().startsWith(QStringLiteral("14.200 MHz    measured Z0 ")));

        // Add to catalogue: the file gets the record at its end, the list the name at its end.
        const std::string before = open.folder.read("QARNITH_TL.TXT");
        open.dialogs.cableNameAnswer = QStringLiteral(" RG-213 in the wall ");
        cable->addToCatalogue();
        QCOMPARE(open.dialogs.cableNameQuestions.back(), QStringLiteral("feedline-40m"));
        QVERIFY(open.dialogs.messages.empty());
        const std::string after = open.folder.read("QARNITH_TL.TXT");
        QVERIFY(after.starts_with(before));
        QVERIFY(after.ends_with("\r\nRG-213 in the wall;51.5;0.655;0.6484;0.008935;0\r\n"));
        QComboBox* list = open.window->findChild<QComboBox*>();
        QVERIFY(list != nullptr);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(1), QStringLiteral("RG-213 in the wall"));
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(cable->statusText().startsWith(QStringLiteral("Added to ")));
        QCOMPARE(cable->recordText(),
                 QStringLiteral(
                     "Added to the catalogue: RG-213 in the wall;51.5;0.655;0.6484;0.008935;0"));

        // A name the list holds, and one the catalogue cannot hold, are refused with nothing
        // written.
        for (const char* name : {"RG-213 in the wall", "RG-213;wet", "Kabel \u00FCber \u20AC"}) {
            open.dialogs.cableNameAnswer = QString::fromUtf8(name);
            cable->addToCatalogue();
            QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
            QVERIFY(open.dialogs.messages.back().text.startsWith(
                QStringLiteral("The cable was not added to the catalogue: ")));
            open.dialogs.messages.clear();
        }
        QCOMPARE(open.folder.read("QARNITH_TL.TXT"), after);
        QCOMPARE(list->count(), 2);
        // Cancelled: nothing at all.
        open.dialogs.cableNameAnswer.clear();
        cable->addToCatalogue();
        QVERIFY(open.dialogs.messages.empty());
    }

    void aMeasurementTheCoreRefusesGivesItsMessage() {
        OpenView open;
        QVERIFY(open.active);
        CableForm form;
        form.way = CableWay::TwoPort;
        form.first = fromPath(open.folder.file("antenna.s1p"));
        form.lengthM = 40.0;
        open.dialogs.cableFormAnswer = form;
        open.view->measureCable();
        open.view->waitForCable();
        QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(open.dialogs.messages.front().text,
                 QStringLiteral("antenna.s1p: holds one port; a line measured as a two-port needs "
                                "S11, S21, S12 and S22 (a .s2p file)"));
        QVERIFY(!open.view->cableWindow()->isVisible());
        // Cancelled: nothing is measured.
        open.dialogs.cableFormAnswer.reset();
        open.view->measureCable();
        open.view->waitForCable();
        QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
    }

    void aMeasuredLineTakesThePlaceOfTheCableAndLength() {
        OpenView open;
        QVERIFY(open.active);
        MeasurementWindow* view = open.view;
        view->setMeasuredAt(MeasuredAt::Shack);
        view->waitForWork();
        open.dialogs.openAnswer = fromPath(open.folder.file("feedline-40m.s2p"));
        view->chooseLine();
        view->waitForWork();
        QCOMPARE(open.dialogs.openQuestions.back(), OpenChoice::MeasuredLine);
        QVERIFY(open.dialogs.messages.empty());
        QCOMPARE(view->throughText(),
                 QStringLiteral("Through the line measured in feedline-40m.s2p"));
        QVERIFY(view->imageCaption().startsWith(
            QStringLiteral("antenna.s1p measured at the shack end; the line measured in "
                           "feedline-40m.s2p; SWR against 50 \u03A9")));
        // The antenna's impedance as the core takes it through the line.
        const Result<LineFile> line = loadLineFile(open.folder.file("feedline-40m.s2p"));
        const Result<MeasurementFile> file = loadMeasurementFile(open.folder.file("antenna.s1p"));
        const Result<std::vector<TransformedPoint>> expected =
            transformThroughLine(line->line, file->points, MeasuredAt::Shack);
        QVERIFY(expected.ok());
        QCOMPARE(view->data()->size(), expected->size());
        for (std::size_t i = 0; i < expected->size(); ++i) {
            QCOMPARE(view->data()->view->points[i].result, (*expected)[i].result);
            QCOMPARE(view->data()->view->points[i].totalLossDb, (*expected)[i].totalLossDb);
        }
        QVERIFY(view->fileWarningsText().contains(QStringLiteral("S12 and S22 are all 0")));

        // A measurement beyond the line's frequencies is refused, and the view stays.
        open.folder.write("wide.s1p", "# MHz Z RI R 1\r\n20 1 0\r\n31 1 0\r\n");
        const auto shown = view->data();
        view->openFile(open.folder.file("wide.s1p"));
        view->waitForWork();
        QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(open.dialogs.messages.front().text,
                 QStringLiteral("the measurement's 31 MHz lies outside the line's points (1 MHz "
                                "to 30 MHz)"));
        QCOMPARE(view->data(), shown);

        // Back to the cable and the length.
        view->useCable();
        view->waitForWork();
        QVERIFY(view->throughText().isEmpty());
        QVERIFY(view->imageCaption().startsWith(
            QStringLiteral("antenna.s1p measured at the shack end; 12.5 m of RG-213/U;")));
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::CableTest)
#include "cable_test.moc"
