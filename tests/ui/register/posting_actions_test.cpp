// The register's payment actions: the dialog "Taxe cu valoare fixa" in its
// two modes with its keys, adding one household to payment, the run over
// every locality following the list, and the two bulk actions of a locality.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "core/startup.h"
#include "register/households.h"
#include "register/posting.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/register/fixed_tax_dialog.h"
#include "ui/register/household_register.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

// Runs BODY on DIALOG once it is shown by OPEN; closes it afterwards anyway.
void WhenShown(QDialog* dialog, const std::function<void()>& body,
               const std::function<void()>& open) {
    bool shown = false;
    // The timer is parented to the dialog and posted before `open()`, so it runs inside the
    // dialog's modal loop.
    QTimer::singleShot(0, dialog, [&] {
        shown = dialog->isVisible();
        if (shown) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            body();
        }
        // Rejecting a dialog that is still open lets `open()` return even when the body failed
        // partway.
        if (dialog->isVisible()) dialog->reject();
    });
    open();
    EXPECT_TRUE(shown) << "the dialog was not shown";
}

TEST(FixedTaxDialog, QuantityAndTaxModes) {
    FixedTaxDialog dialog;
    // Quantity mode offers the given names in order, starts on the first one and resets the number
    // to "0", with at most six characters.
    dialog.Prepare(FixedTaxMode::Quantity,
                   {"Concesionari", "Iluminat", "Apa potabila", "PSI", "Paza", "Vehicule lente"});
    EXPECT_EQ(dialog.windowTitle(), "Alte taxe");
    EXPECT_EQ(dialog.heading()->text(), "Stabilire cantitate");
    EXPECT_EQ(dialog.numberLabel()->text(), "cantitatea");
    EXPECT_EQ(dialog.taxCombo()->count(), 6);
    EXPECT_EQ(dialog.taxCombo()->currentText(), "Concesionari");
    EXPECT_EQ(dialog.numberEdit()->text(), "0");
    EXPECT_EQ(dialog.numberEdit()->maxLength(), 6);
    EXPECT_EQ(dialog.addButton()->text(), "Adauga");
    EXPECT_EQ(dialog.cancelButton()->text(), "Renunt");

    // Preparing again in tax mode replaces the list and titles and resets the number to "0" once
    // more.
    dialog.Prepare(FixedTaxMode::Tax, {"Taxa salubrizare"});
    EXPECT_EQ(dialog.windowTitle(), "Adauga taxa la toti");
    EXPECT_EQ(dialog.heading()->text(), "Definire taxa");
    EXPECT_EQ(dialog.numberLabel()->text(), "Valoare");
    EXPECT_EQ(dialog.taxCombo()->count(), 1);
    EXPECT_EQ(dialog.numberEdit()->text(), "0");
}

TEST(FixedTaxDialog, EnterMovesOnAndAcceptsEscCancels) {
    FixedTaxDialog dialog;
    std::optional<FixedTaxChoice> choice;
    WhenShown(
        &dialog,
        [&] {
            // Index 4 of the list passed to `Ask` below is "Paza".
            dialog.taxCombo()->setCurrentIndex(4);  // "Paza"
            dialog.taxCombo()->setFocus();
            QTest::keyClick(dialog.taxCombo(), Qt::Key_Return);  // on to the number
            EXPECT_EQ(QApplication::focusWidget(), dialog.numberEdit());
            dialog.numberEdit()->selectAll();
            // Whole numbers only: the separator, its decimals and letters are
            // refused, never joined to the whole part.
            QTest::keyClicks(dialog.numberEdit(), "12,5x7");
            QTest::keyClick(dialog.numberEdit(), Qt::Key_Return);  // presses "Adauga"
        },
        [&] {
            choice = dialog.Ask(FixedTaxMode::Quantity, {"Concesionari", "Iluminat", "Apa potabila",
                                                         "PSI", "Paza", "Vehicule lente"});
        });
    // The choice carries the tax name, its index and the number text, reduced to "12" by the keys
    // refused above.
    EXPECT_EQ(choice, (FixedTaxChoice{"Paza", 4, "12"}));

    // Esc cancels, and `Ask` returns an empty optional.
    WhenShown(
        &dialog, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [&] { choice = dialog.Ask(FixedTaxMode::Tax, {"Taxa salubrizare"}); });
    EXPECT_EQ(choice, std::nullopt);
}

class PostingActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        SilentStartupView view;
        state.localities = PrepareLocalDataDir(*state.store, view);
        state.constants.Set("Alte5", "10");  // "Paza": 10 lei per unit
        screen = std::make_unique<HouseholdRegister>(state, messages, progress);
    }
    // Returns the new household's id. An empty ROL cannot go through AddHousehold, so the
    // household is added with "X" and its ROL is cleared in the table afterwards.
    std::int64_t Seed(const char* satul, const char* rol, const char* numep) {
        Household h;
        h.satul = satul;
        h.rol = rol;
        h.numep = numep;
        if (h.rol.empty()) h.rol = "X";  // the editor wants a ROL; the import may leave it empty
        const HouseholdOutcome outcome = AddHousehold(*state.store, h, state.localities);
        EXPECT_FALSE(outcome.refusal);
        if (*rol == '\0')
            state.store->exec("UPDATE Gospodar SET ROL = '' WHERE IDGOS = ?", {outcome.idgos});
        return outcome.idgos;
    }
    void Open() {
        screen->PrepareRegister();
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    void ChooseLocality(const char* locality) {
        screen->localityBox()->setCurrentIndex(screen->localityBox()->findText(locality));
    }
    std::int64_t Stored(const std::string& sql, const store::Params& params = {}) {
        return store::ToInt(state.store->scalar(sql, params));
    }

    testing_support::TempDir dir;
    AppState state;
    RecordingMessages messages;
    SilentProgress progress;
    std::unique_ptr<HouseholdRegister> screen;
};

TEST_F(PostingActionsTest, AddsTheCurrentHouseholdToPayment) {
    Seed("LUNCA", "1", "ANDREI ANA");
    const std::int64_t id = Seed("LUNCA", "2", "BOGDAN BARBU");
    state.store->exec("UPDATE Pag7 SET LIN5 = 3 WHERE IDGOS = ?", {id});  // 3 x 10 lei
    Open();
    ChooseLocality("LUNCA");
    // Row 1 of the LUNCA list is BOGDAN BARBU, checked on the next line.
    screen->householdList()->setCurrentRow(1);
    ASSERT_EQ(screen->view().currentHousehold()->idgos, id);

    QTest::mouseClick(screen->addToPaymentButton(), Qt::LeftButton);

    EXPECT_EQ(messages.Lines(" | "),
              (std::vector<std::string>{"Adaugare la plata | 2 a fost adaugat la plata."}));
    EXPECT_EQ(Stored("SELECT SUMA2 FROM Datorii WHERE IDGOS = ? AND DENUM = 'Paza'", {id}), 30);
    // Only the current household is posted; no obligation exists for any other.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Datorii WHERE IDGOS <> ?", {id}), 0);
    EXPECT_EQ(screen->view().currentHousehold()->idgos, id);  // still the same household
}

TEST_F(PostingActionsTest, AddAllFollowsTheLocalitiesAndEndsOnTheLast) {
    Seed("LUNCA", "1", "ANDREI ANA");
    // This household ends up with an empty ROL, and it is the one refused in the summary.
    Seed("LUNCA", "", "BOGDAN BARBU");
    const std::int64_t last = Seed("VALEA", "1", "ZAHARIA ZOE");
    Open();
    ChooseLocality("LUNCA");
    messages.answers = {Answer::Da};

    QTest::mouseClick(screen->addAllButton(), Qt::LeftButton);

    // Three messages appear while only one answer is queued. The last is the summary: two ROLs
    // posted, LUNCA 1 and VALEA 1, and one refused.
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown.back().text,
              "Au fost adaugate la plata 2 ROL-uri si respinse 1 ROL-uri.");
    // The run follows the localities and leaves the register on the last one, VALEA, with its
    // household current.
    EXPECT_EQ(screen->localityBox()->currentText(), "VALEA");
    EXPECT_EQ(screen->view().currentHousehold()->idgos, last);
    EXPECT_EQ(Stored("SELECT COUNT(DISTINCT IDGOS) FROM Datorii"), 2);

    // Unattended: nothing asked, nothing shown.
    messages.shown.clear();
    // An unattended run asks and shows nothing, and it returns the same counts: two posted and one
    // refused.
    EXPECT_EQ(screen->AddAllPlata(true), (PostingCounts{true, 2, 1}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PostingActionsTest, StartAutoAddPostsEveryHouseholdUnattendedAndClosesTheScreen) {
    Seed("LUNCA", "1", "ANDREI ANA");
    Seed("VALEA", "1", "ZAHARIA ZOE");
    // The timer is armed before the screen opens, as a single 3000 ms shot.
    screen->StartAutoAdd();
    EXPECT_EQ(screen->autoAddTimer().interval(), 3000);
    EXPECT_TRUE(screen->autoAddTimer().isSingleShot());
    Open();
    // Restarting with a zero interval skips the wait. QTRY_VERIFY then polls until the run has
    // closed the screen.
    screen->autoAddTimer().start(0);
    QTRY_VERIFY(!screen->isVisible());
    EXPECT_EQ(Stored("SELECT COUNT(DISTINCT IDGOS) FROM Datorii"), 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PostingActionsTest, BulkActionsNeedALocalityThenAskTheDialog) {
    const std::int64_t a = Seed("LUNCA", "1", "ANDREI ANA");
    const std::int64_t b = Seed("DEALU", "1", "ZAHARIA ZOE");
    state.store->exec("INSERT INTO CodCL (IDCOD, GRUPA, TIP) VALUES (90, 'Taxa salubrizare', 'T')");
    Open();
    // With no locality chosen the dialog is not opened, and the refusal does not go through
    // `messages`.
    QTest::mouseClick(screen->fixedQuantityButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->fixedTaxDialog()->isVisible());
    EXPECT_TRUE(messages.shown.empty());  // a balloon at the locality box, no message

    ChooseLocality("LUNCA");
    messages.answers = {Answer::Da};
    WhenShown(
        screen->fixedTaxDialog(),
        [&] {
            FixedTaxDialog& d = *screen->fixedTaxDialog();
            EXPECT_EQ(d.windowTitle(), "Alte taxe");
            d.taxCombo()->setCurrentIndex(1);  // "Iluminat"
            d.numberEdit()->setText("4");
            QTest::mouseClick(d.addButton(), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(screen->fixedQuantityButton(), Qt::LeftButton); });
    EXPECT_EQ(Stored("SELECT LIN2 FROM Pag7 WHERE IDGOS = ?", {a}), 4);
    EXPECT_EQ(Stored("SELECT LIN2 FROM Pag7 WHERE IDGOS = ?", {b}), 0);

    messages.answers = {Answer::Da};
    WhenShown(
        screen->fixedTaxDialog(),
        [&] {
            FixedTaxDialog& d = *screen->fixedTaxDialog();
            EXPECT_EQ(d.windowTitle(), "Adauga taxa la toti");
            // Tax mode starts on the first entry, and "Taxa salubrizare" is picked by name from
            // the CodCL row inserted above.
            EXPECT_EQ(d.taxCombo()->currentIndex(), 0);
            d.taxCombo()->setCurrentIndex(d.taxCombo()->findText("Taxa salubrizare"));
            d.numberEdit()->setText("15");
            QTest::mouseClick(d.addButton(), Qt::LeftButton);
        },
        [&] { QTest::mouseClick(screen->taxToAllButton(), Qt::LeftButton); });
    // The tax is stored as a TIP 'M' obligation of 15 for LUNCA's household, and DEALU's household
    // gets none.
    EXPECT_EQ(Stored("SELECT SUMA FROM Datorii WHERE IDGOS = ? AND DENUM = 'Taxa salubrizare' "
                     "AND TIP = 'M'",
                     {a}),
              15);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {b}), 0);
}

}  // namespace
}  // namespace velmora
