#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include "lumavex/fields/FieldReading.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/format/FrequencyInfo.h"
#include "lumavex/session/Startup.h"
#include "lumavex/ui/DialogBuilder.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/FieldMark.h"
#include "lumavex/ui/LumavexDlg.h"
#include "lumavex/ui/TextBridge.h"
#include "lumavex/ui/TypingLimit.h"
#include "lumavex/ui/UserSettings.h"

// The main window's fields: filling them from the state, reading them back, and the marks and
// notes that follow what is typed.

namespace lumavex::ui {

namespace {

// Shown in the cable list in place of a name when the catalogue gives none: %1 is the
// catalogue's file name, %2 the folder it is read from.
constexpr std::string_view kNoCables = "No cables: put %1 in %2";

}  // namespace

void CLumavexDlg::fillFields() {
    clearFields();
    const SlotTexts shown = shownSlotTexts(state_);
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        QLineEdit& frequency = editOf(kSlotControls[i].frequencyEdit);
        setTypingLimit(frequency, static_cast<int>(kFrequencyFieldChars));
        setProgramText(frequency, qtext(shown.freq[i]));
    }
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        QLineEdit& load = editOf(kSlotControls[i].impedanceEdit);
        setTypingLimit(load, static_cast<int>(kLoadFieldChars));
        setProgramText(load, qtext(shown.load[i]));
    }
    const SweepTexts sweep = shownSweepTexts(state_);
    const struct {
        int id;
        int limit;
        const std::string& text;
    } sweepFields[] = {
        {kStartEdit, kStartFieldChars, sweep.start},
        {kStepEdit, kStepFieldChars, sweep.step},
        {kStopEdit, kStopFieldChars, sweep.stop},
    };
    for (const auto& field : sweepFields) {
        setTypingLimit(editOf(field.id), field.limit);
        setProgramText(editOf(field.id), qtext(field.text));
    }
}

void CLumavexDlg::clearFields() {
    for (const SlotControls& slot : kSlotControls) {
        setProgramText(editOf(slot.frequencyEdit), QString());
    }
    for (const SlotControls& slot : kSlotControls) {
        setProgramText(editOf(slot.impedanceEdit), QString());
    }
}

void CLumavexDlg::fillCableCombo() {
    QComboBox& list = cableList();
    for (std::int32_t record = 1; record <= state_.cableCount(); ++record) {
        parseCableRecord(state_, record);
        list.addItem(qtext(state_.cable.name));
    }
    if (state_.cableCount() == 0) {
        // A placeholder is no entry: it cannot be chosen and leaves the selection at -1, which
        // the calculation and QARNITH.INI see as before.
        const QString hint = qtext(kNoCables).arg(qtext(kCatalogueFileName),
                                                  QDir::toNativeSeparators(fromPath(folder_)));
        list.setPlaceholderText(hint);
        list.setToolTip(hint);
    }
    list.setCurrentIndex(listSelection(state_));
}

void CLumavexDlg::showCableTexts() {
    control<QLabel>(*this, kZoLabel)->setText(qtext(state_.cable.zoText));
    control<QLabel>(*this, kVfLabel)->setText(qtext(state_.cable.vfText));
    showCableLoss();
}

void CLumavexDlg::showCableLoss() {
    const CableLoss loss = cableLoss(state_.cable);
    QLabel* label = control<QLabel>(*this, kLossLabel);
    // Per 100 m, or per 100 ft when the plot window's lengths are in feet.
    label->setText(qtext(cableLossText(loss, slotFieldTexts(), storedLengthUnit())));
    label->setToolTip(qtext(cableLossToolTip(loss)));
}

void CLumavexDlg::markSlot(std::size_t slot) {
    QLineEdit& frequency = editOf(kSlotControls[slot].frequencyEdit);
    QLineEdit& load = editOf(kSlotControls[slot].impedanceEdit);
    const SlotReading reading = slotReading(latin1(frequency.text()), latin1(load.text()));
    showFieldReading(frequency, reading.frequency);
    showFieldReading(load, reading.load);
}

void CLumavexDlg::showFieldNote(QWidget* focused) {
    auto* edit = qobject_cast<QLineEdit*>(focused);
    const bool marked = edit != nullptr && edit->parentWidget() == &templatePage(*this) &&
                        edit->property(kMarkProperty).toBool();
    fieldNote_->setText(marked ? edit->toolTip() : QString());
}

// After "Parameter missing": which fields are empty, marked, and the keys on the first of them.
void CLumavexDlg::markEmptySweepFields() {
    QLineEdit* first = nullptr;
    for (const int id : {kStartEdit, kStepEdit, kStopEdit}) {
        QLineEdit& edit = editOf(id);
        if (edit.text().isEmpty()) {
            markField(edit, QString::fromLatin1(kEmptySweepFieldReason));
            first = first != nullptr ? first : &edit;
        }
    }
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
        showFieldNote(first);
    }
}

void CLumavexDlg::showUsedFrequencies() {
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        const std::string& used = state_.freqText[i];
        // A text beginning with '-' is no frequency and stays as typed, so that the next
        // read-back stores it again; a canonical one reads back as itself.
        if (used.starts_with('-')) {
            continue;
        }
        // Only a changed text is set: setting one moves the cursor and clears the undo history.
        QLineEdit& frequency = editOf(kSlotControls[i].frequencyEdit);
        if (frequency.text() != qtext(used)) {
            setProgramText(frequency, qtext(used));
        }
    }
}

FieldInputs CLumavexDlg::fieldInputs() const {
    return {sweepFieldTexts(), cableListSelection(), slotFieldTexts()};
}

SweepTexts CLumavexDlg::sweepFieldTexts() const {
    return {latin1(editOf(kStartEdit).text()), latin1(editOf(kStepEdit).text()),
            latin1(editOf(kStopEdit).text())};
}

std::int32_t CLumavexDlg::cableListSelection() const {
    return cableList().currentIndex();
}

SlotTexts CLumavexDlg::slotFieldTexts() const {
    SlotTexts texts;
    for (std::size_t i = 0; i < kSlotControls.size(); ++i) {
        texts.freq[i] = latin1(editOf(kSlotControls[i].frequencyEdit).text());
        texts.load[i] = latin1(editOf(kSlotControls[i].impedanceEdit).text());
    }
    return texts;
}

QLineEdit& CLumavexDlg::editOf(int id) const {
    return *control<QLineEdit>(*this, id);
}

QComboBox& CLumavexDlg::cableList() const {
    return *control<QComboBox>(*this, kCableList);
}

}  // namespace lumavex::ui
