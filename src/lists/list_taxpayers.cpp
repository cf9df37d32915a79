#include "lists/list_taxpayers.h"

namespace velmora {

namespace {

std::vector<ListTaxpayer> Select(store::Store& store, const SqlCondition& condition) {
    std::vector<ListTaxpayer> taxpayers;
    store.forEach("SELECT IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX, " + RolNumberSql() +
                      " AS ROLN FROM Gospodar" + condition.Where() + " ORDER BY SATUL, ROLN, IDGOS",
                  condition.params, [&](const store::Row& row) {
                      taxpayers.push_back({row.integer(0), row.text(1), row.text(2), row.text(3),
                                           row.text(4), row.text(5), row.text(6), row.text(7)});
                  });
    return taxpayers;
}

}  // namespace

std::vector<ListTaxpayer> SelectTaxpayers(store::Store& store, const ListSelection& selection) {
    return Select(store, SelectionCondition(selection));
}

std::vector<ListTaxpayer> SelectRolRegisterTaxpayers(store::Store& store,
                                                     const ListSelection& selection) {
    return Select(store, RolRegisterCondition(selection));
}

std::int64_t CountTaxpayers(store::Store& store, const ListSelection& selection) {
    const SqlCondition condition = SelectionCondition(selection);
    return store::ToInt(
        store.scalar("SELECT COUNT(*) FROM Gospodar" + condition.Where(), condition.params));
}

}  // namespace velmora
