/*
 * Builds a taxpayer's statement by reading the taxpayer's SoldCalc, Datorii and Debit rows from
 * one schema of the store and computing each row's payable columns in memory. ComputeStatement
 * validates the schema name first, because the name is pasted into the SQL text. It then loads the
 * three lists in record order, computes every row in place and adds each row's DEPLATA to the
 * total. Group rows go through ComputeGroupLine with the statement's fixed reduction rules. The
 * overloads without a source or calendar use the "main" schema and the fiscal year's calendar.
 */
#include "collections/statement.h"

#include <cctype>

#include "admin/tax_year.h"
#include "core/text.h"

namespace velmora {

namespace {

using store::Params;
using store::Row;

// A NULL column reads as an empty string here and as 0 in Int, so later arithmetic and comparisons
// never see a missing value.
std::string Text(const Row& row, int i) {
    return row.isNull(i) ? std::string() : row.text(i);
}
std::int64_t Int(const Row& row, int i) {
    return row.isNull(i) ? 0 : row.integer(i);
}

// The reduction rules of a statement: natural persons only, whatever the
// yearly amount.
// A schema name written into the SQL text: letters, digits and '_' only.
bool IsPlainName(const std::string& name) {
    // An empty name would leave ".SoldCalc" in the query, so it is refused like any other
    // malformed name.
    if (name.empty()) return false;
    // The cast to unsigned char keeps bytes above 127 out of isalnum's undefined negative range.
    // Refusing dots, spaces and quotes keeps the name a single identifier.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

constexpr ReductionRules kStatementRules{/*legalPersons=*/false, /*under50=*/true};

// Every balance row of the taxpayer is taken, unfiltered, ordered by rowid so the statement keeps
// the record order.
std::vector<GroupLine> LoadGroups(store::Store& store, const std::string& schema,
                                  std::int64_t idgos) {
    std::vector<GroupLine> out;
    store.forEach(
        "SELECT IDRES, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR, TIP "
        "FROM " +
            schema + ".SoldCalc WHERE IDGOS = ? ORDER BY rowid",
        {idgos}, [&](const Row& row) {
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
            out.push_back(std::move(g));
        });
    return out;
}

std::vector<FeeLine> LoadFees(store::Store& store, const std::string& schema, std::int64_t idgos) {
    Params params{idgos};
    // One bound value per entry of kPropertyTaxGroups follows IDGOS, upper-cased because the query
    // upper-cases the stored GRUPA. The entries fill the four NOT IN placeholders, so their count
    // must match.
    for (const char* g : kPropertyTaxGroups) params.emplace_back(ToUpperRo(g));
    std::vector<FeeLine> out;
    // A line is kept only with a nonzero SUMA, a nonzero REST or a positive REDUC, with NULL
    // counting as 0. SUMA 0, REST 0, REDUC 0 is dropped, while SUMA 0, REST -5 is kept.
    store.forEach(
        "SELECT IDDAT, GRUPA, DENUM, DOCJUS, TIP, SUMA, DINDATA, SUMA2, RESTINI, REST, REDUC "
        "FROM " +
            schema +
            ".Datorii WHERE IDGOS = ? "
            "AND (IFNULL(SUMA, 0) <> 0 OR IFNULL(REST, 0) <> 0 OR IFNULL(REDUC, 0) > 0) "
            "AND UPPER(TRIM(IFNULL(GRUPA, ''))) NOT IN (?, ?, ?, ?) ORDER BY rowid",
        params, [&](const Row& row) {
            FeeLine f;
            f.iddat = Int(row, 0);
            f.grupa = Text(row, 1);
            f.denum = Text(row, 2);
            f.docjus = Text(row, 3);
            f.tip = Text(row, 4);
            f.suma = Int(row, 5);
            f.dindata = Text(row, 6);
            f.suma2 = Int(row, 7);
            f.restini = Int(row, 8);
            f.rest = Int(row, 9);
            f.reduc = Int(row, 10);
            out.push_back(std::move(f));
        });
    return out;
}

// Every debit row of the taxpayer is read, in rowid order, whatever its open amount.
std::vector<DebitLine> LoadDebits(store::Store& store, const std::string& schema,
                                  std::int64_t idgos) {
    std::vector<DebitLine> out;
    store.forEach(
        "SELECT IDDEB, GRUPA, DENUM, DOCJUS, CATEG, DINDATA, PENDATA, SUMAC "
        "FROM " +
            schema + ".Debit WHERE IDGOS = ? ORDER BY rowid",
        {idgos}, [&](const Row& row) {
            DebitLine d;
            d.iddeb = Int(row, 0);
            d.grupa = Text(row, 1);
            d.denum = Text(row, 2);
            d.docjus = Text(row, 3);
            d.categ = Text(row, 4);
            d.dindata = Text(row, 5);
            d.pendata = Text(row, 6);
            d.sumac = Int(row, 7);
            out.push_back(std::move(d));
        });
    return out;
}

}  // namespace

void ComputeStatementGroup(GroupLine& line, CalendarDate date, bool noIncreases, bool naturalPerson,
                           bool withoutReduction) {
    ComputeStatementGroup(line, date, noIncreases, naturalPerson, withoutReduction,
                          CalendarOfYear(kFiscalYear));
}

void ComputeStatementGroup(GroupLine& line, CalendarDate date, bool noIncreases, bool naturalPerson,
                           bool withoutReduction, const YearCalendar& year) {
    // Zeroing the row's own REDUC before the shared computation is what makes a run without
    // reduction ignore the stored reduction. The caller's row keeps the 0.
    if (withoutReduction) line.reduc = 0;
    ComputeGroupLine(line, date, noIncreases, naturalPerson, kStatementRules, year);
}

void ComputeStatementFee(FeeLine& line) {
    // Example: SUMA 100, REDUC 10, REST 30 gives CUR1 90, REST1 30, DEPLATA 120.
    line.cur1 = line.suma - line.reduc;
    line.rest1 = line.rest;
    line.deplata = line.rest + line.cur1;
}

Statement ComputeStatement(store::Store& store, std::int64_t idgos, bool naturalPerson,
                           CalendarDate date, bool noIncreases, bool withoutReduction) {
    return ComputeStatement(store, idgos, naturalPerson, date, noIncreases, withoutReduction,
                            StatementSource{});
}

Statement ComputeStatement(store::Store& store, std::int64_t idgos, bool naturalPerson,
                           CalendarDate date, bool noIncreases, bool withoutReduction,
                           const StatementSource& source) {
    // Checked before any query is built, so an invalid name throws with nothing read.
    if (!IsPlainName(source.schema))
        throw store::StoreError("Nume invalid de baza de date: " + source.schema);
    Statement s;
    s.fees = LoadFees(store, source.schema, idgos);
    s.groups = LoadGroups(store, source.schema, idgos);
    s.debits = LoadDebits(store, source.schema, idgos);
    for (FeeLine& f : s.fees) {
        ComputeStatementFee(f);
        s.total += f.deplata;
    }
    for (DebitLine& d : s.debits) {
        // Debits are computed on the date alone, with no exemption flag, so they bear increases
        // even when noIncreases is set.
        ComputeDebitLine(d, date);
        s.total += d.deplata;
    }
    for (GroupLine& g : s.groups) {
        ComputeStatementGroup(g, date, noIncreases, naturalPerson, withoutReduction, source.year);
        s.total += g.deplata;
    }
    return s;
}

}  // namespace velmora
