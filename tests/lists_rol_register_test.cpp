// The ROL register: the ledger lines of a taxpayer, the printed lines with
// their running balance and separators, the sheet of several ledgers read
// back with xlrd, and the direct printing after its question.
#include "lists/rol_register.h"

#include <gtest/gtest.h>

#include "support/list_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono;
using testing_support::CellAt;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;
using testing_support::RecordingMessages;

// The ledger's closing line takes this date, as checked by "2011-06-01" below.
const CalendarDate kToday = year{2011} / 6 / 1;

// "DOCJUS debit credit sold major" of each printed line ("-" for a blank one).
std::vector<std::string> Printed(const RolLedger& ledger) {
    std::vector<std::string> out;
    for (const LedgerLine& p : ledger.printed) {
        if (p.blank()) {
            out.push_back("-");
            continue;
        }
        out.push_back(p.grupa + "|" + p.docjus + " " + std::to_string(p.debit) + " " +
                      std::to_string(p.credit) + " " + std::to_string(p.sold) + " " +
                      std::to_string(p.major));
    }
    return out;
}

TEST(RolRegister, BalanceBroughtForwardAndAReceiptThenTheAlwaysPresentFines) {
    ListDataDir d;
    d.Household(1, "Deal", "7", "ANA");
    d.BalanceRow(1, "Impozit pe cladiri", {.datori = 120});
    d.ReceiptLine(1, {.idchit = 5, .grupa = "Impozit pe cladiri", .nr = 17, .restanta = 50});
    const RolLedger ledger = BuildRolLedger(*d.store, 1, "7", "Deal", kToday);
    // The balance row's datori 120 is brought forward. The "Debit 2011" line is zero because there
    // is no obligation line, and the receipt's 50 of arrears leaves 120 - 50 = 70. Three blank
    // lines separate the groups, and the fines group appears with zeros even without data.
    EXPECT_EQ(Printed(ledger), (std::vector<std::string>{
                                   "IMPOZIT PE CLADIRI|L.R. / L.P. 120 0 120 0",
                                   "IMPOZIT PE CLADIRI|Debit 2011 0 0 0 0",
                                   "IMPOZIT PE CLADIRI|Chit.17/15.03.2011 0 50 70 0",
                                   "-",
                                   "-",
                                   "-",
                                   "AMENZI|L.R. / L.P. 0 0 0 0",
                               }));
    EXPECT_EQ(ledger.printed.back().date, "2011-06-01");
}

// Increases paid: in the increase column normally, in the credit for a
// taxpayer without increases ("Fara majorari").
TEST(RolRegister, NoIncreasesAddsThePaidIncreasesToTheCredit) {
    ListDataDir d;
    // The fifth argument marks "NU" for ANA and "DA" for BOGDAN, and the test treats BOGDAN as the
    // taxpayer without increases.
    d.Household(1, "Deal", "1", "ANA", "NU");
    d.Household(2, "Deal", "2", "BOGDAN", "DA");
    for (std::int64_t id : {1, 2}) {
        d.BalanceRow(id, "Impozit pe cladiri", {.datori = 100, .majori = 9});
        d.ObligationLine(id, {.grupa = "Impozit pe cladiri",
                              .denum = "Cladire",
                              .nr = std::int64_t{4},
                              .suma2 = 30});
        d.ReceiptLine(id, {.idchit = id,
                           .grupa = "Impozit pe cladiri",
                           .nr = 20 + id,
                           .restanta = 100,
                           .curent = 30,
                           .majorest = 9});
    }
    EXPECT_EQ(Printed(BuildRolLedger(*d.store, 1, "1", "Deal", kToday))[0],
              "IMPOZIT PE CLADIRI|L.R. / L.P. 100 0 100 9");
    // For ANA, the credit is 100 + 30 = 130, which leaves a balance of 0, and the 9 of increases
    // stays in its own column.
    EXPECT_EQ(Printed(BuildRolLedger(*d.store, 1, "1", "Deal", kToday))[2],
              "IMPOZIT PE CLADIRI|Chit.21/15.03.2011 0 130 0 9");
    const auto exempt = Printed(BuildRolLedger(*d.store, 2, "2", "Deal", kToday));
    EXPECT_EQ(exempt[0], "IMPOZIT PE CLADIRI|L.R. / L.P. 100 0 100 0");
    EXPECT_EQ(exempt[1], "IMPOZIT PE CLADIRI|Debit 2011 30 0 130 0");
    // For BOGDAN, the paid increases go into the credit: 100 + 30 + 9 = 139. That gives 130 - 139
    // = -9, with the increase column at 0.
    EXPECT_EQ(exempt[2], "IMPOZIT PE CLADIRI|Chit.22/15.03.2011 0 139 -9 0");
}

// A fee with arrears, a debit document and a reduction; an in-year debit;
// fines assessed; document kinds of the collections.
TEST(RolRegister, FeeGroupFollowsDebitMinusCredit) {
    ListDataDir d;
    d.Household(1, "Deal", "1", "ANA");
    d.ObligationLine(1, {.grupa = "Iluminat",
                         .denum = "Iluminat",
                         .nr = std::int64_t{12},
                         .suma2 = 40,
                         .reduc = 4,
                         .restini = 10});
    d.ObligationLine(1, {.date = "2011-02-03",
                         .grupa = "Amenzi",
                         .denum = "Amenda",
                         .nr = std::int64_t{3},
                         .suma2 = 200});
    d.store->exec(
        "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, NR, DINDATA, SUMAINI) VALUES (1, 1, 'Iluminat', "
        "8, '2011-04-02', 6)");
    d.ReceiptLine(1, {.idchit = 9,
                      .date = "2011-05-01",
                      .grupa = "Iluminat",
                      .tip = "O",
                      .nr = 30,
                      .curent = 20});
    d.ReceiptLine(1, {.idchit = 10,
                      .date = "2011-05-02",
                      .grupa = "Amenzi",
                      .tip = "V",
                      .nr = 31,
                      .curent = 200});
    // The groups come in alphabetical order with three blank lines between them. The balance
    // follows debit minus credit: 10 + 40 = 50, then 50 - 4 = 46 for the reduction, then + 6 = 52
    // for the Debit row, then - 20 = 32. Fee groups write "L.R./L.P." without spaces. Receipt type
    // "O" prints as "O.P." and type "V" as "Viram.".
    EXPECT_EQ(Printed(BuildRolLedger(*d.store, 1, "1", "Deal", kToday)),
              (std::vector<std::string>{
                  "AMENZI|L.R. / L.P. 0 0 0 0",
                  "AMENZI|BD 3/03.02.2011 200 0 200 0",
                  "AMENZI|Viram.31/02.05.2011 0 200 0 0",
                  "-",
                  "-",
                  "-",
                  "ILUMINAT|L.R./L.P. 10 0 10 0",
                  "ILUMINAT|BD 12/01.01.2011 40 0 50 0",
                  "ILUMINAT|BS 12/01.01.2011 0 4 46 0",
                  "ILUMINAT|BD 8/02.04.2011 6 0 52 0",
                  "ILUMINAT|O.P.30/01.05.2011 0 20 32 0",
              }));
}

TEST(RolRegister, ExportPutsTheLedgersOneUnderAnotherAndPrintingAsksFirst) {
    ListDataDir d;
    d.Household(1, "Deal", "7", "ANA");
    d.Household(2, "Deal", "9", "BOGDAN");
    d.BalanceRow(1, "Impozit pe cladiri", {.datori = 120});
    d.ReceiptLine(1, {.idchit = 5, .grupa = "Impozit pe cladiri", .nr = 17, .restanta = 50});
    d.ObligationLine(2, {.grupa = "Impozit pe cladiri", .denum = "Casa", .cant = 80, .um = "mp"});

    const ListResult result = ExportRolRegister(d.run(), {}, kToday, d.dir.path() / "rol.xls");
    ASSERT_FALSE(result.notice);
    const auto cells = ReadSheetCells(result.file, d.dir.path());
    EXPECT_EQ(CellAt(cells, 1, 1), "Localitatea : Deal");
    EXPECT_EQ(CellAt(cells, 1, 10), "Nr.ROL");
    EXPECT_EQ(CellAt(cells, 2, 10), "7");
    EXPECT_EQ(CellAt(cells, 3, 4), "ANA");
    EXPECT_EQ(CellAt(cells, 4, 4), "STR. ANA");
    EXPECT_EQ(CellAt(cells, 5, 1), "TIP");
    EXPECT_EQ(CellAt(cells, 6, 10), "MAJ.");
    EXPECT_EQ(CellAt(cells, 7, 1), "IMPOZIT PE CLADIRI");
    EXPECT_EQ(CellAt(cells, 7, 7), "120");
    EXPECT_EQ(CellAt(cells, 7, 9), "120");
    EXPECT_EQ(CellAt(cells, 8, 4), "Debit 2011");
    // A zero amount leaves the cell empty, and the group name appears only on the group's first
    // line.
    EXPECT_EQ(CellAt(cells, 8, 7), "");
    EXPECT_EQ(CellAt(cells, 9, 1), "");
    EXPECT_EQ(CellAt(cells, 9, 8), "50");
    EXPECT_EQ(CellAt(cells, 9, 9), "70");
    for (int row = 10; row <= 12; ++row) EXPECT_EQ(CellAt(cells, row, 4), "") << row;
    EXPECT_EQ(CellAt(cells, 13, 1), "AMENZI");
    // BOGDAN's ledger after two empty rows, with his items.
    EXPECT_EQ(CellAt(cells, 16, 1), "Localitatea : Deal");
    EXPECT_EQ(CellAt(cells, 17, 10), "9");
    EXPECT_EQ(CellAt(cells, 20, 1), "Casa = 80 mp;");
    EXPECT_EQ(CellAt(cells, 21, 1), "TIP");

    // The question is asked once, and answering no prints nothing. The question counts the
    // prepared ledgers ("2 ROL-uri") and separates its sentences with "\r".
    RecordingMessages declined(Answer::Nu);
    int printed = 0;
    const auto print = [&](const report::Report&) { ++printed; };
    EXPECT_EQ(PrintRolRegister(d.run(), {}, kToday, declined, print).printed, 0);
    ASSERT_EQ(declined.shown.size(), 1u);
    EXPECT_EQ(declined.shown[0].title, "Listare ROL-uri");
    EXPECT_EQ(declined.shown[0].text,
              "Am pregatit pentru listare 2 ROL-uri.\rDoriti sa le trimit la imprimanta ?");
    RecordingMessages accepted(Answer::Da);
    // After a yes, the print callback runs once per ledger.
    EXPECT_EQ(PrintRolRegister(d.run(), {}, kToday, accepted, print).printed, 2);
    EXPECT_EQ(printed, 2);

    const auto none = ExportRolRegister(d.run(), {"Vale", 0, 0}, kToday);
    ASSERT_TRUE(none.notice);
    EXPECT_EQ(none.notice->title, "Selectare ROL-uri");
}

// A ledger that would run past the sheet's last row is refused before any
// of it is written, so no cell lands on a wrong row.
TEST(RolRegister, ALedgerPastTheSheetsLastRowIsRefused) {
    ListDataDir d;
    d.Household(1, "Deal", "7", "ANA");
    const RolLedger ledger = BuildRolLedger(*d.store, 1, "7", "Deal", kToday);
    xls::WorksheetWriter writer;
    BeginRolSheet(writer, d.dir.path() / "rol.xls");
    const std::size_t before = writer.Bytes().size();
    // The refusal happens before anything is written, so the writer's byte count stays as it was.
    EXPECT_THROW(AppendRolLedger(writer, ledger, xls::WorksheetWriter::kLastRow - 5),
                 std::runtime_error);
    EXPECT_EQ(writer.Bytes().size(), before);
    // The return value is the row where the next ledger would start: start row 1, six heading
    // rows, the single fines line, and two empty rows.
    EXPECT_EQ(AppendRolLedger(writer, ledger, 1), 1 + 6 + 1 + 2);
}

TEST(RolRegister, PrintedLedgerShowsHeadingGroupsAndEmptyZeroAmounts) {
    ListDataDir d;
    d.Household(1, "Deal", "7", "ANA");
    d.BalanceRow(1, "Impozit pe cladiri", {.datori = 120});
    const report::Report r = RolLedgerReport(BuildRolLedger(*d.store, 1, "7", "Deal", kToday));
    const auto pages = report::PageTexts(r);
    ASSERT_EQ(pages.size(), 1u);
    const auto& texts = pages[0];
    for (const char* expected : {"Localitatea : Deal", "ANA", "Nr.ROL", "7", "MAJORARI",
                                 "IMPOZIT PE CLADIRI", "AMENZI", "L.R. / L.P.", "120"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // Zero amounts print no text, so no "0" appears anywhere on the page.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "0"), texts.end());
}

}  // namespace
}  // namespace velmora
