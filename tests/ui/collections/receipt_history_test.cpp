/*
 * Tests the receipt history dialog and the cancelled receipts viewer against a store in a
 * temporary folder. SetUp fills it with one SoldCalc row, four Chitante lines making three
 * receipts (two of taxpayer 4, one of taxpayer 9) and an UndelSold row for receipt 2. Each test
 * opens the dialog through Open, which sets the user's role, shows the window and calls Prepare
 * with the heading, the taxpayer and whether correction is allowed. Results are read back from the
 * grids through Column and Titles, and refusals from the balloon text or from the
 * RecordingMessages list. TearDown closes any balloon left open and runs pending deletions, so
 * each test starts without one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/startup.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/collections/cancelled_receipts_screen.h"
#include "ui/collections/receipt_correction_dialog.h"
#include "ui/collections/receipt_history_dialog.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using store::Value;
using testing_support::RecordingMessages;

// The IDGOS whose history Open shows; the receipt with IDGOS 9 must stay out of the dialog's
// lists.
constexpr std::int64_t kTaxpayer = 4;

class ReceiptHistoryScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both the data folder and the store use the temporary folder, so every test starts from
        // empty tables.
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        // The eight tables are created empty from their catalogue definitions before the rows
        // below are inserted into them.
        for (const char* t : {"Datorii", "SoldCalc", "Debit", "Chitante", "ChitAnul", "UndelDat",
                              "UndelSold", "UndelDebit"})
            state.store->createTable(store::CatalogueTable(t));
        // REST starts at 40 here; cancelling receipt 2 must bring it back to 90, the REST kept in
        // the UndelSold row inserted at the end of SetUp.
        state.store->exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, DATOR) VALUES (1, 4, "
            "'Impozit pe cladiri', 90, 40, 0)");
        // Two receipts of the taxpayer (the second with its snapshot: REST
        // was 90 before it) and one of another taxpayer.
        AddLine(1, kTaxpayer, 1, 5, "Impozit pe cladiri", 20, 30);
        // Receipt 1 has two lines, so its document total is 20 + 30 + 0 + 12 = 62.
        AddLine(1, kTaxpayer, 1, 5, "Iluminat", 0, 12);
        // Receipt 2 has a single line of 0 + 50, and NR 6 makes it the last document listed.
        AddLine(2, kTaxpayer, 2, 6, "Impozit pe cladiri", 0, 50);
        // This receipt belongs to another taxpayer; it appears only in the cancelled viewer, after
        // the last test cancels it.
        AddLine(3, 9, 3, 7, "Iluminat", 0, 8);
        // Keyed by IDANUL 2 and IDRES 1, this row records that the SoldCalc REST was 90 before
        // receipt 2.
        state.store->exec(
            "INSERT INTO UndelSold (IDANUL, IDRES, SUMA, REST) VALUES (2, 1, 90, 90)");
    }
    void TearDown() override {
        // A balloon left by a refusal would otherwise still be Balloon::current() in the next
        // test, and BalloonText would report its stale text.
        if (Balloon::current() != nullptr) Balloon::current()->close();
        // Destroys now the objects queued with deleteLater, before the fixture and the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // All lines share series 'VX', date 2011-02-03 and TIP 'C'. TOTAL is computed as restanta +
    // curent, e.g. 20 + 30 = 50 for the first line.
    void AddLine(std::int64_t idchit, std::int64_t idgos, std::int64_t idanul, std::int64_t nr,
                 const char* grupa, std::int64_t restanta, std::int64_t curent) {
        state.store->exec(
            "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, GRUPA, DENUM, "
            "PLATNUME, INCANUME, RESTANTA, CURENT, TOTAL, TIP) VALUES (?, ?, ?, 'VX', ?, "
            "'2011-02-03', ?, 'd', 'POPA', 'CASA', ?, ?, ?, 'C')",
            {idchit, idgos, idanul, nr, grupa, restanta, curent, restanta + curent});
    }

    // Shows the history of the taxpayer for ROLE, as the workspace opens it.
    ReceiptHistoryDialog& Open(Role role, bool correctionAllowed = true) {
        // The role is set before the dialog is built with user. Each call replaces the dialog held
        // in screen, so a reference from an earlier Open is not used afterwards.
        user.role = role;
        screen = std::make_unique<ReceiptHistoryDialog>(state, user, messages, nullptr);
        screen->show();
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only return from a void
        // function, and this one returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // The refusal and listing tests pass false for correctionAllowed; every other test keeps
        // the default of true.
        EXPECT_TRUE(screen->Prepare("POPA ION - Deal, rol 4", kTaxpayer, correctionAllowed));
        return *screen;
    }

    // Reads display text in model row order, which after a title click is the sorted order.
    std::vector<QString> Column(QueryGrid* grid, int column) {
        std::vector<QString> out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out.push_back(grid->model()->index(r, column).data().toString());
        return out;
    }
    std::vector<QString> Titles(QueryGrid* grid) {
        std::vector<QString> out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out.push_back(grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        return out;
    }
    // Gives an empty text when no balloon is open, so a check against a refusal message fails
    // instead of dereferencing null.
    QString BalloonText() {
        return Balloon::current() != nullptr ? Balloon::current()->text() : QString();
    }

    testing_support::TempDir dir;
    AppState state;
    CurrentUser user{"ION", "", Role::Admin, "AB 1"};
    // Built with Answer::Da, so questions the dialog asks get that answer and the cancellation
    // below completes without a click.
    RecordingMessages messages{Answer::Da};
    std::unique_ptr<ReceiptHistoryDialog> screen;
};

TEST_F(ReceiptHistoryScreenTest, ListsTheTaxpayersDocumentsAndTheLinesOfTheChosenOne) {
    ReceiptHistoryDialog& s = Open(Role::Admin);
    EXPECT_EQ(s.heading()->text(), "POPA ION - Deal, rol 4");
    EXPECT_EQ(Titles(s.documentsGrid()),
              (std::vector<QString>{"Document justificativ", "Suma", "Platitor", "Casier"}));
    // Documents come in NR order, with the stored '2011-02-03' shown as 03.02.2011.
    EXPECT_EQ(Column(s.documentsGrid(), 0),
              (std::vector<QString>{"CHIT. seria VX nr.5 / 03.02.2011",
                                    "CHIT. seria VX nr.6 / 03.02.2011"}));
    // 20 + 30 and 12 on the first, 50 on the second.
    EXPECT_EQ(Column(s.documentsGrid(), 1), (std::vector<QString>{"62", "50"}));
    // Column 7 of this grid is the TOTAL that the later checks read.
    EXPECT_EQ(Titles(s.linesGrid()),
              (std::vector<QString>{"Grupa", "Rest.", "Penal. rest.", "Avans", "Curent", "Penalit.",
                                    "REDUCERE", "TOTAL"}));
    // The last document is current.
    EXPECT_EQ(Column(s.linesGrid(), 0), (std::vector<QString>{"Impozit pe cladiri"}));
    // Choosing row 0 reloads the lines grid with receipt 1's two lines, whose TOTALs are 20 + 30 =
    // 50 and 0 + 12 = 12.
    s.documentsGrid()->SelectRow(0);
    EXPECT_EQ(Column(s.linesGrid(), 0), (std::vector<QString>{"Impozit pe cladiri", "Iluminat"}));
    EXPECT_EQ(Column(s.linesGrid(), 7), (std::vector<QString>{"50", "12"}));
}

TEST_F(ReceiptHistoryScreenTest, ClosesFromItsOwnButton) {
    ReceiptHistoryDialog& s = Open(Role::Casier);
    ASSERT_NE(s.closeButton(), nullptr);
    EXPECT_EQ(s.closeButton()->text(), "Inchide");
    QTest::mouseClick(s.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(s.isVisible());
}

TEST_F(ReceiptHistoryScreenTest, RefusalsShowAtTheirButtonAndChangeNothing) {
    ReceiptHistoryDialog& s = Open(Role::Casier, false);
    // Correction is not allowed here, so the refusal appears as a balloon at the button and the
    // button stays enabled.
    s.AnuleazaClick();
    EXPECT_EQ(BalloonText(), "Nu-i voie aici!");
    EXPECT_TRUE(s.anuleazaButton()->isEnabled());
    s.ModificaClick();
    EXPECT_EQ(BalloonText(), "Nu aveti voie aici!");
    // A refusal opens no message box, sets no changed flag and leaves both documents listed.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(s.changed());
    EXPECT_EQ(s.documentsGrid()->RowCount(), 2);

    // An OperatorDeRol with correction allowed is still refused a cancellation, even on the last
    // document.
    ReceiptHistoryDialog& op = Open(Role::OperatorDeRol);
    op.documentsGrid()->SelectRow(1);
    op.AnuleazaClick();
    EXPECT_EQ(BalloonText(), "Nu-i voie aici!");
    EXPECT_EQ(op.documentsGrid()->RowCount(), 2);
}

TEST_F(ReceiptHistoryScreenTest, TheAdminCancelsTheLastDocumentAndTheListFollows) {
    ReceiptHistoryDialog& s = Open(Role::Admin);
    s.documentsGrid()->SelectRow(0);
    // Row 0 (nr.5) is not the last receipt, so this refusal comes as a message box instead of a
    // balloon, and nothing is removed.
    s.AnuleazaClick();
    EXPECT_EQ(messages.Texts().back(), "Nu puteti anula decat ultima chitanta!");
    EXPECT_EQ(s.documentsGrid()->RowCount(), 2);

    s.documentsGrid()->SelectRow(1);
    // Cancelling nr.6 leaves only nr.5 in the list. nr.5 becomes the current row, so the lines
    // grid shows its two lines.
    s.AnuleazaClick();
    EXPECT_EQ(messages.Texts().back(), "Operatiunea a fost anulata!");
    EXPECT_TRUE(s.changed());
    EXPECT_TRUE(s.anuleazaButton()->isEnabled());
    EXPECT_EQ(Column(s.documentsGrid(), 0),
              (std::vector<QString>{"CHIT. seria VX nr.5 / 03.02.2011"}));
    EXPECT_EQ(Column(s.linesGrid(), 0), (std::vector<QString>{"Impozit pe cladiri", "Iluminat"}));
    // The SoldCalc REST goes from 40 back to 90, the value kept in UndelSold for receipt 2.
    EXPECT_EQ(store::ToInt(state.store->scalar("SELECT REST FROM SoldCalc WHERE IDRES = 1")), 90);
}

TEST_F(ReceiptHistoryScreenTest, CorrectionAsksTheNewValuesAndChangesEveryLine) {
    ReceiptHistoryDialog& s = Open(Role::OperatorDeRol);
    s.documentsGrid()->SelectRow(0);
    // The correction dialog already exists before ModificaClick, so a queued call can be bound to
    // it.
    ReceiptCorrectionDialog& dialog = *s.correctionDialog();
    bool seen = false;
    // ModificaClick does not return until the dialog closes, so this zero-delay call runs inside
    // the event loop it waits in, while the dialog is visible.
    QTimer::singleShot(0, &dialog, [&] {
        seen = true;
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), "Modificare");
        EXPECT_EQ(dialog.dateEdit()->dateText(), "03.02.2011");
        EXPECT_EQ(dialog.seriesEdit()->text(), "VX");
        EXPECT_EQ(dialog.numberEdit()->text(), "5");
        // A number of 0 is refused with a balloon and the dialog stays open for another try.
        dialog.numberEdit()->setText("0");
        dialog.ModificaClick();
        EXPECT_EQ(BalloonText(), "Numar incorect!");
        EXPECT_TRUE(dialog.isVisible());
        dialog.dateEdit()->setDateText("10.02.2011");
        dialog.seriesEdit()->clear();
        // Typed as keystrokes rather than set, so that the "QZ" stored afterwards comes from the
        // input's own upper-casing.
        QTest::keyClicks(dialog.seriesEdit(), "qz");
        dialog.numberEdit()->setText("77");
        // Return in the last input accepts the dialog and stores the values.
        QTest::keyClick(dialog.numberEdit(), Qt::Key_Return);  // Enter in the number
    });
    // If the dialog never closes, the guard rejects it after 5 s so the test fails instead of
    // hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&] { dialog.reject(); });
    guard.start(5000);
    s.ModificaClick();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(s.changed());
    // DISTINCT over receipt 1's two lines gives a single row, which proves that both lines got the
    // new date, series and number.
    EXPECT_EQ(
        state.store->query("SELECT DISTINCT DATAI, SERIA, NR FROM Chitante WHERE IDCHIT = 1").rows,
        (std::vector<std::vector<Value>>{{"2011-02-10", "QZ", std::int64_t{77}}}));
    EXPECT_EQ(Column(s.documentsGrid(), 0)[0], "CHIT. seria QZ nr.77 / 10.02.2011");
}

TEST_F(ReceiptHistoryScreenTest, ListeazaReprintsTheChosenDocument) {
    // Printing must fail for the expected message to appear, so the test is skipped where a
    // default printer exists.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed here";
    // With previewl off, the dialog prints directly instead of opening a preview.
    state.options.previewl = false;
    ReceiptHistoryDialog& s = Open(Role::Casier, false);
    s.documentsGrid()->SelectRow(0);
    s.listeazaButton()->click();
    // The document has lines to print, so the only message is the printer's.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Listare chitanta");
    // rfind at position 0 checks that the text begins with the printer message.
    EXPECT_EQ(messages.shown[0].text.rfind("Imprimanta nu este pregatita", 0), 0u);
    // A document without receipt lines is told so.
    state.store->exec("UPDATE Chitante SET TIP = 'V' WHERE IDCHIT = 1");
    s.listeazaButton()->click();
    EXPECT_EQ(messages.Texts().back(), "Chitanta nu contine nimic!");
}

TEST_F(ReceiptHistoryScreenTest, NothingToListWithoutDocuments) {
    user.role = Role::Admin;
    screen = std::make_unique<ReceiptHistoryDialog>(state, user, messages, nullptr);
    // Without a taxpayer the dialog is never shown and lists no documents, so both List and Cancel
    // report there is nothing to act on.
    ASSERT_TRUE(screen->Prepare("Fara debit", std::nullopt, true));
    EXPECT_EQ(screen->documentsGrid()->RowCount(), 0);
    screen->ListeazaClick();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Nu aveti ce lista!"});
    screen->AnuleazaClick();
    EXPECT_EQ(messages.Texts().back(), "Nu aveti ce sterge!");
}

TEST_F(ReceiptHistoryScreenTest, TheCancelledViewerListsAndSortsKeepingTheChosenDocument) {
    CancelledReceiptsScreen viewer(*state.store, messages);
    // Before any cancellation, OpenList returns false and reports that there are no cancelled
    // receipts.
    EXPECT_FALSE(viewer.OpenList());
    EXPECT_EQ(messages.Lines("|"),
              std::vector<std::string>{"Chitante anulate|Nu exista chitante anulate!"});

    SilentProgress progress;
    const CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    // Cancels receipts 2 and 3 directly as an admin, one for each taxpayer, so the viewer has two
    // rows.
    ASSERT_TRUE(CancelDocument(*state.store, admin, 2, kTaxpayer, messages, progress).deleted);
    ASSERT_TRUE(CancelDocument(*state.store, admin, 3, 9, messages, progress).deleted);

    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    ASSERT_TRUE(viewer.OpenList());
    EXPECT_EQ(Titles(viewer.documentsGrid()),
              (std::vector<QString>{"Document justificativ", "Localitatea", "ROL", "Suma",
                                    "Titular", "Casier"}));
    EXPECT_EQ(Column(viewer.documentsGrid(), 3), (std::vector<QString>{"50", "8"}));

    viewer.documentsGrid()->SelectRow(0);
    // Choosing row 0 loads document 2's single line, whose TOTAL is 50.
    EXPECT_EQ(Column(viewer.linesGrid(), 7), (std::vector<QString>{"50"}));
    // Ordered by "Suma": 8 before 50, document 2 still chosen.
    QHeaderView* header = viewer.documentsGrid()->horizontalHeader();
    // A click 5 px into the "Suma" title sorts by it. "8" ends up before "50", so values sort as
    // numbers; as text, "50" would come first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    EXPECT_EQ(Column(viewer.documentsGrid(), 3), (std::vector<QString>{"8", "50"}));
    // Document 2 stays the current document although it has moved to row 1.
    EXPECT_EQ(viewer.documentsGrid()->CurrentId(), Value(std::int64_t{2}));

    // "&Listeaza": the landscape list in the viewer's order, numbered.
    std::optional<report::Report> listed;
    // The viewer hands the report to this callback, which keeps a copy instead of showing it.
    viewer.SetReportViewer([&](const report::Report& r) { listed = r; });
    Constants constants;
    constants.Set("PrimariaLab", "Valea Mare");
    // The PrimariaLab constant "Valea Mare" appears on the page as "Primaria Valea Mare".
    viewer.SetConstants(&constants);
    viewer.listeazaButton()->click();
    ASSERT_TRUE(listed.has_value()) << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(listed->page.orientation, report::Orientation::Landscape);
    ASSERT_EQ(listed->data.rows.size(), 2u);
    // NRCRT follows the viewer's sorted order: 1 for the 8 and 2 for the 50.
    EXPECT_EQ(listed->data.value(0, "NRCRT"), "1");
    EXPECT_EQ(listed->data.value(0, "SUMA"), "8");
    EXPECT_EQ(listed->data.value(1, "NRCRT"), "2");
    EXPECT_EQ(listed->data.value(1, "SUMA"), "50");
    const auto pages = report::PageTexts(*listed);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::find(pages[0].begin(), pages[0].end(), "Primaria Valea Mare"), pages[0].end());
    EXPECT_NE(std::find(pages[0].begin(), pages[0].end(), "CENTRALIZATOR CHITANTE ANULATE"),
              pages[0].end());
    EXPECT_NE(std::find(pages[0].begin(), pages[0].end(), "Document justificativ"), pages[0].end());
}

}  // namespace
}  // namespace velmora
