/*
 * Reads the households of a selection from Gospodar in one query, ordered by locality, numeric
 * roll number and IDGOS, under either the list condition or the ROL register's condition.
 * CountTaxpayers counts the same households as SelectTaxpayers without reading them.
 */
#include "lists/list_taxpayers.h"

namespace velmora {

namespace {

std::vector<Household> Select(store::Store& store, const SqlCondition& condition) {
    std::vector<Household> taxpayers;
    // ROLN is computed in the query only so the rows sort by the roll number as a number; IDGOS
    // breaks the remaining ties, so the order is the same on every run.
    store.forEach(std::string("SELECT ") + kHouseholdColumns + ", " + RolNumberSql() +
                      " AS ROLN FROM Gospodar" + condition.Where() + " ORDER BY SATUL, ROLN, IDGOS",
                  condition.params,
                  [&](const store::Row& row) { taxpayers.push_back(HouseholdFromRow(row)); });
    return taxpayers;
}

}  // namespace

std::vector<Household> SelectTaxpayers(store::Store& store, const ListSelection& selection) {
    return Select(store, SelectionCondition(selection));
}

std::vector<Household> SelectRolRegisterTaxpayers(store::Store& store,
                                                  const ListSelection& selection) {
    return Select(store, RolRegisterCondition(selection));
}

std::int64_t CountTaxpayers(store::Store& store, const ListSelection& selection) {
    const SqlCondition condition = SelectionCondition(selection);
    // The count uses the list condition, not the ROL register's, so it matches SelectTaxpayers.
    return store::ToInt(
        store.scalar("SELECT COUNT(*) FROM Gospodar" + condition.Where(), condition.params));
}

}  // namespace velmora
