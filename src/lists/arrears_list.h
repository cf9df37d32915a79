// The lists of arrears ("Lista cu Ramasite") and of overpayments ("Lista cu
// Plusuri"): every taxpayer's position at the start of the fiscal year, per
// group, from its balance rows (start-of-year arrears, overpayment and
// increases) and from its fee lines dated up to 1 January (arrears brought
// in).
//
// Per group the signed amount h is DATORI - DEPOZI of a balance row or
// RESTINI of a fee line. The arrears list shows max(h, 0) under "Sold" and
// the increases under "Majorare"; the overpayments list shows -min(h, 0)
// under "Plus" and never an increase. The first four groups take those
// columns, later ones one column ("Sold" or "Plus"); from the sixth group on
// a zero amount creates no column and adds nothing.
#pragma once

#include <filesystem>
#include <string>

#include "lists/list_selection.h"
#include "lists/list_sheet.h"

namespace velmora {

enum class BalanceListKind { Arrears, Overpayments };

// "Lista cu Ramasite" or "Lista cu Plusuri".
std::string BalanceListTitle(BalanceListKind kind);

// The rows and columns of the list for SELECTION; with SELECTION.box set,
// taxpayers without arrears (or without an overpayment) are left out.
AmountsList BuildBalanceList(store::Store& store, const ListSelection& selection,
                             BalanceListKind kind);

// Builds the list and writes it to OUT (or to "Ramas<N>.xls" in the temporary
// folder); LOCALITY_TEXT is the dialog's entry shown in row 2. An empty
// selection writes nothing and gives "Nu exista nici un ROL in intervalul
// specificat!".
ListResult WriteBalanceList(const ListRun& run, const ListSelection& selection,
                            BalanceListKind kind, const std::string& localityText,
                            const std::filesystem::path& out = {});

}  // namespace velmora
