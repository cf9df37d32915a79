// The confirmations screen, "Alege un ROL" with and without its panel, the
// confirmation number dialog and the bordereau choice, driven as the clerk
// drives them: the grid's order and search, adding through the dialog with
// its refusals at the fields, deleting only the last confirmation, and a
// chosen bordereau written and shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "documents/confirmations.h"
#include "support/documents_data.h"
#include "support/fakes.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_combo.h"
#include "ui/documents/bordereau_actions.h"
#include "ui/documents/bordereau_choice_dialog.h"
#include "ui/documents/confirmations_screen.h"
#include "ui/documents/document_actions.h"
#include "ui/documents/taxpayer_choice_dialog.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing_support::DocumentsDataDir;
using testing_support::RecordingMessages;

// Records each file instead of opening it, so tests can check which document an action produced.
class RecordingOpener final : public FileOpener {
  public:
    void Open(const fs::path& file) override { opened.push_back(file); }
    std::vector<fs::path> opened;
};

QString BalloonText() {
    // Returns an empty string when no balloon is shown, so comparing with expected text fails
    // instead of dereferencing null.
    return Balloon::current() != nullptr ? Balloon::current()->text() : QString();
}

void CloseBalloon() {
    if (Balloon::current() != nullptr) Balloon::current()->close();
    // Flushes pending deferred deletions, so a balloon closed here is gone before the next
    // Balloon::current() check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds a stored choice with a filled confirmation so AddConfirmation can insert rows directly.
// Only the taxpayer and the date vary, and the date sets the grid's order.
Choice Stored(const std::string& satul, std::int64_t idgos, const std::string& rol,
              const std::string& numep, CalendarDate date) {
    Choice c;
    c.taxpayer = testing_support::Taxpayer(idgos, satul, rol, numep);
    ConfirmationInput in;
    in.suma = 100;
    in.dataConf = date;
    in.bordNr = 1;
    in.bordData = date;
    in.numeDest = "X";
    in.adrNr = 1;
    in.adrData = date;
    c.confirmation = in;
    return c;
}

class ConfirmationsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two taxpayers in DEAL and one in VALE, with two sharing roll 12, so the roll and name
        // filters narrow the list differently. The classification table is cut to one row that has
        // a separate code for each person type.
        d.AddTaxpayer(5, "DEAL", "12", "POPESCU ION", "1700101123456", "NR. 3");
        d.AddTaxpayer(6, "DEAL", "3", "ALBU ANA");
        d.AddTaxpayer(7, "VALE", "12", "ZAMFIR DAN");
        d.store().exec("DELETE FROM CodCL");
        d.store().exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ) VALUES "
            "(1, 'Impozit pe cladiri', '07.02.01.01', '07.02.01.02')");
    }
    void TearDown() override { CloseBalloon(); }

    // Runs ACT on the choice dialog once OPEN has shown it; the dialog is
    // rejected afterwards should ACT leave it open.
    void WithChoiceDialog(const std::function<void()>& open,
                          const std::function<void(TaxpayerChoiceDialog&)>& act) {
        // The dialog is fetched before open() so the timer can be bound to it as its context
        // object.
        TaxpayerChoiceDialog& dialog = *screen.choiceDialog();
        // A zero-delay single shot runs only once an event loop turns, here the one open() runs
        // while the dialog is shown, so act sees the live dialog. Using the dialog as context
        // drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&] {
            act(dialog);
            CloseBalloon();
            // Rejecting ends the dialog's loop, so open() returns even when act did not accept.
            if (dialog.isVisible()) dialog.reject();
        });
        open();
    }

    DocumentsDataDir d;
    // Every question is answered Da, so asked deletions go ahead.
    RecordingMessages messages{Answer::Da};
    ConfirmationsScreen screen{d.store(), messages};
};

TEST_F(ConfirmationsScreenTest, OpensOnTheLastConfirmationAndSearchesByRollAndName) {
    AddConfirmation(d.store(), Stored("DEAL", 5, "12", "POPESCU ION", 2011y / March / 15));
    AddConfirmation(d.store(), Stored("VALE", 7, "12", "ZAMFIR DAN", 2011y / March / 1));
    AddConfirmation(d.store(), Stored("DEAL", 6, "3", "ALBU ANA", 2011y / March / 2));
    // The rows dated 15, 1 and 2 March are stored as numbers 1, 2 and 3. Date order therefore
    // lists 2, 3, 1, and the cursor lands on number 1, the latest date.
    screen.OpenList();
    ASSERT_EQ(screen.grid()->RowCount(), 3);
    std::vector<std::int64_t> numbers;  // in date order
    for (int row = 0; row < 3; ++row)
        numbers.push_back(store::ToInt(screen.grid()->gridModel()->Value(row, "NRCONF")));
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{2, 3, 1}));
    EXPECT_EQ(store::ToInt(screen.grid()->CurrentValue("NRCONF")), 1);  // 15.03, the last

    // Roll "12" matches POPESCU and ZAMFIR, giving two rows; adding the name "ZAM" leaves one.
    QTest::keyClicks(screen.rolFilter(), "12");
    EXPECT_EQ(screen.grid()->RowCount(), 2);
    QTest::keyClicks(screen.nameFilter(), "ZAM");
    ASSERT_EQ(screen.grid()->RowCount(), 1);
    EXPECT_EQ(store::ToText(screen.grid()->CurrentValue("NUMEP")), "ZAMFIR DAN");
    // A roll filter of spaces only counts as empty, so all three rows return once the name filter
    // is cleared.
    screen.rolFilter()->setText("  ");
    screen.nameFilter()->clear();
    EXPECT_EQ(screen.grid()->RowCount(), 3);
}

TEST_F(ConfirmationsScreenTest, AddsThroughTheChoiceDialogAfterItsRefusals) {
    // Counter 100 appears in the dialog label and becomes the new row's number; storing advances
    // the counter to 101.
    SetConfirmationNumber(d.store(), 100);
    screen.OpenList();
    QString refusal;
    WithChoiceDialog([&] { screen.AddClick(); },
                     [&](TaxpayerChoiceDialog& dialog) {
                         EXPECT_EQ(dialog.windowTitle(), "Adaugare Confirmare de primire debit");
                         EXPECT_TRUE(dialog.panel()->isVisible());
                         EXPECT_EQ(dialog.numberLabel()->text(), "Confirmare nr. 100");
                         EXPECT_EQ(dialog.classificationCombo()->count(), 2);
                         dialog.classificationCombo()->setCurrentIndex(1);  // the legal-person code
                         dialog.taxpayerCombo()->SelectEntry("POPESCU ION rol.12");
                         // The first press, with no amount, is refused. Its balloon is captured
                         // here and checked after the dialog returns.
                         dialog.ChooseClick();
                         refusal = BalloonText();
                         CloseBalloon();
                         // SUMA is read back through ToInt, which gives 250 for the 250.60 typed
                         // here.
                         dialog.amountEdit()->setText("250.60");
                         dialog.bordereauEdit()->setText("17");
                         dialog.addressNumberEdit()->setText("4");
                         dialog.ChooseClick();
                         EXPECT_EQ(BalloonText(), "Lipseste Nume destinatar!");
                         CloseBalloon();
                         QTest::keyClicks(dialog.addresseeEdit(), "PRIMARIA X");
                         EXPECT_TRUE(dialog.ChooseClick());
                     });
    EXPECT_EQ(refusal, "Mai trebuie si-o suma pe aici...");
    ASSERT_EQ(screen.grid()->RowCount(), 1);
    EXPECT_EQ(store::ToInt(screen.grid()->CurrentValue("NRCONF")), 100);
    EXPECT_EQ(store::ToInt(screen.grid()->CurrentValue("SUMA")), 250);
    EXPECT_EQ(store::ToText(screen.grid()->CurrentValue("NATCL")), "Impozit pe cladiri");
    EXPECT_EQ(store::ToText(screen.grid()->CurrentValue("CODCL")), "07.02.01.02");
    EXPECT_EQ(store::ToText(screen.grid()->CurrentValue("NUMEDEST")), "PRIMARIA X");
    EXPECT_EQ(PeekConfirmationNumber(d.store()), 101);
}

TEST_F(ConfirmationsScreenTest, DeletesOnlyTheLastConfirmationAfterAsking) {
    AddConfirmation(d.store(), Stored("DEAL", 5, "12", "POPESCU ION", 2011y / March / 1));
    AddConfirmation(d.store(), Stored("DEAL", 6, "3", "ALBU ANA", 2011y / March / 1));
    screen.OpenList();
    // Row 0 is not the last confirmation, so the delete is refused with a message and no question.
    // Row 1 is the last, so the question titled "Stergere Confirmare" is asked, answered Da, and
    // only number 1 remains.
    screen.grid()->SelectRow(0);
    screen.DeleteClick();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Nu puteti sterge decat ultima Confirmare !"});
    EXPECT_EQ(screen.grid()->RowCount(), 2);

    messages.shown.clear();
    screen.grid()->SelectRow(1);
    screen.DeleteClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Stergere Confirmare");
    ASSERT_EQ(screen.grid()->RowCount(), 1);
    EXPECT_EQ(store::ToInt(screen.grid()->CurrentValue("NRCONF")), 1);
}

TEST_F(ConfirmationsScreenTest, ChoiceWithoutThePanelTakesLocalityAndTaxpayerOnly) {
    TaxpayerChoiceDialog& dialog = *screen.choiceDialog();
    // Passing false hides the panel, so only locality and taxpayer are asked. The first locality,
    // DEAL, lists its two taxpayers, and switching to VALE leaves ZAMFIR alone. The resulting
    // choice carries no confirmation.
    dialog.Prepare("Certificat Fiscal", false);
    EXPECT_FALSE(dialog.panel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.localityCombo()->Entry(), "DEAL");
    EXPECT_EQ(dialog.taxpayerCombo()->count(), 2);
    dialog.localityCombo()->SelectEntry("VALE");
    ASSERT_EQ(dialog.taxpayerCombo()->count(), 1);
    EXPECT_EQ(dialog.taxpayerCombo()->Entry(), "ZAMFIR DAN rol.12");
    ASSERT_TRUE(dialog.ChooseClick());
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->taxpayer.idgos, 7);
    EXPECT_FALSE(dialog.choice()->confirmation);
}

TEST_F(ConfirmationsScreenTest, NumberDialogStoresOnlyANumberAboveZero) {
    SetConfirmationNumber(d.store(), 8);
    ConfirmationNumberDialog dialog(d.store(), messages);
    dialog.Prepare();
    EXPECT_EQ(dialog.numberEdit()->text(), "8");
    // Zero is refused with a balloon, and the stored counter stays at 8 until 100 is saved.
    dialog.numberEdit()->setText("0");
    EXPECT_FALSE(dialog.SaveClick());
    EXPECT_EQ(BalloonText(), "Numar de Confirmare Debit incorect!");
    CloseBalloon();
    EXPECT_EQ(PeekConfirmationNumber(d.store()), 8);
    dialog.numberEdit()->setText("100");
    EXPECT_TRUE(dialog.SaveClick());
    EXPECT_EQ(PeekConfirmationNumber(d.store()), 100);
}

TEST_F(ConfirmationsScreenTest, ListsTheCurrentConfirmationThroughItsModel) {
    screen.OpenList();
    std::vector<std::int64_t> printed;
    // Replaces the print action with a recorder, so the test sees which id the button passes.
    screen.SetPrintFunction([&](std::int64_t id) { printed.push_back(id); });
    // With no rows, the click stops at a message and the print function is never called.
    screen.PrintClick();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Nu aveti ce sterge!"});

    const std::int64_t id =
        AddConfirmation(d.store(), Stored("DEAL", 5, "12", "POPESCU ION", 2011y / March / 1));
    screen.OpenList();
    QTest::mouseClick(screen.printButton(), Qt::LeftButton);
    EXPECT_EQ(printed, std::vector<std::int64_t>{id});

    RecordingOpener opener;
    const DocumentContext context{d.store(), d.state.paths, d.state.constants, opener, messages};
    // The stored confirmation is merged into Confirm0.rtf in the program folder, and that file
    // goes to the opener.
    const auto document = RunConfirmationDocument(context, id);
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, d.state.paths.programDir / "Confirm0.rtf");
    EXPECT_EQ(opener.opened, std::vector<fs::path>{*document});
}

TEST_F(ConfirmationsScreenTest, CertificateEntryChoosesWithoutThePanelThenMerges) {
    RecordingOpener opener;
    const DocumentContext context{d.store(), d.state.paths, d.state.constants, opener, messages};
    TaxpayerChoiceDialog& dialog = *screen.choiceDialog();
    std::optional<fs::path> document;
    WithChoiceDialog(
        [&] { document = RunCertificate(context, dialog, CertificateKind::Garnishment); },
        [&](TaxpayerChoiceDialog& shown) {
            EXPECT_EQ(shown.windowTitle(), "Adresa infiintare poprire");
            EXPECT_FALSE(shown.panel()->isVisible());
            shown.taxpayerCombo()->SelectEntry("POPESCU ION rol.12");
            // Enter on the locality presses "Am ales".
            QTest::keyClick(shown.localityCombo(), Qt::Key_Return);
        });
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, d.state.paths.programDir / "Cert0.rtf");
    EXPECT_EQ(opener.opened, std::vector<fs::path>{*document});

    // Removing the fiscal template from the data folder makes the second run return nothing and
    // show a single "Fisier lipsa" message.
    fs::remove(d.state.paths.dataDir / "CFisc.rtf");
    WithChoiceDialog([&] { document = RunCertificate(context, dialog, CertificateKind::Fiscal); },
                     [&](TaxpayerChoiceDialog& shown) { shown.ChooseClick(); });
    EXPECT_FALSE(document);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Fisier lipsa");
}

TEST(BordereauChoice, ChoosesTheCurrentBordereauAndShowsItsSheet) {
    DocumentsDataDir d;
    d.AddTaxpayer(1, "DEAL", "12", "POPESCU ION");
    // The line numbered 4 and the debit numbered 9 give two bordereau rows. The grid opens on the
    // last row (BS), and row 0 is the BD one dated 1 February.
    d.AddLine(1, "Iluminat", 4, "2011-02-01", 30, 0);
    d.AddDebit(1, "Amenzi", 9, "2011-03-01", -20);
    RecordingMessages messages;
    BordereauChoiceDialog dialog(d.store(), messages);
    ASSERT_TRUE(dialog.Prepare());
    ASSERT_EQ(dialog.grid()->RowCount(), 2);
    EXPECT_EQ(store::ToText(dialog.grid()->CurrentValue("TIP")), "BS");  // the last row
    dialog.grid()->SelectRow(0);
    ASSERT_TRUE(dialog.ChooseClick());
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->tip, "BD");
    EXPECT_EQ(dialog.choice()->nr, 4);
    EXPECT_EQ(dialog.choice()->date, 2011y / February / 1);

    RecordingOpener opener;
    // The detailed sheet for the chosen bordereau is written to the temp folder as Borderou0.XLS
    // and opened, with no message shown.
    const auto shown = ShowDetailedBordereau(
        {d.store(), d.state.paths, d.state.constants, opener, messages}, *dialog.choice());
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, d.state.paths.tempDir() / "Borderou0.XLS");
    EXPECT_EQ(opener.opened, std::vector<fs::path>{*shown});
    EXPECT_TRUE(messages.shown.empty());
}

TEST(BordereauChoice, LinesWithoutANumberAreNoBordereau) {
    DocumentsDataDir d;
    // A line with number 0 counts as no bordereau, so Prepare refuses with a titled message and
    // Choose finds nothing.
    d.AddLine(1, "Iluminat", 0, "2011-01-01", 30, 0);
    RecordingMessages messages;
    BordereauChoiceDialog dialog(d.store(), messages);
    EXPECT_FALSE(dialog.Prepare());
    EXPECT_EQ(messages.Lines(": "),
              std::vector<std::string>{"Alegere Borderou: Nu aveti nici un Borderou introdus!"});
    EXPECT_FALSE(dialog.Choose());
}

TEST(BordereauChoice, AnEmptyGridHasNothingToChoose) {
    DocumentsDataDir d;
    RecordingMessages messages;
    BordereauChoiceDialog dialog(d.store(), messages);
    // With no lines at all, Prepare still succeeds on an empty grid, and the refusal comes only
    // when choosing.
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_FALSE(dialog.ChooseClick());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Nu aveti ce alege!"});
}

}  // namespace
}  // namespace velmora
