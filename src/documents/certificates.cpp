#include "documents/certificates.h"

namespace velmora {

CertificateModel ModelOf(CertificateKind kind) {
    switch (kind) {
        case CertificateKind::Fiscal:
            return {"Certificat Fiscal", "CFisc.rtf"};
        case CertificateKind::Garnishment:
            return {"Adresa infiintare poprire", "AIP.rtf"};
        case CertificateKind::GarnishmentLetter:
            return {"Aferent adresa infiintare poprire", "Aferent.rtf"};
    }
    return {"Certificat Fiscal", "CFisc.rtf"};
}

std::string Salutation(std::string_view cnp) {
    if (!cnp.empty() && cnp.front() != '1' && cnp.front() != '5') return "doamna";
    return "domnul";
}

MergeFields CertificateFields(const Constants& constants, const SelectedTaxpayer& taxpayer) {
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

}  // namespace velmora
