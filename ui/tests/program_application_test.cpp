// The program's application: a step of the window that runs out of memory is ended there and told
// once, and Qt's drawing threads are started at once and kept.

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <new>
#include <vector>

#include "lumavex/ui/LumavexApp.h"
#include "lumavex/ui/ProgramApplication.h"
#include "lumavex/ui/UserSettings.h"

namespace lumavex::ui::testing {

namespace {

// A widget whose handling of one kind of event runs out of memory, as a thinning or a paint may.
class Greedy final : public QWidget {
  public:
    static constexpr QEvent::Type kGreedy = QEvent::User;
    int handled = 0;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == kGreedy) {
            ++handled;
            throw std::bad_alloc();
        }
        return QWidget::event(event);
    }
};

}  // namespace

class ProgramApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void aStepOutOfMemoryIsEndedAndToldOnce() {
        ProgramApplication* application = ProgramApplication::instance();
        QVERIFY(application != nullptr);
        std::vector<QWidget*> told;
        application->onOutOfMemory([&told](QWidget* window) { told.push_back(window); });
        Greedy window;
        window.setWindowTitle(QStringLiteral("Lumavex Plot"));
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::postEvent(&window, new QEvent(Greedy::kGreedy));
        }
        QCoreApplication::processEvents();
        QCOMPARE(window.handled, 2);
        // Once, not for each step.
        QCOMPARE(told, std::vector<QWidget*>{&window});
        QCOMPARE(outOfMemoryText(&window),
                 QStringLiteral("Not enough memory for this step of Lumavex Plot: it stays as it "
                                "was. A sweep of fewer lengths or slots needs less."));
        // The program goes on: later events arrive as before.
        bool later = false;
        QMetaObject::invokeMethod(
            &window, [&later] { later = true; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        QVERIFY(later);
        application->onOutOfMemory({});
    }

    // The window tests keep their settings to themselves, never in the user's folder.
    void testsHaveSettingsOfTheirOwn() {
        QVERIFY(QStandardPaths::isTestModeEnabled());
        storeLengthUnit(LengthUnit::Feet);
        const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                                 QStringLiteral("Lumavex"), QStringLiteral("Lumavex"));
        const QString file = settings.fileName();
        QVERIFY2(!file.startsWith(QDir::homePath()), qPrintable(file));
        QVERIFY2(file.startsWith(QDir::tempPath()), qPrintable(file));
        QVERIFY(QFile::exists(file));
    }

    void drawingThreadsAreStartedAndKept() {
        const ProgramApplication* application = ProgramApplication::instance();
        const int wanted = std::clamp(QThread::idealThreadCount(), 1, 4);
        QCOMPARE(application->drawingThreads(), wanted);
        QThreadPool* pool = QThreadPool::globalInstance();
        QCOMPARE(pool->expiryTimeout(), -1);
        QCOMPARE(pool->maxThreadCount(), wanted);
        // A large image is converted in pieces on those threads.
        QImage image(2000, 2000, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QImage converted = image.convertToFormat(QImage::Format_RGB888);
        QCOMPARE(converted.pixelColor(1999, 1999), QColor(Qt::red));
        // Its threads go back to waiting, none ended.
        QTRY_COMPARE(pool->activeThreadCount(), 0);
    }
};

}  // namespace lumavex::ui::testing

int main(int argc, char** argv) {
    lumavex::ui::ProgramApplication application(argc, argv);
    lumavex::ui::testing::ProgramApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "program_application_test.moc"
