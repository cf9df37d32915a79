// velmora-cli statement DIR IDGOS DATE: the collection workspace of one
// taxpayer on DATE ("dd.MM.yyyy") as CSV, one line per working-table row, in
// the order Impozite, Taxe, Debite. One header for all three:
//   TABELA,ID,GRUPA,DENUM,DOCJUS,SUMA,REST,REDUC,SCUTIRE,DATOR,DEPOZ,SUMAINI,
//   SUMAC,CUR1,REST1,RAM1,MAJOR1,RED1,SCUT1,MAJOR,DEPLATA
// ID is the row's key (IDRES, IDDAT or IDDEB, the key `pay` takes); a column
// a table does not have is left empty. MAJOR is the stored increase on a
// group row and the computed one on a debit row.
#include <charconv>
#include <iostream>
#include <optional>

#include "admin/tax_year.h"
#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "collections/workspace.h"
#include "store/store.h"

namespace velmora::cli {

namespace {

using store::Null;
using store::Value;

constexpr const char* kStatementUsage = "Folosire: velmora-cli statement DIR IDGOS DATA\n";

}  // namespace

int StatementCommand(const std::vector<std::string>& args) {
    const std::optional<std::int64_t> idgos =
        args.size() == 3 ? WholeNumber(args[1]) : std::nullopt;
    const std::optional<CalendarDate> date =
        args.size() == 3 ? ParseDisplayDate(args[2]) : std::nullopt;
    if (!idgos || !date) {
        std::cerr << kStatementUsage;
        return 2;
    }
    if (const std::optional<std::string> refusal = CalculationDateRefusal(*date)) {
        std::cerr << *refusal << ".\n";
        return 1;
    }
    AppState state = OpenDataDir(args[0]);
    const std::optional<Household> taxpayer = FindTaxpayer(*state.store, *idgos);
    if (!taxpayer) {
        std::cerr << "Contribuabilul " << *idgos << " nu exista.\n";
        return 1;
    }
    Workspace workspace(*state.store);
    workspace.Compute(taxpayer->idgos, *date, taxpayer->exemptFromIncreases(),
                      taxpayer->naturalPerson(), state.options);

    std::ostream& out = std::cout;
    WriteCsvLine(out, {"TABELA", "ID",      "GRUPA",  "DENUM", "DOCJUS",  "SUMA",  "REST",
                       "REDUC",  "SCUTIRE", "DATOR",  "DEPOZ", "SUMAINI", "SUMAC", "CUR1",
                       "REST1",  "RAM1",    "MAJOR1", "RED1",  "SCUT1",   "MAJOR", "DEPLATA"});
    const Value none = Null{};
    for (const GroupLine& g : workspace.Groups())
        WriteCsvLine(out, {"Impozite", g.idres,   g.grupa,  "",      "",      g.suma,  g.rest,
                           g.reduc,    g.scutire, g.dator,  g.depoz, none,    none,    g.cur1,
                           none,       g.ram1,    g.major1, g.red1,  g.scut1, g.major, g.deplata});
    for (const FeeLine& f : workspace.Fees())
        WriteCsvLine(out, {"Taxe",  f.iddat, f.grupa, f.denum, f.docjus, f.suma, f.rest,
                           f.reduc, none,    none,    none,    none,     none,   f.cur1,
                           f.rest1, none,    none,    none,    none,     none,   f.deplata});
    for (const DebitLine& d : workspace.Debits())
        WriteCsvLine(out, {"Debite", d.iddeb, d.grupa, d.denum, d.docjus,  none,    none,
                           none,     none,    none,    none,    d.sumaini, d.sumac, none,
                           none,     none,    none,    none,    none,      d.major, d.deplata});
    return 0;
}

}  // namespace velmora::cli
