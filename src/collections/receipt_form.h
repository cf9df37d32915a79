// The printed receipt: the stored lines of one receipt (Chitante.dbf, one
// IDCHIT, kind "C") joined per tax group and explanation, and the form that
// prints them twice on one A4 page, one copy above the other.
//
// Invariants:
//  - A printed line joins every stored line of one GRUPA and DENUM: the
//    deposit is printed with the current amount, the increases on arrears
//    with those on current amounts; every printed amount is the absolute
//    value of its sum.
//  - The form has eight line slots; the totals count every line, also those
//    past the eighth, which are not printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "report/model/report.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kReceiptPrintTitle = "Listare chitanta";
inline constexpr const char* kReceiptEmptyText = "Chitanta nu contine nimic!";
inline constexpr const char* kPrinterNotReadyText =
    "Imprimanta nu este pregatita sau nu este instalata!\r"
    "Intrati la istoric chitante si listati din nou!";
inline constexpr int kReceiptSlots = 8;

struct ReceiptLine {
    std::string grupa;
    std::string denum;
    std::string codclas;
    std::int64_t curente = 0;      // current amount and deposit
    std::int64_t restante = 0;     // arrears
    std::int64_t majorari = 0;     // increases on arrears and on current amounts
    std::int64_t bonificatie = 0;  // the reduction

    std::int64_t total() const { return restante + curente + majorari - bonificatie; }
};

struct Receipt {
    std::string seria;
    std::string nr;
    std::string datai;  // dd.MM.yyyy
    std::string satul;
    std::string rol;
    std::string numep;
    std::string cnp;
    std::string adresa;
    std::string tipf;  // "F" natural person, otherwise legal person
    std::string platnume;
    std::string incanume;
    std::string legitima;
    std::vector<ReceiptLine> lines;  // every line, in print order

    // "PF" for a natural person, "PJ" otherwise.
    std::string personType() const { return tipf == "F" ? "PF" : "PJ"; }
    // The sums over every line (absolute amounts).
    ReceiptLine totals() const;
};

// The office's header of the form and whether the notice on the back is
// printed.
struct ReceiptOffice {
    std::string county;        // JudetulLab
    std::string municipality;  // PrimariaLab
    std::string fiscalCode;    // CUILab
    std::string locality;      // LocalitateaLab
    bool versoNotice = true;   // PE_VERSO is "DA"
};

// The receipt lines of document IDCHIT; nullopt when it holds no line of
// kind "C" (an unknown key, a bank transfer, a compensation note or a
// payment order).
std::optional<Receipt> LoadReceipt(store::Store& store, std::int64_t idchit);

// PE_VERSO of section SERVER of the settings file of DATA_DIR, written as
// "DA" when it is missing; true when it reads "DA" in any case. A settings
// file that cannot be written leaves the notice printed.
bool ReceiptVersoNotice(const std::filesystem::path& dataDir);

// The office header from the rate constants and the settings file.
ReceiptOffice LoadReceiptOffice(const Constants& constants, const std::filesystem::path& dataDir);

// The two-copy A4 form of RECEIPT.
report::Report BuildReceiptForm(const Receipt& receipt, const ReceiptOffice& office);

// The form of receipt IDCHIT ready to print, or nullopt after telling the
// person "Chitanta nu contine nimic!" when there is nothing to print.
std::optional<report::Report> PrepareReceiptForm(const AppState& state, std::int64_t idchit,
                                                 Messages& messages);

}  // namespace velmora
