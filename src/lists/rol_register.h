// The ROL register ("Registrul de ROL"): each taxpayer's ledger of the fiscal
// year per tax group (balance brought forward, assessments and reductions,
// in-year debits, collection documents) with a running balance and the
// increases; printed one ledger per taxpayer, or exported into one sheet
// with the ledgers one under another.
//
// Invariants:
//  - Every ledger has an "AMENZI" group.
//  - In the printed lines every group starts with its brought-forward line
//    ("L.R. / L.P.") and, except "AMENZI", its assessment line; the balance
//    of a line is the previous balance plus its debit minus its credit.
//  - One blank line closes a group; two more follow a property-tax group or
//    "AMENZI" when another group follows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "lists/list_selection.h"
#include "lists/list_sheet.h"
#include "lists/list_taxpayers.h"
#include "report/model/report.h"

namespace velmora {

inline constexpr const char* kRolRegisterTitle = "Registrul de ROL";
inline constexpr const char* kRolSelectionTitle = "Selectare ROL-uri";
inline constexpr const char* kRolPrintTitle = "Listare ROL-uri";
inline constexpr const char* kBroughtForward = "L.R. / L.P.";

// A line of the ledger (or, in the printed lines, with the running amounts).
struct LedgerLine {
    std::string date;    // the store's form, "YYYY-MM-DD"
    int nrcrt = 5;       // TaxGroupRank of the group
    int linia = 1;       // 1 brought forward, 2 assessment, 3 in-year debit, 4.. collections
    std::string grupa;   // upper case
    std::string docjus;  // " " on a blank separator line
    std::int64_t debit = 0, credit = 0, sold = 0, major = 0;

    bool blank() const { return docjus == " "; }
};

struct RolLedger {
    std::string locality, rol, name, address;
    std::string items;                // "DENUM = CANT UM; " per declared item
    std::vector<LedgerLine> lines;    // the ledger lines, as built
    std::vector<LedgerLine> printed;  // the printed lines, in print order
};

// Builds the ledger of taxpayer IDGOS (its ROL and locality as the register
// shows them); TODAY dates the empty "AMENZI" line.
RolLedger BuildRolLedger(store::Store& store, std::int64_t idgos, const std::string& rol,
                         const std::string& locality, CalendarDate today);

// The printed lines of LINES: ordered by group order, group, line kind and
// date, with the running balance of each group and the separator lines.
std::vector<LedgerLine> PrintedLedgerLines(std::vector<LedgerLine> lines);

// The ledger as an A4 portrait report.
report::Report RolLedgerReport(const RolLedger& ledger);

// Writes LEDGER into WRITER from ROW (ROL register fonts); returns the row
// after it and its two empty rows. Throws when the ledger would not fit in
// the sheet.
int AppendRolLedger(xls::WorksheetWriter& writer, const RolLedger& ledger, int row);

// "Export in Excel": every taxpayer of SELECTION into one sheet, OUT or
// "ROL<N>.xls" of the temporary folder.
ListResult ExportRolRegister(const ListRun& run, const ListSelection& selection, CalendarDate today,
                             const std::filesystem::path& out = {});

// "Listare directa": after the question "Am pregatit pentru listare N
// ROL-uri." answered Da, each taxpayer's ledger goes to PRINT. The number of
// ledgers printed; an empty selection gives its notice.
using LedgerPrinter = std::function<void(const report::Report&)>;
struct PrintOutcome {
    int printed = 0;
    std::optional<Notice> notice;
};
PrintOutcome PrintRolRegister(const ListRun& run, const ListSelection& selection,
                              CalendarDate today, Messages& messages, const LedgerPrinter& print);

}  // namespace velmora
