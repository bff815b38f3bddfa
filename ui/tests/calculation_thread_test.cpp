// Large calculations on a worker thread: the window keeps turning while one runs, Cancel leaves
// what was there before, and a finished plot holds the core's own numbers.

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "FullSweep.h"
#include "WindowFixture.h"
#include "lumavex/format/Report.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/sweep/Sweep.h"
#include "lumavex/ui/LongWork.h"
#include "lumavex/ui/PlotWindow.h"
#include "lumavex/ui/TypingLimit.h"

namespace lumavex::ui::testing {

namespace {

// Three loaded slots on a lossy coax; Stop sets the size of the sweep.
void writeFolder(const WorkFolder& folder) {
    folder.write("QARNITH_TL.TXT", "RG-213/U;50;0.66;0.5497;0.00740\n");
    folder.write("QARNITH.INI",
                 "[FREQS/IMPEDANCES*********]\r\nF1_IMP=10000+j10000\r\nF2_IMP=50-j25\r\n"
                 "F4_IMP=0+j99999\r\n[CABLE********************]\r\nCable_Start=0\r\n"
                 "Cable_Stop=8.0\r\nCable_Step=0.25\r\n");
}

// About 200,000 rows of three slots: well above what runs on the window's thread.
void askForLargeSweep(CLumavexDlg& window) {
    setProgramText(edit(window, kStepEdit), QStringLiteral("0.0005"));
    setProgramText(edit(window, kStopEdit), QStringLiteral("99.9"));
}

// Holds every sweep worker at its start until the gate opens, so that a test knows the
// calculation is still running; the default starter is back when it ends.
class HeldWorkers {
  public:
    HeldWorkers()
        : previous_(setSweepThreadStarter([gate = gate_](std::function<void()> work) {
              return std::thread([gate, work = std::move(work)] {
                  gate->wait();
                  work();
              });
          })) {}
    ~HeldWorkers() {
        open();
        setSweepThreadStarter(previous_);
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void open() {
        if (!opened_) {
            opened_ = true;
            gate_->count_down();
        }
    }

  private:
    std::shared_ptr<std::latch> gate_ = std::make_shared<std::latch>(1);
    bool opened_ = false;
    SweepThreadStarter previous_;
};

void waitUntilEnded(const CLumavexDlg& window) {
    while (window.calculationRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

std::set<std::string> folderFiles(const WorkFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace

class CalculationThreadTest : public QObject {
    Q_OBJECT

  private slots:
    void cancelLeavesThePreviousPlotAndReport() {
        WorkFolder folder;
        writeFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            // A small Plot and Calculate run at once and leave a plot and a report.
            window.OnPlot();
            QVERIFY(!window.calculationRunning());
            PlotWindow* const plot = window.plotWindow();
            QVERIFY(plot != nullptr && plot->isVisible());
            window.OnCalculate();
            const std::shared_ptr<const PlotData> before = plot->data();
            const std::string report = folder.read(kReportFileName);
            QVERIFY(report.size() > 100);
            const std::set<std::string> files = folderFiles(folder);

            const QString readout = plot->readoutText();

            for (const bool byEscape : {false, true}) {
                HeldWorkers held;
                // However the checks below end, no calculation outlives them.
                const auto settle = qScopeGuard([&] {
                    held.open();
                    window.cancelCalculation();
                    waitUntilEnded(window);
                });
                askForLargeSweep(window);
                QTest::keyClick(&window, Qt::Key_F9);
                QVERIFY(window.calculationRunning());
                QVERIFY(!button(window, kCalculateButton).isEnabled());
                QVERIFY(!button(window, kPlotButton).isEnabled());
                // The event loop turns while the sweep runs: a timer fires, the progress box
                // comes up, and F9 starts nothing more.
                bool fired = false;
                QTimer::singleShot(0, [&fired] { fired = true; });
                while (!fired || window.progressDialog()->isHidden()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                    QEventLoop::WaitForMoreEvents);
                }
                QVERIFY(window.calculationRunning());
                QTest::keyClick(&window, Qt::Key_F9);
                QCOMPARE(plot->readoutText(), readout);  // the read-out works on the old data

                if (byEscape) {
                    QTest::keyClick(&window, Qt::Key_Escape);  // stops the sweep, not the program
                    QVERIFY(window.isVisible());
                } else {
                    QTest::mouseClick(window.progressDialog()->findChild<QPushButton*>(),
                                      Qt::LeftButton);
                }
                held.open();
                waitUntilEnded(window);

                QVERIFY2(plot->data() == before, byEscape ? "Esc" : "Cancel");
                // "Cancelled" stands where the read-out was.
                const QList<QLabel*> labels = plot->findChildren<QLabel*>();
                QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
                    return label->text() == qtext(kCancelled);
                }));
                QVERIFY(folder.read(kReportFileName) == report);
                QVERIFY(folderFiles(folder) == files);  // no temporary file left
                QVERIFY(button(window, kCalculateButton).isEnabled());
                QVERIFY(dialogs.messages.empty());
                QCOMPARE(dialogs.viewed.size(), std::size_t{1});
            }
        });
    }

    // Without a thread to run on, a large Calculate is done by the window itself: the report is
    // written, no progress box is left, and Calculate works again.
    void withoutAThreadTheWindowCalculatesItself() {
        WorkFolder folder;
        writeFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        LongWork::refuseThreadsForTesting = true;
        const auto restore = qScopeGuard([] { LongWork::refuseThreadsForTesting = false; });
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            askForLargeSweep(window);
            window.OnCalculate();
            QVERIFY(!window.calculationRunning());
            QVERIFY(window.progressDialog() == nullptr);
            QVERIFY(button(window, kCalculateButton).isEnabled());
            QVERIFY(dialogs.messages.empty());
            const std::string report = folder.read(kReportFileName);
            QVERIFY(report.size() > 1'000'000);
            QVERIFY(report.ends_with("\r\n"));
        });
    }

    void aFinishedPlotHoldsTheCoreSweepAndWritesNoReport() {
        WorkFolder folder;
        writeFolder(folder);
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            askForLargeSweep(window);
            window.OnPlot();
            QVERIFY(window.calculationRunning());
            waitUntilEnded(window);
            QVERIFY(dialogs.messages.empty());
            QVERIFY(!folder.exists(kReportFileName));
            QVERIFY(window.plotWindow() != nullptr);
            const CompactSweep& shown = *window.plotWindow()->data()->sweep;

            AppState copy = state;
            const CalculationRequest request = prepareCalculation(copy, window.fieldInputs());
            QVERIFY(request.sweep.ok());
            const PreparedSweep& prepared = *request.sweep;
            const SweepResult expected = collectSweep(prepared.request, prepared.rows);
            QCOMPARE(shown.rows(), *countSweepRows(0.0, 99.9, 0.0005));
            QVERIFY(std::ranges::equal(shown.lengths(), expected.lengths));
            QCOMPARE(shown.traces(), static_cast<std::size_t>(loadedSlots(prepared.request)));
            // Every row's full numbers are the core's, and what the views draw is the core's
            // impedance in single precision.
            std::vector<double> r(shown.rows());
            std::vector<double> x(shown.rows());
            for (std::size_t t = 0; t < shown.traces(); ++t) {
                const auto& b = expected.points[static_cast<std::size_t>(shown.slotOf(t))];
                QCOMPARE(b.size(), shown.rows());
                shown.values(t, DrawnQuantity::InputResistance, 50.0, 1.0, 0, r);
                shown.values(t, DrawnQuantity::InputReactance, 50.0, 1.0, 0, x);
                for (std::size_t k = 0; k < b.size(); ++k) {
                    const LinePoint p = shown.exactPoint(t, k);
                    const LinePoint& q = b[k];
                    QVERIFY(p.zinR == q.zinR && p.zinX == q.zinX &&
                            p.matchedLossDb == q.matchedLossDb && p.totalLossDb == q.totalLossDb);
                    QVERIFY(r[k] == static_cast<float>(q.zinR));
                    QVERIFY(x[k] == static_cast<float>(q.zinX));
                }
            }
        });
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::CalculationThreadTest)
#include "calculation_thread_test.moc"
