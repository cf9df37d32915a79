// The list to collect ("Lista de incasat"): for every taxpayer of a locality
// (or of all), what it owes on a date per group, from its statement: the
// four property taxes first with "Ramas.", "Curent" and "Major.", then the
// other groups as met ("Ramas." and "Curent", or three columns for a group
// whose name contains "Impozit"). In-year debits are not part of it.
//
// Per statement row that has something to pay (and, unless overpayments are
// included, a positive amount): a tax group adds RAM1, CUR1 - SCUT1 and
// MAJOR1 (an exempted group thus shows its exemption as a negative current
// amount); a fee line adds REST1 and CUR1 (already net of its reduction).
#pragma once

#include <filesystem>
#include <string>

#include "core/dates.h"
#include "lists/list_sheet.h"

namespace velmora {

inline constexpr const char* kToCollectTitle = "Lista de incasat";

struct ToCollectChoice {
    std::string entry;     // the locality entry as the dialog shows it
    std::string locality;  // empty: every locality
    CalendarDate date{};
    bool withOverpaid = false;  // "Include si plusurile"
    bool withoutDebts = false;  // "Include si gospodariile fara debite"
};

// The rows and columns of the list; PROGRESS steps once per taxpayer.
AmountsList BuildToCollectList(store::Store& store, const ToCollectChoice& choice,
                               Progress& progress);

// Builds the list and writes it to OUT (or "DeIncasat<N>.xls" of the
// temporary folder). A locality without taxpayers writes nothing and gives
// "Nu exista nici un ROL in <locality>!".
ListResult WriteToCollectList(const ListRun& run, const ToCollectChoice& choice,
                              const std::filesystem::path& out = {});

}  // namespace velmora
