/*
 * Copies the compiled-in "ListPlat" and "RegCasa" XLS resources into the data folder unless a file
 * of that name, in any case, is already there, and returns the names that failed to write.
 */
#include "lists/spreadsheet_templates.h"

#include <system_error>

#include "core/files.h"

namespace velmora {

std::vector<std::string> InstallSpreadsheetTemplates(const std::filesystem::path& dataDir) {
    std::vector<std::string> failed;
    for (const char* name : {"ListPlat", "RegCasa"}) {
        const std::string file = std::string(name) + ".xls";
        std::error_code ec;
        if (std::filesystem::exists(FindFileNoCase(dataDir, file), ec)) continue;
        if (!WriteResourceToFile(name, "XLS", dataDir / file)) failed.push_back(file);
    }
    return failed;
}

}  // namespace velmora
