#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lumavex/files/TextFile.h"

// A working folder's own files, each read once: the window's start-up and the headless tool
// both begin here, and take the state, the warnings and their refusals from what was read.

namespace lumavex {

struct FolderFiles {
    std::filesystem::path folder;
    bool folderFound = false;
    Result<std::string> configuration;  // QARNITH.INI: a link of another user is not followed
    Result<std::string> catalogue;      // QARNITH_TL.TXT
    // A kept copy of QARNITH.INI that a save cut short left (keptCopyNotice), to be named.
    std::optional<std::string> keptCopy;
};

// Reads QARNITH.INI and QARNITH_TL.TXT of `folder`, each as a regular file of bounded size and
// without ever waiting on a pipe or a device.
FolderFiles readFolder(const std::filesystem::path& folder);

}  // namespace lumavex
