// The one helper every long job of the windows runs through: the end comes on the window's
// thread with what the work wrote, a stop reaches the work, a dropped work tells nothing, and
// without a thread the window does the work itself.

#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <latch>
#include <memory>
#include <new>

#include "lumavex/ui/LongWork.h"

namespace lumavex::ui::testing {

class LongWorkTest : public QObject {
    Q_OBJECT

  private slots:
    void theEndComesOnTheWindowsThreadWithTheWorksResult() {
        QWidget window;
        LongWork work(&window);
        int ends = 0;
        QThread* endedOn = nullptr;
        connect(&work, &LongWork::finished, &window, [&] {
            ++ends;
            endedOn = QThread::currentThread();
        });
        auto result = std::make_shared<int>(0);
        auto gate = std::make_shared<std::latch>(1);
        QThread* workedOn = nullptr;
        work.start(
            [result, gate, &workedOn](const WorkControl& control) {
                workedOn = QThread::currentThread();
                control.rowsDone(40);
                gate->wait();
                *result = 42;
            },
            ProgressBox{100, 0, [](std::size_t done, std::size_t rows) {
                            return QStringLiteral("%1 of %2").arg(done).arg(rows);
                        }});
        QVERIFY(work.running());
        QVERIFY(work.progressBox() != nullptr && work.progressBox()->isVisible());
        // The rows done come to the box through the event loop.
        QTRY_COMPARE(work.progressBox()->labelText(), QStringLiteral("40 of 100"));
        QCOMPARE(work.progressBox()->value(), 40);
        gate->count_down();
        QTRY_COMPARE(ends, 1);
        QVERIFY(!work.running());
        QVERIFY(work.progressBox() == nullptr);
        QCOMPARE(*result, 42);
        QCOMPARE(endedOn, window.thread());
        QVERIFY(workedOn != window.thread());
        QVERIFY(!work.stopRequested() && !work.outOfMemory());
    }

    void cancelReachesTheWorkAndADroppedWorkTellsNothing() {
        QWidget window;
        LongWork work(&window);
        int ends = 0;
        connect(&work, &LongWork::finished, &window, [&] { ++ends; });
        const auto untilStopped = [](const WorkControl& control) {
            while (!control.stopRequested()) {
                QThread::msleep(1);
            }
        };
        work.start(untilStopped, ProgressBox{10, 60'000, {}});
        QVERIFY(work.progressBox()->isHidden());  // its delay has not passed
        QTest::mouseClick(work.progressBox()->findChild<QPushButton*>(), Qt::LeftButton);
        QCOMPARE(work.progressBox()->labelText(), QStringLiteral("Cancelling\u2026"));
        QTRY_COMPARE(ends, 1);
        QVERIFY(work.stopRequested());

        work.start(untilStopped);
        work.abandon();
        QVERIFY(!work.running());
        QTest::qWait(50);
        QCOMPARE(ends, 1);
    }

    void withoutAThreadOrWithoutMemoryTheEndStillComes() {
        QWidget window;
        LongWork work(&window);
        int ends = 0;
        connect(&work, &LongWork::finished, &window, [&] { ++ends; });
        LongWork::refuseThreadsForTesting = true;
        const auto restore = qScopeGuard([] { LongWork::refuseThreadsForTesting = false; });
        QThread* workedOn = nullptr;
        work.start([&workedOn](const WorkControl&) { workedOn = QThread::currentThread(); },
                   ProgressBox{10, 0, {}});
        QCOMPARE(ends, 1);  // before start() returned
        QCOMPARE(workedOn, window.thread());
        QVERIFY(!work.running());

        work.runHere([](const WorkControl&) { throw std::bad_alloc(); });
        QCOMPARE(ends, 2);
        QVERIFY(work.outOfMemory());
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::LongWorkTest)
#include "long_work_test.moc"
