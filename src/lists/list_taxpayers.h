// The taxpayers a list runs over: the households of the selection ordered by
// locality and roll number (as a number), one query.
#pragma once

#include <cstdint>
#include <vector>

#include "lists/list_selection.h"
#include "register/households.h"
#include "store/store.h"

namespace velmora {
// Ordered by SATUL, the roll number, IDGOS.
std::vector<Household> SelectTaxpayers(store::Store& store, const ListSelection& selection);
// The same with the ROL register's condition.
std::vector<Household> SelectRolRegisterTaxpayers(store::Store& store,
                                                  const ListSelection& selection);
std::int64_t CountTaxpayers(store::Store& store, const ListSelection& selection);

}  // namespace velmora
