// The collection workspace: what one taxpayer owes on a calculation date and
// what the cashier is paying against each line.
//
// The taxpayer's open lines are loaded into three working tables of the
// store (TEMP tables, private to this workstation's connection):
//   Impozite - one row per balance row (SoldCalc) of the taxpayer: the four
//              property taxes, with instalments, arrears, deposit,
//              increases and reduction computed on the date;
//   Taxe     - one row per open obligation line (Datorii) outside the four
//              property taxes: fees and fines;
//   Debite   - one row per open debit raised during the year (Debit).
// The screen's grids show SelectSql(table) through the store; the only
// column meant for input is ACHITAT, set through SetPaid/TogglePaid so the
// caps apply.
//
// Invariants:
//  - Every Compute drops and recreates the three tables: amounts typed and
//    not posted are lost when the taxpayer or the date changes.
//  - The stored tables are only read here; posting (receipt_posting.h) is
//    what changes balances.
//  - Row order in each table is the record order of its source table.
//  - The tables have fixed names: one Workspace per store at a time (a second
//    one would share, and on destruction drop, the first one's tables).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/options.h"
#include "collections/increases.h"
#include "register/households.h"
#include "store/store.h"

namespace velmora {

// --- the taxpayer list ------------------------------------------------------------
// The text of the name list: NUMEP + "  rol: " + ROL.
std::string NameListText(const Household& taxpayer);

// The taxpayers of VILLAGE ordered by NUMEP, ROL (one query).
std::vector<Household> TaxpayersOfVillage(store::Store& store, std::string_view village);
// The taxpayer whose key is IDGOS, if any.
std::optional<Household> FindTaxpayer(store::Store& store, std::int64_t idgos);

// The village list of the workspace: Sate.lst of the data directory when it
// exists; otherwise the distinct non-blank SATUL values of Gospodar in
// ascending order, then written to Sate.lst.
std::vector<std::string> WorkspaceVillages(store::Store& store);

// --- the working tables -------------------------------------------------------------
enum class WorkTable { Impozite, Taxe, Debite };

// "Impozite", "Taxe", "Debite".
const char* WorkTableName(WorkTable table);
// The key column of a table: "IDRES", "IDDAT", "IDDEB".
const char* WorkTableKey(WorkTable table);
// The query a grid shows: every field of the table, in table order.
std::string SelectSql(WorkTable table);

// A row of Impozite.
struct GroupLine {
    std::int64_t idres = 0;
    std::string grupa;
    std::int64_t suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
    std::string tip;
    // computed
    std::int64_t cur1 = 0, ram1 = 0, major1 = 0, red1 = 0, scut1 = 0, deplata = 0;
    std::int64_t achitat = 0;
};

// A row of Taxe.
struct FeeLine {
    std::int64_t iddat = 0;
    std::string grupa, denum, docjus;
    std::int64_t nr = 0;
    std::string tip;
    std::int64_t suma = 0;
    std::string dindata;  // "YYYY-MM-DD" or ""
    std::int64_t suma2 = 0, restini = 0, rest = 0, reduc = 0;
    // computed
    std::int64_t cur1 = 0, rest1 = 0, deplata = 0;
    std::int64_t achitat = 0;
};

// A row of Debite.
struct DebitLine {
    std::int64_t iddeb = 0;
    std::string grupa, docjus;
    std::int64_t nr = 0;
    std::string categ, denum;
    std::string dindata, pendata;  // "YYYY-MM-DD" or ""
    std::int64_t sumaini = 0, sumac = 0;
    // computed
    std::int64_t major = 0, deplata = 0;
    std::int64_t achitat = 0;
};

// The reduction settings that change the computation (from Options).
struct ReductionRules {
    bool legalPersons = false;  // REDUCERE_JURIDICE: reduction also for legal persons
    bool under50 = false;       // BONIF50: reduction also for yearly amounts under 50 lei
    static ReductionRules From(const Options& options);
};

// The computation of one group row on date C (pure; used by Compute).
// EXEMPT: the taxpayer is exempt from increases; NATURAL: a natural person.
void ComputeGroupLine(GroupLine& line, CalendarDate c, bool exempt, bool natural,
                      const ReductionRules& rules);
// The same over the dates of another fiscal year (the previous year's
// balances at its end).
void ComputeGroupLine(GroupLine& line, CalendarDate c, bool exempt, bool natural,
                      const ReductionRules& rules, const YearCalendar& year);
// The increases of a debit row on date C (they run whatever the taxpayer's
// exemption) and its total due.
void ComputeDebitLine(DebitLine& line, CalendarDate c);

class Workspace {
  public:
    explicit Workspace(store::Store& store);
    // Drops the working tables.
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The load-and-compute for taxpayer IDGOS on LA_DATA: recreates the
    // three tables, fills them from Datorii, SoldCalc and Debit and computes
    // every line; every ACHITAT is 0 afterwards.
    void Compute(std::int64_t idgos, CalendarDate laData, bool exemptFromIncreases,
                 bool naturalPerson, const Options& options);
    // Recreates the three tables empty (a village without taxpayers).
    void Clear();

    bool computed() const { return idgos_ != 0; }
    std::int64_t idgos() const { return idgos_; }
    CalendarDate laData() const { return laData_; }
    bool exemptFromIncreases() const { return exempt_; }
    bool naturalPerson() const { return natural_; }

    // "Total datorie": DEPLATA summed over the three tables.
    std::int64_t TotalDue() const;
    // "Valoarea incasata": ACHITAT summed over the three tables.
    std::int64_t TotalPaid() const;
    bool IsEmpty(WorkTable table) const;

    // Sets ACHITAT of the row whose key is KEY to AMOUNT and applies the
    // caps: on a fee line a non-zero amount whose size exceeds the size of
    // DEPLATA becomes DEPLATA; on a group or debit line a negative amount
    // below DEPLATA becomes DEPLATA (a positive amount above it is kept).
    // Returns the amount stored. Throws std::out_of_range for an unknown key.
    std::int64_t SetPaid(WorkTable table, std::int64_t key, std::int64_t amount);
    // The double click: ACHITAT becomes DEPLATA, or 0 when it already equals
    // DEPLATA. Returns the amount stored.
    std::int64_t TogglePaid(WorkTable table, std::int64_t key);
    // Edits of the working copy only: the document number NR of a fee or
    // debit row, and the group of a debit row (posting takes it from here).
    void SetNumber(WorkTable table, std::int64_t key, std::int64_t nr);
    void SetDebitGroup(std::int64_t iddeb, const std::string& grupa);

    // The rows as they stand, in table order.
    std::vector<GroupLine> Groups() const;
    std::vector<FeeLine> Fees() const;
    std::vector<DebitLine> Debits() const;

    store::Store& store() const { return store_; }

  private:
    store::Store& store_;
    std::int64_t idgos_ = 0;
    CalendarDate laData_{};
    bool exempt_ = false;
    bool natural_ = true;

    void CreateTables();
};

}  // namespace velmora
