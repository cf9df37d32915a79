/*
 * Tests ChecksScreen, which shows the SoldCalc or Datorii table in a grid narrowed by a roll
 * number, deletes a row on Del, stores cells edited in place and lists repeated rolls below. The
 * fixture seeds four SoldCalc rows with rolls 12, 5, 5 and 7, and three Datorii rows with rolls 3,
 * 3 and 4. Stored values are read through a second store over the same folder, so each check sees
 * what reached disk. A separate test shows that a clerk is refused.
 */
#include "ui/admin/checks_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

class ChecksScreenTest : public ::testing::Test {
  protected:
    // One counter numbers both tables, so the SoldCalc ids are 1 to 4 and the Datorii ids 5 to 7.
    // Rolls 5 and 3 appear twice each, which the duplicates test expects. The window is shown and
    // exposed because the editing tests rely on focus.
    void SetUp() override {
        SilentStartupView view;
        PrepareLocalDataDir(db, view);
        std::int64_t id = 0;
        for (const char* rol : {"12", "5", "5", "7"})
            db.exec("INSERT INTO SoldCalc (IDRES, ROL, GRUPA, SUMA) VALUES (?, ?, ?, 100)",
                    {++id, std::string(rol), std::string("Impozit pe cladiri")});
        for (const char* rol : {"3", "3", "4"})
            db.exec(
                "INSERT INTO Datorii (IDDAT, ROL, GRUPA, DENUM, SUMA) VALUES (?, ?, 'X', "
                "'Vapoare', 10)",
                {++id, std::string(rol)});
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    // Reads each row through the grid's model, so a sorted view gives values in display order. The
    // column position comes from the result set by field name.
    std::vector<std::string> Column(QueryGrid* grid, const char* field) {
        std::vector<std::string> out;
        const store::ResultSet& rows = grid->Result();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The order shown, not the order read.
            const QModelIndex index = grid->model()->index(static_cast<int>(r), rows.column(field));
            out.push_back(index.data().toString().toStdString());
        }
        return out;
    }
    // A fresh store over the same folder can only see the value if the screen actually wrote it.
    std::string StoredSum(std::int64_t record) {
        store::Store reopened(dir.path());
        return store::ToText(reopened.scalar("SELECT SUMA FROM SoldCalc WHERE rowid=?", {record}));
    }
    // Types TEXT into the SUMA cell of the current row and leaves the editor open.
    void StartEditingSum(const QString& text) {
        QueryGrid* grid = screen.tableGrid();
        const int column = grid->Result().column("SUMA");
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->IsEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Declaration order matters here: db needs dir's path, and screen takes db, admin and messages
    // by reference, so all of them are built before it.
    testing_support::TempDir dir;
    store::Store db{dir.path()};
    CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    RecordingMessages messages;
    ChecksScreen screen{db, admin, messages};
};

// The filter works on the roll as typed. Typing "5" keeps the two rows with roll 5, and clearing
// the field brings back all four. The filter "3" is kept when switching to Datorii, which then
// shows its two rows with roll 3.
TEST_F(ChecksScreenTest, RollNumberFiltersTheOpenTable) {
    QTest::mouseClick(screen.solduriButton(), Qt::LeftButton);
    EXPECT_EQ(screen.captionLabel()->text(), "Baza de date cu soldurile ...");
    EXPECT_EQ(screen.tableGrid()->RowCount(), 4);
    QTest::keyClicks(screen.rolEdit(), "5");
    EXPECT_EQ(Column(screen.tableGrid(), "ROL"), (std::vector<std::string>{"5", "5"}));
    screen.rolEdit()->clear();
    EXPECT_EQ(screen.tableGrid()->RowCount(), 4);
    QTest::keyClicks(screen.rolEdit(), "3");
    QTest::mouseClick(screen.datoriiButton(), Qt::LeftButton);
    EXPECT_EQ(screen.captionLabel()->text(), "Baza de date cu datoriile ...");
    EXPECT_EQ(Column(screen.tableGrid(), "ROL"), (std::vector<std::string>{"3", "3"}));
}

// Row 1 is the second row (RECNO 2). It is removed with no confirmation message, leaving RECNO 1,
// 3 and 4, and the table on disk holds 3 rows.
TEST_F(ChecksScreenTest, DelDeletesTheCurrentRowAtOnce) {
    screen.OpenTable(CheckedTable::SoldCalc);
    screen.tableGrid()->SelectRow(1);
    QTest::keyClick(screen.tableGrid(), Qt::Key_Delete);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Column(screen.tableGrid(), "RECNO"), (std::vector<std::string>{"1", "3", "4"}));
    store::Store reopened(dir.path());
    EXPECT_EQ(store::ToInt(reopened.scalar("SELECT Count(*) FROM SoldCalc")), 3);
}

TEST_F(ChecksScreenTest, ACellEditedInPlaceIsStored) {
    screen.OpenTable(CheckedTable::SoldCalc);
    // Row 2 is the third row, so the edited sum must land on rowid 3.
    screen.tableGrid()->SelectRow(2);
    StartEditingSum("250");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor closes through a queued call
    EXPECT_FALSE(screen.tableGrid()->IsEditing());
    EXPECT_EQ(StoredSum(3), "250");
}

// Switching tables while an edit is open first posts the edit, so 77 reaches rowid 1. "abc" is not
// a valid SUMA: after the switch the stored value stays 77, and one message naming the field is
// shown.
TEST_F(ChecksScreenTest, APendingEditIsPostedBeforeSwitchingOrCancelledWhenRefused) {
    screen.OpenTable(CheckedTable::SoldCalc);
    screen.tableGrid()->SelectRow(0);
    StartEditingSum("77");
    QTest::mouseClick(screen.datoriiButton(), Qt::LeftButton);
    EXPECT_EQ(StoredSum(1), "77");
    EXPECT_EQ(screen.openTable(), CheckedTable::Datorii);

    screen.OpenTable(CheckedTable::SoldCalc);
    screen.tableGrid()->SelectRow(0);
    StartEditingSum("abc");
    QTest::mouseClick(screen.datoriiButton(), Qt::LeftButton);
    // Gives queued work one turn so the refused edit and its message are settled before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(StoredSum(1), "77");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("SUMA"), std::string::npos);
}

// Each repeated roll becomes one row with its count in NR: roll 5 appears twice in SoldCalc, and
// roll 3 is the repeated roll in Datorii.
TEST_F(ChecksScreenTest, DuplicatesAreListedBelow) {
    QTest::mouseClick(screen.dubluriSolduriButton(), Qt::LeftButton);
    EXPECT_EQ(Column(screen.duplicatesGrid(), "ROL"), std::vector<std::string>{"5"});
    EXPECT_EQ(Column(screen.duplicatesGrid(), "NR"), std::vector<std::string>{"2"});
    QTest::mouseClick(screen.dubluriDatoriiButton(), Qt::LeftButton);
    EXPECT_EQ(Column(screen.duplicatesGrid(), "ROL"), std::vector<std::string>{"3"});
}

// The data folder is left unprepared. ShowChecks refuses a Casier user, keeps the screen hidden
// and shows exactly one message.
TEST(ChecksScreen, RefusedToAClerk) {
    testing_support::TempDir dir;
    store::Store db{dir.path()};
    CurrentUser clerk{"ANA", "", Role::Casier, ""};
    RecordingMessages messages;
    ChecksScreen screen{db, clerk, messages};
    screen.ShowChecks();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Nu aveti treaba aici."});
}

}  // namespace
}  // namespace velmora
