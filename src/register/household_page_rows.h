// The declaration-page rows a new household starts with.
#pragma once

#include <cstdint>

#include "store/store.h"

namespace velmora {

// Inserts the default row of each page table for household IDGOS, in the
// order Pag1, Pag2, Pag4, Pag5, Pag6, Pag7, Pag8: every number 0, except on
// Pag2 the construction classes 1, the dwelling numbers 1 to 4, the zones and
// ranks at the administrator's defaults and every yes/no "NU".
void InsertEmptyPageRows(store::Store& store, std::int64_t idgos);

}  // namespace velmora
