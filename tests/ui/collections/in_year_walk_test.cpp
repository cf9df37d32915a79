// A clerk's walk through the year's entries: a fine added on page 12 of the
// register and collected at the cash desk, a debit raised and its increases
// seen later, a payment without debit posted and found in its history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/counters.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/active_modal.h"
#include "ui/collections/collection_workspace.h"
#include "ui/collections/debit_details_view.h"
#include "ui/collections/receipt_dialog.h"
#include "ui/collections/receipt_history_dialog.h"
#include "ui/collections/vehicle_details_view.h"
#include "ui/collections/without_debit_dialog.h"
#include "ui/components/date_edit.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_grid.h"
#include "ui/components/upper_edit.h"
#include "ui/register/debit_entry_dialog.h"
#include "ui/register/declaration_pages.h"
#include "ui/register/fee_fine_dialog.h"
#include "ui/register/in_year_page.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

using testing_support::WithActiveModal;

// Selects the entry whose text matches exactly. A missing entry fails the test and, being an
// ASSERT inside a void helper, returns only from this helper, leaving the box on its previous
// entry while the caller carries on.
void Choose(QComboBox* box, const char* text) {
    const int at = box->findText(QString::fromLatin1(text));
    ASSERT_GE(at, 0) << text;
    box->setCurrentIndex(at);
}

// Each test gets a fresh temporary directory and store, one taxpayer at rol 10 in VALEA, and the
// cashier MARIA with receipt series VLM. The declaration pages and the collection workspace both
// read that same state. Printing is replaced by a lambda that only records receipt ids.
class InYearWalkTest : public ::testing::Test {
  protected:
    // The store has to exist before PrepareLocalDataDir fills it. The inserts and updates come
    // after it, so they overwrite or add to what it prepared.
    void SetUp() override {
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        SilentStartupView view;
        state.localities = PrepareLocalDataDir(*state.store, view);
        // This taxpayer (IDGOS 1, VALEA, rol '10') is the one OpenWorkspaceOn selects and the one
        // named in the debit-details title of the last test.
        store().exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX) VALUES (1, "
            "'VALEA', '10', 'POPESCU ION', '', 'str. Morii', 'FIZICA', 'NU')");
        // Any prepared rows of these two groups are removed first, so the two rows inserted next
        // are the only ones for them.
        store().exec("DELETE FROM CodCL WHERE GRUPA IN ('Amenzi', 'Taxe extrajudiciare')");
        store().exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (901, 'Amenzi', "
            "'35.01', '35.02', 'T'), (902, 'Taxe extrajudiciare', '36.01', '36.02', 'T')");
        store().exec("UPDATE CodCL SET CODCLF = '07.01' WHERE GRUPA = 'Impozit pe cladiri'");
        user.name = "MARIA";
        // Cashier role: the second test relies on it to see the classification codes refused, then
        // switches to Admin and back.
        user.role = Role::Casier;
        user.identity = "CI 1";
        SettingsWrite(dir.path(), "MARIA", "SERIA", "VLM");
        // The next receipt number starts at 7. The no-debit test expects 7 on the dialog and 8
        // after one posted receipt.
        SetNextId(dir.path(), "MARIA", "CHIT", 7);
        // The pages get the user by address, and the second test depends on it: a role changed
        // mid-test is seen when the codes button is clicked.
        pages = std::make_unique<DeclarationPagesView>(
            PageServices{store(), state.options, messages, &state.constants, &user});
        workspace = std::make_unique<CollectionWorkspace>(state, user, messages);
        // Each posted receipt adds its id here, so printed.size() counts receipts and printed[0]
        // can be matched against the history grid.
        workspace->SetReceiptPrinter([this](std::int64_t idchit) { printed.push_back(idchit); });
    }
    void TearDown() override {
        // Closes a validation balloon left open by the test.
        if (Balloon* b = Balloon::current()) b->close();
    }
    store::Store& store() { return *state.store; }

    // Order matters: village and rol need a prepared workspace, and CalcOm runs after the date is
    // set so the open amounts are computed for that date. A failed ASSERT here returns only from
    // this helper.
    void OpenWorkspaceOn(const QDate& date) {
        ASSERT_TRUE(workspace->Prepare());
        ASSERT_TRUE(workspace->ChooseVillage("VALEA"));
        ASSERT_TRUE(workspace->ChooseRol("10"));
        workspace->dateEdit()->setDate(date);
        workspace->CalcOm();
    }
    // Reads a cell from the grid's model by row and field name, as an integer.
    std::int64_t Cell(WorkTable table, int row, const char* field) {
        return store::ToInt(workspace->grid(table)->gridModel()->Value(row, field));
    }

    // Declared before state, so it is destroyed after the store that lives in its directory.
    testing_support::TempDir dir;
    AppState state;
    CurrentUser user;
    RecordingMessages messages;
    std::unique_ptr<DeclarationPagesView> pages;
    std::unique_ptr<CollectionWorkspace> workspace;
    std::vector<std::int64_t> printed;
};

// Adds a fine on page 12, collects it in the workspace, then checks that the paid row can no
// longer be deleted.
TEST_F(InYearWalkTest, AFineAddedOnPageTwelveIsCollectedAtTheCashDesk) {
    ASSERT_TRUE(pages->ShowPage(12, 1));
    InYearPage* page = pages->inYearPage();
    ASSERT_EQ(pages->currentWidget(), page);
    FeeFineDialog* dialog = page->feeDialog();
    // WithActiveModal runs the first lambda on the modal dialog that the second lambda opens. Its
    // result tells whether such a dialog was shown.
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            ASSERT_EQ(&shown, dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Adaugare Taxa / Amenda"));
            EXPECT_TRUE(dialog->codesButton()->isVisibleTo(dialog));
            Choose(dialog->claimBox(), "Amenzi");
            dialog->currentEdit()->setText(QStringLiteral("150"));
            dialog->arrearsEdit()->setText(QStringLiteral("20"));
            dialog->saveButton()->click();
            // Two amounts: refused at the reduction, the dialog stays.
            ASSERT_NE(Balloon::current(), nullptr);
            EXPECT_TRUE(dialog->isVisible());
            // With arrears back at 0, only the current 150 remains, and the save goes through.
            dialog->arrearsEdit()->setText(QStringLiteral("0"));
            dialog->explanationEdit()->setText(QStringLiteral("pv 12"));
            dialog->saveButton()->click();
        },
        [&] { page->AddFee(); }));
    ASSERT_EQ(page->feeGrid()->RowCount(), 1);
    EXPECT_EQ(store::ToText(page->feeGrid()->CurrentValue("DENUM")), "Amenzi");
    EXPECT_EQ(store::ToInt(page->feeGrid()->CurrentValue("SUMA")), 150);

    OpenWorkspaceOn(QDate(2011, 4, 4));
    ASSERT_EQ(workspace->grid(WorkTable::Taxe)->RowCount(), 1);
    EXPECT_EQ(Cell(WorkTable::Taxe, 0, "DEPLATA"), 150);
    // Marks the row as paid. The workspace's post button opens the receipt dialog, and that
    // dialog's own post button records the single receipt.
    workspace->TogglePaid(WorkTable::Taxe, 0);
    ASSERT_TRUE(
        WithActiveModal([&](QDialog&) { workspace->receiptDialog()->postButton()->click(); },
                        [&] { workspace->postButton()->click(); }));
    ASSERT_EQ(printed.size(), 1u);
    // Paid: gone from the open amounts, and no longer deletable on page 12.
    EXPECT_EQ(workspace->grid(WorkTable::Taxe)->RowCount(), 0);
    // Showing another page and then page 12 again reloads the fee grid. SUMA now reads 0 for the
    // fine added at 150.
    pages->ShowPage(0, 1);
    pages->ShowPage(12, 1);
    EXPECT_EQ(store::ToInt(page->feeGrid()->CurrentValue("SUMA")), 0);
    // Ok is queued for the confirmation. The row is still there afterwards, and the last message
    // shown carries the delete title.
    messages.answers = {Answer::Ok};
    page->DeleteFee();
    EXPECT_EQ(page->feeGrid()->RowCount(), 1);
    EXPECT_EQ(messages.shown.back().title, "Stergere taxa / amenda");
}

// A debit dated 2011-03-20 gets an increase start date of 2011-04-15. It bears no increase on
// 2011-04-10 but does by 2011-05-20.
TEST_F(InYearWalkTest, ADebitBearsIncreasesFromTheFifteenthAfterIt) {
    ASSERT_TRUE(pages->ShowPage(12, 1));
    InYearPage* page = pages->inYearPage();
    DebitEntryDialog* dialog = page->debitDialog();
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            ASSERT_EQ(&shown, dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Adaugare Debit"));
            // "Coduri clasificare" opens the codes over the dialog, which
            // stays; to a cashier the codes say they are not theirs.
            const auto openCodes = [&] {
                return WithActiveModal(
                    [&](QDialog& codes) {
                        EXPECT_EQ(codes.objectName(), QStringLiteral("TFClasificare"));
                    },
                    [&] { dialog->codesButton()->click(); });
            };
            // As cashier the codes dialog is not shown, and a message is given instead.
            EXPECT_FALSE(openCodes());
            ASSERT_FALSE(messages.shown.empty());
            EXPECT_EQ(messages.shown.back().text, "Nu aveti treaba aici.");
            user.role = Role::Admin;
            EXPECT_TRUE(openCodes());
            user.role = Role::Casier;
            EXPECT_TRUE(dialog->isVisible());
            dialog->dateEdit()->setDate(QDate(2011, 3, 20));
            // Changing the group switches the panel. For vessels the capacity field shows in total
            // tdw and the count field is hidden.
            Choose(dialog->groupBox(), "Impozit pe mijloace de transport");
            EXPECT_EQ(dialog->panel(), DebitPanel::Transport);
            Choose(dialog->vehicleKindBox(), "Vapoare");
            EXPECT_TRUE(dialog->capacityEdit()->isVisibleTo(dialog));
            EXPECT_FALSE(dialog->countEdit()->isVisibleTo(dialog));
            EXPECT_EQ(dialog->capacityUnit()->text(), QStringLiteral("total tdw"));
            Choose(dialog->groupBox(), "Impozit pe cladiri");
            EXPECT_EQ(dialog->panel(), DebitPanel::BuildingsNatural);
            Choose(dialog->categoryBox(), "Cumparare");
            EXPECT_EQ(dialog->amountLabel()->text(), QStringLiteral("BD"));
            // An area of 0 is refused with a balloon, and the dialog stays open for the corrected
            // area and year.
            dialog->areaEdit()->setText(QStringLiteral("0"));
            dialog->amountEdit()->setText(QStringLiteral("100"));
            dialog->saveButton()->click();
            ASSERT_NE(Balloon::current(), nullptr);
            EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Lipseste Suprafata construita!"));
            dialog->areaEdit()->setText(QStringLiteral("80"));
            dialog->yearEdit()->setText(QStringLiteral("2005"));
            dialog->saveButton()->click();
        },
        [&] { page->AddDebit(); }));
    ASSERT_EQ(page->debitGrid()->RowCount(), 1);
    EXPECT_EQ(store::ToInt(page->debitGrid()->CurrentValue("SUMAINI")), 100);
    // Dated 2011-03-20, the debit starts bearing increases on 2011-04-15, the fifteenth of the
    // following month.
    EXPECT_EQ(store::ToText(page->debitGrid()->CurrentValue("PENDATA")), "2011-04-15");

    // On 2011-04-10, before the fifteenth, the increase is 0. Recalculating for 2011-05-20 gives
    // MAJOR 2, so DEPLATA is 100 + 2 = 102.
    OpenWorkspaceOn(QDate(2011, 4, 10));
    ASSERT_EQ(workspace->grid(WorkTable::Debite)->RowCount(), 1);
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "MAJOR"), 0);
    workspace->dateEdit()->setDate(QDate(2011, 5, 20));
    workspace->CalcOm();
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "MAJOR"), 2);
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "DEPLATA"), 102);

    // Refilled for a change: the dialog shows what was stored.
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            ASSERT_EQ(&shown, dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Modifica debit"));
            EXPECT_EQ(dialog->areaEdit()->value(), 80);
            EXPECT_EQ(dialog->yearEdit()->value(), 2005);
            // The stored area 80 and year 2005 came back intact. Only the amount changes, to 150,
            // which SUMAINI then shows.
            dialog->amountEdit()->setText(QStringLiteral("150"));
            dialog->saveButton()->click();
        },
        [&] { page->ModifyDebit(); }));
    EXPECT_EQ(store::ToInt(page->debitGrid()->CurrentValue("SUMAINI")), 150);
}

// A payment without a debit needs only a prepared workspace, with no village or rol chosen. Its
// receipt then appears in that kind's history.
TEST_F(InYearWalkTest, APaymentWithoutDebitIsFoundInItsHistory) {
    ASSERT_TRUE(workspace->Prepare());
    ASSERT_TRUE(workspace->noDebitButton()->isEnabled());
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            auto* dialog = qobject_cast<NoDebitDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            // Series and number come from the settings written in SetUp: VLM and 7.
            EXPECT_EQ(dialog->seriesLabel()->text(), QStringLiteral("VLM"));
            EXPECT_EQ(dialog->numberLabel()->text(), QStringLiteral("7"));
            Choose(dialog->accountBox(), "Taxe extrajudiciare");
            dialog->amountEdit()->setText(QStringLiteral("25"));
            dialog->addButton()->click();
            dialog->addButton()->click();  // the same code again: refused
            ASSERT_NE(Balloon::current(), nullptr);
            EXPECT_EQ(Balloon::current()->text(),
                      QStringLiteral("Ati adaugat deja operatiunea pe chitanta!"));
            // The duplicate was refused, so the total still holds the single 25.
            EXPECT_EQ(dialog->totalLabel()->text(), QStringLiteral("25"));
            // Typed in lower case into the holder field. The payer field mirrors it in upper case.
            QTest::keyClicks(dialog->holderEdit(), QStringLiteral("vasile dan"));
            EXPECT_EQ(dialog->payerEdit()->text(), QStringLiteral("VASILE DAN"));
            dialog->postButton()->click();  // no address
            EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Lipseste adresa!"));
            dialog->addressEdit()->setText(QStringLiteral("str. Lunga 4"));
            dialog->postButton()->click();
        },
        [&] { workspace->noDebitButton()->click(); }));
    ASSERT_EQ(printed.size(), 1u);
    // One posted receipt moves the next number from 7 to 8.
    EXPECT_EQ(PeekNextId(dir.path(), "MARIA", "CHIT"), 8);

    // The history lists exactly one document, the receipt id the printer lambda recorded.
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            auto* history = qobject_cast<ReceiptHistoryDialog*>(&shown);
            ASSERT_NE(history, nullptr);
            EXPECT_EQ(history->heading()->text(), QStringLiteral("FARA DEBIT - Istoric chitante."));
            ASSERT_EQ(history->documentsGrid()->RowCount(), 1);
            EXPECT_EQ(store::ToInt(history->documentsGrid()->CurrentValue("IDCHIT")), printed[0]);
        },
        [&] { workspace->noDebitHistoryButton()->click(); }));
}

TEST_F(InYearWalkTest, TheWorkspaceAddsAFeeAndShowsTheDetailsOfTheTaxpayer) {
    // A balance row for taxpayer 1 in the buildings group. The details grid reports 150 as RESTINI
    // on its first, heading row.
    store().exec(
        "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, "
        "DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (5, 1, 'VALEA', '10', 'Impozit pe "
        "cladiri', 0, 0, 0, 0, 150, 0, 0, 200, 50, 0, 'A')");
    // One vehicle for taxpayer 1, which the vehicle details grid must list.
    store().exec(
        "INSERT INTO AutoDet (IDGOS, IDDETA, TIPAUTO, MARCA, CAPACIT, SERIE, SERIEM, OBS) VALUES "
        "(1, 1, 'Autoturisme', 'DACIA', 1390, 'UU1', 'K7J', '')");
    // Here the fee dialog opens from the workspace rather than page 12, and the codes button is
    // still visible to it.
    OpenWorkspaceOn(QDate(2011, 4, 4));
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            auto* d = qobject_cast<FeeFineDialog*>(&shown);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->codesButton()->isVisibleTo(d));
            Choose(d->claimBox(), "Taxe extrajudiciare");
            d->currentEdit()->setText(QStringLiteral("40"));
            d->saveButton()->click();
        },
        [&] { workspace->addFeeButton()->click(); }));
    // The fee of 40 shows up at once among the open amounts, without a separate recalculation.
    ASSERT_EQ(workspace->grid(WorkTable::Taxe)->RowCount(), 1);
    EXPECT_EQ(Cell(WorkTable::Taxe, 0, "DEPLATA"), 40);

    // The details grid has two rows: the heading row for the balances, with RESTINI 150, and the
    // new fee, with SUMA2 40.
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            EXPECT_EQ(shown.objectName(), QStringLiteral("TFDetaliiDebite"));
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("POPESCU ION - detalii debite"));
            QueryGrid* grid = workspace->debitDetailsView()->grid();
            ASSERT_EQ(grid->RowCount(), 2);
            EXPECT_EQ(store::ToText(grid->gridModel()->Value(0, "DENUM")), "*** Lista Ramasite");
            EXPECT_EQ(store::ToInt(grid->gridModel()->Value(0, "RESTINI")), 150);
            EXPECT_EQ(store::ToInt(grid->gridModel()->Value(1, "SUMA2")), 40);
        },
        [&] { workspace->debitDetailsButton()->click(); }));
    // The vehicle details dialog shows the single inserted vehicle, DACIA.
    ASSERT_TRUE(WithActiveModal(
        [&](QDialog& shown) {
            EXPECT_EQ(shown.objectName(), QStringLiteral("TAutoDetF"));
            QueryGrid* grid = workspace->vehicleDetailsView()->grid();
            ASSERT_EQ(grid->RowCount(), 1);
            EXPECT_EQ(store::ToText(grid->gridModel()->Value(0, "MARCA")), "DACIA");
        },
        [&] { workspace->autoDetailsButton()->click(); }));
}

}  // namespace
}  // namespace velmora
