#include "lumavex/files/FolderFiles.h"

#include <system_error>

#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"

namespace lumavex {

FolderFiles readFolder(const std::filesystem::path& folder) {
    FolderFiles files;
    files.folder = folder;
    std::error_code error;
    files.folderFound = std::filesystem::is_directory(folder, error);
    files.configuration = readTextFileChecked(folder / kConfigFileName, true);
    files.catalogue = readTextFileChecked(folder / kCatalogueFileName, true);
    return files;
}

}  // namespace lumavex
