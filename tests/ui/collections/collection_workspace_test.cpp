/*
 * Drives the collection workspace through its widgets over a temporary data folder. The fixture
 * writes three households plus, for the first, a tax balance, a fee line and a purchase debit; it
 * also sets the cashier's series, next receipt number and classification codes. It then builds the
 * workspace with a receipt printer that only records receipt ids. Tests choose a village and a
 * roll, type amounts into the ACHITAT cells of the three working grids, and press the post button.
 * The receipt dialog, like other modal dialogs, is driven by WithModal's zero-delay timer, which
 * fires inside the dialog's own event loop. Results are read from labels, grid cells, recorded
 * messages and balloons, from the tables through a second store, and from the receipt counter
 * through PeekNextId.
 */
#include "ui/collections/collection_workspace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "admin/localities.h"
#include "collections/receipt_posting.h"
#include "core/counters.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/admin/classification_screen.h"
#include "ui/collections/line_editor.h"
#include "ui/collections/receipt_dialog.h"
#include "ui/register/advanced_search_dialog.h"
#include "ui/shell/balloon.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

// These group names are used as GRUPA in the inserted rows and as the keys of the classification
// codes, and stored lines are compared with them.
constexpr const char* kBuildings = "Impozit pe cladiri";
constexpr const char* kPasture = "Taxa pe pasune";

// Runs BODY on the modal dialog that OPEN shows (found with FIND), then
// closes it if BODY left it open. Returns whether the dialog was shown.
bool WithModal(const std::function<QDialog*()>& find, const std::function<void(QDialog&)>& body,
               const std::function<void()>& open) {
    bool shown = false;
    // A timer of this frame: when OPEN shows nothing it dies unfired.
    QTimer timer;
    timer.setSingleShot(true);
    // The timer can only fire once events are processed, which here is inside the modal loop that
    // OPEN starts. FIND is called at that moment, so a dialog created by the click itself is
    // found.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QDialog* dialog = find();
        shown = dialog != nullptr && dialog->isVisible();
        if (shown) body(*dialog);
        // Rejecting a dialog that BODY left open ends its event loop, so open() returns and the
        // test goes on instead of blocking.
        if (dialog != nullptr && dialog->isVisible()) dialog->reject();
    });
    timer.start(0);
    open();
    return shown;
}

// Finds a grid column by the field it shows, or returns -1. Type turns -1 into an invalid index
// and fails on it.
int ColumnOf(QueryGrid* grid, const char* field) {
    for (int c = 0; c < grid->gridModel()->columnCount(); ++c)
        if (grid->gridModel()->FieldOfColumn(c) == field) return c;
    return -1;
}

class CollectionWorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        SilentStartupView view;
        // PrepareLocalDataDir sets up the data folder in the store and returns the localities; the
        // households are inserted after it.
        state.localities = PrepareLocalDataDir(*state.store, view);
        // IDGOS, SATUL, ROL, NUMEP
        Household(1, "VALEA", "10", "POPESCU ION", "NU");
        Household(2, "VALEA", "9", "ANDREI ANA", "NU");
        // Two households are in VALEA with rolls "10" and "9", and one is in DEAL. Rolls are text,
        // so the roll list puts "10" before "9".
        Household(3, "DEAL", "1", "BRAD VASILE", "NU");
        // Popescu: buildings 200 with reduction 10, pasture 30, a purchase
        // debit of 100 running from 15 January.
        store().exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 'A')",
            {5, 1, "VALEA", "10", kBuildings, 200, 200, 10});
        // The fee line has SUMA 30 and REST 0, and its DENUM is the group's name; the receipt
        // dialog orders its lines by DENUM.
        store().exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, "
            "REDUC, TIP, SUMA2, RESTINI) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 'A', ?, 0)",
            {7, 1, "VALEA", "10", kPasture, kPasture, "pasune 2011", 30, 30});
        // The debit has DINDATA 3 January and PENDATA 15 January, with an initial and a current
        // sum of 100. Its increase is counted from 15 January.
        store().exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, "
            "SUMAINI, SUMAC) VALUES (?, ?, ?, ?, 3, 'Cumparare', 'Cladiri', ?, ?, ?, ?)",
            {9, 1, kBuildings, "contract 3", "2011-01-03", "2011-01-15", 100, 100});
        // The cashier's series and next receipt number; codes for both groups.
        user.name = "MARIA";
        user.role = Role::Casier;
        // The identity is written into LEGITIMA on each receipt line.
        user.identity = "CI XB 123";
        SettingsWrite(dir.path(), "MARIA", "SERIA", "VLM");
        // The next CHIT number is 7, so the first receipt gets number 7 and only a printed receipt
        // moves the counter to 8.
        SetNextId(dir.path(), "MARIA", "CHIT", 7);
        SetCode(kBuildings, "21A070200");
        SetCode(kPasture, "21A300500");
        screen = std::make_unique<CollectionWorkspace>(state, user, messages);
        // The printer only records the receipt id, so an empty list means no receipt was printed.
        screen->SetReceiptPrinter([this](std::int64_t idchit) { printed.push_back(idchit); });
    }
    void TearDown() override {
        if (Balloon* b = Balloon::current()) b->close();
    }
    store::Store& store() { return *state.store; }
    // Each household gets the same CNP, an address and remarks built from its name, exemption
    // flags DA then NU, and 15 in SCTE. These are the values the labels show in the name-and-roll
    // test.
    void Household(int id, const char* satul, const char* rol, const char* numep,
                   const char* notax) {
        store().exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, SCCLAD, SCCC, "
            "SCAUTO, SCTI, SCTE, OBS, NOTAX) VALUES (?, ?, ?, ?, ?, ?, 'FIZICA', 'DA', 'NU', "
            "'NU', 'NU', 15, ?, ?)",
            {id, satul, rol, numep, "1800101123456", std::string("str. ") + numep,
             std::string("obs ") + numep, notax});
    }
    void SetCode(const char* group, const char* code) {
        // exec returns the number of rows changed. The code is updated when its group already has
        // a row, and otherwise inserted with the next IDCOD.
        if (store().exec("UPDATE CodCL SET CODCLF = ? WHERE GRUPA = ?", {code, group}) == 0)
            store().exec(
                "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) "
                "VALUES ((SELECT MAX(IDCOD) + 1 FROM CodCL), ?, ?, '', 'T')",
                {group, code});
    }
    // Opens the screen on Popescu on 20 March 2011.
    void OpenOnPopescu() {
        ASSERT_TRUE(screen->Prepare());
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(screen->ChooseVillage("VALEA"));
        ASSERT_TRUE(screen->ChooseRol("10"));
        // The date is set after the roll is chosen, and the grids are worked out for it; the
        // computed-lines test traces the amounts for 20 March.
        screen->dateEdit()->setDate(QDate(2011, 3, 20));
        ASSERT_NE(screen->currentTaxpayer(), nullptr);
        ASSERT_EQ(screen->currentTaxpayer()->idgos, 1);
    }
    // Types TEXT into ACHITAT of ROW of the grid of TABLE.
    void Type(WorkTable table, int row, const char* text) {
        QueryGrid* grid = screen->grid(table);
        const QModelIndex index = grid->gridModel()->index(row, ColumnOf(grid, "ACHITAT"));
        ASSERT_TRUE(index.isValid());
        // setData goes through the grid's model as an edit would, so the workspace's capping and
        // refusal rules apply to it.
        grid->gridModel()->setData(index, QString::fromLatin1(text), Qt::EditRole);
    }
    std::int64_t Cell(WorkTable table, int row, const char* field) {
        return store::ToInt(screen->grid(table)->gridModel()->Value(row, field));
    }
    void DoubleClick(WorkTable table, int row) {
        QueryGrid* grid = screen->grid(table);
        // The signal is emitted directly, so the double-click handler runs on row ROW without a
        // mouse event.
        emit grid->doubleClicked(grid->gridModel()->index(row, 0));
    }
    // Presses "&OPEREAZA" and runs BODY on the "Operare" dialog.
    bool WithReceiptDialog(const std::function<void(ReceiptDialog&)>& body) {
        // The receipt dialog is fetched only when the timer fires, after the post button has shown
        // it.
        return WithModal([this] { return static_cast<QDialog*>(screen->receiptDialog()); },
                         [&](QDialog& d) { body(static_cast<ReceiptDialog&>(d)); },
                         [this] { screen->postButton()->click(); });
    }
    std::int64_t Count(const std::string& sql, store::Params params = {}) {
        return store::ToInt(store().scalar(sql, params));
    }

    testing_support::TempDir dir;
    AppState state;
    CurrentUser user;
    RecordingMessages messages;
    std::unique_ptr<CollectionWorkspace> screen;
    std::vector<std::int64_t> printed;
};

// Without a choice, Prepare opens on DEAL, which sorts before VALEA; the locality file holds just
// these two.
TEST_F(CollectionWorkspaceTest, OpensOnTheFirstVillageAndItsFirstTaxpayer) {
    ASSERT_TRUE(screen->Prepare());
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Operatiuni"));
    EXPECT_EQ(screen->villageBox()->currentText(), QStringLiteral("DEAL"));
    EXPECT_EQ(screen->villageBox()->count(), 2);
    EXPECT_EQ(screen->nameBox()->currentText(), QStringLiteral("BRAD VASILE  rol: 1"));
    EXPECT_EQ(screen->rolBox()->currentText(), QStringLiteral("1"));
    // The 1 January 2011 minimum is also enforced when a date is set, as the computed-lines test
    // shows.
    EXPECT_EQ(screen->dateEdit()->minimumDate(), QDate(2011, 1, 1));
    EXPECT_EQ(screen->dateEdit()->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    // Brad owes nothing: every grid is empty and disabled.
    for (WorkTable t : {WorkTable::Impozite, WorkTable::Taxe, WorkTable::Debite})
        EXPECT_FALSE(screen->grid(t)->isEnabled());
    EXPECT_EQ(screen->totalDueLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("0"));
    // Every button leads to its screen.
    for (QPushButton* b :
         {screen->addFeeButton(), screen->noDebitButton(), screen->debitDetailsButton(),
          screen->autoDetailsButton(), screen->rolPageButton()})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(screen->searchButton()->toolTip(), QStringLiteral("Cautare avansata."));
}

TEST_F(CollectionWorkspaceTest, NameAndRollListsStayInStepAndShowTheTaxpayer) {
    ASSERT_TRUE(screen->Prepare());
    // The spy counts computations, so a refill that recomputed more than once would show up as a
    // count above one per change.
    QSignalSpy computed(screen.get(), &CollectionWorkspace::computed);
    screen->villageBox()->setCurrentIndex(screen->villageBox()->findText("VALEA"));
    // One computation per change: the lists' own handlers stay quiet while
    // they are refilled.
    EXPECT_EQ(computed.count(), 1);
    // Both lists are sorted; the first taxpayer by name is selected in both.
    EXPECT_EQ(screen->nameBox()->itemText(0), QStringLiteral("ANDREI ANA  rol: 9"));
    EXPECT_EQ(screen->nameBox()->itemText(1), QStringLiteral("POPESCU ION  rol: 10"));
    EXPECT_EQ(screen->rolBox()->itemText(0), QStringLiteral("10"));
    EXPECT_EQ(screen->rolBox()->itemText(1), QStringLiteral("9"));
    EXPECT_EQ(screen->rolBox()->currentText(), QStringLiteral("9"));

    // Choosing roll 10 moves the name list to the same household and fills every label, with one
    // more computation.
    screen->rolBox()->setCurrentIndex(screen->rolBox()->findText("10"));
    EXPECT_EQ(screen->nameBox()->currentText(), QStringLiteral("POPESCU ION  rol: 10"));
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("POPESCU ION"));
    EXPECT_EQ(screen->addressLabel()->text(), QStringLiteral("str. POPESCU ION"));
    EXPECT_EQ(screen->remarksLabel()->text(), QStringLiteral("obs POPESCU ION"));
    EXPECT_EQ(screen->exemptionLabel(0)->text(), QStringLiteral("DA"));
    EXPECT_EQ(screen->exemptionLabel(1)->text(), QStringLiteral("NU"));
    EXPECT_EQ(screen->extravilanLabel()->text(), QStringLiteral("15"));
    EXPECT_EQ(computed.count(), 2);

    // Choosing a name moves the roll list to "9" and the current taxpayer to IDGOS 2.
    screen->nameBox()->setCurrentIndex(0);
    EXPECT_EQ(screen->rolBox()->currentText(), QStringLiteral("9"));
    EXPECT_EQ(screen->currentTaxpayer()->idgos, 2);
    EXPECT_EQ(computed.count(), 3);
}

TEST_F(CollectionWorkspaceTest, AVillageWithoutTaxpayersLeavesTheGridsEmptyAndTheTotalsAtZero) {
    // PUSTIU is a locality with no household, added between the two that have one.
    RewriteLocalityFile(dir.path(), {"DEAL", "PUSTIU", "VALEA"});
    OpenOnPopescu();
    EXPECT_NE(screen->totalDueLabel()->text(), QStringLiteral("0"));
    ASSERT_TRUE(screen->ChooseVillage("PUSTIU"));
    EXPECT_EQ(screen->currentTaxpayer(), nullptr);
    EXPECT_EQ(screen->nameBox()->count(), 0);
    for (WorkTable t : {WorkTable::Impozite, WorkTable::Taxe, WorkTable::Debite}) {
        EXPECT_FALSE(screen->grid(t)->isEnabled());
        EXPECT_EQ(screen->grid(t)->RowCount(), 0);
    }
    EXPECT_EQ(screen->totalDueLabel()->text(), QStringLiteral("0"));
    // The history needs a taxpayer.
    screen->historyButton()->click();
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Alegeti mai intai un ROL!"));
    // Posting with nothing typed stops at the first message.
    screen->postButton()->click();
    EXPECT_EQ(messages.Lines("|"), (std::vector<std::string>{"Operare|Nu aveti nimic operat!"}));
}

TEST_F(CollectionWorkspaceTest, RolPageShowsTheCurrentTaxpayersLedgerOrAsksForOne) {
    RewriteLocalityFile(dir.path(), {"DEAL", "PUSTIU", "VALEA"});
    std::vector<report::Report> pages;
    // Pages are recorded instead of printed, so the test can search the first page's texts.
    screen->SetRolPagePrinter([&](const report::Report& r) { pages.push_back(r); });
    OpenOnPopescu();
    screen->rolPageButton()->click();
    ASSERT_EQ(pages.size(), 1u);
    const auto texts = report::PageTexts(pages[0]);
    ASSERT_FALSE(texts.empty());
    // Group names appear upper-cased on the page.
    for (const char* expected : {"POPESCU ION", "10", "IMPOZIT PE CLADIRI", "TAXA PE PASUNE"})
        EXPECT_NE(std::find(texts[0].begin(), texts[0].end(), expected), texts[0].end())
            << expected;
    ASSERT_TRUE(screen->ChooseVillage("PUSTIU"));
    screen->rolPageButton()->click();
    // With no taxpayer, no page is made and a message box, not a balloon, asks for one.
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(messages.Lines("|"),
              (std::vector<std::string>{"Afisare ROL|Alegeti mai intai un contribuabil!"}));
}

TEST_F(CollectionWorkspaceTest, GridsShowTheComputedLinesAndTheTotals) {
    OpenOnPopescu();
    // 20 March: buildings 200 less reduction 10 = 190; pasture 30; the debit
    // of 100 from 15 January crosses two month boundaries: 100 x 4 % = 4,
    // due 104. Total 190 + 30 + 104 = 324.
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "CUR1"), 190);
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "RED1"), 10);
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "DEPLATA"), 190);
    EXPECT_EQ(Cell(WorkTable::Taxe, 0, "DEPLATA"), 30);
    // The increase of 4 shows only on the debit line, and it raises that line's amount due from
    // 100 to 104.
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "MAJOR"), 4);
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "DEPLATA"), 104);
    EXPECT_EQ(screen->totalDueLabel()->text(), QStringLiteral("324"));
    for (WorkTable t : {WorkTable::Impozite, WorkTable::Taxe, WorkTable::Debite}) {
        EXPECT_TRUE(screen->grid(t)->isEnabled());
        // Each enabled grid opens with ACHITAT as its current column, so the first key typed goes
        // into the amount paid.
        EXPECT_EQ(screen->grid(t)->currentIndex().column(), ColumnOf(screen->grid(t), "ACHITAT"));
    }
    // Typing in the grid goes into ACHITAT.
    screen->activateWindow();
    // Key clicks need the workspace to be the active window, which is why the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->grid(WorkTable::Taxe)->setFocus();
    // The first key opens the cell's editor, which takes the following ones.
    QTest::keyClick(screen->grid(WorkTable::Taxe), Qt::Key_1);
    ASSERT_TRUE(screen->grid(WorkTable::Taxe)->IsEditing());
    // The second key goes to the focused widget, the open editor, making the cell "12".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    // PostPendingEdit commits the open editor and returns true because "12" is a whole number.
    EXPECT_TRUE(screen->grid(WorkTable::Taxe)->PostPendingEdit());
    EXPECT_EQ(Cell(WorkTable::Taxe, 0, "ACHITAT"), 12);
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("12"));
    // 1 April: the reduction is gone and the first instalment of 100 bears
    // 2 %; the debit now crosses three boundaries: 6. 202 + 30 + 106 = 338.
    screen->dateEdit()->setDate(QDate(2011, 4, 1));
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "DEPLATA"), 202);
    EXPECT_EQ(screen->totalDueLabel()->text(), QStringLiteral("338"));
    // The date cannot go before 1 January 2011.
    screen->dateEdit()->setDate(QDate(2010, 12, 31));
    // An earlier date is clamped to the minimum rather than refused.
    EXPECT_EQ(screen->dateEdit()->date(), QDate(2011, 1, 1));
}

TEST_F(CollectionWorkspaceTest, OnlyAchitatNrAndTheDebitGroupAreEditable) {
    OpenOnPopescu();
    // Reads the editable flag of row 0 at the column showing FIELD.
    const auto editable = [&](WorkTable t, const char* field) {
        QueryGrid* grid = screen->grid(t);
        return bool(grid->gridModel()->flags(grid->gridModel()->index(0, ColumnOf(grid, field))) &
                    Qt::ItemIsEditable);
    };
    EXPECT_TRUE(editable(WorkTable::Impozite, "ACHITAT"));
    EXPECT_FALSE(editable(WorkTable::Impozite, "DEPLATA"));
    EXPECT_FALSE(editable(WorkTable::Impozite, "GRUPA"));
    EXPECT_TRUE(editable(WorkTable::Taxe, "ACHITAT"));
    EXPECT_TRUE(editable(WorkTable::Taxe, "NR"));
    EXPECT_FALSE(editable(WorkTable::Taxe, "GRUPA"));
    // Only the debit grid lets the group be changed, and its current sum SUMAC stays read-only.
    EXPECT_TRUE(editable(WorkTable::Debite, "GRUPA"));
    EXPECT_TRUE(editable(WorkTable::Debite, "NR"));
    EXPECT_FALSE(editable(WorkTable::Debite, "SUMAC"));
}

TEST_F(CollectionWorkspaceTest, TypedAmountsAreCappedAndDoubleClickFillsThenClears) {
    OpenOnPopescu();
    // A fee line's amount is capped at its total due.
    Type(WorkTable::Taxe, 0, "45");
    EXPECT_EQ(Cell(WorkTable::Taxe, 0, "ACHITAT"), 30);
    // A group line keeps an amount above its total (the rest becomes a deposit).
    Type(WorkTable::Impozite, 0, "250");
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "ACHITAT"), 250);
    // Worked: 30 capped on the fee line plus 250 on the buildings line gives 280.
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("280"));
    // Anything but a whole number is refused and the cell keeps its amount.
    Type(WorkTable::Impozite, 0, "12a");
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "ACHITAT"), 250);
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Suma incorecta!"));
    Balloon::current()->close();
    // Whole lei: a decimal typed into the cell's editor is refused the same
    // way, never read as 125 or 25.
    QueryGrid* grid = screen->grid(WorkTable::Impozite);
    const QModelIndex paid = grid->gridModel()->index(0, ColumnOf(grid, "ACHITAT"));
    for (const char* typed : {"12,5", "0,25", "12.5"}) {
        SCOPED_TRACE(typed);
        // The cell is made current and then edited, so a line edit opens inside the grid's
        // viewport.
        grid->setCurrentIndex(paid);
        grid->edit(paid);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // selectAll makes the typed text replace the stored 250 instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        // The editor accepts the characters as typed; the refusal comes only when the edit is
        // committed.
        EXPECT_EQ(editor->text(), QString::fromLatin1(typed));
        EXPECT_FALSE(grid->PostPendingEdit());  // as when the person moves on
        EXPECT_EQ(Cell(WorkTable::Impozite, 0, "ACHITAT"), 250);
        ASSERT_NE(Balloon::current(), nullptr);
        EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Suma incorecta!"));
        Balloon::current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old editor
    }

    // Double click on the debit: its total due; again: 0.
    DoubleClick(WorkTable::Debite, 0);
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "ACHITAT"), 104);
    // 280 plus the debit's 104 gives 384; the second double click takes it back to 280.
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("384"));
    DoubleClick(WorkTable::Debite, 0);
    EXPECT_EQ(Cell(WorkTable::Debite, 0, "ACHITAT"), 0);
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("280"));
    // A new taxpayer drops what was typed.
    screen->ChooseRol("9");
    screen->ChooseRol("10");
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("0"));
}

TEST_F(CollectionWorkspaceTest, WalkTypeAmountsPostAReceiptAndFindItsLinesAndTheNewBalances) {
    OpenOnPopescu();
    Type(WorkTable::Impozite, 0, "190");
    DoubleClick(WorkTable::Taxe, 0);
    // 190 typed plus the double click filling the fee line's 30 gives 220.
    ASSERT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("220"));

    const bool shown = WithReceiptDialog([&](ReceiptDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Operare"));
        EXPECT_EQ(d.seriesLabel()->text(), QStringLiteral("VLM"));
        // A receipt takes the number 7 from the counter and does not let it be edited.
        EXPECT_EQ(d.numberEdit()->text(), QStringLiteral("7"));
        EXPECT_TRUE(d.numberEdit()->isReadOnly());
        EXPECT_EQ(d.totalLabel()->text(), QStringLiteral("220"));
        EXPECT_EQ(d.holderLabel()->text(), QStringLiteral("POPESCU ION"));
        EXPECT_EQ(d.localityLabel()->text(), QStringLiteral("VALEA"));
        EXPECT_EQ(d.rolLabel()->text(), QStringLiteral("10"));
        EXPECT_EQ(d.payerEdit()->text(), QStringLiteral("POPESCU ION"));
        EXPECT_EQ(d.dateEdit()->date(), QDate(2011, 3, 20));
        ASSERT_EQ(d.kindBox()->count(), 2);
        EXPECT_EQ(d.kindBox()->itemText(0), QStringLiteral("CHITANTA"));
        EXPECT_EQ(d.kindBox()->itemText(1), QStringLiteral("VIRAMENT"));
        // Choosing VIRAMENT asks for a number; going back restores the receipt's.
        d.kindBox()->setCurrentIndex(1);
        EXPECT_FALSE(d.numberEdit()->isReadOnly());
        EXPECT_EQ(d.numberEdit()->text(), QString());
        d.kindBox()->setCurrentIndex(0);
        EXPECT_EQ(d.numberEdit()->text(), QStringLiteral("7"));
        EXPECT_EQ(d.grid()->RowCount(), 2);
        // The payer has a double space and a trailing space, and is stored as "POPESCU MARIA".
        d.payerEdit()->setText(QStringLiteral("POPESCU  MARIA "));
        d.postButton()->click();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(shown);
    // Google Test evaluates the streamed text only when the expectation fails, so front() is
    // called only when at least one message was shown.
    EXPECT_TRUE(messages.shown.empty()) << messages.Lines("|").front();
    ASSERT_EQ(printed.size(), 1u);

    // The document lines as the file holds them, read by a store of its own.
    store::Store fresh(dir.path());
    const store::ResultSet lines = fresh.query(
        "SELECT IDCHIT, SERIA, NR, DATAI, SATUL, ROL, IDGOS, GRUPA, CODCLAS, TIPF, PLATNUME, "
        "INCANUME, LEGITIMA, RESTANTA, CURENT, REDUCERE, TOTAL, TIP FROM Chitante ORDER BY GRUPA");
    // There are two lines, one for each group paid; the unpaid debit adds none.
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t r = 0; r < lines.size(); ++r) {
        // Both lines carry the id that was passed to the printer.
        EXPECT_EQ(store::ToInt(lines.at(r, "IDCHIT")), printed.front());
        EXPECT_EQ(store::ToText(lines.at(r, "SERIA")), "VLM");
        EXPECT_EQ(store::ToInt(lines.at(r, "NR")), 7);
        EXPECT_EQ(store::ToText(lines.at(r, "DATAI")), "2011-03-20");
        EXPECT_EQ(store::ToText(lines.at(r, "ROL")), "10");
        EXPECT_EQ(store::ToText(lines.at(r, "PLATNUME")), "POPESCU MARIA");
        EXPECT_EQ(store::ToText(lines.at(r, "INCANUME")), "MARIA");
        EXPECT_EQ(store::ToText(lines.at(r, "LEGITIMA")), "CI XB 123");
        // TIP is C for this receipt; the transfer and compensation tests look for V and N.
        EXPECT_EQ(store::ToText(lines.at(r, "TIPF")), "F");
        EXPECT_EQ(store::ToText(lines.at(r, "TIP")), "C");
    }
    // Buildings paid in full before 31 March: 200 current less 10 reduction.
    EXPECT_EQ(store::ToText(lines.at(0, "GRUPA")), kBuildings);
    EXPECT_EQ(store::ToText(lines.at(0, "CODCLAS")), "21A070200");
    EXPECT_EQ(store::ToInt(lines.at(0, "CURENT")), 200);
    EXPECT_EQ(store::ToInt(lines.at(0, "REDUCERE")), 10);
    // 200 - 10 = 190.
    EXPECT_EQ(store::ToInt(lines.at(0, "TOTAL")), 190);
    // Pasture: 30 current, no arrears.
    EXPECT_EQ(store::ToText(lines.at(1, "GRUPA")), kPasture);
    EXPECT_EQ(store::ToInt(lines.at(1, "RESTANTA")), 0);
    EXPECT_EQ(store::ToInt(lines.at(1, "CURENT")), 30);
    EXPECT_EQ(store::ToInt(lines.at(1, "TOTAL")), 30);
    // The new balances.
    EXPECT_EQ(store::ToInt(fresh.scalar("SELECT REST FROM SoldCalc WHERE IDRES = 5")), 0);
    EXPECT_EQ(store::ToInt(fresh.scalar("SELECT SUMA FROM Datorii WHERE IDDAT = 7")), 0);
    EXPECT_EQ(store::ToInt(fresh.scalar("SELECT SUMAC FROM Debit WHERE IDDEB = 9")), 100);
    // One receipt number taken.
    EXPECT_EQ(PeekNextId(dir.path(), "MARIA", "CHIT"), 8);
    // The workspace shows the new balances: only the debit is left to pay.
    EXPECT_EQ(screen->totalDueLabel()->text(), QStringLiteral("104"));
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("0"));
    // The fee grid is disabled once nothing is left to pay on it.
    EXPECT_FALSE(screen->grid(WorkTable::Taxe)->isEnabled());
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "DEPLATA"), 0);
}

TEST_F(CollectionWorkspaceTest,
       APostingMadeElsewhereMeanwhileIsRefusedAndTheScreenShowsTheNewBalances) {
    OpenOnPopescu();
    Type(WorkTable::Impozite, 0, "190");
    ASSERT_TRUE(WithReceiptDialog([&](ReceiptDialog& d) {
        // Another workstation collects 50 of the buildings tax meanwhile.
        store::Store other(dir.path());
        // The second store changes REST from 200 to 150 while the dialog is open. Posting then
        // finds the balance changed and refuses.
        other.exec("UPDATE SoldCalc SET REST = 150 WHERE IDRES = 5");
        d.postButton()->click();
    }));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.Lines("|").front().find("s-a modificat intre timp"), std::string::npos);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante"), 0);
    // The counter stays at 7, because a refused post consumes no receipt number.
    EXPECT_EQ(PeekNextId(dir.path(), "MARIA", "CHIT"), 7);
    // Recomputed: REST 150 less the reduction 10 before 31 March.
    EXPECT_EQ(Cell(WorkTable::Impozite, 0, "DEPLATA"), 140);
    // After the refusal, the amounts typed are dropped as the screen recomputes.
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("0"));
}

TEST_F(CollectionWorkspaceTest, ABankTransferIsWrittenWithTheTypedNumberAndIsNotPrinted) {
    OpenOnPopescu();
    Type(WorkTable::Debite, 0, "53");
    ASSERT_TRUE(WithReceiptDialog([&](ReceiptDialog& d) {
        d.kindBox()->setCurrentIndex(1);
        // "00451" is stored as the number 451.
        d.numberEdit()->setText(QStringLiteral("00451"));
        d.postButton()->click();
    }));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante WHERE TIP = 'V' AND NR = 451"), 1);
    // A bank transfer is not printed and takes no receipt number.
    EXPECT_EQ(PeekNextId(dir.path(), "MARIA", "CHIT"), 7);
    // Debit 100 with increase 4, paid 53: Q = 53 / 104 = 0.5096, CURENT 51.
    EXPECT_EQ(Count("SELECT SUMAC FROM Debit WHERE IDDEB = 9"), 49);
}

TEST_F(CollectionWorkspaceTest, EqualPlusAndMinusMakeACompensationNoteWithTheTypedNumber) {
    OpenOnPopescu();
    // +30 on buildings and -30 on the fee line sum to 0, which turns the post into a compensation
    // note, the only kind offered.
    Type(WorkTable::Impozite, 0, "30");
    // A negative amount on a fee line is kept (|-30| is not above its total 30).
    Type(WorkTable::Taxe, 0, "-30");
    ASSERT_TRUE(WithReceiptDialog([&](ReceiptDialog& d) {
        ASSERT_EQ(d.kindBox()->count(), 1);
        EXPECT_EQ(d.kindBox()->currentText(), QStringLiteral("Nota contabila"));
        // A note has no series and no payer, and its number is typed by hand.
        EXPECT_EQ(d.seriesLabel()->text(), QStringLiteral("-"));
        EXPECT_FALSE(d.numberEdit()->isReadOnly());
        EXPECT_FALSE(d.payerEdit()->isEnabled());
        EXPECT_EQ(d.totalLabel()->text(), QStringLiteral("0"));
        d.numberEdit()->setText(QStringLiteral("5"));
        d.postButton()->click();
    }));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(PeekNextId(dir.path(), "MARIA", "CHIT"), 7);
    // There are two lines, one for each group, both with the typed number 5.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante WHERE TIP = 'N' AND NR = 5"), 2);
    // 20 March, 30 of 200 less 10 is a partial payment: no reduction, REST 170.
    EXPECT_EQ(Count("SELECT REST FROM SoldCalc WHERE IDRES = 5"), 170);
    // -30 moved out of the pasture line opens 30 of arrears on it.
    EXPECT_EQ(Count("SELECT REST FROM Datorii WHERE IDDAT = 7"), 30);
    // +30 and -30 give a sum of 0.
    EXPECT_EQ(Count("SELECT SUM(TOTAL) FROM Chitante"), 0);
}

TEST_F(CollectionWorkspaceTest, HistoryOpensForTheCurrentTaxpayer) {
    OpenOnPopescu();
    // The history dialog is found as the active modal widget rather than through a screen
    // accessor.
    bool shown =
        WithModal([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
                  [](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("TFIstoricChit")); },
                  [this] { screen->historyButton()->click(); });
    EXPECT_TRUE(shown);
    // With a taxpayer chosen, no balloon is shown.
    EXPECT_EQ(Balloon::current(), nullptr);
}

TEST_F(CollectionWorkspaceTest, TheDialogsRefusalsKeepItOpenAndWriteNothing) {
    OpenOnPopescu();
    Type(WorkTable::Impozite, 0, "190");
    // Clearing the buildings code and marking 2011 as closed set up the first and last refusals of
    // this walk.
    SetCode(kBuildings, "");
    SettingsWrite(dir.path(), "VARIABILE", "ANINCHIS", "2011");
    std::vector<std::string> balloons;
    // Records the current balloon's text, or an empty text when there is none, and closes it, so
    // each step's balloon is captured on its own.
    const auto balloonText = [&] {
        Balloon* b = Balloon::current();
        balloons.push_back(b != nullptr ? b->text().toStdString() : std::string());
        if (b != nullptr) b->close();
    };
    ASSERT_TRUE(WithReceiptDialog([&](ReceiptDialog& d) {
        // The closed year.
        d.postButton()->click();
        EXPECT_TRUE(d.isVisible());
        SettingsWrite(dir.path(), "VARIABILE", "ANINCHIS", "2010");
        // A bank transfer without its number.
        d.kindBox()->setCurrentIndex(1);
        d.postButton()->click();
        EXPECT_TRUE(d.isVisible());
        balloonText();
        d.numberEdit()->setText(QStringLiteral("12"));
        // No payer.
        d.payerEdit()->setText(QStringLiteral("   "));
        d.postButton()->click();
        balloonText();
        d.payerEdit()->setText(QStringLiteral("ION"));
        // No classification code for the group.
        d.postButton()->click();
        EXPECT_TRUE(d.isVisible());
        balloonText();
        // Cancel closes the dialog itself, so WithModal has nothing left to reject.
        d.cancelButton()->click();
    }));
    // Only the closed year produced a message box; the other three refusals came as balloons, in
    // the order the checks run.
    EXPECT_EQ(
        messages.Lines("|"),
        (std::vector<std::string>{
            "Memorare chitanta|Anul 2011 este inchis!\rNu mai puteti lucra in el! Adios..."}));
    EXPECT_EQ(balloons, (std::vector<std::string>{
                            "Numar incorect!", "Nu ati scris Platitorul!",
                            "Nu aveti Contul la Impozit pe cladiri!\rApasati pe butonul Coduri "
                            "clasificare si adaugati-l!"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante"), 0);
    // REST is still 200, since none of the attempts wrote anything.
    EXPECT_EQ(Count("SELECT REST FROM SoldCalc WHERE IDRES = 5"), 200);
    // Abandoning leaves the typed amounts in the workspace.
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("190"));
}

TEST_F(CollectionWorkspaceTest, TheCodesListRefillsTheLinesCodesWhenItCloses) {
    // The list of codes is the administrator's.
    user.role = Role::Admin;
    OpenOnPopescu();
    Type(WorkTable::Impozite, 0, "190");
    SetCode(kBuildings, "");
    // The buildings line starts with an empty code.
    ASSERT_TRUE(WithReceiptDialog([&](ReceiptDialog& d) {
        EXPECT_EQ(store::ToText(d.grid()->gridModel()->Value(0, "CODCLAS")), "");
        // The code is added while the list is open (as its editor would).
        const bool listed = WithModal([&d] { return static_cast<QDialog*>(d.codesScreen()); },
                                      [this](QDialog&) { SetCode(kBuildings, "21A070200"); },
                                      [&d] { d.codesButton()->click(); });
        EXPECT_TRUE(listed);
        // Closing the codes list reads the codes again into the dialog's lines, so the new code
        // shows without reopening the dialog.
        EXPECT_EQ(store::ToText(d.grid()->gridModel()->Value(0, "CODCLAS")), "21A070200");
        d.postButton()->click();
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante WHERE CODCLAS = '21A070200'"), 1);
}

TEST_F(CollectionWorkspaceTest, UnbalancedCompensationIsRefusedBeforeTheDialog) {
    OpenOnPopescu();
    // 50 - 30 = 20 is not 0, so posting is refused before the dialog and no dialog is shown.
    Type(WorkTable::Impozite, 0, "50");
    // A negative amount on a fee line is kept (a debit line would cap it).
    Type(WorkTable::Taxe, 0, "-30");
    bool shown = WithReceiptDialog([](ReceiptDialog&) {});
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages.Lines("|"),
              (std::vector<std::string>{"Operare|Nota contabila nu se inchide cu 0!"}));
}

TEST_F(CollectionWorkspaceTest, TheLineEditorKeepsOnlyLinesThatStillAddUpToTheirTotal) {
    OpenOnPopescu();
    Type(WorkTable::Impozite, 0, "190");
    Type(WorkTable::Taxe, 0, "30");
    std::vector<std::string> editorMessages;
    ASSERT_TRUE(WithReceiptDialog([&](ReceiptDialog& d) {
        // The lines are ordered by DENUM: the buildings line (no DENUM) first.
        ASSERT_EQ(d.grid()->RowCount(), 2);
        ASSERT_EQ(store::ToText(d.grid()->gridModel()->Value(1, "GRUPA")), kPasture);
        // The fee line is row 1, so 1 - feeRow picks row 0, the buildings line.
        const int feeRow = 1;
        // The fee line cannot be opened: it is not one of the taxpayer's groups.
        d.grid()->SelectRow(feeRow);
        // Details on a line that is not one of the taxpayer's groups gives a message instead of
        // opening the editor.
        d.detailsButton()->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, "Detalii / Modificari");
        EXPECT_EQ(messages.shown[0].text,
                  "De aici puteti modifica numai impozitele!\rPentru alte taxe si amenzi, "
                  "folositi butonul \"Modificare taxa / amenda\"\rsau verificati daca ati trecut "
                  "conturile la impozite !");
        // The buildings line opens the editor.
        d.grid()->SelectRow(1 - feeRow);
        // The editor is taken before it is shown, so the find lambda can return it when the timer
        // fires.
        LineEditor* editor = d.lineEditor();
        const bool opened = WithModal(
            [editor] { return static_cast<QDialog*>(editor); },
            [&](QDialog&) {
                // Save stays disabled until a cell has changed.
                EXPECT_FALSE(editor->saveButton()->isEnabled());
                QueryGrid* grid = editor->grid();
                const QModelIndex reducere =
                    grid->gridModel()->index(0, ColumnOf(grid, "REDUCERE"));
                const QModelIndex curent = grid->gridModel()->index(0, ColumnOf(grid, "CURENT"));
                // 200 - 0 = 200, not the total 190: refused.
                grid->gridModel()->setData(reducere, QStringLiteral("0"), Qt::EditRole);
                EXPECT_TRUE(editor->saveButton()->isEnabled());
                // The refusal is recorded as the second message and leaves the editor open.
                editor->saveButton()->click();
                EXPECT_TRUE(editor->isVisible());
                // 190 - 0 = 190: kept.
                grid->gridModel()->setData(curent, QStringLiteral("190"), Qt::EditRole);
                editor->saveButton()->click();
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { d.detailsButton()->click(); });
        EXPECT_TRUE(opened);
        // The saved values, CURENT 190 and REDUCERE 0, are copied back into the dialog's line.
        EXPECT_EQ(store::ToInt(d.grid()->gridModel()->Value(1 - feeRow, "CURENT")), 190);
        EXPECT_EQ(store::ToInt(d.grid()->gridModel()->Value(1 - feeRow, "REDUCERE")), 0);
        for (const auto& m : messages.shown) editorMessages.push_back(m.text);
        d.cancelButton()->click();
    }));
    // The first message is the fee-line refusal and the second is the editor's sum check.
    ASSERT_EQ(editorMessages.size(), 2u);
    EXPECT_EQ(editorMessages[1],
              "Suma totala incasata trebuie sa fie 190!\rAcum aveti suma 200. Mai studiati "
              "problema...");
    // Nothing was written: the editor changes only the draft.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante"), 0);
}

TEST_F(CollectionWorkspaceTest, TheSearchChoosesVillageAndRollAsTheUserWould) {
    ASSERT_TRUE(screen->Prepare());
    ASSERT_EQ(screen->villageBox()->currentText(), QStringLiteral("DEAL"));
    bool shown = WithModal([this] { return static_cast<QDialog*>(screen->searchDialog()); },
                           [](QDialog& d) {
                               auto& search = static_cast<AdvancedSearchDialog&>(d);
                               search.nameEdit()->setText(QStringLiteral("ANDREI"));
                               // Typing a name filters the search grid down to the one household
                               // that matches.
                               ASSERT_EQ(search.grid()->RowCount(), 1);
                               // Choosing the row closes the search and sets the village and then
                               // the roll, as a user choosing them would.
                               search.chooseButton()->click();
                           },
                           [this] { screen->searchButton()->click(); });
    // The dialog is made on first use; its first showing is what the timer saw.
    EXPECT_TRUE(shown);
    EXPECT_EQ(screen->villageBox()->currentText(), QStringLiteral("VALEA"));
    EXPECT_EQ(screen->rolBox()->currentText(), QStringLiteral("9"));
    EXPECT_EQ(screen->nameBox()->currentText(), QStringLiteral("ANDREI ANA  rol: 9"));
    ASSERT_NE(screen->currentTaxpayer(), nullptr);
    EXPECT_EQ(screen->currentTaxpayer()->idgos, 2);
}

TEST_F(CollectionWorkspaceTest, EscapeClosesAndDropsTheWorkingTables) {
    OpenOnPopescu();
    Type(WorkTable::Impozite, 0, "10");
    // Escape hides the workspace and releases its working tables.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->workspace(), nullptr);
    // The count runs on the store the screen was given; no table named 'Impozite' is left in
    // sqlite_temp_master.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'Impozite'"), 0);
    // Opening again starts afresh.
    ASSERT_TRUE(screen->Prepare());
    EXPECT_EQ(screen->totalPaidLabel()->text(), QStringLiteral("0"));
}

}  // namespace
}  // namespace velmora
