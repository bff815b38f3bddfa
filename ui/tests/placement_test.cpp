// Where the windows open on screens of the sizes and scales desktops use (the program runs once
// for each, see CMakeLists.txt): inside the screen's free area, the plot window and the
// measurement view beside the main window where there is room and otherwise over it but smaller
// than the screen, every control reachable, and the key that moves between them.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QScreen>
#include <QScrollArea>

#include "WindowFixture.h"
#include "lumavex/session/Startup.h"
#include "lumavex/ui/AboutDlg.h"
#include "lumavex/ui/MeasurementWindow.h"
#include "lumavex/ui/WindowPlacement.h"

namespace lumavex::ui::testing {

namespace {

constexpr std::string_view kMeasurement =
    "# MHz Z RI R 50\r\n"
    "7.0 60 -20\r\n"
    "7.1 80 10\r\n"
    "14.0 30 40\r\n";

QRect freeArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString rectText(const QRect& rect) {
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The part of `widget` that shows on the screen: its rectangle cut by every widget around it.
QRect shownPart(const QWidget& widget) {
    QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    for (const QWidget* around = widget.parentWidget(); around != nullptr;
         around = around->parentWidget()) {
        shown &= QRect(around->mapToGlobal(QPoint(0, 0)), around->size());
        if (around->isWindow()) {
            break;
        }
    }
    return shown;
}

// Every control of `window` that a person uses and that cannot be brought wholly into sight on
// the screen's free area, scrolling the window's scroll areas to it as Tab does.
QStringList unreachableControls(QWidget& window) {
    QStringList unreachable;
    const QRect area = freeArea();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const bool used = qobject_cast<QAbstractButton*>(control) != nullptr ||
                          qobject_cast<QComboBox*>(control) != nullptr ||
                          qobject_cast<QAbstractSpinBox*>(control) != nullptr ||
                          (qobject_cast<QLineEdit*>(control) != nullptr &&
                           qobject_cast<QAbstractSpinBox*>(control->parentWidget()) == nullptr &&
                           qobject_cast<QComboBox*>(control->parentWidget()) == nullptr);
        if (!used || control->window() != &window || !control->isVisibleTo(&window)) {
            continue;
        }
        // The innermost scroll area first, so that the outer ones scroll to where it now is;
        // each to the whole control (ensureWidgetVisible would settle for an edit's cursor).
        for (QWidget* around = control->parentWidget(); around != nullptr && around != &window;
             around = around->parentWidget()) {
            if (auto* scroller = qobject_cast<QScrollArea*>(around)) {
                const QPoint middle = control->mapTo(scroller->widget(), control->rect().center());
                scroller->ensureVisible(middle.x(), middle.y(), control->width() / 2 + 1,
                                        control->height() / 2 + 1);
            }
        }
        const QRect whole(control->mapToGlobal(QPoint(0, 0)), control->size());
        const QRect shown = shownPart(*control);
        if (shown != whole || !area.contains(whole)) {
            QString name = control->objectName();
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                name += QLatin1Char(' ') + button->text();
            }
            unreachable << QStringLiteral("%1 %2 at %3, shown %4")
                               .arg(QString::fromLatin1(control->metaObject()->className()), name,
                                    rectText(whole), rectText(shown));
        }
    }
    return unreachable;
}

// Checks a window that shows: on the free area, every control reachable.
void checkFits(QWidget& window) {
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);  // the layouts settle
    const QRect area = freeArea();
    QVERIFY2(area.contains(window.frameGeometry()),
             qPrintable(
                 QStringLiteral("%1 at %2 on %3")
                     .arg(window.windowTitle(), rectText(window.frameGeometry()), rectText(area))));
    const QStringList unreachable = unreachableControls(window);
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QLatin1Char('\n'))));
}

// Checks where a window that belongs to the main window opened: beside it where a side has room
// for the window at the least width it opens at, else over it but smaller than the free area.
void checkBeside(const QWidget& window, const QWidget& owner) {
    const QRect area = freeArea();
    const QRect ownerFrame = owner.frameGeometry();
    const QRect frame = window.frameGeometry();
    const int border = ownerFrame.width() - owner.width();
    const int least = kLeastBesideWidth + border;
    const bool room =
        area.right() - ownerFrame.right() > least || ownerFrame.left() - area.left() > least;
    if (room) {
        QVERIFY2(!frame.intersects(ownerFrame),
                 qPrintable(rectText(frame) + QStringLiteral(" over ") + rectText(ownerFrame)));
    } else {
        QVERIFY2(frame.width() < area.width() && frame.height() < area.height(),
                 qPrintable(rectText(frame) + QStringLiteral(" on ") + rectText(area)));
    }
}

struct OpenProgram {
    OpenProgram() {
        folder.write("antenna.s1p", kMeasurement);
        startUp(state, folder.path());
        window = std::make_unique<CLumavexDlg>(state, dialogs, folder.path());
        window->show();
    }

    PlotWindow& plot() {
        button(*window, kPlotButton).click();
        return *window->plotWindow();
    }

    MeasurementWindow& measurement() {
        dialogs.openAnswer = fromPath(folder.file("antenna.s1p"));
        button(*window, kMeasurementButton).click();
        window->measurementWindow()->waitForWork();
        return *window->measurementWindow();
    }

    WorkFolder folder;
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<CLumavexDlg> window;
};

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QApplication::setFont(desktopFont_); }

    // The desktop's font and a larger one (a dark theme's, say), for the windows that take it.
    void everyWindowFitsTheScreen_data() {
        QTest::addColumn<int>("largerBy");
        QTest::addRow("desktop font") << 0;
        QTest::addRow("font 3 points larger") << 3;
    }

    void everyWindowFitsTheScreen() {
        QFETCH(int, largerBy);
        QFont font = desktopFont_;
        font.setPointSizeF(font.pointSizeF() + largerBy);
        QApplication::setFont(font);
        OpenProgram open;
        checkFits(*open.window);
        if (QTest::currentTestFailed()) {
            return;
        }
        PlotWindow& plot = open.plot();
        checkFits(plot);
        checkBeside(plot, *open.window);
        plot.close();
        MeasurementWindow& measurement = open.measurement();
        checkFits(measurement);
        checkBeside(measurement, *open.window);

        bool aboutChecked = false;
        QTimer::singleShot(0, [&] {
            auto* about = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget());
            if (about != nullptr) {
                checkFits(*about);
                aboutChecked = true;
                about->reject();
            }
        });
        open.window->OnSysCommand(kAboutCommand);
        QVERIFY(aboutChecked);
    }

    // F6 (and the Main window button) in the plot window brings the main window forward; F6
    // there brings the plot window back.
    void theSwitchKeyMovesBetweenTheWindows() {
        OpenProgram open;
        PlotWindow& plot = open.plot();
        QVERIFY(QTest::qWaitForWindowActive(&plot));
        QTest::keyClick(&plot, kSwitchWindowKey);
        QVERIFY(QTest::qWaitForWindowActive(open.window.get()));
        QTest::keyClick(open.window.get(), kSwitchWindowKey);
        QVERIFY(QTest::qWaitForWindowActive(&plot));
        QPushButton* toMain = nullptr;
        for (QPushButton* candidate : plot.findChildren<QPushButton*>()) {
            if (candidate->text() == QStringLiteral("Main &window")) {
                toMain = candidate;
            }
        }
        QVERIFY(toMain != nullptr);
        QVERIFY(toMain->toolTip().contains(QStringLiteral("F6")));
        toMain->click();
        QVERIFY(QTest::qWaitForWindowActive(open.window.get()));
    }

  private:
    QFont desktopFont_ = QApplication::font();
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::PlacementTest)
#include "placement_test.moc"
