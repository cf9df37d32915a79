// The cash register screen walked as the cashier walks it: the day with its
// receipts, a manual payment added through the operation dialog and "De
// reportat" going down by it, the register exported and found; a cashier
// refused a change; a summary whose inverted period is refused at the start
// date before the sheet is written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <filesystem>

#include "support/cash_documents.h"
#include "support/documents_data.h"
#include "support/fakes.h"
#include "support/list_fixture.h"
#include "ui/active_modal.h"
#include "ui/cash_register/cash_register_screen.h"
#include "ui/cash_register/operation_dialog.h"
#include "ui/components/date_edit.h"
#include "ui/components/number_edit.h"
#include "ui/documents/period_dialog.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::DocumentsDataDir;
using testing_support::RecordingMessages;
using testing_support::WithActiveModal;

// Records each file it is asked to open instead of opening it, so a test can read the exported
// sheet itself.
class RecordingOpener final : public FileOpener {
  public:
    void Open(const fs::path& file) override { opened.push_back(file); }
    std::vector<fs::path> opened;
};

// Goes through FromQDate and FormatStoreDate, so the inserted documents carry dates in the same
// text form the screen looks for.
std::string StoreDate(const QDate& date) {
    return FormatStoreDate(FromQDate(date));
}

// Fixture for cashier ANA with three cash documents: one of 100 dated yesterday and two of 250
// dated today. Yesterday's 100 becomes today's brought-forward balance, and today's 500 is the
// amount received.
class CashRegisterScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        user.name = "ANA";
        user.role = Role::Admin;
        testing_support::CashDocument doc;
        doc.cashier = "ANA";
        doc.date = StoreDate(QDate::currentDate().addDays(-1));
        testing_support::InsertCashDocument(d.store(), doc, 100);
        doc.date = StoreDate(QDate::currentDate());
        for (std::int64_t id : {2, 3}) {
            // Today's two documents get their own id and number, 2 and 3, so both rows are stored
            // as separate receipts.
            doc.idchit = doc.nr = id;
            testing_support::InsertCashDocument(d.store(), doc, 250);
        }
    }
    // A balloon left open by a test is closed, and deferred deletions are run, so no widget from
    // one test remains in the next.
    void TearDown() override {
        if (Balloon::current() != nullptr) Balloon::current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DocumentsDataDir d;
    CurrentUser user;
    RecordingMessages messages;
    SilentProgress progress;
    RecordingOpener opener;
};

// Worked through: 100 brought forward plus 250 + 250 received gives 600 to carry; a manual payment
// of 150 brings it to 600 - 150 = 450.
TEST_F(CashRegisterScreenTest, AManualPaymentLowersTheBalanceToCarryAndTheDayIsExported) {
    CashRegisterScreen screen(d.state, user, messages, progress, opener);
    ASSERT_TRUE(screen.OpenRegister());
    EXPECT_EQ(screen.objectName(), "TFRegCasa");
    EXPECT_EQ(screen.cashierBox()->itemText(0), " * indiferent *");
    EXPECT_EQ(screen.broughtForwardLabel()->text(), "Sold precedent : 100");
    EXPECT_EQ(screen.receivedLabel()->text(), "Total incasat 500");
    EXPECT_EQ(screen.carriedLabel()->text(), "De reportat : 600");
    // Today's two receipts show as a single row; the exported sheet later names it "Centralizator
    // zilnic" with their 500.
    ASSERT_EQ(screen.grid()->RowCount(), 1);

    // "Adauga incasare/plata": an empty document is refused at its field,
    // then the payment of 150 is stored.
    const bool shown = WithActiveModal(
        [&](QDialog& dialog) {
            auto* op = qobject_cast<OperationDialog*>(&dialog);
            ASSERT_NE(op, nullptr);
            EXPECT_EQ(op->windowTitle(), "Adaugare Operatiune");
            op->amountEdit()->setText("150");
            // An amount alone is not enough: SaveClick returns false and the balloon names the
            // missing document.
            EXPECT_FALSE(op->SaveClick());
            ASSERT_NE(Balloon::current(), nullptr);
            EXPECT_EQ(Balloon::current()->text(), "Lipseste Documentul justificativ!");
            // The runs of spaces typed here are stored as single spaces, as the DOCJUS check below
            // shows.
            op->documentBox()->setEditText("Plata   furnizor");
            // Index 1 of the type box makes the operation a payment, which is why it appears under
            // "Total platit" and lowers the amount carried.
            op->typeBox()->setCurrentIndex(1);
            EXPECT_TRUE(op->SaveClick());
        },
        [&] { screen.AddClick(); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(screen.paidLabel()->text(), "Total platit 150");
    EXPECT_EQ(screen.carriedLabel()->text(), "De reportat : 450");
    ASSERT_EQ(screen.grid()->RowCount(), 2);
    // Row 0 is the daily summary and row 1 the manual payment.
    EXPECT_EQ(store::ToText(screen.grid()->Result().at(1, "DOCJUS")), "Plata furnizor");

    // "Listeaza Registru de casa": the filled template is saved and shown.
    screen.ListRegisterClick();
    ASSERT_EQ(opener.opened.size(), 1u);
    const fs::path file = opener.opened.back();
    EXPECT_EQ(file.filename(), "Rap0.xls");
    ASSERT_TRUE(fs::exists(file));
    const auto cells = testing_support::ReadSheetCells(file, d.dir.path());
    // Cells are read as row and column. The brought-forward 100 is in row 6. The daily summary in
    // row 9 has its 500 in column 4, and the payment in row 10 has its 150 in column 5, so
    // receipts and payments are in different columns.
    EXPECT_EQ(testing_support::CellAt(cells, 6, 3), "100");
    EXPECT_EQ(testing_support::CellAt(cells, 9, 2), "Centralizator zilnic");
    EXPECT_EQ(testing_support::CellAt(cells, 9, 4), "500");
    EXPECT_EQ(testing_support::CellAt(cells, 10, 2), "Plata furnizor");
    EXPECT_EQ(testing_support::CellAt(cells, 10, 5), "150");

    // The previous day: the payment is not on it.
    screen.dateEdit()->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(screen.carriedLabel()->text(), "De reportat : 100");
    EXPECT_EQ(screen.grid()->RowCount(), 1);
}

TEST_F(CashRegisterScreenTest, ACashierAddsButIsToldOffWhenChangingOrDeleting) {
    user.role = Role::Casier;
    CashRegisterScreen screen(d.state, user, messages, progress, opener);
    ASSERT_TRUE(screen.OpenRegister());
    screen.grid()->SelectRow(0);
    // For a cashier, ChangeClick opens no dialog. Both the change and the delete attempt record
    // the same refusal.
    const bool opened = WithActiveModal([](QDialog&) {}, [&] { screen.ChangeClick(); });
    EXPECT_FALSE(opened);
    screen.DeleteClick();
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Nu aveti ce cauta aici!", "Nu aveti ce cauta aici!"}));

    // An administrator is told a summary line is not a manual operation.
    user.role = Role::Admin;
    screen.ChangeClick();
    EXPECT_EQ(messages.Texts().back(), "Nu puteti modifica decat operatiunile introduse manual!");
}

TEST_F(CashRegisterScreenTest, ASummaryRefusesAnInvertedPeriodAtTheStartDate) {
    CashRegisterScreen screen(d.state, user, messages, progress, opener);
    ASSERT_TRUE(screen.OpenRegister());
    const bool shown = WithActiveModal(
        [&](QDialog& dialog) {
            auto* period = qobject_cast<PeriodDialog*>(&dialog);
            ASSERT_NE(period, nullptr);
            EXPECT_EQ(period->objectName(), "TFAlegePerioada");
            // This kind of summary hides the transfers box.
            EXPECT_FALSE(period->transfersBox()->isVisible());
            period->fromEdit()->setDate(QDate::currentDate());
            // The end date is three days before the start date.
            period->toEdit()->setDate(QDate::currentDate().addDays(-3));
            // The inverted period returns false with a balloon and keeps the dialog visible, so
            // the dates can be corrected in place.
            EXPECT_FALSE(period->ChooseClick());
            ASSERT_NE(Balloon::current(), nullptr);
            EXPECT_EQ(Balloon::current()->text(), "Perioada incorecta!");
            EXPECT_TRUE(period->isVisible());
            period->fromEdit()->setDate(QDate::currentDate().addDays(-3));
            period->toEdit()->setDate(QDate::currentDate());
            EXPECT_TRUE(period->ChooseClick());
        },
        [&] { screen.SummaryClick(SummaryKind::ByCashier); });
    ASSERT_TRUE(shown);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].filename(), "ListaC0.xls");
    const auto cells = testing_support::ReadSheetCells(opener.opened[0], d.dir.path());
    EXPECT_EQ(testing_support::CellAt(cells, 5, 2), "LISTA CHITANTELOR ELIBERATE");
    // 600 is the sum of all three receipts, 100 + 250 + 250, since yesterday falls inside the
    // three-day period.
    EXPECT_EQ(testing_support::CellAt(cells, 12, 6), "600");
}

}  // namespace
}  // namespace velmora
