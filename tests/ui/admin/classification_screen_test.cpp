/*
 * Tests ClassificationScreen, the list of budget classification codes kept in CodCL, and the
 * CodeDialog it uses to add or modify a code. The fixture prepares a folder with 12 seeded codes,
 * shows the screen and opens the list before each test. WithDialog queues an action to run inside
 * the dialog and arms a 5-second guard that rejects it, so a test whose action leaves the dialog
 * open still returns. Changes are checked in the grid and through a reopened store.
 */
#include "ui/admin/classification_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

class ClassificationScreenTest : public ::testing::Test {
  protected:
    // The list must load before any test runs, since every test reads its grid.
    void SetUp() override {
        SilentStartupView view;
        PrepareLocalDataDir(db, view);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        ASSERT_TRUE(screen.OpenList());
    }
    // Closes any balloon left by a refused save and flushes deleteLater'd objects, so the next
    // test starts with no current balloon.
    void TearDown() override {
        if (Balloon::current() != nullptr) Balloon::current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs ACT on the code dialog once it is shown by OPEN; the dialog is
    // closed after a while should ACT leave it open.
    void WithDialog(const std::function<void()>& open,
                    const std::function<void(CodeDialog&)>& act) {
        // The dialog is the context for both timers. The queued action runs once open() has shown
        // the dialog and started its loop. The guard is a local, so destroying it here stops it if
        // it never fired.
        CodeDialog& dialog = *screen.codeDialog();
        QTimer::singleShot(0, &dialog, [&] {
            ASSERT_TRUE(dialog.isVisible());
            act(dialog);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &dialog, [&] { dialog.reject(); });
        guard.start(5000);
        open();
    }
    std::string Cell(const char* field) {
        return store::ToText(screen.grid()->CurrentValue(field));
    }

    testing_support::TempDir dir;
    store::Store db{dir.path()};
    CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    RecordingMessages messages{Answer::Da};
    ClassificationScreen screen{db, admin, messages};
};

// The 12 seeded codes are shown in three columns, with "Impozit pe cladiri" as the first row.
TEST_F(ClassificationScreenTest, ListsTheSeededCodesUnderTheirTitles) {
    QAbstractItemModel* model = screen.grid()->model();
    EXPECT_EQ(screen.windowTitle(), "Nomenclator Coduri clasificare bugetara");
    EXPECT_EQ(screen.grid()->RowCount(), 12);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Denumirea creantei");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Cod persoane fizice");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Cod persoane juridice");
    EXPECT_EQ(model->index(0, 0).data().toString(), "Impozit pe cladiri");
}

TEST_F(ClassificationScreenTest, AddsACodeTypedIntoTheDialog) {
    // The doubled space in the name must be stored as one. The lower-case account typed for
    // natural persons is shown upper-cased and copied into the legal field as it is typed. Return
    // moves from field to field, and Return in the last field saves. A code added this way gets
    // TIP "T", and exactly one such row reaches CodCL.
    WithDialog([&] { QTest::mouseClick(screen.adaugaButton(), Qt::LeftButton); },
               [&](CodeDialog& dialog) {
                   EXPECT_EQ(dialog.windowTitle(), "Adaugare creanta");
                   QTest::keyClicks(dialog.nameEdit(), "Taxa  firma");
                   QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
                   QTest::keyClicks(dialog.naturalEdit(), "ro49aaaa1b31007593840000");
                   EXPECT_EQ(dialog.legalEdit()->text(), "RO49AAAA1B31007593840000");
                   QTest::keyClick(dialog.naturalEdit(), Qt::Key_Return);
                   QTest::keyClick(dialog.legalEdit(), Qt::Key_Return);
               });
    EXPECT_FALSE(screen.codeDialog()->isVisible());
    EXPECT_EQ(screen.grid()->RowCount(), 13);
    EXPECT_EQ(Cell("GRUPA"), "Taxa firma");
    EXPECT_EQ(Cell("CODCLF"), "RO49AAAA1B31007593840000");
    EXPECT_EQ(Cell("CODCLJ"), "RO49AAAA1B31007593840000");
    EXPECT_EQ(Cell("TIP"), "T");
    store::Store reopened(dir.path());
    EXPECT_EQ(store::ToInt(reopened.scalar("SELECT Count(*) FROM CodCL WHERE GRUPA=?",
                                           {std::string("Taxa firma")})),
              1);
}

// The code form opens in the list's place inside the same window, so no
// window stacks over the list; the list comes back when the form closes,
// also when the window is closed while a code is being edited.
TEST_F(ClassificationScreenTest, TheCodeFormTakesTheListsPlace) {
    // The form is not a window of its own: its window is the screen, and the grid is hidden while
    // it is open. Escape brings the grid back. Rejecting the whole screen while a code is being
    // added hides both the form and the screen and empties the grid.
    WithDialog([&] { screen.ModificaClick(); },
               [&](CodeDialog& dialog) {
                   EXPECT_EQ(dialog.windowTitle(), "Modificare creanta");
                   EXPECT_EQ(dialog.heading(), "Modificare creanta");
                   EXPECT_FALSE(dialog.isWindow());
                   EXPECT_EQ(dialog.window(), &screen);
                   EXPECT_FALSE(screen.grid()->isVisible());
                   QTest::keyClick(dialog.naturalEdit(), Qt::Key_Escape);
               });
    EXPECT_FALSE(screen.codeDialog()->isVisible());
    EXPECT_TRUE(screen.grid()->isVisible());

    WithDialog([&] { screen.AdaugaClick(); }, [&](CodeDialog&) { screen.reject(); });
    EXPECT_FALSE(screen.codeDialog()->isVisible());
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.grid()->RowCount(), 0);
}

TEST_F(ClassificationScreenTest, ARefusedCodeKeepsTheDialogOpenAtTheField) {
    // The name differs from a seeded one only in letter case and is still refused. The dialog
    // stays open with a balloon; Escape then closes it, and the row count stays at 12.
    WithDialog([&] { screen.AdaugaClick(); },
               [&](CodeDialog& dialog) {
                   QTest::keyClicks(dialog.nameEdit(), "impozit pe cladiri");
                   QTest::keyClicks(dialog.naturalEdit(), "5678");
                   QTest::mouseClick(dialog.memoreazaButton(), Qt::LeftButton);
                   ASSERT_NE(Balloon::current(), nullptr);
                   EXPECT_EQ(Balloon::current()->text(), "Exista deja creanta in lista!!");
                   EXPECT_TRUE(dialog.isVisible());
                   Balloon::current()->close();
                   QTest::keyClick(dialog.naturalEdit(), Qt::Key_Escape);
               });
    EXPECT_FALSE(screen.codeDialog()->isVisible());
    EXPECT_EQ(screen.grid()->RowCount(), 12);
}

TEST_F(ClassificationScreenTest, EnterOnTheListModifiesTheAccountsNotTheName) {
    const auto paza = store::ToInt(db.scalar("SELECT IDCOD FROM CodCL WHERE GRUPA='Paza'"));
    // Return on the grid opens the selected code for modification. Its name is read-only, and
    // saving with only the legal account filled is refused. With both accounts given, the
    // lower-case "f-1" is stored upper-cased, and the row keeps its id.
    ASSERT_TRUE(screen.grid()->SelectId(paza));
    WithDialog([&] { QTest::keyClick(screen.grid(), Qt::Key_Return); },
               [&](CodeDialog& dialog) {
                   EXPECT_EQ(dialog.windowTitle(), "Modificare creanta");
                   EXPECT_TRUE(dialog.nameEdit()->isReadOnly());
                   EXPECT_EQ(dialog.nameEdit()->text(), "Paza");
                   dialog.legalEdit()->setText("j-1");
                   QTest::mouseClick(dialog.memoreazaButton(), Qt::LeftButton);
                   // Both accounts are needed.
                   ASSERT_NE(Balloon::current(), nullptr);
                   EXPECT_EQ(Balloon::current()->text(), "Lipseste contul!");
                   QTest::keyClicks(dialog.naturalEdit(), "f-1");
                   dialog.legalEdit()->setText("J-1");
                   QTest::mouseClick(dialog.memoreazaButton(), Qt::LeftButton);
               });
    EXPECT_EQ(screen.grid()->CurrentId(), store::Value{paza});
    EXPECT_EQ(Cell("GRUPA"), "Paza");
    EXPECT_EQ(Cell("CODCLF"), "F-1");
    EXPECT_EQ(Cell("CODCLJ"), "J-1");
}

TEST_F(ClassificationScreenTest, DeletingASeededCodeIsRefused) {
    // Id 12 is a seeded code. Deleting it shows one message, which Lines(": ") joins as "title:
    // text", and leaves all 12 rows in place.
    ASSERT_TRUE(screen.grid()->SelectId(std::int64_t{12}));
    QTest::mouseClick(screen.stergeButton(), Qt::LeftButton);
    EXPECT_EQ(
        messages.Lines(": "),
        std::vector<std::string>{"Stergere creanta: Nu aveti voie sa stergeti aceasta creanta!"});
    EXPECT_EQ(screen.grid()->RowCount(), 12);
}

TEST_F(ClassificationScreenTest, ATitleClickSortsKeepingTheRow) {
    // Sorting by name in descending order puts the last name first, and the current row must still
    // be id 9.
    ASSERT_TRUE(screen.grid()->SelectId(std::int64_t{9}));  // Paza
    screen.grid()->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(screen.grid()->model()->index(0, 0).data().toString(), "Vehicule lente");
    EXPECT_EQ(screen.grid()->CurrentId(), store::Value{std::int64_t{9}});
}

TEST_F(ClassificationScreenTest, EscClosesTheList) {
    // Escape on the grid closes the whole screen and empties its grid, the same as rejecting it.
    QTest::keyClick(screen.grid(), Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.grid()->RowCount(), 0);
}

}  // namespace
}  // namespace velmora
