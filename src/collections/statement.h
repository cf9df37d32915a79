// A taxpayer's statement: everything the taxpayer owes on a date, line by
// line, as the notices, summons and enforcement titles print it and the list
// to collect sums it.
//
// The statement has three row lists, in the record order of their sources:
//   groups - one row per balance row (SoldCalc) of the taxpayer, with the
//            instalments, arrears net of deposit, increases on arrears and on
//            overdue instalments, and the reduction computed on the date
//            (the rows the working table ImpTmp held);
//   fees   - one row per obligation line (Datorii) outside the four property
//            taxes with something current, in arrears or reduced (TaxeTmp);
//   debits - one row per debit raised during the year (Debit), with its
//            increases (DebTmp).
// The rows are plain values, not working tables: every caller reads them
// once in order, and a table per taxpayer would cost three schema changes
// per taxpayer in a run over a whole locality.
//
// Invariants:
//  - The stored tables are only read.
//  - A group row is computed as the collection workspace computes it
//    (ComputeGroupLine), with these differences: the reduction goes to
//    natural persons only, under 50 lei as well, and not at all without
//    reduction; the settings of the cash desk play no part.
//  - Debits bear increases whatever the taxpayer's exemption
//    (ComputeDebitLine).
//  - total is the sum of every row's DEPLATA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collections/workspace.h"
#include "core/dates.h"
#include "store/store.h"

namespace velmora {

// The rows reuse the workspace's row types; the columns a statement does not
// have (NR, SUMAINI, ACHITAT) stay 0 or empty.
struct Statement {
    std::vector<GroupLine> groups;
    std::vector<FeeLine> fees;
    std::vector<DebitLine> debits;
    std::int64_t total = 0;  // whole lei
};

// The statement of taxpayer IDGOS on DATE. NATURAL_PERSON: TIP is "FIZICA";
// NO_INCREASES: NOTAX is "DA" (no increases on the tax groups);
// WITHOUT_REDUCTION: the groups' reductions count as 0 (the documents' run).
Statement ComputeStatement(store::Store& store, std::int64_t idgos, bool naturalPerson,
                           CalendarDate date, bool noIncreases, bool withoutReduction);

// Where a statement reads and which year it is computed for: the tables of
// SCHEMA ("main", or the alias of another data folder attached to the store)
// over the dates of YEAR.
struct StatementSource {
    std::string schema = "main";
    YearCalendar year = CalendarOfYear(kFiscalYear);
};
// The statement as above from SOURCE's tables and year. Throws
// store::StoreError when SOURCE.schema is not a plain name.
Statement ComputeStatement(store::Store& store, std::int64_t idgos, bool naturalPerson,
                           CalendarDate date, bool noIncreases, bool withoutReduction,
                           const StatementSource& source);

// The computation of one group row of a statement on DATE (pure).
void ComputeStatementGroup(GroupLine& line, CalendarDate date, bool noIncreases, bool naturalPerson,
                           bool withoutReduction);
void ComputeStatementGroup(GroupLine& line, CalendarDate date, bool noIncreases, bool naturalPerson,
                           bool withoutReduction, const YearCalendar& year);
// The computed columns of one fee line of a statement: CUR1 = SUMA - REDUC,
// REST1 = REST, DEPLATA = REST + CUR1 (pure).
void ComputeStatementFee(FeeLine& line);

}  // namespace velmora
