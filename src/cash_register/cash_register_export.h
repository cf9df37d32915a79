// The cash register's template exports: the day's register ("Listeaza
// Registru de casa", template RegCasa.xls of the data folder) and the list of
// manual payments of a period ("Lista plati", template ListPlat.xls).
//
// Each fills the template as the office keeps it in the data folder and
// saves the result: under OUT when one is given, else as the template
// exporter's next free "Rap<N>.xls" of the program folder, shown through the
// opener. A missing template is a failure naming the file (the templates are
// written back at every start).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "admin/constants.h"
#include "cash_register/cash_register.h"
#include "core/dates.h"
#include "core/file_opener.h"
#include "core/paths.h"
#include "store/store.h"

namespace velmora {

// Where the export goes: OUT, or the program folder's next "Rap<N>.xls"
// shown through OPENER.
struct ExportTarget {
    std::optional<std::filesystem::path> out;
    const ProcessPaths* paths = nullptr;
    FileOpener* opener = nullptr;
};

// The register of DAY for CASHIER ("" for every cashier): the town hall, the
// accountant, the cashier, the balance brought forward, "la data de " + DAY,
// and one row per line the day view shows. Returns the file written
// (nothing when no name was free).
std::optional<std::filesystem::path> ExportCashRegister(const CashRegister& cashRegister,
                                                        const Constants& constants,
                                                        CalendarDate day, std::string_view cashier,
                                                        const ExportTarget& target);

// The manual payments (PLATIT > 0) of RegCasa from FROM to TO, by date.
std::optional<std::filesystem::path> ExportPaymentsList(store::Store& store, CalendarDate from,
                                                        CalendarDate to,
                                                        const ExportTarget& target);

}  // namespace velmora
