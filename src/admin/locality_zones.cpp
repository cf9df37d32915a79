// The administrator's list of localities in DefZone.dbf.
#include "admin/locality_zones.h"

#include <algorithm>

#include "core/counters.h"
#include "core/text.h"

namespace velmora {

namespace {

// The refusal of NAME (already compacted) for the row EXCEPT_ID (0: a new
// row), or none.
std::optional<Refusal> CheckName(store::Store& store, const std::string& name,
                                 std::int64_t exceptId) {
    // The caller has already compacted the name, so an all-blank entry arrives here empty.
    if (name.empty()) return Refusal{kLocalityField, "Nu ati specificat localitatea!"};
    // With exceptId 0 every row counts as a clash; otherwise the row being modified is left out,
    // so keeping its own name is allowed.
    const store::Value count =
        exceptId == 0
            ? store.scalar("SELECT Count(*) AS TOT FROM DefZone WHERE LOCALIT = ?", {name})
            : store.scalar("SELECT Count(*) AS TOT FROM DefZone WHERE LOCALIT = ? AND ID <> ?",
                           {name, exceptId});
    // The match is exact SQL equality on LOCALIT, so names that differ only in case are not
    // counted as clashes here.
    if (store::ToInt(count) > 0)
        return Refusal{kLocalityField, "Localitatea specificat exista deja!"};
    return std::nullopt;
}

}  // namespace

store::ResultSet LocalityZoneList(const CurrentUser& user, store::Store& store) {
    Require(user, Action::Administer);
    return store.query("SELECT * FROM DefZone ORDER BY LOCALIT");
}

std::vector<Locality> ListLocalities(const CurrentUser& user, store::Store& store) {
    Require(user, Action::Administer);
    std::vector<Locality> rows;
    store.forEach("SELECT ID, LOCALIT, ZONA, RANG FROM DefZone ORDER BY LOCALIT", {},
                  [&](const store::Row& r) {
                      rows.push_back({r.integer(0), r.text(1), r.text(2), r.text(3)});
                  });
    return rows;
}

Locality NewLocality(const Constants& constants) {
    // A new row has ID 0, which CheckName treats as "no row to except", and it starts with the
    // zone and rank that constants ComboBox2 and ComboBox3 hold.
    return {0, "", constants.Text("ComboBox2"), constants.Text("ComboBox3")};
}

LocalityOutcome AddLocality(const CurrentUser& user, store::Store& store, const Locality& typed) {
    Require(user, Action::Administer);
    const std::string name = CompactSpaces(typed.name);
    // The name is checked before any ID is taken, so a refused name leaves the DEFZONE counter
    // unchanged.
    if (auto refusal = CheckName(store, name, 0)) return {std::move(refusal), 0};
    const std::int64_t id = TakeNextId(store.dataDir(), "SERVER", "DEFZONE");
    store.exec("INSERT INTO DefZone (ID, LOCALIT, ZONA, RANG) VALUES (?, ?, ?, ?)",
               {id, name, typed.zone, typed.rank});
    return {std::nullopt, id};
}

std::optional<Refusal> CheckLocalityToModify(bool listEmpty) {
    if (listEmpty) return Refusal{kLocalityListField, "Nu aveti ce modifica!"};
    return std::nullopt;
}

LocalityOutcome ModifyLocality(const CurrentUser& user, store::Store& store,
                               const Locality& changed) {
    Require(user, Action::Administer);
    const std::string name = CompactSpaces(changed.name);
    if (auto refusal = CheckName(store, name, changed.id)) return {std::move(refusal), 0};
    // The uniqueness check and this update are separate statements with no shared unit in this
    // code.
    const int updated =
        store.exec("UPDATE DefZone SET LOCALIT = ?, ZONA = ?, RANG = ? WHERE ID = ?",
                   {name, changed.zone, changed.rank, changed.id});
    // No row with changed.id was updated, which means the row is gone, so the same refusal as
    // modifying an empty list is given.
    if (updated == 0) return {Refusal{kLocalityListField, "Nu aveti ce modifica!"}, 0};
    return {std::nullopt, changed.id};
}

DeleteOutcome DeleteLocality(const CurrentUser& user, store::Store& store,
                             std::optional<std::int64_t> selectedId, Messages& messages) {
    Require(user, Action::Administer);
    // No selection means the list is empty, and this refusal is given before any confirmation is
    // asked.
    if (!selectedId) return {Refusal{kLocalityListField, "Nu aveti ce sterge!"}, false};
    const Answer answer =
        messages.Show("Stergere localitate", "Sunteti sigur ca vreti sa stergeti localitatea?",
                      kButtonsDaNu, MessageKind::Confirmare);
    // Any answer other than DA returns a default outcome, which carries no refusal, and nothing is
    // deleted.
    if (answer != Answer::Da) return {};
    store.exec("DELETE FROM DefZone WHERE ID = ?", {*selectedId});
    return {std::nullopt, true};
}

std::optional<std::int64_t> SelectionAfterDelete(const std::vector<Locality>& rowsBefore,
                                                 std::int64_t deletedId) {
    // With ROWS_BEFORE IDs [3, 7, 9]: deleting 7 selects 9, deleting 9 selects 7, and deleting the
    // only row of [3] selects nothing.
    const auto it = std::ranges::find(rowsBefore, deletedId, &Locality::id);
    if (it == rowsBefore.end()) return std::nullopt;
    if (std::next(it) != rowsBefore.end()) return std::next(it)->id;
    if (it != rowsBefore.begin()) return std::prev(it)->id;
    return std::nullopt;
}

}  // namespace velmora
