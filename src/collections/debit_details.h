// The read-only views of the workspace for one taxpayer: "detalii debite"
// (what was assessed and raised: obligation lines, debits and the arrears
// brought in per group) and "Detalii Auto" (the vehicle details).
//
// The debit details are gathered in the working table Detalii (private to
// this workstation); they show what was assessed, not what is still open.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"

namespace velmora {

inline constexpr const char* kDebitDetailsTable = "Detalii";
inline constexpr const char* kDebitDetailsTitleSuffix = " - detalii debite";
inline constexpr const char* kArrearsListDenum = "*** Lista Ramasite";

// Recreates Detalii and fills it for taxpayer IDGOS: the Datorii lines with
// an amount or arrears (CANT 0 shown as 1), the debits (SUMAINI as SUMA2),
// and one row dated 1 January of FISCAL_YEAR per SoldCalc group whose
// DATORI - DEPOZI - SCUTIRE is not 0.
void FillDebitDetails(store::Store& store, std::int64_t idgos, int fiscalYear);
// The view's query, "ORDER BY GRUPA, DENUM, DINDATA".
std::string DebitDetailsSql();
void DropDebitDetails(store::Store& store);

}  // namespace velmora
