// The program from start to end: how each way of leaving the window decides what QARNITH.INI
// holds, the window rectangle across a restart, a failed save at exit, start-up without files,
// where the window opens when its stored rectangle is not wholly on the screen, the desktop's own
// save dialog, and where the keyboard goes when a box closes.

#include <QFileDialog>
#include <QScreen>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "WindowFixture.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/session/Startup.h"

namespace lumavex::ui {

// How a failed comparison shows a rectangle.
char* toString(const FrameRect& frame) {
    return QTest::toString(QStringLiteral("(%1, %2, %3 x %4)")
                               .arg(frame.x)
                               .arg(frame.y)
                               .arg(frame.width)
                               .arg(frame.height));
}

}  // namespace lumavex::ui

namespace lumavex::ui::testing {

namespace {

// The free area of the screen the tests' windows open on.
QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect toQRect(const FrameRect& frame) {
    return QRect(frame.x, frame.y, frame.width, frame.height);
}

// Where the default rectangle (660, 191, 600 x 646) opens on that screen.
QRect defaultFrame() {
    const QRect area = screenArea();
    return toQRect(
        placeOnScreen({660, 191, 600, 646}, {area.x(), area.y(), area.width(), area.height()}));
}

// The first lines of QARNITH.INI, for a window left with this outer rectangle.
std::string windowLines(const QRect& frame) {
    return "[WINDOW*******************]\r\nWin_X=" + std::to_string(frame.x()) +
           "\r\nWin_Y=" + std::to_string(frame.y()) + "\r\nWin_W=" + std::to_string(frame.width()) +
           "\r\nWin_H=" + std::to_string(frame.height()) + "\r\n";
}

// QARNITH.INI after leaving an untouched window with Exit, from the defaults, below the window
// lines.
constexpr std::string_view kSavedDefaults =
    "[FREQS/IMPEDANCES*********]\r\nF1=  3.700\r\nF2=  7.100\r\nF3= 10.120\r\nF4= 14.250\r\n"
    "F5= 18.120\r\nF6= 21.275\r\nF7= 24.930\r\nF8= 28.500\r\nF1_IMP=10000+j10000\r\n"
    "F2_IMP=-\r\nF3_IMP=-\r\nF4_IMP=-\r\nF5_IMP=-\r\nF6_IMP=-\r\nF7_IMP=-\r\nF8_IMP=-\r\n"
    "[CABLE********************]\r\nCable_Sel=0\r\nCable_Start=1.0\r\nCable_Stop=15.0\r\n"
    "Cable_Step=0.05\r\nDipole_F=143\r\n";

constexpr std::string_view kBefore = "Dipole_F=143\r\n";

enum class Leave { ExitButton, EnterInEdit, EnterInCableList, Escape, CloseBox };

// Boxes that close over the window: ours, and those a file dialog opens by itself.
enum class Box { About, Info, Error, SaveDialog, ReplaceQuestion, MissingFileWarning };

// Whether `window` gets the keyboard back within a second. Only the active window gets keys; on a
// bare X server nobody hands it on when a box closes.
bool keyboardReturnsTo(const QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 1000);
}

std::string allSlotsEmpty(std::string text) {
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string key = "\r\nF" + std::to_string(slot) + "=";
        const std::size_t at = text.find(key) + key.size();
        text.replace(at, text.find('\r', at) - at, "-");
    }
    const std::size_t load = text.find("F1_IMP=") + 7;
    text.replace(load, text.find('\r', load) - load, "-");
    return text;
}

}  // namespace
}  // namespace lumavex::ui::testing

// Declared before the first data column names them: a declaration after first use is
// ill-formed, and GCC rejects it when it optimises.
Q_DECLARE_METATYPE(lumavex::ui::testing::Leave)
Q_DECLARE_METATYPE(lumavex::ui::testing::Box)
Q_DECLARE_METATYPE(lumavex::ui::FrameRect)
Q_DECLARE_METATYPE(lumavex::ui::ChangedFileChoice)

namespace lumavex::ui::testing {

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void leavingDecidesWhatIsSaved_data() {
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("file");
        const std::string savedText = windowLines(defaultFrame()) + std::string(kSavedDefaults);
        const QByteArray saved = QByteArray::fromStdString(savedText);
        const QByteArray before(kBefore.data(), static_cast<qsizetype>(kBefore.size()));
        const QByteArray cleared = QByteArray::fromStdString(allSlotsEmpty(savedText));
        QTest::addRow("Exit saves the window as shown") << Leave::ExitButton << false << 1 << saved;
        QTest::addRow("Enter in an edit saves") << Leave::EnterInEdit << false << 1 << saved;
        QTest::addRow("Enter in the closed cable list saves")
            << Leave::EnterInCableList << false << 1 << saved;
        QTest::addRow("Clear all, then Exit stores every slot as -")
            << Leave::ExitButton << true << 1 << cleared;
        QTest::addRow("Esc keeps the file") << Leave::Escape << false << 2 << before;
        QTest::addRow("Clear all, then Esc keeps the file") << Leave::Escape << true << 2 << before;
        QTest::addRow("the close box keeps the file") << Leave::CloseBox << false << 2 << before;
    }

    void leavingDecidesWhatIsSaved() {
        QFETCH(Leave, leave);
        QFETCH(bool, clearFirst);
        QFETCH(int, result);
        QFETCH(QByteArray, file);
        WorkFolder folder;
        folder.write("QARNITH.INI", kBefore);
        AppState state;
        ScriptedDialogs dialogs;
        const int ended = runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            if (clearFirst) {
                QTest::mouseClick(&button(window, kClearAllButton), Qt::LeftButton);
            }
            switch (leave) {
                case Leave::ExitButton:
                    QTest::mouseClick(&button(window, kExitButton), Qt::LeftButton);
                    break;
                case Leave::EnterInEdit:
                    edit(window, 1020).setFocus();
                    QTest::keyClick(&edit(window, 1020), Qt::Key_Return);
                    break;
                case Leave::EnterInCableList:
                    cableList(window).setFocus();
                    QTest::keyClick(&cableList(window), Qt::Key_Return);
                    break;
                case Leave::Escape:
                    QTest::keyClick(&edit(window, 1009), Qt::Key_Escape);
                    break;
                case Leave::CloseBox:
                    window.close();
                    break;
            }
            QVERIFY(!window.isVisible());
        });
        QCOMPARE(ended, result);
        QCOMPARE(QByteArray::fromStdString(folder.read("QARNITH.INI")), file);
        QVERIFY(dialogs.messages.empty());
    }

    void enterOnAFocusedButtonClicksThatButton() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        bool openAfterEnter = false;
        const int ended = runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            button(window, kClearAllButton).setFocus();
            QTest::keyClick(&button(window, kClearAllButton), Qt::Key_Return);
            openAfterEnter = window.isVisible();
            QVERIFY(edit(window, 1009).text().isEmpty());
            typeInto(edit(window, 1007), QStringLiteral("7.1"));
            button(window, 1044).setFocus();
            QTest::keyClick(&button(window, 1044), Qt::Key_Return);  // Info 1: a box, no exit
            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QVERIFY(window.isVisible());
            edit(window, 1007).setFocus();
            QTest::keyClick(&edit(window, 1007), Qt::Key_Enter);  // Exit is the default again
        });
        QVERIFY(openAfterEnter);
        QCOMPARE(ended, kExitResult);
        const std::string saved = folder.read("QARNITH.INI");
        QVERIFY(saved.find("F1=  7.100\r\n") != std::string::npos);
        QVERIFY(saved.find("F1_IMP=-\r\n") != std::string::npos);
    }

    void windowRectangleSurvivesARestart() {
        WorkFolder folder;
        const QRect placed(screenArea().topLeft() + QPoint(31, 17), QSize(500, 400));
        QVERIFY(screenArea().contains(placed));
        {
            AppState state;
            ScriptedDialogs dialogs;
            runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
                QCOMPARE(window.frameGeometry(), defaultFrame());
                // The platform draws a frame around the window; the stored rectangle is the
                // frame's.
                const QSize border = window.frameGeometry().size() - window.size();
                window.move(placed.topLeft());
                window.resize(placed.size() - border);
                button(window, kExitButton).click();
            });
        }
        QVERIFY(folder.read("QARNITH.INI").starts_with(windowLines(placed)));
        AppState state;
        ScriptedDialogs dialogs;
        QRect reopened;
        runProgram(state, dialogs, folder.path(),
                   [&](CLumavexDlg& window) { reopened = window.frameGeometry(); });
        QCOMPARE(reopened, placed);  // wholly on the screen: exactly as stored
    }

    void storedRectangleIsBroughtOntoTheScreen_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QRect>("opened");
        const QRect area = screenArea();
        const auto row = [](const char* name, qint64 x, qint64 y, qint64 w, qint64 h,
                            const QRect& opened) {
            QTest::newRow(name) << QByteArray("Win_X=" + QByteArray::number(x) +
                                              "\r\nWin_Y=" + QByteArray::number(y) +
                                              "\r\nWin_W=" + QByteArray::number(w) +
                                              "\r\nWin_H=" + QByteArray::number(h) + "\r\n")
                                << opened;
        };
        const int ax = area.x();
        const int ay = area.y();
        const int aw = area.width();
        const int ah = area.height();
        row("wholly on the screen: exactly as stored", ax + 10, ay + 20, 500, 400,
            QRect(ax + 10, ay + 20, 500, 400));
        row("filling the free area: exactly as stored", ax, ay, aw, ah, area);
        row("past the right edge: moved left", ax + aw - 300, ay + 20, 500, 400,
            QRect(ax + aw - 500, ay + 20, 500, 400));
        row("above and left of it: moved down and right", ax - 900, ay - 50, 500, 400,
            QRect(ax, ay, 500, 400));
        row("far below: moved up", ax + 10, ay + 5000, 500, 400,
            QRect(ax + 10, ay + ah - 400, 500, 400));
        row("larger than the screen: made as large as its free area", ax - 10, ay - 10, aw + 100,
            ah + 50, area);
        row("numbers near the 32-bit limits", 2147483000, -2147483000, 2147483000, 300,
            QRect(ax, ay, aw, 300));
    }

    void storedRectangleIsBroughtOntoTheScreen() {
        QFETCH(QByteArray, stored);
        QFETCH(QRect, opened);
        WorkFolder folder;
        folder.write("QARNITH.INI", stored.toStdString());
        AppState state;
        ScriptedDialogs dialogs;
        QRect shown;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            shown = window.frameGeometry();
            button(window, kExitButton).click();
        });
        QCOMPARE(shown, opened);
        // The exit save writes the rectangle the window had, not the one it was given.
        QVERIFY2(folder.read("QARNITH.INI").starts_with(windowLines(opened)),
                 folder.read("QARNITH.INI").substr(0, 80).c_str());
    }

    void placeOnScreen_data() {
        QTest::addColumn<FrameRect>("stored");
        QTest::addColumn<FrameRect>("available");
        QTest::addColumn<FrameRect>("placed");
        const FrameRect wide{0, 0, 1920, 1040};
        const FrameRect small{0, 0, 1024, 738};          // 1024 x 768 with a task bar of 30 below
        const FrameRect second{1920, -200, 1280, 1024};  // right of a first screen, set higher
        QTest::addRow("the default on a wide screen stays")
            << FrameRect{660, 191, 600, 646} << wide << FrameRect{660, 191, 600, 646};
        QTest::addRow("the default on 1024 x 768 moves left and up")
            << FrameRect{660, 191, 600, 646} << small << FrameRect{424, 92, 600, 646};
        QTest::addRow("exactly the free area stays") << small << small << small;
        QTest::addRow("one pixel past the right edge moves one pixel")
            << FrameRect{425, 0, 600, 646} << small << FrameRect{424, 0, 600, 646};
        QTest::addRow("left of the area moves right, keeping its height and top")
            << FrameRect{-700, 100, 600, 400} << small << FrameRect{0, 100, 600, 400};
        QTest::addRow("taller than the area: only the height is cut")
            << FrameRect{100, 50, 600, 900} << small << FrameRect{100, 0, 600, 738};
        QTest::addRow("wider and taller: the free area")
            << FrameRect{-50, -50, 3000, 2000} << small << small;
        QTest::addRow("on a second screen: stays")
            << FrameRect{2000, -100, 600, 646} << second << FrameRect{2000, -100, 600, 646};
        QTest::addRow("past a second screen's edges: moved onto it")
            << FrameRect{3100, -300, 600, 646} << second << FrameRect{2600, -200, 600, 646};
        QTest::addRow("below a top panel: moved down")
            << FrameRect{100, 0, 600, 646} << FrameRect{0, 27, 1024, 741}
            << FrameRect{100, 27, 600, 646};
        QTest::addRow("32-bit extremes do not overflow")
            << FrameRect{2147483647, -2147483647 - 1, 2147483647, 600} << small
            << FrameRect{0, 0, 1024, 600};
        QTest::addRow("no size becomes one pixel")
            << FrameRect{10, 10, 0, -5} << small << FrameRect{10, 10, 1, 1};
        QTest::addRow("no free area: left as stored")
            << FrameRect{5000, 10, 600, 646} << FrameRect{0, 0, 0, 0}
            << FrameRect{5000, 10, 600, 646};
    }

    void placeOnScreen() {
        QFETCH(FrameRect, stored);
        QFETCH(FrameRect, available);
        QFETCH(FrameRect, placed);
        QCOMPARE(lumavex::ui::placeOnScreen(stored, available), placed);
    }

    void placeBeside_data() {
        QTest::addColumn<FrameRect>("owner");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<FrameRect>("placed");
        // A plot at least 500 wide on a 1920 x 1040 area.
        const QSize plot(960, 640);
        QTest::addRow("room on the right")
            << FrameRect{100, 191, 600, 646} << plot << FrameRect{708, 191, 960, 640};
        QTest::addRow("room on the left only")
            << FrameRect{1200, 100, 600, 646} << plot << FrameRect{232, 100, 960, 640};
        QTest::addRow("room nowhere whole: the wider side, narrowed")
            << FrameRect{660, 191, 600, 646} << plot << FrameRect{1268, 191, 652, 640};
        QTest::addRow("too low a top: moved up, still beside")
            << FrameRect{100, 900, 600, 100} << plot << FrameRect{708, 400, 960, 640};
        QTest::addRow("no side has the least width: over it, in the corner away from its middle")
            << FrameRect{300, 0, 1400, 646} << QSize(960, 640) << FrameRect{0, 400, 960, 640};
        QTest::addRow("over it and larger than the area: smaller than the area")
            << FrameRect{0, 0, 1920, 1040} << QSize(3000, 2000) << FrameRect{288, 0, 1632, 884};
    }

    void placeBeside() {
        QFETCH(FrameRect, owner);
        QFETCH(QSize, size);
        QFETCH(FrameRect, placed);
        QCOMPARE(lumavex::ui::placeBeside(owner, size.width(), size.height(), 500,
                                          FrameRect{0, 0, 1920, 1040}),
                 placed);
    }

    // Exit that cannot save keeps the window: the box names the file and the system's reason,
    // closing it returns to the window, Retry tries again, Save As... saves elsewhere and closes.
    void exitThatCannotSaveKeepsTheWindow() {
        WorkFolder folder;
        std::filesystem::create_directories(folder.file("QARNITH.INI") / "keep");
        AppState state;
        ScriptedDialogs dialogs;
        dialogs.failedSaveAnswers = {FailedSaveChoice::Stay, FailedSaveChoice::Retry,
                                     FailedSaveChoice::SaveAs};
        dialogs.fileAnswer = fromPath(folder.file("elsewhere.ini"));
        bool stayed = false;
        const int ended = runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStopEdit), QStringLiteral("3.5"));
            button(window, kExitButton).click();
            stayed = window.isVisible();
            button(window, kExitButton).click();
        });
        QVERIFY(stayed);
        QCOMPARE(ended, kExitResult);
        const QString expected = QStringLiteral("ERROR: File save: ") +
                                 fromPath(folder.file("QARNITH.INI")) + QStringLiteral(": ") +
                                 systemText(std::generic_category().message(EISDIR));
        // First the start-up's word that the folder in its place cannot be read, then the save's.
        QCOMPARE(dialogs.messages.size(), std::size_t{4});
        QCOMPARE(dialogs.messages.front().text,
                 QStringLiteral("ERROR: Cannot read ") + fromPath(folder.file("QARNITH.INI")));
        for (std::size_t i = 1; i < 4; ++i) {
            QCOMPARE(dialogs.messages[i].text, expected);
            QCOMPARE(dialogs.messages[i].kind, MessageKind::Error);
        }
        QCOMPARE(dialogs.fileQuestions, std::vector<FileChoice>{FileChoice::SaveConfig});
        QVERIFY(folder.read("elsewhere.ini").find("Cable_Stop=3.5\r\n") != std::string::npos);
    }

    // Two windows in one folder: the one that leaves last finds QARNITH.INI written by the other
    // since it read it, and asks before it writes over it.
    void exitAsksBeforeWritingOverAnotherWindowsSave_data() {
        QTest::addColumn<ChangedFileChoice>("answer");
        QTest::addColumn<bool>("mineInTheFolder");
        QTest::addColumn<bool>("mineElsewhere");
        QTest::addRow("keep mine") << ChangedFileChoice::KeepMine << true << false;
        QTest::addRow("keep theirs") << ChangedFileChoice::KeepTheirs << false << false;
        QTest::addRow("save mine as") << ChangedFileChoice::SaveAs << false << true;
    }

    void exitAsksBeforeWritingOverAnotherWindowsSave() {
        QFETCH(ChangedFileChoice, answer);
        QFETCH(bool, mineInTheFolder);
        QFETCH(bool, mineElsewhere);
        WorkFolder folder;
        folder.write("QARNITH.INI", kBefore);
        AppState state;
        ScriptedDialogs dialogs;
        dialogs.changedFileAnswers = {ChangedFileChoice::Stay, answer};
        dialogs.fileAnswer = fromPath(folder.file("mine.ini"));
        bool stayed = false;
        const int ended = runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStopEdit), QStringLiteral("3.5"));
            {
                // The other window, opened on the same folder, leaves first.
                AppState other;
                startUp(other, folder.path());
                ScriptedDialogs otherDialogs;
                CLumavexDlg second(other, otherDialogs, folder.path());
                typeInto(edit(second, kStopEdit), QStringLiteral("7.5"));
                second.done(kExitResult);
                // It read the file last: no question.
                QVERIFY(otherDialogs.messages.empty());
            }
            button(window, kExitButton).click();
            stayed = window.isVisible();  // the box closed without an answer
            button(window, kExitButton).click();
        });
        QVERIFY(stayed);
        QCOMPARE(ended, kExitResult);
        QCOMPARE(dialogs.messages.size(), std::size_t{2});
        QVERIFY2(dialogs.messages.front().text.startsWith(
                     fromPath(folder.file("QARNITH.INI")) +
                     QStringLiteral(" was changed by another program since this window read it.")),
                 qPrintable(dialogs.messages.front().text));
        const std::string inFolder = folder.read("QARNITH.INI");
        QCOMPARE(inFolder.find("Cable_Stop=3.5\r\n") != std::string::npos, mineInTheFolder);
        QCOMPARE(inFolder.find("Cable_Stop=7.5\r\n") != std::string::npos, !mineInTheFolder);
        QCOMPARE(folder.read("mine.ini").find("Cable_Stop=3.5\r\n") != std::string::npos,
                 mineElsewhere);
    }

    // A named pipe as QARNITH.INI: the window opens at once with the defaults, after a message
    // naming the file (a plain read would wait for a writer that never comes).
    void aPipeAsTheWorkingSetIsRefusedWithoutWaiting() {
        WorkFolder folder;
        QCOMPARE(::mkfifo(folder.file("QARNITH.INI").c_str(), 0644), 0);
        AppState state;
        ScriptedDialogs dialogs;
        bool opened = false;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            opened = true;
            QCOMPARE(edit(window, 1007).text(), QStringLiteral("  3.700"));
        });
        QVERIFY(opened);
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages.front().text,
                 QStringLiteral("ERROR: Cannot read ") + fromPath(folder.file("QARNITH.INI")));
    }

    // A plot whose sweep does not fit into memory is refused with the sweep's size; what the
    // user typed stays in the fields and no report is left half-written.
    void aPlotWithoutMemoryKeepsTheFields() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStopEdit), QStringLiteral("2.5"));
            failSweepAllocationsForTesting(true);
            button(window, kPlotButton).click();
            failSweepAllocationsForTesting(false);
            QCOMPARE(edit(window, kStopEdit).text(), QStringLiteral("2.5"));
            QVERIFY(window.plotWindow() == nullptr);
        });
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QVERIFY2(dialogs.messages.front().text.startsWith(
                     QStringLiteral("Not enough memory for this sweep (")),
                 qPrintable(dialogs.messages.front().text));
        QVERIFY(dialogs.messages.front().text.contains(QStringLiteral(" rows \u00D7 ")));
        QVERIFY(!folder.exists("Z_QARNITH_RESULT.TXT"));
    }

    void startsWithoutAnyFile() {
        WorkFolder folder("");
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QCOMPARE(cableList(window).count(), 0);
            QVERIFY(labelText(window, kZoLabel).isEmpty());
            QCOMPARE(edit(window, 1007).text(), QStringLiteral("  3.700"));
            button(window, kExitButton).click();
        });
        QVERIFY(folder.read("QARNITH.INI").find("Cable_Sel=-1\r\n") != std::string::npos);
    }

    void desktopSaveDialogAddsTheSuffix() {
        WorkFolder folder;
        AppState state;
        RecordingDesktopDialogs dialogs;
        QString title;
        QString startFolder;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    return;
                }
                title = dialog->windowTitle();
                startFolder = dialog->directory().absolutePath();
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (name == nullptr) {
                    dialog->close();
                    return;
                }
                QTest::keyClicks(name, QStringLiteral("mine"));
                QTest::keyClick(name, Qt::Key_Return);
            });
            button(window, kSaveConfigButton).click();
        });
        QCOMPARE(title, QStringLiteral("Save a Configuration-File"));
        QCOMPARE(toPath(startFolder), folder.path());
        QVERIFY(folder.exists("mine.INI"));
    }

    void keyboardReturnsWhenABoxCloses_data() {
        QTest::addColumn<Box>("box");
        QTest::addRow("About box, Esc") << Box::About;
        QTest::addRow("Info box, Enter") << Box::Info;
        QTest::addRow("error box of Calculate, Esc") << Box::Error;
        QTest::addRow("Save dialog, Esc") << Box::SaveDialog;
        QTest::addRow("Save dialog's replace question, No") << Box::ReplaceQuestion;
        QTest::addRow("Load dialog's missing-file warning, Esc") << Box::MissingFileWarning;
    }

    void keyboardReturnsWhenABoxCloses() {
        QFETCH(Box, box);
        WorkFolder folder;
        folder.write("taken.INI", "");
        AppState state;
        RecordingDesktopDialogs dialogs;
        bool backInDialog = true;  // looked at only where a file dialog opened a box of its own
        bool backInWindow = false;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QTimer::singleShot(0, [&] {
                QWidget* top = QApplication::activeModalWidget();
                if (top == nullptr || top == &window) {
                    return;
                }
                auto* name = top->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (name != nullptr &&
                    (box == Box::ReplaceQuestion || box == Box::MissingFileWarning)) {
                    QTimer::singleShot(0, [] {
                        if (QWidget* inner = QApplication::activeModalWidget()) {
                            QTest::keyClick(inner, Qt::Key_Escape);
                        }
                    });
                    QTest::keyClicks(name, box == Box::ReplaceQuestion
                                               ? QStringLiteral("taken")
                                               : QStringLiteral("missing.INI"));
                    QTest::keyClick(name, Qt::Key_Return);
                    backInDialog = keyboardReturnsTo(top);
                }
                QTest::keyClick(top, box == Box::Info ? Qt::Key_Return : Qt::Key_Escape);
            });
            switch (box) {
                case Box::About:
                    QTest::keyClick(&window, Qt::Key_F1);
                    break;
                case Box::Info:
                    button(window, 1044).click();
                    break;
                case Box::Error:
                    typeInto(edit(window, kStepEdit), QString());
                    QTest::keyClick(&window, Qt::Key_F9);
                    break;
                case Box::SaveDialog:
                case Box::ReplaceQuestion:
                    button(window, kSaveConfigButton).click();
                    break;
                case Box::MissingFileWarning:
                    button(window, kLoadConfigButton).click();
                    break;
            }
            QVERIFY(QApplication::activeModalWidget() == &window);
            backInWindow = keyboardReturnsTo(&window);
        });
        QVERIFY(backInDialog);
        QVERIFY(backInWindow);
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::ProgramTest)
#include "program_test.moc"
