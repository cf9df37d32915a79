// The RTF models of the office's documents, carried compiled in ("RTF"
// resources) and installed into the data directory, where the office edits
// them in its word processor.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

inline constexpr const char* kNoticeModel = "Instiintare.rtf";
inline constexpr const char* kSummonsModel = "Somatie.rtf";
inline constexpr const char* kTitleModel = "Executoriu.rtf";
inline constexpr const char* kFiscalCertificateModel = "CFisc.rtf";
inline constexpr const char* kGarnishmentModel = "AIP.rtf";
inline constexpr const char* kGarnishmentCompanionModel = "Aferent.rtf";
inline constexpr const char* kDebtConfirmationModel = "ConfirmareD.rtf";

inline constexpr std::array<const char*, 7> kDocumentModels = {
    kNoticeModel,          kSummonsModel,
    kTitleModel,           kFiscalCertificateModel,
    kGarnishmentModel,     kGarnishmentCompanionModel,
    kDebtConfirmationModel};

// Writes every model of kDocumentModels into DATA_DIR where it is missing (a
// file of that name in any case counts as present: the office's own edits
// are never overwritten). Returns the names that could not be written.
std::vector<std::string> InstallDocumentModels(const std::filesystem::path& dataDir);

}  // namespace velmora
