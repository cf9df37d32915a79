// The taxpayers a list runs over: the households of the selection ordered by
// locality and roll number (as a number), one query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lists/list_selection.h"
#include "store/store.h"

namespace velmora {

struct ListTaxpayer {
    std::int64_t idgos = 0;
    std::string satul, rol, numep, cnp, adresa, tip, notax;

    bool naturalPerson() const { return tip == "FIZICA"; }
    bool exemptFromIncreases() const { return notax == "DA"; }
};

// Ordered by SATUL, the roll number, IDGOS.
std::vector<ListTaxpayer> SelectTaxpayers(store::Store& store, const ListSelection& selection);
// The same with the ROL register's condition.
std::vector<ListTaxpayer> SelectRolRegisterTaxpayers(store::Store& store,
                                                     const ListSelection& selection);
std::int64_t CountTaxpayers(store::Store& store, const ListSelection& selection);

}  // namespace velmora
