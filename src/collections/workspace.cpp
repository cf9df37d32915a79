/*
 * Keeps one taxpayer's collection workspace in three working tables, created by the constructor
 * and dropped by the destructor: Impozite from SoldCalc, Taxe from the Datorii lines outside the
 * property tax groups, and Debite from Debit. Compute refills them for a taxpayer and date. Fee
 * lines get their amount due in the copying SQL; tax and debit lines are read back, computed by
 * ComputeGroupLine and ComputeDebitLine, and written back. SetPaid and TogglePaid then set ACHITAT
 * per line with SetPaid's capping, and TotalDue and TotalPaid sum DEPLATA and ACHITAT over all
 * three tables. The file also lists taxpayers and villages.
 */
#include "collections/workspace.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "admin/classification.h"
#include "admin/localities.h"
#include "core/files.h"
#include "core/text.h"
#include "register/assessment.h"

namespace velmora {

namespace {

using store::FieldDef;
using store::Params;
using store::Row;
using store::ToInt;
using store::Value;

// Ids are decimal(10,0) and amounts decimal(6,0), so only whole units are kept.
FieldDef Id(std::string name) {
    return FieldDef::Decimal(std::move(name), 10, 0);
}
FieldDef Amount(std::string name) {
    return FieldDef::Decimal(std::move(name), 6, 0);
}

// Each list's order is the table's column order. Compute's INSERT lists fill it position by
// position, and Groups, Fees and Debits read it by index, so a column moved here must move there
// too.
const std::vector<FieldDef>& Fields(WorkTable table) {
    static const std::vector<FieldDef> taxe = {Id("IDDAT"),
                                               FieldDef::Char("GRUPA", 60),
                                               FieldDef::Char("DENUM", 50),
                                               FieldDef::Char("DOCJUS", 50),
                                               FieldDef::Decimal("NR", 10, 0),
                                               FieldDef::Char("TIP", 1),
                                               Amount("SUMA"),
                                               FieldDef::Date("DINDATA"),
                                               Amount("SUMA2"),
                                               Amount("RESTINI"),
                                               Amount("REST"),
                                               Amount("REDUC"),
                                               Amount("CUR1"),
                                               Amount("REST1"),
                                               Amount("DEPLATA"),
                                               Amount("ACHITAT")};
    static const std::vector<FieldDef> impozite = {Id("IDRES"),      FieldDef::Char("GRUPA", 60),
                                                   Amount("SUMA"),   Amount("REST"),
                                                   Amount("REDUC"),  Amount("SCUTIRE"),
                                                   Amount("DATOR"),  Amount("DEPOZ"),
                                                   Amount("MAJOR"),  FieldDef::Char("TIP", 1),
                                                   Amount("CUR1"),   Amount("RAM1"),
                                                   Amount("MAJOR1"), Amount("RED1"),
                                                   Amount("SCUT1"),  Amount("DEPLATA"),
                                                   Amount("ACHITAT")};
    static const std::vector<FieldDef> debite = {Id("IDDEB"),
                                                 FieldDef::Char("GRUPA", 60),
                                                 FieldDef::Char("DOCJUS", 50),
                                                 FieldDef::Decimal("NR", 10, 0),
                                                 FieldDef::Char("CATEG", 9),
                                                 FieldDef::Char("DENUM", 50),
                                                 FieldDef::Date("DINDATA"),
                                                 FieldDef::Date("PENDATA"),
                                                 Amount("SUMAINI"),
                                                 Amount("SUMAC"),
                                                 Amount("MAJOR"),
                                                 Amount("DEPLATA"),
                                                 Amount("ACHITAT")};
    // Debite also serves as the fallback for any value outside the three cases.
    switch (table) {
        case WorkTable::Impozite:
            return impozite;
        case WorkTable::Taxe:
            return taxe;
        case WorkTable::Debite:
            break;
    }
    return debite;
}

std::string ColumnList(WorkTable table) {
    std::string out;
    for (const FieldDef& f : Fields(table)) out += (out.empty() ? "" : ", ") + f.name;
    return out;
}

// A NULL column reads as "" or as 0.
std::string Text(const Row& row, int i) {
    return row.isNull(i) ? std::string() : row.text(i);
}
std::int64_t Int(const Row& row, int i) {
    return row.isNull(i) ? 0 : row.integer(i);
}

bool IsBefore(CalendarDate a, CalendarDate b) {
    return std::chrono::sys_days{a} < std::chrono::sys_days{b};
}

std::int64_t Abs(std::int64_t v) {
    return v < 0 ? -v : v;
}

}  // namespace

// There are two spaces before "rol:": NUMEP "A" and ROL "12" give "A  rol: 12".
std::string NameListText(const Household& taxpayer) {
    return taxpayer.numep + "  rol: " + taxpayer.rol;
}

namespace {

// The taxpayers chosen by CONDITION (bound to PARAMS), ordered by NUMEP, ROL.
std::vector<Household> SelectTaxpayers(store::Store& store, const std::string& condition,
                                       const Params& params) {
    // CONDITION is pasted into the SQL, and its values are bound from PARAMS.
    std::vector<Household> out;
    store.forEach(std::string("SELECT ") + kHouseholdColumns + " FROM Gospodar WHERE " + condition +
                      " ORDER BY NUMEP, ROL",
                  params, [&](const Row& row) { out.push_back(HouseholdFromRow(row)); });
    return out;
}

}  // namespace

std::vector<Household> TaxpayersOfVillage(store::Store& store, std::string_view village) {
    return SelectTaxpayers(store, "SATUL = ?", {std::string(village)});
}

std::optional<Household> FindTaxpayer(store::Store& store, std::int64_t idgos) {
    // When several rows share one IDGOS, the first in NUMEP, ROL order is returned.
    auto found = SelectTaxpayers(store, "IDGOS = ?", {idgos});
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<std::string> WorkspaceVillages(store::Store& store) {
    std::error_code ec;
    // The locality file, found whatever the case of its name, wins when present; an error while
    // checking counts as absent. Otherwise the villages are the distinct SATUL values of Gospodar,
    // and the file is written from them so the next call reads it.
    if (std::filesystem::exists(FindFileNoCase(store.dataDir(), kLocalityFileName), ec))
        return ReadLocalityFile(store.dataDir());
    std::vector<std::string> villages = DistinctValues(store, "Gospodar", "SATUL");
    RewriteLocalityFile(store.dataDir(), villages);
    return villages;
}

const char* WorkTableName(WorkTable table) {
    switch (table) {
        case WorkTable::Impozite:
            return "Impozite";
        case WorkTable::Taxe:
            return "Taxe";
        case WorkTable::Debite:
            break;
    }
    return "Debite";
}

const char* WorkTableKey(WorkTable table) {
    switch (table) {
        case WorkTable::Impozite:
            return "IDRES";
        case WorkTable::Taxe:
            return "IDDAT";
        case WorkTable::Debite:
            break;
    }
    return "IDDEB";
}

// Reads the temp copy in insertion order, which Groups, Fees and Debits rely on for their order.
std::string SelectSql(WorkTable table) {
    return "SELECT " + ColumnList(table) + " FROM temp." + WorkTableName(table) + " ORDER BY rowid";
}

ReductionRules ReductionRules::From(const Options& options) {
    return {options.reducereJuridice, options.bonif50};
}

void ComputeGroupLine(GroupLine& line, CalendarDate c, bool exempt, bool natural,
                      const ReductionRules& rules) {
    ComputeGroupLine(line, c, exempt, natural, rules, CalendarOfYear(kFiscalYear));
}

// Example: SUMA 200, REST 200, REDUC 20, no exemption, no DATOR or DEPOZ, a natural person,
// rules.under50 set and C not after the first due date. Then R = 20, N = 0 and K = 180 with no
// increase, so DEPLATA is 180 plus the stored MAJOR.
void ComputeGroupLine(GroupLine& line, CalendarDate c, bool exempt, bool natural,
                      const ReductionRules& rules, const YearCalendar& year) {
    // Instalments: of what is unpaid, the second instalment is open first.
    const auto [u1, u2] = SplitInstalments(line.suma, line.rest);

    // Reduction.
    std::int64_t r = line.scutire != 0 ? 0 : line.reduc;
    // The reduction is dropped for a legal person unless rules.legalPersons is set, and for a SUMA
    // under kInstalmentThreshold unless rules.under50 is set; a nonzero SCUTIRE rules it out as
    // well.
    if (!natural && !rules.legalPersons) r = 0;
    if (line.suma < kInstalmentThreshold && !rules.under50) r = 0;

    // Net arrears, a deposit counting as a credit.
    std::int64_t n = 0;
    // N is the net arrears: DATOR minus DEPOZ, each counted only when above 0. Increases on
    // arrears run from the year's start and only when N ends above 0; for example, DATOR 100 and
    // DEPOZ 30 give N 70 and increases on 70.
    std::int64_t increase = 0;
    if (line.depoz > 0) n = -line.depoz;
    if (line.dator > 0) {
        n += line.dator;
        if (n > 0) increase = CalcMajorari(exempt, year.start, c, n);
    }

    // Current amount and the increases on overdue instalments.
    std::int64_t k = 0;
    // An exempted line has no current amount, so K stays 0.
    if (line.scutire == 0) {
        k = line.rest;
        // Up to and including the first due date, the reduction comes off a positive REST. After
        // that date the reduction is lost and overdue instalments bear increases instead.
        if (!IsBefore(year.firstDue, c)) {
            if (line.rest > 0) k = line.rest - r;
        } else {
            r = 0;
            // A credit (N below 0) is used against the first instalment, and what is left of it
            // against the second. U1 100, U2 100 and N -30 give B1 70 and B2 100; N -150 gives B1
            // -50 and B2 50.
            const std::int64_t b1 = n >= 0 ? u1 : u1 + n;
            if (IsBefore(year.secondDue, c)) {
                if (b1 > 0) increase += CalcMajorari(exempt, year.firstDue, c, b1);
                const std::int64_t b2 = b1 >= 0 ? u2 : b1 + u2;
                if (b2 > 0) increase += CalcMajorari(exempt, year.secondDue, c, b2);
            } else if (b1 > 0) {
                increase += CalcMajorari(exempt, year.firstDue, c, b1);
            }
        }
    }

    // Exemption from increases clears both the computed and the stored increase. DEPLATA adds net
    // arrears, current amount and increases. RED1 keeps R even where R was not subtracted, and
    // ACHITAT starts at 0.
    const std::int64_t stored = exempt ? 0 : line.major;
    if (exempt) increase = 0;
    line.cur1 = k;
    line.ram1 = n;
    line.red1 = r;
    line.scut1 = line.scutire;
    line.major1 = increase + stored;
    line.deplata = n + k + increase + stored;
    line.achitat = 0;
}

// Increases run only for a Cumparare or Taxa line (after trimming) with SUMAC not negative, a
// PENDATA that parses, and C on or after that date. Any other line gets MAJOR 0 and DEPLATA equal
// to SUMAC.
void ComputeDebitLine(DebitLine& line, CalendarDate c) {
    line.major = 0;
    const std::string categ = Trim(line.categ);
    if ((categ == "Cumparare" || categ == "Taxa") && line.sumac >= 0) {
        if (auto pendata = ParseStoreDate(line.pendata); pendata && !IsBefore(c, *pendata))
            line.major = CalcMajorari(false, *pendata, c, line.sumac);
    }
    line.deplata = line.sumac + line.major;
    line.achitat = 0;
}

Workspace::Workspace(store::Store& store) : store_(store) {
    CreateTables();
}

Workspace::~Workspace() {
    try {
        for (WorkTable t : {WorkTable::Impozite, WorkTable::Taxe, WorkTable::Debite})
            store_.dropWorkingTable(WorkTableName(t));
    } catch (...) {
        // The connection goes with the store; nothing is left to tidy.
    }
}

void Workspace::CreateTables() {
    for (WorkTable t : {WorkTable::Impozite, WorkTable::Taxe, WorkTable::Debite})
        store_.createWorkingTable(WorkTableName(t), Fields(t));
}

// Leaves the three tables recreated and no taxpayer set, the same starting point Compute makes.
void Workspace::Clear() {
    CreateTables();
    idgos_ = 0;
}

void Workspace::Compute(std::int64_t idgos, CalendarDate laData, bool exemptFromIncreases,
                        bool naturalPerson, const Options& options) {
    // IDGOS_ is cleared first and set only at the end, so a step that throws leaves the workspace
    // naming no taxpayer rather than the previous one.
    CreateTables();
    idgos_ = 0;

    // Fees and fines: every open Datorii line outside the property taxes.
    // Their computed columns need no date, so they are filled here.
    Params taxeParams{idgos};
    // The property tax groups are bound after IDGOS, in upper case, into the NOT IN list, which
    // compares them against the trimmed, upper-cased GRUPA.
    for (const char* g : kPropertyTaxGroups) taxeParams.emplace_back(ToUpperRo(g));
    // A line is taken when SUMA + REST - REDUC is not 0. CUR1 copies SUMA, REST1 copies REST and
    // DEPLATA is REST + SUMA - REDUC; for example, 50, 20 and 10 give 60.
    store_.exec("INSERT INTO temp.Taxe (" + ColumnList(WorkTable::Taxe) +
                    ") SELECT IDDAT, GRUPA, DENUM, DOCJUS, NR, TIP, IFNULL(SUMA, 0), DINDATA, "
                    "IFNULL(SUMA2, 0), IFNULL(RESTINI, 0), IFNULL(REST, 0), IFNULL(REDUC, 0), "
                    "IFNULL(SUMA, 0), IFNULL(REST, 0), "
                    "IFNULL(REST, 0) + IFNULL(SUMA, 0) - IFNULL(REDUC, 0), 0 "
                    "FROM Datorii WHERE IDGOS = ? "
                    "AND (IFNULL(SUMA, 0) + IFNULL(REST, 0) - IFNULL(REDUC, 0) <> 0) "
                    "AND UPPER(TRIM(IFNULL(GRUPA, ''))) NOT IN (?, ?, ?, ?) ORDER BY rowid",
                taxeParams);

    // Every SoldCalc row of the taxpayer comes in, zero rows included; its computed columns start
    // at 0 and are filled by the loop below.
    store_.exec("INSERT INTO temp.Impozite (" + ColumnList(WorkTable::Impozite) +
                    ") SELECT IDRES, GRUPA, IFNULL(SUMA, 0), IFNULL(REST, 0), IFNULL(REDUC, 0), "
                    "IFNULL(SCUTIRE, 0), IFNULL(DATOR, 0), IFNULL(DEPOZ, 0), IFNULL(MAJOR, 0), "
                    "TIP, 0, 0, 0, 0, 0, 0, 0 FROM SoldCalc WHERE IDGOS = ? ORDER BY rowid",
                {idgos});

    store_.exec("INSERT INTO temp.Debite (" + ColumnList(WorkTable::Debite) +
                    ") SELECT IDDEB, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, "
                    "IFNULL(SUMAINI, 0), IFNULL(SUMAC, 0), 0, 0, 0 "
                    "FROM Debit WHERE IDGOS = ? AND IFNULL(SUMAC, 0) <> 0 ORDER BY rowid",
                {idgos});

    const ReductionRules rules = ReductionRules::From(options);
    for (GroupLine& g : Groups()) {
        ComputeGroupLine(g, laData, exemptFromIncreases, naturalPerson, rules);
        // Only the first row with this IDRES is updated, so a repeated IDRES leaves its later rows
        // with computed columns at 0.
        store_.exec(
            "UPDATE temp.Impozite SET CUR1 = ?, RAM1 = ?, MAJOR1 = ?, RED1 = ?, SCUT1 = ?, "
            "DEPLATA = ?, ACHITAT = 0 WHERE rowid = (SELECT MIN(rowid) FROM temp.Impozite "
            "WHERE IDRES = ?)",
            {g.cur1, g.ram1, g.major1, g.red1, g.scut1, g.deplata, g.idres});
    }
    for (DebitLine& d : Debits()) {
        ComputeDebitLine(d, laData);
        store_.exec("UPDATE temp.Debite SET MAJOR = ?, DEPLATA = ?, ACHITAT = 0 WHERE IDDEB = ?",
                    {d.major, d.deplata, d.iddeb});
    }

    idgos_ = idgos;
    laData_ = laData;
    exempt_ = exemptFromIncreases;
    natural_ = naturalPerson;
}

std::int64_t Workspace::TotalDue() const {
    return ToInt(
        store_.scalar("SELECT (SELECT IFNULL(SUM(DEPLATA), 0) FROM temp.Impozite) + "
                      "(SELECT IFNULL(SUM(DEPLATA), 0) FROM temp.Taxe) + "
                      "(SELECT IFNULL(SUM(DEPLATA), 0) FROM temp.Debite)"));
}

std::int64_t Workspace::TotalPaid() const {
    return ToInt(
        store_.scalar("SELECT (SELECT IFNULL(SUM(ACHITAT), 0) FROM temp.Impozite) + "
                      "(SELECT IFNULL(SUM(ACHITAT), 0) FROM temp.Taxe) + "
                      "(SELECT IFNULL(SUM(ACHITAT), 0) FROM temp.Debite)"));
}

bool Workspace::IsEmpty(WorkTable table) const {
    return store::IsNull(
        store_.scalar(std::string("SELECT 1 FROM temp.") + WorkTableName(table) + " LIMIT 1"));
}

// A missing key gives NULL and the exception. On Taxe, a nonzero amount larger in size than
// DEPLATA is cut to DEPLATA: due 60 with 100 asked gives 60, and due -40 with 50 asked gives -40.
// Elsewhere, only a negative amount below DEPLATA is raised to it (due -40 with -100 asked gives
// -40); a positive amount stays, even above DEPLATA. The amount written is returned, so the caller
// can see when it changed.
std::int64_t Workspace::SetPaid(WorkTable table, std::int64_t key, std::int64_t amount) {
    const std::string name = WorkTableName(table);
    const std::string where = std::string(" WHERE ") + WorkTableKey(table) + " = ?";
    Value due = store_.scalar("SELECT IFNULL(DEPLATA, 0) FROM temp." + name + where, {key});
    if (store::IsNull(due))
        throw std::out_of_range("Linia " + std::to_string(key) + " nu exista in " + name + ".");
    const std::int64_t deplata = ToInt(due);
    if (table == WorkTable::Taxe) {
        if (amount != 0 && Abs(deplata) < Abs(amount)) amount = deplata;
    } else if (amount < 0 && amount < deplata) {
        amount = deplata;
    }
    store_.exec("UPDATE temp." + name + " SET ACHITAT = ?" + where, {amount, key});
    return amount;
}

std::int64_t Workspace::TogglePaid(WorkTable table, std::int64_t key) {
    const std::string name = WorkTableName(table);
    const std::string where = std::string(" WHERE ") + WorkTableKey(table) + " = ?";
    auto rs = store_.query(
        "SELECT IFNULL(DEPLATA, 0), IFNULL(ACHITAT, 0) FROM temp." + name + where, {key});
    if (rs.empty())
        throw std::out_of_range("Linia " + std::to_string(key) + " nu exista in " + name + ".");
    const std::int64_t deplata = ToInt(rs.rows[0][0]);
    const std::int64_t achitat = ToInt(rs.rows[0][1]);
    // A line paid in full goes back to 0, and any other line is set to its full DEPLATA. With due
    // 180, paid 0 becomes 180 and then 0 again, and paid 50 becomes 180.
    return SetPaid(table, key, achitat == deplata ? 0 : deplata);
}

void Workspace::SetNumber(WorkTable table, std::int64_t key, std::int64_t nr) {
    // Tax lines have no NR column, hence the exception; an unknown key changes nothing.
    if (table == WorkTable::Impozite)
        throw std::invalid_argument("Liniile de impozit nu au numar de document.");
    store_.exec(std::string("UPDATE temp.") + WorkTableName(table) + " SET NR = ? WHERE " +
                    WorkTableKey(table) + " = ?",
                {nr, key});
}

void Workspace::SetDebitGroup(std::int64_t iddeb, const std::string& grupa) {
    store_.exec("UPDATE temp.Debite SET GRUPA = ? WHERE IDDEB = ?", {grupa, iddeb});
}

// Indices follow the Impozite list in Fields; Fees and Debits likewise follow their own lists.
std::vector<GroupLine> Workspace::Groups() const {
    std::vector<GroupLine> out;
    store_.forEach(SelectSql(WorkTable::Impozite), {}, [&](const Row& row) {
        GroupLine g;
        g.idres = Int(row, 0);
        g.grupa = Text(row, 1);
        g.suma = Int(row, 2);
        g.rest = Int(row, 3);
        g.reduc = Int(row, 4);
        g.scutire = Int(row, 5);
        g.dator = Int(row, 6);
        g.depoz = Int(row, 7);
        g.major = Int(row, 8);
        g.tip = Text(row, 9);
        g.cur1 = Int(row, 10);
        g.ram1 = Int(row, 11);
        g.major1 = Int(row, 12);
        g.red1 = Int(row, 13);
        g.scut1 = Int(row, 14);
        g.deplata = Int(row, 15);
        g.achitat = Int(row, 16);
        out.push_back(std::move(g));
    });
    return out;
}

std::vector<FeeLine> Workspace::Fees() const {
    std::vector<FeeLine> out;
    store_.forEach(SelectSql(WorkTable::Taxe), {}, [&](const Row& row) {
        FeeLine f;
        f.iddat = Int(row, 0);
        f.grupa = Text(row, 1);
        f.denum = Text(row, 2);
        f.docjus = Text(row, 3);
        f.nr = Int(row, 4);
        f.tip = Text(row, 5);
        f.suma = Int(row, 6);
        f.dindata = Text(row, 7);
        f.suma2 = Int(row, 8);
        f.restini = Int(row, 9);
        f.rest = Int(row, 10);
        f.reduc = Int(row, 11);
        f.cur1 = Int(row, 12);
        f.rest1 = Int(row, 13);
        f.deplata = Int(row, 14);
        f.achitat = Int(row, 15);
        out.push_back(std::move(f));
    });
    return out;
}

std::vector<DebitLine> Workspace::Debits() const {
    std::vector<DebitLine> out;
    store_.forEach(SelectSql(WorkTable::Debite), {}, [&](const Row& row) {
        DebitLine d;
        d.iddeb = Int(row, 0);
        d.grupa = Text(row, 1);
        d.docjus = Text(row, 2);
        d.nr = Int(row, 3);
        d.categ = Text(row, 4);
        d.denum = Text(row, 5);
        d.dindata = Text(row, 6);
        d.pendata = Text(row, 7);
        d.sumaini = Int(row, 8);
        d.sumac = Int(row, 9);
        d.major = Int(row, 10);
        d.deplata = Int(row, 11);
        d.achitat = Int(row, 12);
        out.push_back(std::move(d));
    });
    return out;
}

}  // namespace velmora
