// What a taxpayer's obligations gain during the year: fee and fine lines
// (Datorii rows with TIP "M") and debits (Debit rows), added, changed and
// deleted by hand from the register's in-year page and the collection
// workspace.
//
// Invariants:
//  - A fee line is touched by a receipt when SUMA2 <> SUMA or RESTINI <>
//    REST. A change sets the amounts raised (SUMA2, RESTINI) and moves the
//    open ones (SUMA, REST) by the same difference, so what was paid stays
//    paid; a touched line keeps its claim and cannot be deleted.
//  - A debit's SUMAINI - SUMAC is what was paid of it; a change keeps that
//    part paid, and a debit is deleted only while nothing of it is paid.
//  - FISIER and the CAMP<i> names of a debit are a page table of the
//    catalogue and fields of it; anything else is refused before writing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// --- fee and fine lines ----------------------------------------------------------

inline constexpr const char* kFeeLineType = "M";
// The inputs of "Taxe / Amenzi" the refusals point at.
inline constexpr const char* kFeeClaimField = "CreantaBox";
inline constexpr const char* kFeeReductionField = "Reduc";
inline constexpr const char* kFeeListField = "Amenzi";
inline constexpr const char* kDebitListField = "Debite";

// What "Taxe / Amenzi" holds when "&Memoreaza" is pressed.
struct FeeEntry {
    std::string claim;  // "Denumirea creantei"
    CalendarDate date{};
    double current = 0;    // "Suma curenta"
    double arrears = 0;    // "Restanta"
    double reduction = 0;  // "Reducere"
    double number = 0;     // "Numarul"
    std::string explanation;
};

// "&Memoreaza" of "Taxe / Amenzi": a refusal at the reduction when two or
// more amounts are not zero, the notice "Nu ati trecut nici o suma!" when
// none is; otherwise nothing, with the number truncated and the explanation's
// spaces compacted in ENTRY.
struct FeeEntryCheck {
    std::optional<Refusal> refusal;
    std::optional<Notice> notice;
    bool accepted() const { return !refusal && !notice; }
};
FeeEntryCheck CheckFeeEntry(FeeEntry& entry);

// The claim names offered: the groups of CodCL whose TIP is not "I".
std::vector<std::string> FeeClaims(store::Store& store);

// The fee and fine lines of household IDGOS (every column of Datorii),
// ordered by GRUPA, DINDATA.
store::ResultSet FeeLines(store::Store& store, std::int64_t idgos);

// Inserts the line of an accepted ENTRY for household IDGOS (its SATUL and
// ROL are copied); returns its IDDAT. The amounts are truncated to whole
// lei; REDUC is stored 0.
std::int64_t AddFeeLine(store::Store& store, std::int64_t idgos, const FeeEntry& entry);

// "Modifcare Taxa / Amenda" on line IDDAT of IDGOS with the accepted ENTRY:
// a touched line whose claim changed is refused ("Modificare taxa"); else
// the line takes the entry's date, text, number and reduction, its amounts
// raised become the entry's amounts and its open amounts move by the same
// difference. GRUPA and DENUM stay as stored.
std::optional<Notice> ModifyFeeLine(store::Store& store, std::int64_t idgos, std::int64_t iddat,
                                    const FeeEntry& entry);

// What the dialog is filled with for line IDDAT of IDGOS (the amounts raised,
// SUMA2 and RESTINI); none when absent.
std::optional<FeeEntry> FeeEntryOfLine(store::Store& store, std::int64_t idgos, std::int64_t iddat);

// "&Sterge" on line IDDAT (none: the list is empty) of IDGOS: "Nu aveti ce
// sterge!" at the list, the refusal of a touched line, or the question and,
// on DA, the deletion.
DeleteOutcome DeleteFeeLine(store::Store& store, std::int64_t idgos,
                            std::optional<std::int64_t> iddat, Messages& messages);

// --- debits ------------------------------------------------------------------------

// What the debit entry dialog returns, and the document number.
struct DebitValues {
    std::string grupa;
    std::string docjus;
    std::string categ;
    CalendarDate dindata{};
    CalendarDate pendata{};
    std::string denum;
    std::string fisier;
    std::array<std::pair<std::string, std::string>, 8> pairs{};  // CAMP<i>, VAL<i>
    std::int64_t amount = 0;
    std::int64_t nr = 0;
    bool operator==(const DebitValues&) const = default;
};

// The debits of household IDGOS (every column of Debit), ordered by GRUPA,
// DINDATA.
store::ResultSet DebitRows(store::Store& store, std::int64_t idgos);
// Debit IDDEB as stored; none when absent.
std::optional<DebitValues> ReadDebit(store::Store& store, std::int64_t iddeb);

// Inserts a debit of household IDGOS with SUMAINI = SUMAC = the amount;
// returns its IDDEB. Throws std::invalid_argument when FISIER or a CAMP is
// not of the catalogue.
std::int64_t AddDebit(store::Store& store, std::int64_t idgos, const DebitValues& values);
// Rewrites every field of debit IDDEB; SUMAC becomes the new amount less
// what was paid (old SUMAINI - old SUMAC).
void ModifyDebit(store::Store& store, std::int64_t iddeb, const DebitValues& values);
// "S&terge" on debit IDDEB (none: the list is empty): "Nu aveti ce sterge!",
// the refusal of a debit with a payment, or the question and, on DA, the
// deletion.
DeleteOutcome DeleteDebit(store::Store& store, std::optional<std::int64_t> iddeb,
                          Messages& messages);

}  // namespace velmora
