/*
 * Builds the single-taxpayer certificates. ModelOf maps a kind to its caption and model file, and
 * CertificateFields fills the placeholders from the constants and the taxpayer. ProduceCertificate
 * merges those fields into the model found in the data folder, or returns a notice when the model
 * is missing.
 */
#include "documents/certificates.h"

#include "core/files.h"
#include "documents/document_models.h"

namespace velmora {

CertificateModel ModelOf(CertificateKind kind) {
    switch (kind) {
        case CertificateKind::Fiscal:
            return {"Certificat Fiscal", kFiscalCertificateModel};
        case CertificateKind::Garnishment:
            return {"Adresa infiintare poprire", kGarnishmentModel};
        case CertificateKind::GarnishmentLetter:
            return {"Aferent adresa infiintare poprire", kGarnishmentCompanionModel};
    }
    // Reached only for a value outside the three enumerators, and falls back to the fiscal
    // certificate.
    return {"Certificat Fiscal", kFiscalCertificateModel};
}

std::string Salutation(std::string_view cnp) {
    // An empty CNP gives "domnul", as does one whose first character is "1" or "5"; any other
    // first character gives "doamna".
    if (!cnp.empty() && cnp.front() != '1' && cnp.front() != '5') return "doamna";
    return "domnul";
}

MergeFields CertificateFields(const Constants& constants, const Household& taxpayer) {
    return {
        {"[JUDET]", constants.Text("JudetulLab")},
        {"[PRIMARIA]", constants.Text("PrimariaLab")},
        {"[PRIMAR]", constants.Text("PrimarLab")},
        {"[CUI]", constants.Text("CUILab")},
        {"[ROL]", taxpayer.rol},
        {"[DL]", Salutation(taxpayer.cnp)},
        {"[NUMEP]", taxpayer.numep},
        {"[ADRESA]", taxpayer.adresa},
        {"[CNP]", taxpayer.cnp},
    };
}

ProducedDocument ProduceCertificate(CertificateKind kind, const ProcessPaths& paths,
                                    const Constants& constants, const Household& taxpayer,
                                    FileOpener& opener) {
    // The case-insensitive lookup still finds a model saved with another letter case; the notice
    // names the path it returned.
    const std::filesystem::path model = FindFileNoCase(paths.dataDir, ModelOf(kind).modelFile);
    if (!std::filesystem::exists(model))
        return {Notice{"Fisier lipsa",
                       "Modelul " + model.string() + " nu exista!\rActualizati programul!",
                       MessageKind::Atentie},
                std::nullopt};
    return {std::nullopt, MergeSingleDocument(model, paths.programDir / kCertificatePrefix,
                                              CertificateFields(constants, taxpayer), opener)};
}

}  // namespace velmora
