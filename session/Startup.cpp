#include "lumavex/session/Startup.h"

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"

namespace lumavex {

void startUp(AppState& state, const std::filesystem::path& folder, bool readConfiguration) {
    startUp(state, readFolder(folder), readConfiguration);
}

void startUp(AppState& state, const FolderFiles& files, bool readConfiguration) {
    if (readConfiguration && files.configuration) {
        loadConfigurationText(state, *files.configuration);
    }
    if (files.catalogue) {
        loadCableCatalogueText(state, *files.catalogue);
    }
    state.workDir = files.folder.string();
}

namespace {

// A file of the folder that is there but could not be read; a missing one is no problem.
bool unreadable(const Result<std::string>& read) {
    return !read && read.problem().kind != ProblemKind::FileMissing;
}

// A file's problem in the words of the folder checks: a link or a size is named as such, every
// other problem gets `usual` and the file's name.
Problem worded(Problem problem, std::string_view usual) {
    problem.message = problem.messageOr(std::string(usual) + problem.path.string());
    return problem;
}

}  // namespace

std::vector<std::string> startUpProblems(const FolderFiles& files) {
    std::vector<std::string> problems;
    for (const Result<std::string>* read : {&files.configuration, &files.catalogue}) {
        if (unreadable(*read)) {
            problems.push_back(worded(read->problem(), "ERROR: Cannot read ").message);
        }
    }
    return problems;
}

Result<> checkFolder(const FolderFiles& files, bool readsConfiguration) {
    if (!files.folderFound) {
        return Problem{ProblemKind::FileMissing,
                       "ERROR: Folder not found: " + files.folder.string(),
                       files.folder,
                       0,
                       {}};
    }
    if (!files.catalogue) {
        return worded(files.catalogue.problem(), "ERROR: No cable catalogue: ");
    }
    if (readsConfiguration && unreadable(files.configuration)) {
        return worded(files.configuration.problem(), "ERROR: Cannot read ");
    }
    return {};
}

void prepareWindowState(AppState& state) {
    normalizeStoredFrequencies(state);
}

AppState openedIn(const std::filesystem::path& folder) {
    return openedIn(readFolder(folder));
}

AppState openedIn(const FolderFiles& files) {
    AppState state;
    startUp(state, files);
    prepareWindowState(state);
    parseCableRecord(state, static_cast<std::int64_t>(state.cableSel) + 1);
    return state;
}

Result<> saveWorkingSet(const AppState& state, const std::filesystem::path& file) {
    Result<> saved = saveConfiguration(state, file);
    if (saved) {
        return saved;
    }
    // Every failure of a save but a link of another user reads "File save", with the reason.
    Problem problem = saved.problem();
    if (problem.kind != ProblemKind::ForeignLink) {
        problem.message = std::string(kFileSave) + ": " + problem.path.string();
        if (!problem.reason.empty()) {
            problem.message += ": " + problem.reason;
        }
    }
    return problem;
}

ConfigurationSeen seenConfiguration(const FolderFiles& files) {
    if (!files.configuration) {
        return {};
    }
    return {*files.configuration};
}

ConfigurationSeen seenConfiguration(const std::filesystem::path& file) {
    Result<std::string> read = readTextFile(file, true);
    if (!read) {
        return {};
    }
    return {std::move(read).value()};
}

bool changedSince(const ConfigurationSeen& seen, const std::filesystem::path& file) {
    return seenConfiguration(file).text != seen.text;
}

void clearLists(AppState& state) {
    state.cableLines.clearTextList();
}

bool saveOnExit(AppState& state, const std::filesystem::path& folder) {
    const bool saved = saveWorkingSet(state, folder / kConfigFileName).ok();
    clearLists(state);
    return saved;
}

}  // namespace lumavex
