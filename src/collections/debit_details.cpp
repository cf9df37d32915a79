/*
 * Builds a workstation-local working table of one taxpayer's assessed items from three sources
 * (obligation lines in Datorii, debits in Debit, and per-group opening arrears in SoldCalc), then
 * supplies the query that reads it and the call that drops it. FillDebitDetails must run before
 * DebitDetailsSql's query is executed, and DropDebitDetails discards the table afterwards.
 */
#include "collections/debit_details.h"

#include "core/dates.h"

namespace velmora {

void FillDebitDetails(store::Store& store, std::int64_t idgos, int fiscalYear) {
    using store::FieldDef;
    store.createWorkingTable(
        kDebitDetailsTable,
        {FieldDef::Date("DINDATA"), FieldDef::Char("GRUPA", 60), FieldDef::Char("DENUM", 50),
         FieldDef::Char("DOCJUS", 50), FieldDef::Decimal("NR", 10, 0),
         FieldDef::Decimal("SUMA2", 6, 0), FieldDef::Decimal("RESTINI", 6, 0),
         FieldDef::Decimal("CANT", 9, 4), FieldDef::Char("UM", 8)});
    // Skips lines where both SUMA2 and RESTINI are 0 or null, and stores a null or 0 CANT as 1.
    store.exec(
        "INSERT INTO temp.Detalii (DINDATA, GRUPA, DENUM, DOCJUS, NR, SUMA2, RESTINI, CANT, UM) "
        "SELECT DINDATA, GRUPA, DENUM, DOCJUS, NR, SUMA2, RESTINI, CASE WHEN IFNULL(CANT, 0) = 0 "
        "THEN 1 ELSE CANT END, UM FROM Datorii WHERE IDGOS = ? AND (IFNULL(SUMA2, 0) <> 0 OR "
        "IFNULL(RESTINI, 0) <> 0) ORDER BY rowid",
        {idgos});
    // Debit rows carry their initial amount in SUMA2, with no arrears, quantity 1 and unit '-'.
    store.exec(
        "INSERT INTO temp.Detalii (DINDATA, GRUPA, DENUM, DOCJUS, NR, SUMA2, RESTINI, CANT, UM) "
        "SELECT DINDATA, GRUPA, DENUM, DOCJUS, NR, SUMAINI, 0, 1, '-' FROM Debit WHERE IDGOS = ? "
        "ORDER BY rowid",
        {idgos});
    // For fiscal year 2024 this is 1 January 2024, in the store's date format.
    const std::string january =
        FormatStoreDate(std::chrono::year{fiscalYear} / std::chrono::January / std::chrono::day{1});
    // Arrears per group go into RESTINI: DATORI 500, DEPOZI 120, SCUTIRE 30 gives 350. Groups that
    // net to 0 are skipped.
    store.exec(
        "INSERT INTO temp.Detalii (DINDATA, GRUPA, DENUM, DOCJUS, NR, SUMA2, RESTINI, CANT, UM) "
        "SELECT ?, GRUPA, ?, '', 0, 0, IFNULL(DATORI, 0) - IFNULL(DEPOZI, 0) - IFNULL(SCUTIRE, 0), "
        "1, '-' FROM SoldCalc WHERE IDGOS = ? AND IFNULL(DATORI, 0) - IFNULL(DEPOZI, 0) - "
        "IFNULL(SCUTIRE, 0) <> 0 ORDER BY rowid",
        {january, std::string(kArrearsListDenum), idgos});
}

std::string DebitDetailsSql() {
    // Sorting by GRUPA first keeps each group's obligation, debit and arrears rows together.
    return "SELECT * FROM temp.Detalii ORDER BY GRUPA, DENUM, DINDATA";
}

void DropDebitDetails(store::Store& store) {
    store.dropWorkingTable(kDebitDetailsTable);
}

}  // namespace velmora
