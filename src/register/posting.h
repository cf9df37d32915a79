// Adding households to payment: the assessment of a household written as its
// obligation lines (Datorii) and group balances (SoldCalc), the run over every
// locality, and the two bulk actions of one locality (a fixed quantity of one
// of the other taxes on page 7, one tax added to every household).
//
// Invariants:
//  - A line of a household is identified by (GRUPA, DENUM). Re-assessing
//    updates the same line and keeps what was already paid of it: SUMA2 is the
//    new amount and SUMA is lowered by what was paid (old SUMA2 - old SUMA).
//  - Amounts reach the whole-lei fields rounded to the nearest lei, exact
//    halves to the even neighbour, before any sum or difference is taken, so
//    the paid part of a line and of a balance is kept exactly.
//  - One household is written as one unit of the store: when anything fails,
//    the household's lines and balances are as they were before the run, and
//    a repeated run completes it.
//  - Only rows whose values change are written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/options.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "register/households.h"
#include "store/store.h"

namespace velmora {

// Fields of the register that the refusals of this module name.
inline constexpr const char* kRegisterLocalityField = "SatCombo";
inline constexpr const char* kRegisterNameField = "NumeEdit";
inline constexpr const char* kRegisterRolField = "RolEdit";

inline constexpr const char* kAddToPaymentTitle = "Adaugare la plata";
inline constexpr const char* kAddToPaymentProgressCaption = "Transfer la datorii...";
inline constexpr int kAddToPaymentProgressSteps = 8;

// The six other taxes of page 7, in the order of its lines LIN1..LIN6.
inline constexpr std::array<const char*, 6> kOtherTaxes = {
    "Concesionari", "Iluminat", "Apa potabila", "PSI", "Paza", "Vehicule lente"};

// The other taxes whose arrears page 11 keeps in Pag8's LIN5..LIN11, in that
// order.
inline constexpr std::array<const char*, 7> kFeeArrearGroups = {
    "Vehicule lente", "Taxa pe pasune", "Concesionari", "Iluminat", "Apa potabila", "PSI", "Paza"};

// --- one household ------------------------------------------------------------

// Assesses HOUSEHOLD from its stored declaration pages and writes its lines
// and balances. A household without ROL is refused with a warning and nothing
// is written. Returns true when the household was posted. Store failures
// throw (store::StoreError, std::runtime_error) after the household is put
// back as it was.
bool AssessHousehold(store::Store& store, const Constants& constants, const Options& options,
                     const Household& household, Messages& messages, Progress& progress);

// "A&dauga Gospodaria la plata" on the current household of VIEW, with
// LOCALITY the text of the register's locality box. A refusal at a field, or
// the household assessed and "<ROL> a fost adaugat la plata." shown.
struct AddToPaymentOutcome {
    std::optional<Refusal> refusal;
    bool posted = false;
};
AddToPaymentOutcome AddHouseholdToPayment(store::Store& store, const Constants& constants,
                                          const Options& options, const RegisterView& view,
                                          const std::string& locality, Messages& messages,
                                          Progress& progress);

// --- every locality ----------------------------------------------------------------

struct PostingCounts {
    bool ran = false;  // false when refused or declined
    int posted = 0;
    int refused = 0;
    bool operator==(const PostingCounts&) const = default;
};

// What the screen does while a run goes through the localities: show the
// locality chosen, and each household before it is assessed. Either may be
// empty.
struct PostingWatcher {
    std::function<void(const std::string& locality)> localityChosen;
    std::function<void(const Household& household)> householdReached;
};

// "Adauga toata &Localitatile la plata": every household of every entry of
// LOCALITIES, in list order, each locality's households in the register's
// order. Unless UNATTENDED: LIST_EMPTY (the register shows no household)
// gives "Nu aveti ce adauga la plata!", the run asks first and shows the
// counts at the end. A store failure stops the run there (households already
// posted stay posted) and is thrown.
PostingCounts AddAllLocalities(store::Store& store, const Constants& constants,
                               const Options& options, const std::vector<std::string>& localities,
                               bool listEmpty, bool unattended, Messages& messages,
                               Progress& progress, const PostingWatcher& watcher = {});

// --- bulk actions of one locality ---------------------------------------------------

// "Alegeti mai intai o localitate!" at the locality box when LOCALITY is
// blank (after trimming).
std::optional<Refusal> CheckLocalityChosen(const std::string& locality);

// The number of the fixed-value dialog as the office means it: the typed
// number truncated to a whole number (0 when it is not a number).
std::int64_t TruncatedNumber(const std::string& typed);

// "Adauga la Alte taxe o cantitate fi&xa": asks, then sets line TAX (0..5 of
// kOtherTaxes) of page 7 to QUANTITY for every household of LOCALITY that has
// a page-7 row, as one unit, and tells so. True when the pages were changed.
bool SetFixedQuantity(store::Store& store, const std::string& locality, std::size_t tax,
                      std::int64_t quantity, Messages& messages);

// The taxes offered by "Adauga o taxa la to&ti": the distinct non-blank
// groups of the classification codes of type "T", in order.
std::vector<std::string> FixedTaxChoices(store::Store& store);

// "Adauga o taxa la to&ti": asks, then adds one obligation line TAX of the
// typed value (truncated to whole lei) to every household of LOCALITY, with
// or without ROL, and tells so. Returns the number of lines added (0 when
// declined).
int AddTaxToAll(store::Store& store, const std::string& locality, const std::string& tax,
                const std::string& typedValue, Messages& messages, Progress& progress);

}  // namespace velmora
