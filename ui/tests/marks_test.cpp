// What the window shows of the field rules: the mark and tooltip on a slot field the rules do not
// read as typed, the frequencies a calculation used, and the cable list without a catalogue.

#include <QDir>
#include <QImage>
#include <QLabel>

#include "WindowFixture.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/ui/FieldMark.h"

namespace lumavex::ui::testing {

namespace {

// Slot 1 holds the default load 10000+j10000, slot 2 neither frequency nor load of its own
// beyond the default frequency 7.100.
constexpr int kF1 = 1007;
constexpr int kF2 = 1017;
constexpr int kF3 = 1018;
constexpr int kF5 = 1020;
constexpr int kF6 = 1021;
constexpr int kLoad1 = 1009;
constexpr int kLoad2 = 1014;

bool marked(const QLineEdit& field) {
    return field.property(kMarkProperty).toBool();
}

}  // namespace

class MarksTest : public QObject {
    Q_OBJECT

  private slots:
    void typedTextIsMarkedWhenNotReadAsTyped_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("isMarked");
        QTest::addColumn<QString>("told");  // part of the tooltip; none when not marked
        QTest::addRow("frequency that gains zeros") << kF2 << "14.2" << false << "";
        QTest::addRow("frequency below 1 MHz") << kF2 << "0.5" << false << "";
        QTest::addRow("zero written as a number") << kF2 << "0.000" << false << "";
        QTest::addRow("comma and letters") << kF2 << "14,2abc" << true << "14.250 MHz will be used";
        QTest::addRow("five decimals") << kF2 << "3.79999" << true << "at most three decimals";
        QTest::addRow("seven digits") << kF2 << "1234567" << true << "14.250 MHz will be used";
        QTest::addRow("zero without a point") << kF2 << "0" << true << "14.250 MHz will be used";
        QTest::addRow("empty frequency, empty slot") << kF2 << "" << false << "";
        QTest::addRow("empty frequency beside a load") << kF1 << "" << true << "at 0.000 MHz";
        QTest::addRow("frequency with a leading minus") << kF2 << "-7" << true << "empty slot";
        QTest::addRow("plain resistance") << kLoad2 << "50" << false << "";
        QTest::addRow("R-jX") << kLoad2 << "50-j25" << false << "";
        QTest::addRow("pure reactance") << kLoad2 << "+j50" << false << "";
        QTest::addRow("empty load") << kLoad1 << "" << false << "";
        QTest::addRow("j without a sign") << kLoad2 << "j50" << true << "Read as 50+j0";
        QTest::addRow("no reactance digits") << kLoad2 << "50+j" << true << "Read as 50+j0";
        QTest::addRow("space after the sign") << kLoad2 << "50- j25" << true << "Read as 50+j0";
        QTest::addRow("leading minus") << kLoad2 << "-50-j20" << true << "Column left empty";
    }

    void typedTextIsMarkedWhenNotReadAsTyped() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, isMarked);
        QFETCH(QString, told);
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QLineEdit& edit = testing::edit(window, field);
            QVERIFY(!marked(edit));  // the defaults are all read as typed
            typeInto(edit, typed);
            QCOMPARE(edit.text(), typed);
            QCOMPARE(marked(edit), isMarked);
            if (isMarked) {
                QVERIFY2(edit.toolTip().contains(told), qPrintable(edit.toolTip()));
            } else {
                QVERIFY2(edit.toolTip().isEmpty(), qPrintable(edit.toolTip()));
            }
        });
    }

    void markFollowsEveryChangeOfTheSlot() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QLineEdit& frequency = edit(window, kF2);
            QLineEdit& load = edit(window, kLoad2);
            typeInto(frequency, QStringLiteral("14,2"));
            QVERIFY(marked(frequency));
            QTest::keyClick(&frequency, Qt::Key_Backspace);
            QTest::keyClick(&frequency, Qt::Key_Backspace);
            QTest::keyClicks(&frequency, QStringLiteral(".2"));
            QVERIFY(!marked(frequency));
            QVERIFY(frequency.toolTip().isEmpty());

            // A frequency is marked for what the load beside it does.
            typeInto(frequency, QString());
            QVERIFY(!marked(frequency));
            typeInto(load, QStringLiteral("75"));
            QVERIFY(marked(frequency));
            button(window, kClearAllButton).click();
            QVERIFY(!marked(frequency));
            QVERIFY(!marked(load));
        });
    }

    void parameterMissingMarksTheEmptyFieldsAndTheNoteSaysWhy() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QLineEdit& start = edit(window, kStartEdit);
            QLineEdit& step = edit(window, kStepEdit);
            QLineEdit& stop = edit(window, kStopEdit);
            typeInto(step, QString());
            typeInto(stop, QString());
            button(window, kCalculateButton).click();
            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().text, qtext(kParameterMissing));
            QVERIFY(!marked(start));
            QVERIFY(marked(step));
            QVERIFY(marked(stop));
            QCOMPARE(step.accessibleDescription(), QString::fromLatin1(kEmptySweepFieldReason));
            QTRY_COMPARE(QApplication::focusWidget(), &step);
            // The note under the buttons follows the keys from field to field.
            const auto* note = window.findChild<QLabel*>(QStringLiteral("fieldNote"));
            QVERIFY(note != nullptr);
            QCOMPARE(note->text(), QString::fromLatin1(kEmptySweepFieldReason));
            start.setFocus();
            QTRY_VERIFY(note->text().isEmpty());
            QLineEdit& frequency = edit(window, kF2);
            frequency.setFocus();
            typeInto(frequency, QStringLiteral("14,2abc"));
            QTRY_VERIFY(note->text().contains(QStringLiteral("14.250 MHz will be used")));
            // Typing into a marked sweep field takes its mark away.
            typeInto(stop, QStringLiteral("8"));
            QVERIFY(!marked(stop));
            QVERIFY(stop.toolTip().isEmpty());
            QVERIFY(marked(step));
        });
    }

    void markIsAFrameThatGoesAgain() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QLineEdit& load = edit(window, kLoad2);
            typeInto(load, QStringLiteral("50"));
            window.setFocus();  // no blinking cursor in the pictures
            const QImage plain = load.grab().toImage();
            typeInto(load, QStringLiteral("j50"));
            window.setFocus();
            const QImage framed = load.grab().toImage();
            typeInto(load, QStringLiteral("50"));
            window.setFocus();
            const QImage cleared = load.grab().toImage();

            QCOMPARE(framed.size(), plain.size());  // the mark moves nothing
            // The frame is drawn round the whole field: its corners and edges change colour.
            const QPoint edges[] = {{1, framed.height() / 2},
                                    {framed.width() - 2, framed.height() / 2},
                                    {framed.width() / 2, 1},
                                    {framed.width() / 2, framed.height() - 2}};
            for (const QPoint& at : edges) {
                QVERIFY2(framed.pixel(at) != plain.pixel(at),
                         qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
                QCOMPARE(cleared.pixel(at), plain.pixel(at));
            }
        });
    }

    void frequenciesShowWhatTheCalculationUsed() {
        WorkFolder folder;
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kStepEdit), QStringLiteral("1"));
            typeInto(edit(window, kF2), QStringLiteral("14,2abc"));
            typeInto(edit(window, kF3), QStringLiteral(" 7.1 "));
            typeInto(edit(window, kF5), QStringLiteral("-5"));
            typeInto(edit(window, kF6), QStringLiteral("0.5"));
            typeInto(edit(window, kLoad2), QStringLiteral("j50"));
            QTest::keyClick(&window, Qt::Key_F9);
            QVERIFY(dialogs.messages.empty());
            QCOMPARE(dialogs.viewed.size(), std::size_t{1});

            QCOMPARE(edit(window, kF2).text(), QStringLiteral(" 14.250"));
            QVERIFY(!marked(edit(window, kF2)));
            QCOMPARE(edit(window, kF3).text(), QStringLiteral("  7.100"));
            QCOMPARE(edit(window, kF5).text(), QStringLiteral("-5"));  // no frequency: as typed
            QVERIFY(marked(edit(window, kF5)));
            QCOMPARE(edit(window, kF6).text(), QStringLiteral("   .500"));
            QCOMPARE(edit(window, kF1).text(), QStringLiteral("  3.700"));
            // Loads are stored as typed: the field and its mark stay.
            QCOMPARE(edit(window, kLoad2).text(), QStringLiteral("j50"));
            QVERIFY(marked(edit(window, kLoad2)));
            QCOMPARE(state.freqText[1], std::string(" 14.250"));

            // Refused before the fields are read: what was typed stays, with its mark.
            typeInto(edit(window, kF2), QStringLiteral("3.79999"));
            typeInto(edit(window, kStepEdit), QString());
            QTest::keyClick(&window, Qt::Key_F9);
            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().text, qtext(kParameterMissing));
            QCOMPARE(edit(window, kF2).text(), QStringLiteral("3.79999"));
            QVERIFY(marked(edit(window, kF2)));
        });
    }

    void loadConfigMarksWhatItFills() {
        WorkFolder folder;
        folder.write("other.ini", "F2=14.2\r\nF2_IMP=j50\r\n");
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            typeInto(edit(window, kF2), QStringLiteral("14,2"));
            QVERIFY(marked(edit(window, kF2)));
            dialogs.fileAnswer = fromPath(folder.file("other.ini"));
            button(window, kLoadConfigButton).click();
            QVERIFY(!marked(edit(window, kF2)));
            QVERIFY(marked(edit(window, kLoad2)));
            QVERIFY(edit(window, kLoad2).toolTip().startsWith(QStringLiteral("Read as 50+j0")));
        });
    }

    void cableListNamesAMissingCatalogue_data() {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addRow("no catalogue") << QByteArray();
        QTest::addRow("comments only") << QByteArray("; nothing yet\n");
    }

    void cableListNamesAMissingCatalogue() {
        QFETCH(QByteArray, catalogue);
        WorkFolder folder(catalogue.toStdString());
        folder.write("QARNITH.INI", "Cable_Sel=0\r\n");
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QComboBox& list = cableList(window);
            QCOMPARE(list.count(), 0);
            QCOMPARE(list.currentIndex(), -1);
            const QString expected = QStringLiteral("No cables: put QARNITH_TL.TXT in ") +
                                     QDir::toNativeSeparators(fromPath(folder.path()));
            QCOMPARE(list.placeholderText(), expected);
            QCOMPARE(list.toolTip(), expected);
            QVERIFY(labelText(window, kZoLabel).isEmpty());
            QVERIFY(labelText(window, kVfLabel).isEmpty());

            QTest::keyClick(&window, Qt::Key_F9);
            QCOMPARE(dialogs.messages.size(), std::size_t{1});
            QCOMPARE(dialogs.messages.front().text, qtext(kInvalidCableData));
            button(window, kExitButton).click();
        });
        // The placeholder is no selection: nothing is selected, as without it.
        QCOMPARE(state.cableSel, -1);
        QVERIFY(folder.read("QARNITH.INI").find("\r\nCable_Sel=-1\r\n") != std::string::npos);
    }

    void cableListWithCablesHasNoPlaceholder() {
        WorkFolder folder;
        folder.write("QARNITH.INI", "Cable_Sel=-1\r\n");
        AppState state;
        ScriptedDialogs dialogs;
        runProgram(state, dialogs, folder.path(), [&](CLumavexDlg& window) {
            QCOMPARE(cableList(window).currentIndex(), -1);
            QVERIFY(cableList(window).placeholderText().isEmpty());
            QVERIFY(cableList(window).toolTip().isEmpty());
        });
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::MarksTest)
#include "marks_test.moc"
