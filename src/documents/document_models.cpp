/*
 * Installs each missing RTF model into the data folder from the compiled resource named after its
 * file stem ("CFisc" of type "RTF" for CFisc.rtf), collecting the names whose write failed.
 */
#include "documents/document_models.h"

#include <system_error>

#include "core/files.h"

namespace velmora {

std::vector<std::string> InstallDocumentModels(const std::filesystem::path& dataDir) {
    std::vector<std::string> failed;
    for (const char* file : kDocumentModels) {
        std::error_code ec;
        if (std::filesystem::exists(FindFileNoCase(dataDir, file), ec)) continue;
        const std::string name = std::filesystem::path(file).stem().string();
        if (!WriteResourceToFile(name, "RTF", dataDir / file)) failed.push_back(file);
    }
    return failed;
}

}  // namespace velmora
