// The spreadsheet templates the program carries compiled in ("XLS"
// resources): the cash register "RegCasa", the list of payments "ListPlat"
// and the Paza/PSI register "PazaPSI".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// Writes "RegCasa.xls" and "ListPlat.xls" into DATA_DIR where they are
// missing (a file of that name in any case counts as present), so the office
// may edit them. Returns the names that could not be written.
std::vector<std::string> InstallSpreadsheetTemplates(const std::filesystem::path& dataDir);

}  // namespace velmora
