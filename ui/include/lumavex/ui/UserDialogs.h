#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "lumavex/ui/CableForm.h"

// Everything the windows ask the desktop for: message boxes, the file dialogs and the report
// viewer. The window talks only to this interface, so tests can answer in place of a
// person.

namespace lumavex::ui {

enum class MessageKind { Error, Information };
enum class FileChoice { SaveConfig, LoadConfig };
// Image is a PNG; Picture a PNG or, by its name, an SVG (the plot window's Save Image).
enum class SaveChoice { Image, Table, Touchstone, Picture };
// A measurement (one- or two-port), or a line measured as a two-port (Through a measured line...).
enum class OpenChoice { Touchstone, MeasuredLine };
// The answers to a save that failed as the window closes; Stay when the box was closed without
// one.
enum class FailedSaveChoice { Retry, SaveAs, Leave, Stay };
// The answers when the file Exit saves into was changed by another program since the window read
// it: write the window's working set over it, leave it as the other program wrote it (and save
// nothing), or save the window's elsewhere; Stay when the box was closed without one.
enum class ChangedFileChoice { KeepMine, KeepTheirs, SaveAs, Stay };

class UserDialogs {
  public:
    virtual ~UserDialogs() = default;

    // A box with the caption "QARNITH", owned by `owner` (may be null), modal to the whole
    // program; returns when the user has closed it.
    virtual void showMessage(QWidget* owner, MessageKind kind, const QString& text) = 0;

    // The full path the user chose, or an empty text when the dialog was cancelled.
    virtual QString chooseConfigFile(QWidget* owner, FileChoice choice,
                                     const QString& startFolder) = 0;

    // Where to save the plot window's picture or table: the full path the user chose, starting
    // from `suggestion`, or an empty text when the dialog was cancelled. Dialogs that offer no
    // saving answer as if cancelled.
    virtual QString chooseSaveFile(QWidget* owner, SaveChoice choice, const QString& suggestion);

    // The file to open, as a full path, starting in `startFolder`, or an empty text when the
    // dialog was cancelled. Dialogs that offer no opening answer as if cancelled.
    virtual QString chooseOpenFile(QWidget* owner, OpenChoice choice, const QString& startFolder);

    // Measure cable...: the files and what is known of the line, starting from `start` (files
    // chosen from `folder`), or nothing when the dialog was cancelled. Dialogs that offer no form
    // answer as if cancelled.
    virtual std::optional<CableForm> askCableMeasurement(QWidget* owner, const CableForm& start,
                                                         const QString& folder);

    // Add to catalogue: the name of the new record, starting from `suggestion`, or an empty text
    // when the dialog was cancelled. Dialogs that offer no question answer as if cancelled.
    virtual QString askCableName(QWidget* owner, const QString& suggestion);

    // Opens a file in the desktop's viewer without waiting for it. False when the desktop
    // reports that nothing could open it.
    virtual bool openViewer(const QString& absolutePath) = 0;

    // The working set could not be saved as the window closes; `text` names the file and the
    // reason. Offers Retry, Save As... and Leave without saving. Dialogs that offer no choice
    // show the text as an error and answer Leave.
    virtual FailedSaveChoice askAfterFailedSave(QWidget* owner, const QString& text);

    // The file Exit saves into was changed since the window read it; `text` names it. Offers
    // Keep mine, Keep theirs and Save mine as.... Dialogs that offer no choice show the text and
    // answer Keep theirs: another program's file is never overwritten unasked.
    virtual ChangedFileChoice askAboutChangedFile(QWidget* owner, const QString& text);
};

// Gives the keyboard back to the topmost window still open once a box has closed. A window
// manager does this by itself; on a bare X server nobody else does, and keys would get lost.
// CLumavexApp calls it whenever a box of the program closes.
void reactivateTopWindow();

// The real boxes and dialogs of the desktop.
class DesktopDialogs : public UserDialogs {
  public:
    void showMessage(QWidget* owner, MessageKind kind, const QString& text) override;
    QString chooseConfigFile(QWidget* owner, FileChoice choice,
                             const QString& startFolder) override;
    QString chooseSaveFile(QWidget* owner, SaveChoice choice, const QString& suggestion) override;
    QString chooseOpenFile(QWidget* owner, OpenChoice choice, const QString& startFolder) override;
    std::optional<CableForm> askCableMeasurement(QWidget* owner, const CableForm& start,
                                                 const QString& folder) override;
    QString askCableName(QWidget* owner, const QString& suggestion) override;
    bool openViewer(const QString& absolutePath) override;
    FailedSaveChoice askAfterFailedSave(QWidget* owner, const QString& text) override;
    ChangedFileChoice askAboutChangedFile(QWidget* owner, const QString& text) override;
};

}  // namespace lumavex::ui
