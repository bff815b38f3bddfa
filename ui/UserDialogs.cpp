#include "lumavex/ui/UserDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "lumavex/fields/Messages.h"
#include "lumavex/ui/DialogTemplates.h"
#include "lumavex/ui/TextBridge.h"

namespace lumavex::ui {

namespace {

// Runs a file dialog and gives the file chosen, or nothing. Qt's own dialog behaves the same on
// every Linux desktop, the suffix and the replace question included; the platform dialogs there
// differ in both.
QString chosenFile(QFileDialog& dialog) {
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// A button of a question's box: its text and its role.
struct BoxButton {
    QString text;
    QMessageBox::ButtonRole role;
};

// Asks `text` in a box with `buttons` in order, `defaultButton` the default: the number of the
// button pressed, nothing when the box was closed without one.
std::optional<std::size_t> askWithButtons(QWidget* owner, QMessageBox::Icon icon,
                                          const QString& text, std::span<const BoxButton> buttons,
                                          std::size_t defaultButton) {
    QMessageBox box(icon, qtext(kMessageCaption), text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<QPushButton*> added;
    for (const BoxButton& button : buttons) {
        added.push_back(box.addButton(button.text, button.role));
    }
    box.setDefaultButton(added[defaultButton]);
    box.exec();
    const auto chosen = std::find(added.begin(), added.end(), box.clickedButton());
    if (chosen == added.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(chosen - added.begin());
}

}  // namespace

void reactivateTopWindow() {
    if (QWidget* top = QApplication::activeModalWidget()) {
        top->activateWindow();
    }
}

void DesktopDialogs::showMessage(QWidget* owner, MessageKind kind, const QString& text) {
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    qtext(kMessageCaption), text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QString DesktopDialogs::chooseConfigFile(QWidget* owner, FileChoice choice,
                                         const QString& startFolder) {
    const bool saving = choice == FileChoice::SaveConfig;
    QFileDialog dialog(owner, qtext(saving ? kSaveConfigTitle : kLoadConfigTitle), startFolder);
    dialog.setNameFilters(QStringList{qtext(kConfigFilter), qtext(kAllFilesFilter)});
    dialog.setWindowModality(Qt::ApplicationModal);
    if (saving) {
        // The desktop's save dialog asks before it replaces a file; the suffix is added to a
        // name typed without one.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(qtext(kConfigSuffix));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    return chosenFile(dialog);
}

QString UserDialogs::chooseSaveFile(QWidget*, SaveChoice, const QString&) {
    return {};
}

QString DesktopDialogs::chooseSaveFile(QWidget* owner, SaveChoice choice,
                                       const QString& suggestion) {
    struct Kind {
        const char* title;
        const char* filter;
        const char* suffix;
    };
    static constexpr Kind kKinds[] = {
        {"Save Image", "PNG images (*.png)", "png"},
        {"Save Table", "CSV tables (*.csv)", "csv"},
        {"Save Touchstone", "Touchstone one-port files (*.s1p)", "s1p"},
        {"Save Image", "PNG images (*.png)", "png"},
    };
    const Kind& kind = kKinds[static_cast<std::size_t>(choice)];
    QFileDialog dialog(owner, QString::fromLatin1(kind.title));
    QStringList filters{QString::fromLatin1(kind.filter)};
    if (choice == SaveChoice::Picture) {
        filters << QStringLiteral("SVG pictures (*.svg)");
    }
    filters << qtext(kAllFilesFilter);
    dialog.setNameFilters(filters);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromLatin1(kind.suffix));
    // A name typed without its suffix takes the one of the format chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         if (filter.contains(QStringLiteral("*.svg"))) {
                             dialog.setDefaultSuffix(QStringLiteral("svg"));
                         } else if (filter.contains(QStringLiteral("*.png"))) {
                             dialog.setDefaultSuffix(QStringLiteral("png"));
                         }
                     });
    dialog.selectFile(suggestion);
    return chosenFile(dialog);
}

QString UserDialogs::chooseOpenFile(QWidget*, OpenChoice, const QString&) {
    return {};
}

QString DesktopDialogs::chooseOpenFile(QWidget* owner, OpenChoice choice,
                                       const QString& startFolder) {
    const bool line = choice == OpenChoice::MeasuredLine;
    QFileDialog dialog(
        owner, line ? QStringLiteral("Open a Measured Line") : QStringLiteral("Open a Measurement"),
        startFolder);
    dialog.setNameFilters(
        line ? QStringList{QStringLiteral("Two-port files (*.s2p *.S2P *.ts *.TS)"),
                           qtext(kAllFilesFilter)}
             : QStringList{
                   QStringLiteral("Measurements (*.s1p *.S1P *.s2p *.S2P *.ts *.TS *.csv *.CSV)"),
                   QStringLiteral("Touchstone files (*.s1p *.S1P *.s2p *.S2P *.ts *.TS)"),
                   QStringLiteral("Analyser CSV exports (*.csv *.CSV)"), qtext(kAllFilesFilter)});
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

std::optional<CableForm> UserDialogs::askCableMeasurement(QWidget*, const CableForm&,
                                                          const QString&) {
    return std::nullopt;
}

std::optional<CableForm> DesktopDialogs::askCableMeasurement(QWidget* owner, const CableForm& start,
                                                             const QString& folder) {
    return askCableFormOnDesktop(owner, start, folder);
}

QString UserDialogs::askCableName(QWidget*, const QString&) {
    return {};
}

QString DesktopDialogs::askCableName(QWidget* owner, const QString& suggestion) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Add to Catalogue"));
    dialog.setLabelText(QStringLiteral("&Name of the new cable:"));
    dialog.setTextValue(suggestion);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.textValue();
}

FailedSaveChoice UserDialogs::askAfterFailedSave(QWidget* owner, const QString& text) {
    showMessage(owner, MessageKind::Error, text);
    return FailedSaveChoice::Leave;
}

FailedSaveChoice DesktopDialogs::askAfterFailedSave(QWidget* owner, const QString& text) {
    const BoxButton buttons[] = {
        {QStringLiteral("&Retry"), QMessageBox::AcceptRole},
        {QStringLiteral("&Save As\u2026"), QMessageBox::ActionRole},
        {QStringLiteral("&Leave without saving"), QMessageBox::DestructiveRole},
    };
    constexpr FailedSaveChoice kAnswers[] = {FailedSaveChoice::Retry, FailedSaveChoice::SaveAs,
                                             FailedSaveChoice::Leave};
    const std::optional<std::size_t> chosen =
        askWithButtons(owner, QMessageBox::Critical, text, buttons, 0);
    return chosen ? kAnswers[*chosen] : FailedSaveChoice::Stay;
}

ChangedFileChoice UserDialogs::askAboutChangedFile(QWidget* owner, const QString& text) {
    showMessage(owner, MessageKind::Information, text);
    return ChangedFileChoice::KeepTheirs;
}

ChangedFileChoice DesktopDialogs::askAboutChangedFile(QWidget* owner, const QString& text) {
    // No button answers Esc: only the close box leaves the question unanswered (Stay).
    const BoxButton buttons[] = {
        {QStringLiteral("Keep &mine"), QMessageBox::ActionRole},
        {QStringLiteral("Keep &theirs"), QMessageBox::ActionRole},
        {QStringLiteral("&Save mine as\u2026"), QMessageBox::ActionRole},
    };
    constexpr ChangedFileChoice kAnswers[] = {
        ChangedFileChoice::KeepMine, ChangedFileChoice::KeepTheirs, ChangedFileChoice::SaveAs};
    const std::optional<std::size_t> chosen =
        askWithButtons(owner, QMessageBox::Warning, text, buttons, 2);
    return chosen ? kAnswers[*chosen] : ChangedFileChoice::Stay;
}

bool DesktopDialogs::openViewer(const QString& absolutePath) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath));
}

}  // namespace lumavex::ui
