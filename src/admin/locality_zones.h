// The localities of the commune with their zone letter and rank (DefZone.dbf),
// as the administrator keeps them: added, changed and deleted with the checks
// of the zone dialog. Every entry point is the administrator's only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/permissions.h"
#include "admin/users.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

// Fields the refusals name: the zone dialog's locality and the list.
inline constexpr const char* kLocalityField = "Localitate";
inline constexpr const char* kLocalityListField = "ListaLocalitati";

struct Locality {
    std::int64_t id = 0;
    std::string name;  // LOCALIT
    std::string zone;  // ZONA: "A".."D"
    std::string rank;  // RANG: "0", "I" ... "V"
    bool operator==(const Locality&) const = default;
};

struct LocalityOutcome {
    std::optional<Refusal> refusal;
    std::int64_t id = 0;  // the row added or changed
};

// Every locality by name (the list of the page "definirea zonelor").
std::vector<Locality> ListLocalities(const CurrentUser& user, store::Store& store);
// The same rows with every column of DefZone, for the screen's list.
store::ResultSet LocalityZoneList(const CurrentUser& user, store::Store& store);

// What the dialog "Adaugare zona" opens with: no name, the default zone and
// rank (ComboBox2, ComboBox3).
Locality NewLocality(const Constants& constants);

// "Adauga": the name is trimmed and its spaces collapsed; an empty name or
// one already in the list is refused. Takes the new row's ID from the
// counter DEFZONE.
LocalityOutcome AddLocality(const CurrentUser& user, store::Store& store, const Locality& typed);

// "Modifica" before the dialog opens: "Nu aveti ce modifica!" over an empty
// list.
std::optional<Refusal> CheckLocalityToModify(bool listEmpty);

// "Modificare zona": changes the row CHANGED.id. The same checks as adding,
// the row's own name excepted; a row that no longer exists is refused with
// "Nu aveti ce modifica!".
LocalityOutcome ModifyLocality(const CurrentUser& user, store::Store& store,
                               const Locality& changed);

// "Sterge": "Nu aveti ce sterge!" when nothing is selected (empty list);
// otherwise asks "Sunteti sigur ca vreti sa stergeti localitatea?" and
// deletes the row on DA.
DeleteOutcome DeleteLocality(const CurrentUser& user, store::Store& store,
                             std::optional<std::int64_t> selectedId, Messages& messages);

// The row to select once DELETED_ID is gone from ROWS_BEFORE (the list as it
// was): the row after it, or the one before it when it was the last; none
// when the list is empty now or the ID was not listed.
std::optional<std::int64_t> SelectionAfterDelete(const std::vector<Locality>& rowsBefore,
                                                 std::int64_t deletedId);

}  // namespace velmora
