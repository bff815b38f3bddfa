// The program from start to end: how each way of leaving the window decides what QARNITH.INI
// holds, the window rectangle across a restart, a failed save at exit, start-up without files,
// the desktop's own save dialog, and where the keyboard goes when a box closes.

#include <QFileDialog>

#include "WindowFixture.h"
#include "calc/Messages.h"

namespace lumavex::ui::testing {

namespace {

// QARNITH.INI after leaving an untouched window with Exit, from the defaults.
constexpr std::string_view kSavedDefaults =
    "[WINDOW*******************]\r\nWin_X=660\r\nWin_Y=191\r\nWin_W=600\r\nWin_H=646\r\n"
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

namespace lumavex::ui::testing {

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void leavingDecidesWhatIsSaved_data() {
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("file");
        const QByteArray saved(kSavedDefaults.data(),
                               static_cast<qsizetype>(kSavedDefaults.size()));
        const QByteArray before(kBefore.data(), static_cast<qsizetype>(kBefore.size()));
        const QByteArray cleared =
            QByteArray::fromStdString(allSlotsEmpty(std::string(kSavedDefaults)));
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
        const QRect placed(1500, 900, 700, 500);  // off the screen on purpose: nothing clamps it
        {
            AppState state;
            ScriptedDialogs dialogs;
            runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
                QCOMPARE(window.frameGeometry(), QRect(660, 191, 600, 646));
                // The platform draws a frame around the window; the stored rectangle is the
                // frame's.
                const QSize border = window.frameGeometry().size() - window.size();
                window.move(placed.topLeft());
                window.resize(placed.size() - border);
                button(window, kExitButton).click();
            });
        }
        QVERIFY(
            folder.read("QARNITH.INI").find("Win_X=1500\r\nWin_Y=900\r\nWin_W=700\r\nWin_H=500") !=
            std::string::npos);
        AppState state;
        ScriptedDialogs dialogs;
        QRect reopened;
        runProgram(state, dialogs, folder.path(),
                   [&](CLumavexDlg& window) { reopened = window.frameGeometry(); });
        QCOMPARE(reopened, placed);
    }

    void failedSaveAtExitIsReported() {
        WorkFolder folder;
        std::filesystem::create_directories(folder.file("QARNITH.INI") / "keep");
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(),
                   [&](CLumavexDlg& window) { button(window, kExitButton).click(); });
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages.front().kind, MessageKind::Error);
        QCOMPARE(dialogs.messages.front().text, qtext(kFileSave));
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
