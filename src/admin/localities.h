// The list of localities every locality chooser starts from, and its cache
// file Sate.lst (one locality per line, CR LF, cp1250) in the data directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/store.h"

namespace velmora {

inline constexpr const char* kLocalityFileName = "Sate.lst";

// The distinct non-blank localities of the households in ascending order,
// then every locality of DefZone (in its order) not yet listed.
std::vector<std::string> BuildLocalityList(store::Store& store);

// The localities of Sate.lst; empty when the file does not exist.
std::vector<std::string> ReadLocalityFile(const std::filesystem::path& dataDir);

// Deletes Sate.lst and, when LOCALITIES is not empty, writes it anew.
void RewriteLocalityFile(const std::filesystem::path& dataDir,
                         const std::vector<std::string>& localities);

}  // namespace velmora
