// The single-taxpayer documents without amounts: the fiscal certificate, the
// garnishment address and its companion letter. Each fills its model of the
// data folder with the taxpayer's identity and the town hall's particulars;
// the three share the output names "Cert<N>.rtf" of the program folder.
#pragma once

#include <string>
#include <string_view>

#include "admin/constants.h"
#include "core/file_opener.h"
#include "core/paths.h"
#include "documents/merge_fields.h"
#include "documents/single_document.h"
#include "documents/taxpayer_choice.h"

namespace velmora {

enum class CertificateKind { Fiscal, Garnishment, GarnishmentLetter };

struct CertificateModel {
    const char* caption;    // of the taxpayer choice
    const char* modelFile;  // in the data folder
};

CertificateModel ModelOf(CertificateKind kind);

// The output prefix the three documents share.
inline constexpr const char* kCertificatePrefix = "Cert";

// The certificate of KIND for TAXPAYER merged into the first free
// programDir / "Cert<N>.rtf" and shown through OPENER; the notice "Modelul
// ... nu exista!" (title "Fisier lipsa") when the model is missing.
ProducedDocument ProduceCertificate(CertificateKind kind, const ProcessPaths& paths,
                                    const Constants& constants, const Household& taxpayer,
                                    FileOpener& opener);

// "[DL]": "doamna" when CNP is not empty and starts with neither "1" nor
// "5"; "domnul" otherwise.
std::string Salutation(std::string_view cnp);

// The placeholders of a certificate for TAXPAYER, in their order.
MergeFields CertificateFields(const Constants& constants, const Household& taxpayer);

}  // namespace velmora
