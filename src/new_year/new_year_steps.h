// The steps of the new-year takeover over the store of the new folder's
// working copy, with the previous year's folder attached as "old".
#pragma once

#include "core/interaction.h"
#include "new_year/new_year_takeover.h"
#include "store/store.h"

namespace velmora::new_year {

inline constexpr const char* kOldAlias = "old";

// Applies the previous year's sales and purchases (old.Debit, CATEG
// "Vanzare" or "Cumparare", by IDGOS) to the copied pages; returns how many
// debits changed a page.
int ApplySalesAndPurchases(store::Store& store, Progress& progress, char decimalSeparator);

// The balances at 1 January into Pag8 and, with CHOICE.fees, the unpaid fees
// into Pag8 or new obligation lines. Fills REPORT's counts.
void TransferBalances(store::Store& store, const NewYearChoice& choice, Progress& progress,
                      NewYearReport& report);

}  // namespace velmora::new_year
