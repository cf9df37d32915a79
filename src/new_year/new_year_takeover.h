// The new year's takeover of the previous year's data: the settings, users,
// localities, classification codes, the register with its declaration
// pages (corrected by the year's sales and purchases of taxable items), the
// document models, and the balances at 1 January computed from the previous
// year's statements at 31 December.
//
// Invariants:
//  - The previous year's folder is only read (attached to the store under
//    the alias "old").
//  - The new folder changes all at once or not at all: the work is done in a
//    copy of it beside it, which takes its place only when everything
//    succeeded. A failure leaves the new folder exactly as it was.
//  - It runs only while the new register is empty.
//  - Names that come from data (a debit's FISIER and CAMP<i>) are checked
//    against the catalogue before they reach SQL; values are bound.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "admin/tax_year.h"
#include "admin/users.h"
#include "core/interaction.h"
#include "core/registry.h"

namespace velmora {

inline constexpr int kPreviousYear = kFiscalYear - 1;
inline constexpr const char* kNewYearTitle = "Import date 2010";
inline constexpr const char* kNewYearQuestion = "Doriti importarea datelor din anul 2010?";
inline constexpr const char* kNewYearDoneText =
    "Importul s-a incheiat cu succes!\rPorniti programul din nou!";
// The value of the previous edition's key naming its program folder.
inline constexpr const char* kPreviousInstallValue = "Cale";

// The boxes of the selection dialog (the register is always taken over).
struct NewYearChoice {
    bool balances = true;  // "Preia lista de ramasite calculata la 1.ian.a.c."
    bool fees = true;      // "Preia taxele restante din anul trecut"
};

// The previous year's data folder: the value "Cale" of PREVIOUS_KEY followed
// by "Data"; nothing when the value is blank, the folder does not exist or
// has no "Data" folder.
std::optional<std::filesystem::path> PreviousYearDataDir(const Registry& previousKey);

// Whether the takeover is offered after USER logged in: an administrator,
// the register found empty at this start, and a previous data folder.
bool NewYearOffered(const CurrentUser& user, bool registerWasEmpty,
                    const std::optional<std::filesystem::path>& previousDataDir);

// What a takeover did.
struct NewYearReport {
    std::vector<std::string> copied;  // the files taken over, as named in the new folder
    int pageChanges = 0;              // sales and purchases applied to the pages
    int taxpayers = 0;                // taxpayers whose balances were carried
    int feeLines = 0;                 // new obligation lines of unpaid fees
    double statementSeconds = 0;      // time spent computing the statements
};

// A takeover that stopped: the new folder is as it was before.
class NewYearFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A takeover that cannot start (nothing was changed).
class NewYearRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Takes OLD_DATA_DIR over into NEW_DATA_DIR with the progress phases
// "Preiau setarile...", "Preiau matricola recalculata...", "Operez debite
// 2010..." and "Calculez ramasitele...". DECIMAL_SEPARATOR is the process's
// ('.' here). Throws NewYearRefused when the new register is not empty, a
// folder is missing or both folders are the same; NewYearFailed, with the
// cause and the note that nothing was changed, for any failure on the way.
NewYearReport RunNewYearTakeover(const std::filesystem::path& oldDataDir,
                                 const std::filesystem::path& newDataDir,
                                 const NewYearChoice& choice, Progress& progress,
                                 char decimalSeparator = '.');

// --- the steps, exposed for their tests -------------------------------------------

// One assignment of a sale or purchase to a page column.
struct PageAssignment {
    enum class Kind { Add, Subtract, Set };
    std::string column;  // as the catalogue names it
    Kind kind = Kind::Set;
    double number = 0;  // Add, Subtract
    std::string text;   // Set
    bool operator==(const PageAssignment&) const = default;
};

// The change a sale or purchase debit makes to its page.
struct PageChange {
    std::string table;  // the page table's SQL name, as the catalogue names it
    std::vector<PageAssignment> assignments;
};

// The change of a debit of category CATEG on page FISIER with the column and
// value PAIRS: one assignment per pair whose value, trimmed, is neither
// empty nor "0". A value beginning with a digit has every decimal separator
// of the other kind turned into DECIMAL_SEPARATOR; a number is added for
// "Cumparare" (any case) and subtracted otherwise; anything else is set as
// text. Nothing when no pair gives an assignment. Throws
// std::invalid_argument when FISIER or a column named is not of the
// catalogue.
std::optional<PageChange> PageChangeOfDebit(
    std::string_view categ, std::string_view fisier,
    const std::array<std::pair<std::string, std::string>, 6>& pairs, char decimalSeparator);

// One taxpayer's balances in Pag8 (whole lei): LIN1..LIN11, PEN1..PEN4,
// SOLD1..SOLD4.
struct CarriedBalances {
    std::array<std::int64_t, 11> lin{};
    std::array<std::int64_t, 4> pen{};
    std::array<std::int64_t, 4> sold{};
    bool operator==(const CarriedBalances&) const = default;
};

// Arrears against overpayments for each property tax: LIN - SOLD becomes
// the arrears when positive, else the overpayment; negative increases
// become 0.
void NetBalances(CarriedBalances& balances);

}  // namespace velmora
