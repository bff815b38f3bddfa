// The window's commands while the program runs: Calculate from the button and F9, its refusals
// and busy guard, F9 inside other boxes, the Info box, Save and Load Config., the viewer.

#include <QMessageBox>

#include "WindowFixture.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/Configuration.h"

namespace lumavex::ui::testing {

namespace {

QString cell(const char* text) {
    return QString::fromLatin1(text).leftJustified(13);
}

// The report of the worked example: the default cable and frequencies, a second load of 50-j25,
// lengths 5.0 to 6.0 in steps of 0.5 (one row beyond Stop).
QStringList workedExampleReport() {
    const QString noCells = QString(13 * 5, QLatin1Char(' '));
    QString frequencies = QStringLiteral("Frequencies : ");
    for (const char* f :
         {"3.700", "7.100", "10.120", "14.250", "18.120", "21.275", "24.930", "28.500"}) {
        frequencies += cell(f);
    }
    QString loads = QStringLiteral("Ant.-Imp.   : ") + cell("10000+j10000") + cell("50-j25");
    for (int i = 0; i < 6; ++i) {
        loads += cell("-");
    }
    return {
        QStringLiteral("KELDRIX Transmission-Line-Calculator"),
        QString(),
        QStringLiteral("Cable : Wireman Ladder Line 553 / 450 Ohm / VF=0.91"),
        QString(),
        frequencies,
        loads,
        QString(),
        QStringLiteral("Cable-Length"),
        QStringLiteral(" 5.000        ") + cell("65-j1050") + cell("94+j418") + noCells,
        QStringLiteral(" 5.500        ") + cell("54-j938") + cell("110+j491") + noCells,
        QStringLiteral(" 6.000        ") + cell("45-j844") + cell("134+j577") + noCells,
        QStringLiteral(" 6.500        ") + cell("39-j764") + cell("169+j681") + noCells,
    };
}

void typeWorkedExample(CLumavexDlg& window) {
    typeInto(edit(window, 1014), QStringLiteral("50-j25"));
    typeInto(edit(window, kStartEdit), QStringLiteral("5.0"));
    typeInto(edit(window, kStepEdit), QStringLiteral("0.5"));
    typeInto(edit(window, kStopEdit), QStringLiteral("6.0"));
}

enum class Trigger { Button, F9InWindow, F9InEdit };

void calculate(CLumavexDlg& window, Trigger trigger) {
    switch (trigger) {
        case Trigger::Button:
            QTest::mouseClick(&button(window, kCalculateButton), Qt::LeftButton);
            break;
        case Trigger::F9InWindow:
            QTest::keyClick(&window, Qt::Key_F9);
            break;
        case Trigger::F9InEdit:
            QTest::keyClick(&edit(window, kStopEdit), Qt::Key_F9);
            break;
    }
}

}  // namespace
}  // namespace lumavex::ui::testing

// Declared before the first data column names it: a declaration after first use is ill-formed,
// and GCC rejects it when it optimises.
Q_DECLARE_METATYPE(lumavex::ui::testing::Trigger)

namespace lumavex::ui::testing {

class CommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void calculateWritesTheReportAndOpensIt_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addRow("Calculate button") << Trigger::Button;
        QTest::addRow("F9 on the window") << Trigger::F9InWindow;
        QTest::addRow("F9 in an edit") << Trigger::F9InEdit;
    }

    void calculateWritesTheReportAndOpensIt() {
        QFETCH(Trigger, trigger);
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeWorkedExample(window);
            calculate(window, trigger);
            QVERIFY(QApplication::overrideCursor() == nullptr);
        });
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(crlfLines(folder.read("Z_QARNITH_RESULT.TXT")), workedExampleReport());
        QCOMPARE(dialogs.viewed.size(), std::size_t{1});
        QCOMPARE(toPath(dialogs.viewed.front()), folder.file("Z_QARNITH_RESULT.TXT"));
    }

    void refusedCalculation_data() {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("reportIsFolder");
        QTest::addColumn<QString>("message");
        const QByteArray catalogue(kCatalogue.data(), static_cast<qsizetype>(kCatalogue.size()));
        QTest::addRow("empty Step") << catalogue << "" << false << qtext(kParameterMissing);
        QTest::addRow("report cannot be created") << catalogue << "0.5" << true << qtext(kFileOpen);
        QTest::addRow("cable without a velocity factor")
            << QByteArray("Bad;50;\n") << "0.5" << false << qtext(kInvalidCableData);
        QTest::addRow("Step 0 would never end")
            << catalogue << "0" << false << qtext(kTooManyLengths);
    }

    void refusedCalculation() {
        QFETCH(QByteArray, catalogue);
        QFETCH(QString, step);
        QFETCH(bool, reportIsFolder);
        QFETCH(QString, message);
        WorkFolder folder(catalogue.toStdString());
        if (reportIsFolder) {
            std::filesystem::create_directories(folder.file("Z_QARNITH_RESULT.TXT") / "keep");
        } else {
            folder.write("Z_QARNITH_RESULT.TXT", "the previous report");
        }
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStepEdit), step);
            QTest::keyClick(&window, Qt::Key_F9);
            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().kind, MessageKind::Error);
            QCOMPARE(dialogs.messages.front().text, message);
            QCOMPARE(dialogs.messages.front().owner, &window);
            QVERIFY(QApplication::overrideCursor() == nullptr);
            QVERIFY(!window.calculating());
        });
        QVERIFY(dialogs.viewed.empty());
        if (!reportIsFolder) {
            // Refused before the sweep: no report, and the previous one is gone.
            QVERIFY(!folder.exists("Z_QARNITH_RESULT.TXT"));
        }
    }

    void f9InsideItsOwnErrorBoxChangesNothing() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        bool busyWhileShown = false;
        Qt::CursorShape shapeBefore = Qt::BlankCursor;
        Qt::CursorShape shapeAfter = Qt::BlankCursor;
        QString zoAfter;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStepEdit), QString());
            dialogs.whileMessageShows = [&] {
                busyWhileShown = window.calculating();
                shapeBefore = QApplication::overrideCursor()->shape();
                QTest::keyClick(&window, Qt::Key_F9);
                QTest::keyClick(&cableList(window), Qt::Key_Down);
                shapeAfter = QApplication::overrideCursor()->shape();
                zoAfter = labelText(window, kZoLabel);
            };
            QTest::keyClick(&window, Qt::Key_F9);
            QVERIFY(QApplication::overrideCursor() == nullptr);
        });
        QVERIFY(busyWhileShown);
        QCOMPARE(dialogs.messages.size(), std::size_t{1});  // the nested F9 showed nothing
        QCOMPARE(shapeBefore, Qt::ArrowCursor);             // the box gets the normal pointer
        QCOMPARE(shapeAfter, Qt::ArrowCursor);
        QCOMPARE(zoAfter, QStringLiteral("450"));  // no cable change while busy
    }

    void f9CalculatesWhileAnotherBoxIsOpen_data() {
        QTest::addColumn<bool>("aboutBox");
        QTest::addRow("Info box") << false;
        QTest::addRow("About box") << true;
    }

    void f9CalculatesWhileAnotherBoxIsOpen() {
        QFETCH(bool, aboutBox);
        WorkFolder folder;
        AppState state;
        RecordingDesktopDialogs dialogs;
        QString caption;
        QString text;
        bool reportWhileOpen = false;
        bool stillOpen = false;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, 1017), QStringLiteral("14.25"));
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                if (box == nullptr || box == &window) {
                    return;
                }
                caption = box->windowTitle();
                if (const auto* message = qobject_cast<QMessageBox*>(box)) {
                    text = message->text();
                    QCOMPARE(message->icon(), QMessageBox::Information);
                }
                QTest::keyClick(box, Qt::Key_F9);
                reportWhileOpen = folder.exists("Z_QARNITH_RESULT.TXT");
                stillOpen = box->isVisible();
                QTest::keyClick(box, Qt::Key_Escape);
            });
            if (aboutBox) {
                QTest::keyClick(&window, Qt::Key_F1);
            } else {
                button(window, 1043).click();
            }
            QVERIFY(QApplication::activeModalWidget() == &window);
        });
        QVERIFY(reportWhileOpen);
        QVERIFY(stillOpen);
        QCOMPARE(dialogs.viewed.size(), std::size_t{1});
        if (aboutBox) {
            QCOMPARE(caption, QStringLiteral("About Lumavex"));
        } else {
            QCOMPARE(caption, QStringLiteral("QARNITH"));
            QCOMPARE(text, QStringLiteral("Wavelength [m] \t: 21.038\nLambda/2 [m] \t: 10.519 (el. "
                                          "9.572)\nLambda/4 [m] \t: 5.259 (el. 4.786)\nDipole   "
                                          "[m] \t: 10.035 (5.017)\n"));
        }
    }

    void infoButtonsReadTheirOwnField_data() {
        QTest::addColumn<int>("infoButton");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("firstLine");
        QTest::addRow("1044 reads frequency 1") << 1044 << 1007 << "3.7"
                                                << "Wavelength [m] \t: 81.025";
        QTest::addRow("1043 reads frequency 2") << 1043 << 1017 << "28.5"
                                                << "Wavelength [m] \t: 10.519";
        QTest::addRow("unreadable text counts as 14.250") << 1045 << 1018 << "abc"
                                                          << "Wavelength [m] \t: 21.038";
        QTest::addRow("empty field shows no box") << 1050 << 1023 << ""
                                                  << "";
    }

    void infoButtonsReadTheirOwnField() {
        QFETCH(int, infoButton);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, firstLine);
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, field), typed);
            QTest::mouseClick(&button(window, infoButton), Qt::LeftButton);
            QCOMPARE(edit(window, field).text(), typed);  // the field keeps what was typed
        });
        if (firstLine.isEmpty()) {
            QVERIFY(dialogs.messages.empty());
            return;
        }
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages.front().kind, MessageKind::Information);
        QCOMPARE(dialogs.messages.front().text.section(QLatin1Char('\n'), 0, 0), firstLine);
    }

    void saveConfigWritesWhatTheWindowShows() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            dialogs.fileAnswer = fromPath(folder.file("mine.ini"));
            typeInto(edit(window, 1007), QStringLiteral("1.8"));
            typeInto(edit(window, 1028), QStringLiteral("75+j0"));
            typeInto(edit(window, kStartEdit), QStringLiteral("2.0"));
            cableList(window).setFocus();
            QTest::keyClick(&cableList(window), Qt::Key_Down);
            window.move(window.pos() + QPoint(40, 30));
            button(window, kSaveConfigButton).click();

            // A file that cannot be written is reported.
            std::filesystem::create_directories(folder.file("taken.ini") / "keep");
            dialogs.fileAnswer = fromPath(folder.file("taken.ini"));
            button(window, kSaveConfigButton).click();
        });
        QCOMPARE(dialogs.fileQuestions.size(), std::size_t{2});
        QCOMPARE(dialogs.fileQuestions.front(), FileChoice::SaveConfig);
        QCOMPARE(toPath(dialogs.startFolder), folder.path());
        const QStringList lines = crlfLines(folder.read("mine.ini"));
        QCOMPARE(lines.size(), 28);
        for (const char* line : {"Win_X=660", "Win_Y=191", "F1=  1.800", "F8_IMP=75+j0", "F2_IMP=-",
                                 "Cable_Sel=1", "Cable_Start=2.0"}) {
            QVERIFY2(lines.contains(QLatin1String(line)), line);
        }
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages.front().text, qtext(kFileSave));
    }

    void loadConfigRefillsTheWindowButDoesNotMoveIt() {
        WorkFolder folder;
        folder.write("other.ini",
                     "Win_X=5\r\nF1=1.8\r\nF2_IMP=75+j0\r\nCable_Sel=2\r\nCable_Start=2.0\r\n");
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            const QPoint before = window.frameGeometry().topLeft();
            typeInto(edit(window, 1018), QStringLiteral("99"));

            dialogs.fileAnswer.clear();  // cancelled: nothing changes
            button(window, kLoadConfigButton).click();
            QCOMPARE(edit(window, 1018).text(), QStringLiteral("99"));

            dialogs.fileAnswer = fromPath(folder.file("other.ini"));
            button(window, kLoadConfigButton).click();
            QCOMPARE(edit(window, 1007).text(), QStringLiteral("  1.800"));  // as at start-up
            QCOMPARE(state.freqText[0], std::string("  1.800"));
            QCOMPARE(edit(window, 1014).text(), QStringLiteral("75+j0"));
            QCOMPARE(edit(window, 1018).text(), QStringLiteral(" 10.120"));  // typed text replaced
            QCOMPARE(edit(window, kStartEdit).text(), QStringLiteral("2.0"));
            QCOMPARE(cableList(window).currentIndex(), 2);
            QCOMPARE(labelText(window, kZoLabel), QStringLiteral("300"));
            QCOMPARE(labelText(window, kVfLabel), QStringLiteral("0.82"));
            QCOMPARE(window.frameGeometry().topLeft(), before);
            QCOMPARE(state.winX, 5);
        });
        QCOMPARE(dialogs.fileQuestions.back(), FileChoice::LoadConfig);
        QVERIFY(!folder.exists("QARNITH.INI"));  // left with Esc
    }

    void loadConfigThatCannotBeReadChangesNothing_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addRow("a folder") << "folder.ini";
        QTest::addRow("a file that is not there") << "missing.ini";
    }

    void loadConfigThatCannotBeReadChangesNothing() {
        QFETCH(QString, chosen);
        WorkFolder folder;
        std::filesystem::create_directories(folder.file("folder.ini") / "keep");
        AppState state;
        ScriptedDialogs dialogs;
        std::string stateBefore;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, 1018), QStringLiteral("99"));
            cableList(window).setFocus();
            QTest::keyClick(&cableList(window), Qt::Key_Down);
            stateBefore = configurationText(state);
            dialogs.fileAnswer = fromPath(folder.path()) + QLatin1Char('/') + chosen;
            button(window, kLoadConfigButton).click();

            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().kind, MessageKind::Error);
            QCOMPARE(dialogs.messages.front().text, qtext(kFileLoad));
            QCOMPARE(dialogs.messages.front().owner, &window);
            QCOMPARE(edit(window, 1018).text(), QStringLiteral("99"));
            QCOMPARE(edit(window, 1007).text(), QStringLiteral("  3.700"));
            QCOMPARE(cableList(window).currentIndex(), 1);
            QCOMPARE(labelText(window, kZoLabel), QStringLiteral("50"));
            QCOMPARE(configurationText(state), stateBefore);
        });
    }

    void viewerFailureNamesTheReport() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        dialogs.viewerOpens = false;
        runProgram(state, dialogs, folder.path(),
                   [&](CLumavexDlg& window) { QTest::keyClick(&window, Qt::Key_F9); });
        QCOMPARE(dialogs.messages.size(), std::size_t{1});
        QCOMPARE(dialogs.messages.front().kind, MessageKind::Information);
        QVERIFY(
            dialogs.messages.front().text.endsWith(fromPath(folder.file("Z_QARNITH_RESULT.TXT"))));
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::CommandsTest)
#include "commands_test.moc"
