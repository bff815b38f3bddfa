#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lumavex/fields/AppState.h"
#include "lumavex/files/FolderFiles.h"
#include "lumavex/files/TextFile.h"

// Start-up and shutdown of the working set, without the window: what happens before the window
// opens and after it has closed.

namespace lumavex {

// Reads QARNITH.INI from `folder` over the defaults (unless `readConfiguration` is false) and the
// cable catalogue QARNITH_TL.TXT, and records the folder as the working folder. Missing files
// leave the defaults and an empty list.
void startUp(AppState& state, const std::filesystem::path& folder, bool readConfiguration = true);

// The same from the folder's files already read; a file that could not be read counts as
// missing.
void startUp(AppState& state, const FolderFiles& files, bool readConfiguration = true);

// What the window tells the user before it opens: one message for each of the folder's files
// that is there but was not read (a folder, a pipe, a device, a file too large, a link of another
// user). A missing file says nothing: the defaults or an empty list are what it means.
std::vector<std::string> startUpProblems(const FolderFiles& files);

// The checks the headless tool makes of a folder before anything else, with messages that name
// the file: the folder must exist and hold a readable catalogue, and a QARNITH.INI that is there
// must be readable (when it is read at all).
Result<> checkFolder(const FolderFiles& files, bool readsConfiguration = true);

// What the window does with the state when it opens: normalises the stored frequencies. (Filling
// the fields and selecting the cable are the window's.)
void prepareWindowState(AppState& state);

// The state as the window holds it once it has opened in `folder`, before anything was
// touched: QARNITH.INI over the defaults, the catalogue, the stored frequencies normalised and
// the stored cable parsed. What the headless tool calculates with.
AppState openedIn(const std::filesystem::path& folder);
AppState openedIn(const FolderFiles& files);

// After the window was left with Exit: saves QARNITH.INI into `folder` and clears the lists.
// False when the file could not be written; the previous file then stays as it was.
bool saveOnExit(AppState& state, const std::filesystem::path& folder);

// Saves the working set as Exit does, into `file`, before the window closes. The problem, when
// there is one, reads "ERROR: File save: <file>: <reason>" (or names the link of another user
// that was not followed); the previous file then stays as it was.
Result<> saveWorkingSet(const AppState& state, const std::filesystem::path& file);

// The folder's QARNITH.INI as the window last read or wrote it: its text (CR LF read as LF), or
// nothing when there was none it could read. Exit compares the file with it, so that a file
// another program wrote meanwhile (a second window in the same folder, a text editor) is not
// overwritten unasked.
struct ConfigurationSeen {
    std::optional<std::string> text;
};
// What start-up read.
ConfigurationSeen seenConfiguration(const FolderFiles& files);
// What `file` holds now.
ConfigurationSeen seenConfiguration(const std::filesystem::path& file);
// Whether `file` holds something else now than what was seen.
bool changedSince(const ConfigurationSeen& seen, const std::filesystem::path& file);

// Empties the lists the state holds once the window has gone.
void clearLists(AppState& state);

}  // namespace lumavex
