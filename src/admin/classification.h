// Lookups over the tables that the choosers and documents share: the
// classification account of a tax group and the distinct values of a field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace velmora {

// The classification account of GROUP in CodCL: CODCLF of its first row for a
// natural person, CODCLJ for a legal person; "" when the group has no row.
std::string ClassificationAccount(store::Store& store, std::string_view group, bool naturalPerson);

// The distinct values of FIELD in TABLE in ascending order, limited by
// CONDITION (SQL with "?" placeholders bound to PARAMS) when it is not blank;
// values blank after trimming are left out. TABLE and FIELD must be plain
// identifiers (letters, digits, underscore), else std::invalid_argument.
std::vector<std::string> DistinctValues(store::Store& store, std::string_view table,
                                        std::string_view field, std::string_view condition = "",
                                        const store::Params& params = {});

}  // namespace velmora
