// The cash register: the working register's daily summary lines, the day
// view's balances over several days and cashiers with manual operations, the
// role rules of changing and deleting, and the two template exports read
// back with xlrd.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/users.h"
#include "cash_register/cash_register.h"
#include "cash_register/cash_register_export.h"
#include "support/cash_documents.h"
#include "support/list_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono;
using testing_support::CashDocument;
using testing_support::CellAt;
using testing_support::InsertCashDocument;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;

// Only the name and the role are set. Every other CurrentUser field keeps its default.
CurrentUser User(const std::string& name, Role role) {
    CurrentUser u;
    u.name = name;
    u.role = role;
    return u;
}

// Receipts get series "AB" and every other kind gets " - ". The number copies idchit, so each
// document is unique.
CashDocument Doc(std::int64_t idchit, const std::string& date, const std::string& cashier,
                 const std::string& tip = "C") {
    CashDocument d;
    d.idchit = idchit;
    d.date = date;
    d.cashier = cashier;
    d.tip = tip;
    d.seria = tip == "C" ? "AB" : " - ";
    d.nr = idchit;
    return d;
}

CashOperation Operation(CalendarDate date, const std::string& doc, OperationType type,
                        std::int64_t amount) {
    // Aggregate order: date, justifying document, type, amount.
    return {date, doc, type, amount};
}

// These three consecutive days match the "2011-03-10" to "2011-03-12" strings given to Doc.
constexpr CalendarDate kDay1 = 2011y / March / 10;
constexpr CalendarDate kDay2 = 2011y / March / 11;
constexpr CalendarDate kDay3 = 2011y / March / 12;

class CashRegisterTest : public ::testing::Test {
  protected:
    store::Store& store() { return *d.store; }
    ListDataDir d;
    // One admin and two cashiers. Tests that need the roll clerk build it locally.
    const CurrentUser admin = User("ADMIN", Role::Admin);
    const CurrentUser ana = User("ANA", Role::Casier);
    const CurrentUser bob = User("BOB", Role::Casier);
};

TEST_F(CashRegisterTest, DailySummaryNetsReceiptsAgainstPaymentOrdersAndLeavesNotesOut) {
    // Day 1: receipts of 500 (300 + 200) and a payment order of -100: 400
    // received. Day 2: only a payment order of -100: 100 paid. A note and a
    // transfer on day 1 never show.
    InsertCashDocument(store(), Doc(1, "2011-03-10", "ANA"), 300);
    InsertCashDocument(store(), Doc(2, "2011-03-10", "ANA"), 200);
    InsertCashDocument(store(), Doc(3, "2011-03-10", "ANA", "O"), -100);
    InsertCashDocument(store(), Doc(4, "2011-03-11", "ANA", "O"), -100);
    InsertCashDocument(store(), Doc(5, "2011-03-10", "ANA", "N"), 70);
    InsertCashDocument(store(), Doc(6, "2011-03-10", "ANA", "V"), 900);

    const CashRegister reg(store());
    // An empty cashier means every cashier.
    const DayView day1 = reg.Day(kDay1, "");
    ASSERT_EQ(day1.rows.size(), 1u);
    EXPECT_EQ(day1.rows[0].docjus, "Centralizator zilnic");
    // idrc -1 marks the computed summary line, which has no stored register row behind it.
    EXPECT_EQ(day1.rows[0].idrc, -1);
    // The day's net is 300 + 200 - 100 = 400. The note's 70 and the transfer's 900 are ignored.
    EXPECT_EQ(day1.rows[0].incasat, 400);
    // A positive net goes entirely to incasat, so platit stays 0.
    EXPECT_EQ(day1.rows[0].platit, 0);
    EXPECT_EQ(day1.rows[0].incanume, "ANA");

    const DayView day2 = reg.Day(kDay2, "");
    ASSERT_EQ(day2.rows.size(), 1u);
    EXPECT_EQ(day2.rows[0].incasat, 0);
    // A negative net of -100 shows as 100 paid, not as a negative receipt.
    EXPECT_EQ(day2.rows[0].platit, 100);
    EXPECT_EQ(day2.broughtForward, 400);
    // Carried forward: 400 brought + 0 received - 100 paid = 300.
    EXPECT_EQ(day2.carried(), 300);
}

TEST_F(CashRegisterTest, BalancesRunOverDaysAndCashiersWithManualOperations) {
    InsertCashDocument(store(), Doc(1, "2011-03-10", "ANA"), 500);
    InsertCashDocument(store(), Doc(2, "2011-03-10", "ANA", "O"), -100);
    InsertCashDocument(store(), Doc(3, "2011-03-10", "BOB"), 300);
    InsertCashDocument(store(), Doc(4, "2011-03-11", "ANA"), 200);
    InsertCashDocument(store(), Doc(5, "2011-03-11", "BOB", "O"), -50);
    CashRegister reg(store());
    // This manual payment belongs to ANA, so it lowers her balance alone.
    reg.Add(Operation(kDay1, "Ridicare banca", OperationType::Plata, 70), ana);
    reg.Add(Operation(kDay2, "Depunere", OperationType::Incasare, 40), bob);

    struct Case {
        CalendarDate day;
        const char* cashier;
        std::int64_t broughtForward, received, paid, carried;
    };
    // Day 1: ANA +400 -70, BOB +300. Day 2: ANA +200, BOB -50 +40.
    const Case cases[] = {
        {kDay1, "", 0, 700, 70, 630},     {kDay2, "", 630, 240, 50, 820},
        {kDay2, "ANA", 330, 200, 0, 530}, {kDay2, "BOB", 300, 40, 50, 290},
        {kDay3, "BOB", 290, 0, 0, 290},   {kDay3, "", 820, 0, 0, 820},
    };
    for (const Case& c : cases) {
        // Labels each failure with its day and cashier, since every case shares the same
        // expectations.
        SCOPED_TRACE(FormatDisplayDate(c.day) + " " + c.cashier);
        const DayView v = reg.Day(c.day, c.cashier);
        EXPECT_EQ(v.broughtForward, c.broughtForward);
        EXPECT_EQ(v.received, c.received);
        EXPECT_EQ(v.paid, c.paid);
        EXPECT_EQ(v.carried(), c.carried);
    }

    // A manual payment on day 2 lowers what ANA carries, and is stored: a
    // register opened again from the files still holds it.
    reg.Add(Operation(kDay2, "Plata  chirie ", OperationType::Plata, 100), ana);
    // ANA's day 2 balance was 530, and 530 - 100 = 430.
    EXPECT_EQ(reg.Day(kDay2, "ANA").carried(), 430);
    // A second Store over the same data directory reads what Add saved to disk.
    store::Store again(store().dataDir());
    const CashRegister reopened(again);
    const DayView v = reopened.Day(kDay2, "ANA");
    EXPECT_EQ(v.carried(), 430);
    // Row 0 is the daily summary line and row 1 is the manual payment.
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[1].docjus, "Plata chirie");
    EXPECT_EQ(v.rows[1].platit, 100);
}

TEST_F(CashRegisterTest, OperationChecksCompactTheDocumentAndNeedAnAmount) {
    struct Case {
        const char* docjus;
        std::int64_t amount;
        const char* field;
        const char* text;
    };
    const Case cases[] = {
        {"   ", 10, "DocJus", "Lipseste Documentul justificativ!"},
        {"Chitanta 5", 0, "Suma", "Lipseste Suma!"},
        {"Chitanta 5", -3, "Suma", "Lipseste Suma!"},
    };
    for (const Case& c : cases) {
        CashOperation op{kDay1, c.docjus, OperationType::Plata, c.amount};
        const auto refusal = CheckOperation(op);
        ASSERT_TRUE(refusal) << c.docjus << " " << c.amount;
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->text, c.text);
    }
    CashOperation ok{kDay1, "  Dispozitie   de plata 4 ", OperationType::Plata, 5};
    EXPECT_FALSE(CheckOperation(ok));
    // CheckOperation takes the operation by reference and compacts the document text in place,
    // even when it accepts it.
    EXPECT_EQ(ok.docjus, "Dispozitie de plata 4");
    // The service refuses what the dialog would have refused.
    CashRegister reg(store());
    // Add runs the same check, throws Refused, and stores nothing.
    EXPECT_THROW(reg.Add({kDay1, " ", OperationType::Plata, 5}, ana), Refused<Refusal>);
    EXPECT_EQ(store::ToInt(store().scalar("SELECT COUNT(*) FROM RegCasa")), 0);
}

TEST_F(CashRegisterTest, OnlyAdminAndRollClerkChangeOrDeleteAndNeverASummaryLine) {
    InsertCashDocument(store(), Doc(1, "2011-03-10", "ANA"), 500);
    CashRegister reg(store());
    // Add returns the new row's id, which the day view reports as the manual row's idrc.
    const std::int64_t id = reg.Add(Operation(kDay1, "Avans", OperationType::Incasare, 80), ana);
    const DayView v = reg.Day(kDay1, "");
    ASSERT_EQ(v.rows.size(), 2u);
    const RegisterRow summary = v.rows[0];
    const RegisterRow manual = v.rows[1];
    ASSERT_EQ(manual.idrc, id);

    // A cashier adds but neither changes nor deletes, in the checks and in
    // the service.
    EXPECT_EQ(CashRegister::CheckChange(ana, manual)->text, "Nu aveti ce cauta aici!");
    EXPECT_EQ(CashRegister::CheckDelete(ana, manual)->text, "Nu aveti ce cauta aici!");
    // In the service a cashier gets AccessDenied, not a Refused.
    EXPECT_THROW(reg.Change(id, Operation(kDay1, "X", OperationType::Plata, 1), ana), AccessDenied);
    EXPECT_THROW(reg.Delete(id, ana), AccessDenied);

    // std::nullopt stands for no selected row.
    EXPECT_EQ(CashRegister::CheckChange(admin, std::nullopt)->text, "Nu aveti ce modifica!");
    EXPECT_EQ(CashRegister::CheckDelete(admin, std::nullopt)->text, "Nu aveti ce sterge!");
    EXPECT_EQ(CashRegister::CheckChange(admin, summary)->text,
              "Nu puteti modifica decat operatiunile introduse manual!");
    EXPECT_EQ(CashRegister::CheckDelete(admin, summary)->text, "Nu puteti sterge linia selectata!");
    // -1 is the summary line's idrc. Admin is refused with a Refused rather than AccessDenied.
    EXPECT_THROW(reg.Change(-1, Operation(kDay1, "X", OperationType::Plata, 1), admin),
                 Refused<Refusal>);
    EXPECT_THROW(reg.Delete(-1, admin), Refused<Refusal>);
    // 500 + 80 = 580: none of the refused calls changed anything.
    EXPECT_EQ(reg.Day(kDay1, "").received, 580);

    // The roll clerk turns the receipt into a payment of 30: both registers.
    const CurrentUser clerk = User("DAN", Role::OperatorDeRol);
    EXPECT_FALSE(CashRegister::CheckChange(clerk, manual));
    // The type is read back from which column holds the amount: incasat 80 gives Incasare.
    const CashOperation opened = CashRegister::OperationOf(manual, kDay1);
    EXPECT_EQ(opened.type, OperationType::Incasare);
    EXPECT_EQ(opened.amount, 80);
    reg.Change(id, Operation(kDay1, "Avans restituit", OperationType::Plata, 30), clerk);
    const DayView changed = reg.Day(kDay1, "");
    // The 80 leaves received, leaving 500, and 30 appears as paid.
    EXPECT_EQ(changed.received, 500);
    EXPECT_EQ(changed.paid, 30);
    const store::ResultSet stored =
        store().query("SELECT DOCJUS, PLATIT, INCASAT, INCANUME FROM RegCasa");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(store::ToText(stored.at(0, "DOCJUS")), "Avans restituit");
    EXPECT_EQ(store::ToInt(stored.at(0, "PLATIT")), 30);
    EXPECT_EQ(store::ToInt(stored.at(0, "INCASAT")), 0);
    // The row keeps ANA, who added it, not the clerk DAN who changed it.
    EXPECT_EQ(store::ToText(stored.at(0, "INCANUME")), "ANA");

    // The question is built from the row's current document text.
    EXPECT_EQ(CashRegister::DeleteQuestion(changed.rows[1]),
              "Stergem operatiunea Avans restituit ?");
    reg.Delete(id, admin);
    // After the delete only the summary line is left, and RegCasa is empty.
    EXPECT_EQ(reg.Day(kDay1, "").rows.size(), 1u);
    EXPECT_EQ(store::ToInt(store().scalar("SELECT COUNT(*) FROM RegCasa")), 0);
}

TEST_F(CashRegisterTest, CashierChoicesStartWithEveryCashier) {
    InsertCashDocument(store(), Doc(1, "2011-03-10", "BOB"), 5);
    InsertCashDocument(store(), Doc(2, "2011-03-10", "ANA"), 5);
    InsertCashDocument(store(), Doc(3, "2011-03-11", "ANA"), 5);
    // The any-cashier choice comes first, then each cashier once in name order. BOB is inserted
    // first but listed after ANA.
    EXPECT_EQ(CashierChoices(store()), (std::vector<std::string>{" * indiferent *", "ANA", "BOB"}));
    // The any-cashier choice maps to "", which Day takes as every cashier.
    EXPECT_EQ(ChosenCashier(" * indiferent *"), "");
    EXPECT_EQ(ChosenCashier("ANA"), "ANA");
}

TEST_F(CashRegisterTest, RegisterExportFillsTheTemplateWithTheDaysRows) {
    d.constants.Set("ContabilLab", "IONESCU MARIA");
    InsertCashDocument(store(), Doc(1, "2011-03-10", "ANA"), 500);
    InsertCashDocument(store(), Doc(2, "2011-03-11", "ANA"), 200);
    InsertCashDocument(store(), Doc(3, "2011-03-11", "BOB"), 120);
    CashRegister reg(store());
    reg.Add(Operation(kDay2, "Ridicare numerar", OperationType::Plata, 60), ana);

    const std::filesystem::path out = d.dir.path() / "registru.xls";
    ExportTarget target;
    target.out = out;
    // The export returns the path it wrote.
    ASSERT_EQ(ExportCashRegister(reg, d.constants, kDay2, "ANA", target), out);
    const auto cells = ReadSheetCells(out, d.dir.path());
    EXPECT_EQ(CellAt(cells, 1, 1), "Primaria Valea Mare");
    EXPECT_EQ(CellAt(cells, 4, 3), "la data de 11.03.2011");
    // ANA brings forward day 1's 500. BOB's 120 on day 2 is not counted.
    EXPECT_EQ(CellAt(cells, 6, 3), "500");
    // Row 9 repeated per shown row: the summary line, then the payment.
    EXPECT_EQ(CellAt(cells, 9, 1), "1");
    EXPECT_EQ(CellAt(cells, 9, 2), "Centralizator zilnic");
    EXPECT_EQ(CellAt(cells, 9, 3), "ANA");
    // ANA's day 2 receipts: 200.
    EXPECT_EQ(CellAt(cells, 9, 4), "200");
    EXPECT_EQ(CellAt(cells, 9, 5), "0");
    EXPECT_EQ(CellAt(cells, 10, 1), "2");
    EXPECT_EQ(CellAt(cells, 10, 2), "Ridicare numerar");
    EXPECT_EQ(CellAt(cells, 10, 5), "60");
    // The rows below moved down by one: the template row is gone.
    EXPECT_EQ(CellAt(cells, 11, 1), "");
    EXPECT_EQ(CellAt(cells, 12, 1), "SOLD FINAL :");
    EXPECT_EQ(CellAt(cells, 15, 2), "ANA");
    EXPECT_EQ(CellAt(cells, 15, 4), "IONESCU MARIA");
}

TEST_F(CashRegisterTest, PaymentsListHoldsOnlyTheManualPaymentsOfThePeriod) {
    // A payment-order document is not a manual payment and stays out of the list.
    InsertCashDocument(store(), Doc(1, "2011-03-10", "ANA", "O"), -100);
    CashRegister reg(store());
    reg.Add(Operation(kDay2, "Plata 2", OperationType::Plata, 60), ana);
    reg.Add(Operation(kDay1, "Plata 1", OperationType::Plata, 15), bob);
    // The manual receipt is left out, and so is Plata 3 on 12 March, which is outside the period.
    reg.Add(Operation(kDay1, "Incasare", OperationType::Incasare, 99), bob);
    reg.Add(Operation(kDay3, "Plata 3", OperationType::Plata, 7), bob);

    const std::filesystem::path out = d.dir.path() / "plati.xls";
    ExportTarget target;
    target.out = out;
    ASSERT_TRUE(ExportPaymentsList(store(), kDay1, kDay2, target));
    const auto cells = ReadSheetCells(out, d.dir.path());
    EXPECT_EQ(CellAt(cells, 4, 4), "10.03.2011 - 11.03.2011");
    // Rows follow the date, not the order of adding, so Plata 1 on day 1 comes first.
    EXPECT_EQ(CellAt(cells, 8, 2), "1");
    // 10.03.2011 as a day number, which xlrd reads as a date cell.
    EXPECT_EQ(CellAt(cells, 8, 3), "40612.0");
    EXPECT_EQ(CellAt(cells, 8, 4), "Plata 1");
    EXPECT_EQ(CellAt(cells, 8, 5), "15");
    EXPECT_EQ(CellAt(cells, 9, 4), "Plata 2");
    EXPECT_EQ(CellAt(cells, 9, 5), "60");
    // The TOTAL row follows straight after the last payment.
    EXPECT_EQ(CellAt(cells, 10, 4), "TOTAL");
}

}  // namespace
}  // namespace velmora
