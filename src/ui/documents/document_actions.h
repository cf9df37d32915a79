// The actions of the documents menu that merge documents from a model:
// the fiscal certificate and the garnishment address and letter (a taxpayer
// chosen in "Alege un ROL" without its panel), the confirmation of received
// debts of the confirmations screen, and the runs of payment notices, summons
// and enforcement titles (chosen in "Rapoarte"). Failures go to the caller's
// guard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "admin/constants.h"
#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "documents/certificates.h"
#include "documents/notice_run.h"
#include "documents/single_document.h"
#include "store/store.h"

namespace velmora {

class NoticeSelectionDialog;
class TaxpayerChoiceDialog;

inline constexpr const char* kNoFreeDocumentName =
    "Nu exista un nume liber pentru document in directorul programului: documentele sunt "
    "deschise sau protejate.\rInchideti-le si incercati din nou.";

// What the document actions need (the bordereau actions too).
struct DocumentContext {
    store::Store& store;
    const ProcessPaths& paths;
    const Constants& constants;
    FileOpener& opener;
    Messages& messages;
};

// Tells the person what became of PRODUCED under TITLE: its notice, or that
// no output name was free. The document, when one was written.
std::optional<std::filesystem::path> ReportProduced(const ProducedDocument& produced,
                                                    const char* title, Messages& messages);

// A certificate menu entry: the taxpayer chosen in CHOICE under the entry's
// caption, then the document merged and shown.
std::optional<std::filesystem::path> RunCertificate(const DocumentContext& context,
                                                    TaxpayerChoiceDialog& choice,
                                                    CertificateKind kind);

// "&Listeaza Confirmare" for the confirmation IDCONF.
std::optional<std::filesystem::path> RunConfirmationDocument(const DocumentContext& context,
                                                             std::int64_t idconf);

// "Instiintari de plata", "Somatii de plata", "Titluri executorii": the
// selection in DIALOG under the kind's title, then the run with PROGRESS; its
// message, or the document shown. The document, when one was written.
std::optional<std::filesystem::path> RunNoticeDocuments(const DocumentContext& context,
                                                        NoticeSelectionDialog& dialog,
                                                        Progress& progress, NoticeKind kind);

}  // namespace velmora
