// The summaries of a period's documents, each sheet read back with xlrd: the
// titles, the heading rows, one row per document or account with amounts
// worked out by hand, and total rows equal to the sums of the rows above
// them; the cashier scope of the roles; an inverted period refused.
#include <gtest/gtest.h>

#include <map>

#include "cash_register/cash_summaries.h"
#include "support/cash_documents.h"
#include "support/list_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono;
using testing_support::CashDocument;
using testing_support::CashLine;
using testing_support::CellAt;
using testing_support::InsertCashLine;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;
using testing_support::SheetCells;

// The group names here are the GRUPA values that SetUp writes into CodCL, and the sheets print
// them back as column and block headings, so the tests compare against these same constants.
constexpr const char* kBuildings = "Impozit pe cladiri";
constexpr const char* kGrazing = "Taxa pe pasune";

// Only tipf "J" sets rol "30" and numep "SC ALFA SRL"; the ByAccountName test expects that name on
// doc 2's row. Every other document leaves both fields at their CashDocument defaults.
CashDocument Doc(std::int64_t idchit, const std::string& date, const std::string& cashier,
                 const std::string& tip, const std::string& seria, std::int64_t nr,
                 const std::string& tipf = "F") {
    CashDocument d;
    d.idchit = idchit;
    d.date = date;
    d.cashier = cashier;
    d.tip = tip;
    d.seria = seria;
    d.nr = nr;
    d.tipf = tipf;
    if (tipf == "J") {
        d.rol = "30";
        d.numep = "SC ALFA SRL";
    }
    return d;
}

// Only curent is set, so restanta, majorest, depozit, major and reducere keep their CashLine
// defaults. The line's total in the sheets is then just the amount, as with grazing's 40.
CashLine Current(const std::string& grupa, const std::string& code, std::int64_t amount) {
    CashLine l;
    l.grupa = grupa;
    l.codclas = code;
    l.curent = amount;
    return l;
}

// Every column from 4 on: the row whose column LABEL_COLUMN reads LABEL holds
// the sum of the rows FIRST .. that row - 1.
void ExpectTotalsRow(const SheetCells& cells, int first, int labelColumn,
                     const std::string& label) {
    // totalRow stays 0 when no cell matches. A later match overwrites an earlier one, so the last
    // row carrying the label is the one checked. lastColumn is the widest column in use anywhere
    // on the sheet.
    int totalRow = 0, lastColumn = 0;
    for (const auto& [at, text] : cells) {
        if (at.second == labelColumn && text == label) totalRow = at.first;
        lastColumn = std::max(lastColumn, at.second);
    }
    // This also fails when the label sits at or above FIRST. Since it is an ASSERT in a void
    // helper, it returns early and no column is checked.
    ASSERT_GT(totalRow, first) << "no row " << label;
    // Columns 1 to 3 hold the row number, the name and the document label, so sums start at column
    // 4. For ByAccountName column 16, rows 11 to 14 give -30 + 214 + 200 + 80 = 464, the value on
    // the totals row.
    for (int c = 4; c <= lastColumn; ++c) {
        long sum = 0;
        for (int r = first; r < totalRow; ++r) {
            const std::string v = CellAt(cells, r, c);
            // Blank cells count as zero. Any non-numeric text in an amount column makes std::stol
            // throw, and the test errors out.
            if (!v.empty()) sum += std::stol(v);
        }
        const std::string total = CellAt(cells, totalRow, c);
        // A blank total cell skips the column, so text-only columns inside the amount range pass
        // unchecked.
        if (total.empty()) continue;
        EXPECT_EQ(std::stol(total), sum) << "column " << c;
    }
}

// SetUp fills the store with seven documents and a three-entry code list. Write then asks for one
// summary over 10 to 12 March 2011, so every test reads the same data.
class CashSummariesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This accountant name is expected under "Contabil," at the foot of the AccountsByCashier
        // sheet.
        d.constants.Set("ContabilLab", "IONESCU MARIA");
        store::Store& s = *d.store;
        // Doc 1: a receipt of ANA with buildings (every part), grazing and a
        // fine whose increase was paid too.
        CashLine buildings;
        buildings.grupa = kBuildings;
        buildings.codclas = "07.02.01.01";
        buildings.restanta = 50;
        buildings.majorest = 5;
        buildings.depozit = 2;
        buildings.curent = 100;
        buildings.major = 3;
        // The buildings parts add up as restanta 50 + majorest 5 + depozit 2 + curent 100 + major
        // 3 - reducere 10 = 150. ByAccountName shows curent+depozit as 102 and majorest+major as
        // 8.
        buildings.reducere = 10;  // TOTAL 150
        // Doc 1 falls on 10 March, the first day of the period, so the start date is included.
        const CashDocument d1 = Doc(1, "2011-03-10", "ANA", "C", "AB", 1);
        InsertCashLine(s, d1, buildings);
        // Doc 1 is made of three lines: 150 + 40 + 24 = 214. That sum is its general total and its
        // ByCashier total.
        InsertCashLine(s, d1, Current(kGrazing, "21.36.02", 40));
        CashLine fine = Current("Amenzi", "35.01.01", 20);
        // The fine's increase is counted with it: curent 20 + major 4 = 24, both under F.Debit and
        // in AccountTotals.
        fine.major = 4;  // TOTAL 24
        InsertCashLine(s, d1, fine);
        // Doc 2: BOB, a legal person's buildings; doc 7: BOB, buildings.
        InsertCashLine(s, Doc(2, "2011-03-11", "BOB", "C", "CD", 2, "J"),
                       Current(kBuildings, "07.02.01.02", 200));
        // idchit 7 is CD 4 on 12 March, the last day of the period. It is listed after CD 2
        // because rows follow series and number, not idchit.
        InsertCashLine(s, Doc(7, "2011-03-12", "BOB", "C", "CD", 4),
                       Current(kBuildings, "07.02.01.01", 80));
        // Doc 3: ANA's payment order of -30.
        InsertCashLine(s, Doc(3, "2011-03-11", "ANA", "O", " - ", 7),
                       Current(kBuildings, "07.02.01.01", -30));
        // Doc 4: a compensation note; doc 5: a bank transfer; doc 6: outside.
        const CashDocument d4 = Doc(4, "2011-03-11", "ANA", "N", " - ", 8);
        // Note 4 nets to zero (+25 grazing, -25 buildings). It shows only on the Compensations
        // sheet.
        InsertCashLine(s, d4, Current(kGrazing, "21.36.02", 25));
        InsertCashLine(s, d4, Current(kBuildings, "07.02.01.01", -25));
        // The bank transfer's 60 appears only when transfers are asked for. AccountTotals then
        // reads 152 + 60 = 212 for the curent and 200 + 60 = 260 for the total.
        InsertCashLine(s, Doc(5, "2011-03-11", "BOB", "V", " - ", 9),
                       Current(kBuildings, "07.02.01.01", 60));
        // Doc 6 on 20 March is outside 10 to 12 March, so its 999 shows up in no row or total.
        InsertCashLine(s, Doc(6, "2011-03-20", "ANA", "C", "AB", 3),
                       Current(kBuildings, "07.02.01.01", 999));
        // The code list is emptied first so that only the three groups below exist. The
        // natural/legal code pairs and the code ordering of the sheets rest on these rows.
        s.exec("DELETE FROM CodCL");
        s.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES "
            "(1, 'Impozit pe cladiri', '07.02.01.01', '07.02.01.02', 'I'), "
            "(2, 'Taxa pe pasune', '21.36.02', '21.36.02J', 'T'), "
            "(3, 'Amenzi', '35.01.01', '35.01.01J', 'A')");
    }

    // Each call writes the same out.xls. A test that calls Write twice reads back the first sheet
    // before the second call overwrites the file.
    SheetCells Write(SummaryKind kind, const std::string& cashier = "", bool transfers = false) {
        SummaryRequest r;
        r.kind = kind;
        r.from = 2011y / March / 10;
        // The end date is inclusive, since doc 7 dated 12 March is listed.
        r.to = 2011y / March / 12;
        r.cashier = cashier;
        r.transfers = transfers;
        const auto file =
            WriteSummary(*d.store, d.constants, r, d.dir.path() / "out.xls", d.progress);
        return ReadSheetCells(file, d.dir.path());
    }

    ListDataDir d;
};

TEST_F(CashSummariesTest, ByAccountNameHasARowPerDocumentAndColumnsPerGroupAndPersonType) {
    const SheetCells c = Write(SummaryKind::ByAccountName);
    EXPECT_EQ(CellAt(c, 1, 1), "PRIMARIA Valea Mare");
    EXPECT_EQ(CellAt(c, 2, 1), "Casier");
    // The period is printed as day.month.year, with both ends joined by " - ".
    EXPECT_EQ(CellAt(c, 3, 2), "10.03.2011 - 12.03.2011");
    EXPECT_EQ(CellAt(c, 5, 3), "CENTRALIZATOR DE INCASARI SI PLATI");
    // Buildings of natural persons (4-8), of legal persons (9-13), then the
    // fine (14), grazing (15) and "general" (16).
    EXPECT_EQ(CellAt(c, 7, 3), "Nr.chit.");
    EXPECT_EQ(CellAt(c, 8, 3), "Borderou");
    EXPECT_EQ(CellAt(c, 7, 4), kBuildings);
    EXPECT_EQ(CellAt(c, 8, 4), "persoane fizice");
    EXPECT_EQ(CellAt(c, 9, 4), "07.02.01.01");
    EXPECT_EQ(CellAt(c, 10, 4), "Curent");
    EXPECT_EQ(CellAt(c, 10, 8), "Total");
    EXPECT_EQ(CellAt(c, 8, 9), "persoane juridice");
    EXPECT_EQ(CellAt(c, 7, 14), "Amenzi");
    EXPECT_EQ(CellAt(c, 10, 14), "F.Debit");
    EXPECT_EQ(CellAt(c, 7, 15), kGrazing);
    EXPECT_EQ(CellAt(c, 7, 16), "TOTAL");
    EXPECT_EQ(CellAt(c, 8, 16), "general");
    // By series and number: the payment order, then AB 1, CD 2, CD 4; the
    // note, the transfer and the document outside the period stay out.
    EXPECT_EQ(CellAt(c, 11, 3), "O.P. - 7 /11.03.2011");
    // Payment order 3's -30 goes into the natural-person buildings curent column and into the
    // general column.
    EXPECT_EQ(CellAt(c, 11, 4), "-30");
    EXPECT_EQ(CellAt(c, 11, 16), "-30");
    // These cells come from the fixture data, not from the Doc helper, which sets no name for "F"
    // documents.
    EXPECT_EQ(CellAt(c, 12, 1), "12");
    EXPECT_EQ(CellAt(c, 12, 2), "POPESCU ION");
    EXPECT_EQ(CellAt(c, 12, 3), "AB 1 /10.03.2011");
    // Curent + deposit, reduction, arrears, both increases, total.
    EXPECT_EQ(CellAt(c, 12, 4), "102");
    EXPECT_EQ(CellAt(c, 12, 5), "10");
    EXPECT_EQ(CellAt(c, 12, 6), "50");
    EXPECT_EQ(CellAt(c, 12, 7), "8");
    EXPECT_EQ(CellAt(c, 12, 8), "150");
    // The fine counts with the increase paid on it.
    EXPECT_EQ(CellAt(c, 12, 14), "24");
    EXPECT_EQ(CellAt(c, 12, 15), "40");
    // General column: 150 buildings + 24 fine + 40 grazing = 214.
    EXPECT_EQ(CellAt(c, 12, 16), "214");
    EXPECT_EQ(CellAt(c, 13, 2), "SC ALFA SRL");
    // Column 13 is the Total column of the legal-person buildings block, holding doc 2's 200.
    EXPECT_EQ(CellAt(c, 13, 13), "200");
    EXPECT_EQ(CellAt(c, 14, 3), "CD 4 /12.03.2011");
    EXPECT_EQ(CellAt(c, 15, 2), "Totaluri :");
    // Grand total: -30 + 214 + 200 + 80 = 464. The note, the transfer and doc 6 are left out.
    EXPECT_EQ(CellAt(c, 15, 16), "464");
    // Nothing is written below the totals row.
    EXPECT_EQ(CellAt(c, 16, 2), "");
    ExpectTotalsRow(c, 11, 2, "Totaluri :");
}

TEST_F(CashSummariesTest, CompensationsListOnlyNotesWithoutAGeneralColumn) {
    const SheetCells c = Write(SummaryKind::Compensations);
    // Only note 4 qualifies, so it is row 11 and the totals follow straight after on row 12.
    EXPECT_EQ(CellAt(c, 5, 3), "CENTRALIZATOR COMPENSARI");
    EXPECT_EQ(CellAt(c, 7, 3), "Nr.O.P.");
    EXPECT_EQ(CellAt(c, 11, 3), "O.P. - 8 /11.03.2011");
    EXPECT_EQ(CellAt(c, 11, 4), "-25");
    // The -25 buildings part fills curent (4) and Total (8). Grazing's +25 lands in column 9.
    EXPECT_EQ(CellAt(c, 11, 8), "-25");
    EXPECT_EQ(CellAt(c, 7, 9), kGrazing);
    EXPECT_EQ(CellAt(c, 11, 9), "25");
    // Column 10 stays blank because this sheet has no general column after the last group.
    EXPECT_EQ(CellAt(c, 7, 10), "");
    EXPECT_EQ(CellAt(c, 12, 2), "Totaluri :");
    ExpectTotalsRow(c, 11, 2, "Totaluri :");
}

TEST_F(CashSummariesTest, ByAccountCodeOrdersCodesAsTheCodeListAndSplitsDocumentKinds) {
    const SheetCells c = Write(SummaryKind::ByAccountCode);
    // Each buildings code gets five columns per document kind. Grazing (19) and the fine (20) take
    // one column each, ordered by code.
    EXPECT_EQ(CellAt(c, 5, 3), "CENTRALIZATOR DE INCASARI SI PLATI PE NUMAR DE CONT");
    EXPECT_EQ(CellAt(c, 7, 1), "R.O.L.");
    EXPECT_EQ(CellAt(c, 8, 3), "Borderou, O.P");
    // Receipts and payment orders of the natural-person buildings code, the
    // legal-person code, then grazing and the fine by code.
    EXPECT_EQ(CellAt(c, 7, 4), "07.02.01.01");
    EXPECT_EQ(CellAt(c, 8, 4), "chitante");
    EXPECT_EQ(CellAt(c, 10, 8), "Total.");
    EXPECT_EQ(CellAt(c, 7, 9), "07.02.01.01");
    EXPECT_EQ(CellAt(c, 8, 9), "ordine de plata");
    EXPECT_EQ(CellAt(c, 7, 14), "07.02.01.02");
    EXPECT_EQ(CellAt(c, 7, 19), "21.36.02");
    EXPECT_EQ(CellAt(c, 10, 19), "F.Debit");
    EXPECT_EQ(CellAt(c, 7, 20), "35.01.01");
    EXPECT_EQ(CellAt(c, 11, 13), "-30");
    EXPECT_EQ(CellAt(c, 12, 8), "150");
    EXPECT_EQ(CellAt(c, 12, 19), "40");
    EXPECT_EQ(CellAt(c, 12, 20), "24");
    ExpectTotalsRow(c, 11, 2, "Totaluri :");

    // With the transfers, their own column group follows the payment orders.
    const SheetCells t = Write(SummaryKind::ByAccountCode, "", true);
    // The transfer block takes columns 14 to 18. That pushes the legal-person code from 14 to 19.
    EXPECT_EQ(CellAt(t, 8, 14), "virament");
    EXPECT_EQ(CellAt(t, 7, 19), "07.02.01.02");
    ExpectTotalsRow(t, 11, 2, "Totaluri :");
}

TEST_F(CashSummariesTest, ByCashierListsEachDocumentOnceWithItsTotal) {
    const SheetCells c = Write(SummaryKind::ByCashier);
    // The heading sits in column 2 here, unlike the column 3 used by the other summaries.
    EXPECT_EQ(CellAt(c, 5, 2), "LISTA CHITANTELOR ELIBERATE");
    EXPECT_EQ(CellAt(c, 7, 1), "Nr.Crt.");
    EXPECT_EQ(CellAt(c, 7, 6), "Total");
    const std::vector<std::vector<std::string>> rows = {
        {"1", "-", "7", "11.03.2011", "ANA", "-30"},
        {"2", "AB", "1", "10.03.2011", "ANA", "214"},
        {"3", "CD", "2", "11.03.2011", "BOB", "200"},
        {"4", "CD", "4", "12.03.2011", "BOB", "80"},
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(CellAt(c, 8 + static_cast<int>(r), col + 1), rows[r][col])
                << "row " << r << " column " << col;
    EXPECT_EQ(CellAt(c, 12, 1), "");
    EXPECT_EQ(CellAt(c, 13, 5), "TOTAL");
    // One blank row (12) separates the list from TOTAL. The total is -30 + 214 + 200 + 80 = 464.
    EXPECT_EQ(CellAt(c, 13, 6), "464");
}

TEST_F(CashSummariesTest, ACashiersSummariesCoverOnlyTheirOwnDocuments) {
    CurrentUser bob;
    bob.name = "BOB";
    bob.role = Role::Casier;
    CurrentUser admin = bob;
    admin.role = Role::Admin;
    CurrentUser clerk = bob;
    clerk.role = Role::OperatorDeRol;
    // A cashier always gets their own name, whatever was chosen, including the any-cashier choice.
    EXPECT_EQ(ReportCashier(bob, "ANA"), "BOB");
    EXPECT_EQ(ReportCashier(bob, " * indiferent *"), "BOB");
    // Admin keeps the chosen cashier. The roll clerk's any-cashier choice becomes "", which means
    // every cashier.
    EXPECT_EQ(ReportCashier(admin, "ANA"), "ANA");
    EXPECT_EQ(ReportCashier(clerk, " * indiferent *"), "");

    // ReportCashier turns the request for ANA into BOB, so the sheet holds only doc 2 and doc 7.
    const SheetCells c = Write(SummaryKind::ByCashier, ReportCashier(bob, "ANA"));
    EXPECT_EQ(CellAt(c, 2, 2), "BOB");
    EXPECT_EQ(CellAt(c, 8, 5), "BOB");
    EXPECT_EQ(CellAt(c, 9, 5), "BOB");
    EXPECT_EQ(CellAt(c, 10, 1), "");
    // BOB's total is 200 + 80 = 280, on row 11 after the blank row 10.
    EXPECT_EQ(CellAt(c, 11, 6), "280");
}

TEST_F(CashSummariesTest, AccountsByCashierGivesABlockPerAccountWithItsCashiers) {
    const SheetCells c = Write(SummaryKind::AccountsByCashier, "ANA");
    EXPECT_EQ(CellAt(c, 3, 2), "BORDEROU CENTRALIZATOR");
    EXPECT_EQ(CellAt(c, 4, 2), "perioada 10.03.2011 - 12.03.2011");
    EXPECT_EQ(CellAt(c, 6, 1), "Denumire creanta");
    // Blocks are ordered by group name. Each block lists a cashier row per cashier, then a TOTAL
    // row. ANA's buildings 120 is 150 from doc 1 minus the -30 payment order. Row 16 stays blank.
    const std::map<int, std::vector<std::string>> rows = {
        {7, {"Amenzi", "35.01.01", "Fizica", "ANA", "24"}},
        {8, {"", "", "", "TOTAL", "24"}},
        {9, {kBuildings, "07.02.01.01", "Fizica", "ANA", "120"}},
        {10, {"", "", "", "BOB", "80"}},
        {11, {"", "", "", "TOTAL", "200"}},
        {12, {kBuildings, "07.02.01.02", "Juridica", "BOB", "200"}},
        {13, {"", "", "", "TOTAL", "200"}},
        {14, {kGrazing, "21.36.02", "Fizica", "ANA", "40"}},
        {15, {"", "", "", "TOTAL", "40"}},
        {17, {"", "", "", "TOTAL GENERAL", "464"}},
    };
    for (const auto& [row, cells] : rows)
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(CellAt(c, row, col + 1), cells[col]) << "row " << row;
    EXPECT_EQ(CellAt(c, 19, 2), "Contabil,");
    EXPECT_EQ(CellAt(c, 20, 2), "IONESCU MARIA");
}

TEST_F(CashSummariesTest, AccountTotalsSumEachCodeAndTakeTransfersOnRequest) {
    const SheetCells c = Write(SummaryKind::AccountTotals);
    EXPECT_EQ(CellAt(c, 3, 2), "CENTRALIZATOR TOTAL CONTURI");
    EXPECT_EQ(CellAt(c, 6, 3), "Bonificatie");
    const std::map<int, std::vector<std::string>> rows = {
        {7, {"07.02.01.01", "152", "10", "50", "8", "200"}},
        {8, {"07.02.01.02", "200", "0", "0", "0", "200"}},
        {9, {"21.36.02", "40", "0", "0", "0", "40"}},
        {10, {"35.01.01", "20", "0", "0", "4", "24"}},
        {11, {"TOTAL", "412", "10", "50", "12", "464"}},
    };
    for (const auto& [row, cells] : rows)
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(CellAt(c, row, col + 1), cells[col]) << "row " << row;
    EXPECT_EQ(CellAt(c, 13, 2), "Contabil,");

    const SheetCells t = Write(SummaryKind::AccountTotals, "", true);
    EXPECT_EQ(CellAt(t, 7, 2), "212");
    EXPECT_EQ(CellAt(t, 7, 6), "260");
    // Adding the transfer's 60 gives a grand total of 464 + 60 = 524.
    EXPECT_EQ(CellAt(t, 11, 6), "524");
}

TEST_F(CashSummariesTest, AnInvertedPeriodIsRefusedAtTheStartDate) {
    SummaryRequest r;
    r.from = 2011y / March / 12;
    r.to = 2011y / March / 11;
    try {
        WriteSummary(*d.store, d.constants, r, d.dir.path() / "x.xls", d.progress);
        FAIL() << "an inverted period was written";
    } catch (const Refused<Refusal>& e) {
        // The refusal names the start-date field Data0, so the form can point at it.
        EXPECT_EQ(e.refusal(), (Refusal{"Data0", "Perioada incorecta!"}));
    }
    // The refusal comes before any file is created.
    EXPECT_FALSE(std::filesystem::exists(d.dir.path() / "x.xls"));
    // A one-day period, with both ends equal, gives no refusal. Only a start after the end is
    // refused.
    EXPECT_FALSE(CheckPeriod(r.to, r.to));
}

}  // namespace
}  // namespace velmora
