// The main window's controls: Tab order, mnemonics, typing limits, what the fields show and read
// back, and the cable list.

#include <QClipboard>
#include <memory>

#include "WindowFixture.h"
#include "lumavex/session/Startup.h"
#include "lumavex/ui/TypingLimit.h"

namespace lumavex::ui::testing {

namespace {

// A window opened as start-up opens it, in a folder holding the given files.
struct OpenWindow {
    explicit OpenWindow(std::string_view configuration = {},
                        std::string_view catalogue = kCatalogue)
        : folder(catalogue) {
        if (!configuration.empty()) {
            folder.write("QARNITH.INI", configuration);
        }
        startUp(state, folder.path());
        window = std::make_unique<CLumavexDlg>(state, dialogs, folder.path());
        window->show();
        active = QTest::qWaitForWindowActive(window.get());
    }

    QString focusName() const {
        const QWidget* focus = window->focusWidget();
        return focus != nullptr ? focus->objectName() : QString();
    }

    WorkFolder folder;
    AppState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<CLumavexDlg> window;
    bool active = false;
};

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    void tabVisitsTheControlsInTemplateOrder() {
        OpenWindow open;
        QVERIFY(open.active);
        QCOMPARE(open.focusName(), QStringLiteral("1003"));  // the first tab stop has the focus

        const QStringList expected = QStringLiteral(
                                         "1007 1009 1017 1014 1018 1015 1019 1024 1020 1025 "
                                         "1021 1026 1022 1027 1023 1028 1012 1044 1043 1045 "
                                         "1046 1047 1048 1049 1050 1051 1052 1053 1000 1 1054 "
                                         "1055 1070 1071 1003")
                                         .split(QLatin1Char(' '));
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(open.window->focusWidget(), Qt::Key_Tab);
            visited << open.focusName();
        }
        QCOMPARE(visited, expected);
    }

    void altKeysMoveTheFocus_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("target");
        QTest::addRow("Alt+C: the cable list") << Qt::Key_C << kCableList;
        for (int slot = 1; slot <= 8; ++slot) {
            QTest::addRow("Alt+%d: frequency %d", slot, slot)
                << static_cast<Qt::Key>(Qt::Key_0 + slot)
                << kSlotControls[static_cast<std::size_t>(slot - 1)].frequencyEdit;
        }
    }

    void altKeysMoveTheFocus() {
        QFETCH(Qt::Key, key);
        QFETCH(int, target);
        OpenWindow open;
        QVERIFY(open.active);
        edit(*open.window, kStopEdit).setFocus();
        QTest::keyClick(open.window.get(), key, Qt::AltModifier);
        QCOMPARE(open.focusName(), controlName(target));
    }

    void altKeysClickClearAllAndCalculate() {
        OpenWindow open;
        QVERIFY(open.active);
        // A mnemonic clicks its button the way a mouse does, after the button has shown itself
        // pressed for a moment.
        QTest::keyClick(open.window.get(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(edit(*open.window, 1007).text().isEmpty());
        QVERIFY(edit(*open.window, 1009).text().isEmpty());

        typeInto(edit(*open.window, 1009), QStringLiteral("50-j25"));
        QTest::keyClick(open.window.get(), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(open.dialogs.viewed.size(), std::size_t{1});
        QVERIFY(open.folder.exists("Z_QARNITH_RESULT.TXT"));
    }

    void typingStopsAtTheLimit_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addRow("frequency: 7 characters") << 1017 << "12345678"
                                                 << "1234567";
        QTest::addRow("impedance: 12 characters") << 1014 << "10000+j100001"
                                                  << "10000+j10000";
        QTest::addRow("Start: 5 characters") << kStartEdit << "123456"
                                             << "12345";
        QTest::addRow("Step: 5 characters") << kStepEdit << "0.0512"
                                            << "0.051";
        QTest::addRow("Stop: 6 characters") << kStopEdit << "1234567"
                                            << "123456";
    }

    void typingStopsAtTheLimit() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        OpenWindow open;
        QVERIFY(open.active);
        typeInto(edit(*open.window, field), typed);
        QCOMPARE(edit(*open.window, field).text(), shown);
    }

    void pasteIsCutToTheRoomLeft() {
        OpenWindow open;
        QVERIFY(open.active);
        QLineEdit& frequency = edit(*open.window, 1017);
        typeInto(frequency, QStringLiteral("7."));
        QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
        QTest::keyClick(&frequency, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(frequency.text(), QStringLiteral("7.12345"));
        QTest::keyClick(&frequency, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(frequency.text(), QStringLiteral("7.12345"));
    }

    void longStoredValueIsShownWholeAndCutOnReadBack() {
        OpenWindow open("F2_IMP=123456789012345\r\nCable_Start=1.000000\r\n");
        QVERIFY(open.active);
        QLineEdit& load = edit(*open.window, 1014);
        QCOMPARE(load.text(), QStringLiteral("123456789012345"));
        QCOMPARE(edit(*open.window, kStartEdit).text(), QStringLiteral("1.000000"));

        load.setFocus();
        load.end(false);
        QTest::keyClick(&load, Qt::Key_9);
        QCOMPARE(load.text(), QStringLiteral("123456789012345"));  // no typing past the limit
        QTest::keyClick(&load, Qt::Key_Backspace);
        QCOMPARE(load.text(), QStringLiteral("12345678901234"));  // deleting still works

        open.window->done(kCancelResult);
        QCOMPARE(open.state.loadText[1], std::string("123456789012"));
        QCOMPARE(open.state.startText, std::string("1.000000"));  // sweep texts are read whole
    }

    void fieldsShowTheStoredSlots() {
        OpenWindow open("F1=-\r\nF3=7.1\r\nF2_IMP=-\r\nF3_IMP=-75+j0\r\nCable_Step=abc\r\n");
        QVERIFY(open.active);
        const CLumavexDlg& window = *open.window;
        QVERIFY(edit(window, 1007).text().isEmpty());                    // placeholder "-"
        QCOMPARE(edit(window, 1018).text(), QStringLiteral("  7.100"));  // normalised at set-up
        QVERIFY(edit(window, 1014).text().isEmpty());
        QVERIFY(edit(window, 1015).text().isEmpty());  // a load beginning with '-' shows empty
        QCOMPARE(edit(window, 1009).text(), QStringLiteral("10000+j10000"));
        QCOMPARE(edit(window, kStepEdit).text(), QStringLiteral("abc"));  // sweep texts always

        QVERIFY(edit(window, 1018).alignment() & Qt::AlignRight);
        QVERIFY(edit(window, kStopEdit).alignment() & Qt::AlignRight);
        QVERIFY(edit(window, 1015).alignment() & Qt::AlignLeft);
    }

    void readBackTrimsNormalisesAndMarksEmptySlots() {
        OpenWindow open;
        QVERIFY(open.active);
        typeInto(edit(*open.window, 1017), QStringLiteral(" 7.1 "));
        typeInto(edit(*open.window, 1009), QString());
        typeInto(edit(*open.window, 1014), QStringLiteral(" 50-j25 "));
        typeInto(edit(*open.window, kStartEdit), QStringLiteral("1,5"));
        open.window->done(kCancelResult);
        QCOMPARE(open.state.freqText[1], std::string("  7.100"));
        QCOMPARE(open.state.loadText[0], std::string("-"));
        QCOMPARE(open.state.loadText[1], std::string("50-j25"));
        QCOMPARE(open.state.startText, std::string("1,5"));
    }

    void clearAllEmptiesOnlyTheSlotEdits() {
        OpenWindow open;
        QVERIFY(open.active);
        cableList(*open.window).setFocus();
        QTest::keyClick(&cableList(*open.window), Qt::Key_Down);
        button(*open.window, kClearAllButton).click();
        for (const SlotControls& slot : kSlotControls) {
            QVERIFY(edit(*open.window, slot.frequencyEdit).text().isEmpty());
            QVERIFY(edit(*open.window, slot.impedanceEdit).text().isEmpty());
        }
        QCOMPARE(edit(*open.window, kStartEdit).text(), QStringLiteral("1.0"));
        QCOMPARE(edit(*open.window, kStepEdit).text(), QStringLiteral("0.05"));
        QCOMPARE(edit(*open.window, kStopEdit).text(), QStringLiteral("15.0"));
        QCOMPARE(cableList(*open.window).currentIndex(), 1);
        QCOMPARE(open.state.freqText[0], std::string("  3.700"));  // the state keeps its slots
    }

    void cableListAtSetUp_data() {
        QTest::addColumn<QByteArray>("configuration");
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("zo");
        QTest::addColumn<QString>("vf");
        const QByteArray catalogue(kCatalogue.data(), static_cast<qsizetype>(kCatalogue.size()));
        QTest::addRow("the stored entry is selected")
            << QByteArray("Cable_Sel=2\r\n") << catalogue << 2 << "300"
            << "0.82";
        QTest::addRow("-1 selects nothing but the first cable is used")
            << QByteArray("Cable_Sel=-1\r\n") << catalogue << -1 << "450"
            << "0.91";
        QTest::addRow("beyond the list: no selection, empty cable")
            << QByteArray("Cable_Sel=3\r\n") << catalogue << -1 << ""
            << "";
        QTest::addRow("no catalogue: empty list and labels")
            << QByteArray() << QByteArray() << -1 << ""
            << "";
    }

    void cableListAtSetUp() {
        QFETCH(QByteArray, configuration);
        QFETCH(QByteArray, catalogue);
        QFETCH(int, selected);
        QFETCH(QString, zo);
        QFETCH(QString, vf);
        OpenWindow open(configuration.toStdString(), catalogue.toStdString());
        QVERIFY(open.active);
        QCOMPARE(cableList(*open.window).count(), catalogue.isEmpty() ? 0 : 3);
        QCOMPARE(cableList(*open.window).currentIndex(), selected);
        QCOMPARE(labelText(*open.window, kZoLabel), zo);
        QCOMPARE(labelText(*open.window, kVfLabel), vf);
    }

    void choosingACableUpdatesZoAndVf() {
        OpenWindow open;
        QVERIFY(open.active);
        QComboBox& list = cableList(*open.window);
        QCOMPARE(list.itemText(1), QStringLiteral("Example Coax 50"));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentIndex(), 1);
        QCOMPARE(labelText(*open.window, kZoLabel), QStringLiteral("50"));
        QCOMPARE(labelText(*open.window, kVfLabel), QStringLiteral("0.66"));
        QCOMPARE(open.state.cableSel, 1);
        QCOMPARE(open.state.cable.velocityFactor, 0.66);
    }

    void theLossLabelFollowsTheCableAndTheFirstLoadedSlot() {
        OpenWindow open({},
                        "Ladder;450;0.91\nRG-213/U;50;0.66;0.5497;0.0074\nRG-213;50;0.66;0;0\n"
                        "RG-213;50;0.66;Belden 8267\n");
        QVERIFY(open.active);
        QCOMPARE(labelText(*open.window, kLossLabel), QStringLiteral("no loss data"));
        QCOMPARE(find<QLabel>(*open.window, kLossLabel).toolTip(), QString());
        QComboBox& list = cableList(*open.window);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Down);
        // The defaults load only slot 1, at 3.700 MHz.
        // The line model's matched loss: a little under 0.5497 sqrt(f) + 0.0074 f (1.08).
        QCOMPARE(labelText(*open.window, kLossLabel), QStringLiteral("1.07 dB/100 m at 3.700 MHz"));
        setProgramText(edit(*open.window, 1009), QString());
        typeInto(edit(*open.window, 1024), QStringLiteral("50-j25"));
        QCOMPARE(labelText(*open.window, kLossLabel),
                 QStringLiteral("2.17 dB/100 m at 14.250 MHz"));

        QTest::mouseClick(&button(*open.window, 1046), Qt::LeftButton);  // F 4 - Info
        QCOMPARE(open.dialogs.messages.size(), std::size_t{1});
        QVERIFY(open.dialogs.messages.front().text.endsWith(
            QStringLiteral("Loss [dB/100 m] \t: 2.170 (matched)\n")));

        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(labelText(*open.window, kLossLabel), QStringLiteral("lossless"));  // zeros given
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(labelText(*open.window, kLossLabel),
                 QStringLiteral("loss data not understood: 'Belden 8267'"));
        QVERIFY(
            find<QLabel>(*open.window, kLossLabel).toolTip().contains(QStringLiteral("k1;k2;k0")));
    }
};

}  // namespace lumavex::ui::testing

QTEST_MAIN(lumavex::ui::testing::WindowTest)
#include "window_test.moc"
