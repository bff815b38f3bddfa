#include "lumavex/session/Startup.h"

#include <algorithm>
#include <limits>

#include "lumavex/fields/FieldTexts.h"
#include "lumavex/fields/Messages.h"
#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"

namespace lumavex {

void startUp(AppState& state, const std::filesystem::path& folder, bool readConfiguration) {
    startUp(state, readFolder(folder), readConfiguration);
}

void startUp(AppState& state, const FolderFiles& files, bool readConfiguration) {
    if (readConfiguration && files.configuration.text) {
        loadConfigurationText(state, *files.configuration.text);
    }
    if (files.catalogue.text) {
        loadCableCatalogueText(state, *files.catalogue.text);
    }
    state.cableCount = static_cast<std::int32_t>(
        std::min<std::size_t>(state.cableLines.count(), std::numeric_limits<std::int32_t>::max()));
    state.workDir = files.folder.string();
}

namespace {

// A file's problem in the words of the folder checks: a link or a size is named as such, every
// other problem gets `usual`.
std::string problemText(const FileProblem& problem, std::string usual) {
    std::string message = fileProblemMessage(problem);
    return message.empty() ? usual + problem.path.string() : message;
}

}  // namespace

std::vector<std::string> startUpProblems(const FolderFiles& files) {
    std::vector<std::string> problems;
    for (const TextFileRead* read : {&files.configuration, &files.catalogue}) {
        if (read->problem && read->problem.kind != FileProblem::Kind::Missing) {
            problems.push_back(problemText(read->problem, "ERROR: Cannot read "));
        }
    }
    return problems;
}

std::optional<std::string> folderProblem(const FolderFiles& files, bool readsConfiguration) {
    if (!files.folderFound) {
        return "ERROR: Folder not found: " + files.folder.string();
    }
    if (!files.catalogue.text) {
        return problemText(files.catalogue.problem, "ERROR: No cable catalogue: ");
    }
    const FileProblem& ini = files.configuration.problem;
    if (readsConfiguration && ini && ini.kind != FileProblem::Kind::Missing) {
        return problemText(ini, "ERROR: Cannot read ");
    }
    return std::nullopt;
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

FileProblem saveWorkingSet(const AppState& state, const std::filesystem::path& file) {
    return saveConfigurationChecked(state, file);
}

std::string saveProblemMessage(const FileProblem& problem) {
    if (problem.kind == FileProblem::Kind::ForeignLink) {
        return fileProblemMessage(problem);
    }
    std::string message = std::string(kFileSave) + ": " + problem.path.string();
    if (!problem.detail.empty()) {
        message += ": " + problem.detail;
    }
    return message;
}

void clearLists(AppState& state) {
    state.cableLines.clearTextList();
}

bool saveOnExit(AppState& state, const std::filesystem::path& folder) {
    const bool saved = !saveWorkingSet(state, folder / kConfigFileName);
    clearLists(state);
    return saved;
}

}  // namespace lumavex
