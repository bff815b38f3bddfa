#include "lumavex/files/FolderFiles.h"

#include <system_error>

#include "lumavex/files/CableCatalogue.h"
#include "lumavex/files/Configuration.h"

namespace lumavex {

FolderFiles readFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const bool found = std::filesystem::is_directory(folder, error);
    return {folder, found, readTextFile(folder / kConfigFileName, true),
            readTextFile(folder / kCatalogueFileName, true),
            keptCopyNotice(folder / kConfigFileName)};
}

}  // namespace lumavex
