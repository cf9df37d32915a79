// The household register: the filtered list of households, the editor's
// checks, and adding, modifying and deleting a household with everything that
// hangs on it.
//
// Invariants:
//  - A household is known to the office by its locality and roll number; the
//    roll number is unique within a locality. Obligations (Datorii) and
//    balances (SoldCalc) follow the household by that pair.
//  - Nothing is written before the editor's checks pass.
//  - The writes of one add, modify or delete run as one unit of the store:
//    when one statement fails, every table is left as it was before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// Fields the refusals name: the editor's inputs (named after the columns
// they fill) and the register's list.
inline constexpr const char* kHouseholdLocalityField = "SATUL";
inline constexpr const char* kHouseholdRolField = "ROL";
inline constexpr const char* kHouseholdNameField = "NUMEP";
inline constexpr const char* kHouseholdCodeField = "CNP";
inline constexpr const char* kHouseholdListField = "ListaGospodarii";

inline constexpr const char* kPersonTypeNatural = "FIZICA";
inline constexpr const char* kPersonTypeLegal = "JURIDICA";

// One row of Gospodar.dbf.
struct Household {
    std::int64_t idgos = 0;
    std::string satul;
    std::string rol;
    std::string numep;
    std::string cnp;
    std::string adresa;
    std::string tip = kPersonTypeNatural;
    bool scclad = false;    // "Cladiri, cladiri anexe"
    bool sccc = false;      // "Teren curti - constructii"
    bool scauto = false;    // "Mijloace de transport"
    bool scti = false;      // "Teren intravilan"
    std::int64_t scte = 0;  // "Teren extravilan", lei
    std::string obs;
    std::string notax = "NU";  // "Fara majorari"
    bool operator==(const Household&) const = default;

    bool naturalPerson() const;        // TIP is "FIZICA"
    bool exemptFromIncreases() const;  // NOTAX is "DA"
};

// The columns a Household is read from, in the order HouseholdFromRow reads.
inline constexpr const char* kHouseholdColumns =
    "IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, SCCLAD, SCCC, SCAUTO, SCTI, SCTE, OBS, NOTAX";
// A row selected with kHouseholdColumns.
Household HouseholdFromRow(const store::Row& row);

// How a household's flag is stored and shown: "DA" or "NU".
const char* FlagText(bool flag);

// --- the register's filter ----------------------------------------------------

// The filter field whose change is being applied.
enum class FilterSender { Locality, Name, Rol };

// The conditions of the household list; an absent one does not narrow it.
struct RegisterFilter {
    std::optional<std::string> satul;
    std::optional<std::string> rol;
    bool operator==(const RegisterFilter&) const = default;
};

// The three filter fields as typed, which of them changed, and the filter in
// force before the change.
struct RegisterFilterInput {
    FilterSender sender = FilterSender::Locality;
    std::string locality;
    std::string name;
    std::string rol;
    RegisterFilter active;
};

// What a change of a filter field does before the list is positioned.
struct RegisterFilterStep {
    RegisterFilter filter;    // the filter in force afterwards
    bool refiltered = false;  // it differs from the one before: the list starts at its first row
    std::string name;         // the name field afterwards
    std::string rol;          // the ROL field afterwards (replaced by the current row's ROL)
    // Position on the first household whose name begins with this text (case
    // as typed); the current row stays when none does.
    std::optional<std::string> namePrefix;
    bool operator==(const RegisterFilterStep&) const = default;
};

// The locality box narrows the list to its locality and empties the name and
// ROL fields; the ROL field narrows it to the locality and that ROL together;
// the name field keeps the filter and only positions (emptying it empties the
// ROL field).
RegisterFilterStep ApplyRegisterFilter(const RegisterFilterInput& input);

// A query with its bound values.
struct BoundQuery {
    std::string sql;
    store::Params params;
};

// Every household under FILTER, ordered by locality, name and ROL.
BoundQuery RegisterQuery(const RegisterFilter& filter);
std::vector<Household> ListHouseholds(store::Store& store, const RegisterFilter& filter);

// The register's list as shown after a filter change or a reopening.
struct RegisterView {
    RegisterFilter filter;
    std::vector<Household> rows;
    std::optional<std::size_t> current;  // none when the list is empty
    std::string locality;                // the three filter fields
    std::string name;
    std::string rol;

    std::size_t count() const { return rows.size(); }
    const Household* currentHousehold() const;
};

// Applies a change of a filter field: reads the list under the new filter and
// positions it. CURRENT_ID is the household current before the change; it
// stays current when the list was not refiltered and still holds it.
RegisterView RefreshRegister(store::Store& store, const RegisterFilterInput& input,
                             std::optional<std::int64_t> currentId);

// Reads the list under FILTER and makes ID current (the first row when ID is
// absent or not listed); the filter fields show the current household.
RegisterView ReopenRegister(store::Store& store, const RegisterFilter& filter,
                            std::optional<std::int64_t> id);

// What the identification page shows for the current household.
struct SelectionInfo {
    std::string remarks;      // OBS
    std::string count = "0";  // "Total gospodarii afisate:"
    // The filter fields take the household's locality, name and ROL.
    std::optional<Household> shown;
    bool operator==(const SelectionInfo&) const = default;
};
SelectionInfo SelectionRefresh(const RegisterView& view);

// --- the editor's checks ---------------------------------------------------------

// A personal numeric code: 13 digits, the first 1, 2 or 5 to 9, digits 2 to 7
// a real date (1900s for 1, 2, 7, 8, 9; else 2000s), the last the control
// digit of key "279146358279" (sum of products mod 11, 10 counting as 1).
bool IsValidPersonalCode(std::string_view code);

// The amount "Teren extravilan" as typed, read as whole lei ("" and text that
// is not a number read as 0).
std::int64_t ExemptAmount(std::string_view text);

// The locality, ROL and name normalised as they are stored: blanks trimmed
// and collapsed, upper case; the address trimmed and collapsed, the code
// trimmed, the remark lines joined without separator.
void NormaliseHousehold(Household& household);

// The editor's checks in order, on the normalised HOUSEHOLD (normalised in
// place): locality, ROL, code, name, then the ROL's uniqueness in its
// locality. EDITED_ID is the household being modified (its own row does not
// count against it); none when adding.
std::optional<Refusal> CheckHousehold(store::Store& store, Household& household,
                                      std::optional<std::int64_t> editedId);

// True when another household of LOCALITY already has ROL.
bool RolTaken(store::Store& store, const std::string& locality, const std::string& rol,
              std::optional<std::int64_t> exceptId);

// --- the editor's lists and defaults ---------------------------------------------

// The distinct non-blank addresses of the households, in order.
std::vector<std::string> KnownAddresses(store::Store& store);

// What "Adaugare gospodarie" opens with: everything empty, type "FIZICA",
// no exemptions, the register's locality when one is chosen.
Household NewHousehold(const std::string& registerLocality);

// The household ID; none when it no longer exists.
std::optional<Household> ReadHousehold(store::Store& store, std::int64_t id);

// --- add, modify, delete -----------------------------------------------------------

struct HouseholdOutcome {
    std::optional<Refusal> refusal;
    std::int64_t idgos = 0;  // the household added or changed
};

// "Adaugare gospodarie": checks TYPED, takes the next IDGOS, inserts the
// household with its default declaration pages, and adds a new locality at the
// end of LOCALITIES and rewrites Sate.lst.
HouseholdOutcome AddHousehold(store::Store& store, Household typed,
                              std::vector<std::string>& localities);

// "Nu aveti ce modifica!" at the list when nothing is current.
std::optional<Refusal> CheckHouseholdToModify(const RegisterView& view);

// "Modificare gospodarie" of household ID: checks CHANGED, updates the
// household and moves its obligations and balances from the old locality and
// ROL to the new ones (receipts, debits and pages stay as they are). A new
// locality is added to LOCALITIES; Sate.lst is not rewritten.
HouseholdOutcome ModifyHousehold(store::Store& store, std::int64_t id, Household changed,
                                 std::vector<std::string>& localities);

struct HouseholdDeleteOutcome {
    std::optional<Refusal> refusal;
    bool deleted = false;
    // The household to show next: the one before the deleted one, or the one
    // after it when it was the first.
    std::optional<std::int64_t> next;
};

// "Sterge gospodarie" on the current household of VIEW: "Nu aveti ce
// sterge!" when there is none; otherwise four questions, each needing DA,
// then the household, its declaration pages, obligations and balances are
// deleted. A NU to the last question is answered by "Emotii mari".
HouseholdDeleteOutcome DeleteHousehold(store::Store& store, const RegisterView& view,
                                       Messages& messages, Progress& progress);

// The household to show after DELETED_ID is gone from ROWS (the list as it
// was).
std::optional<std::int64_t> NeighbourAfterDelete(const std::vector<Household>& rows,
                                                 std::int64_t deletedId);

}  // namespace velmora
