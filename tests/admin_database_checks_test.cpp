/*
 * Tests the administrator's database check entry points against a real store in a temporary
 * folder. They list the Datorii and SoldCalc tables with a leading record-number column and an
 * optional roll filter, find roll numbers with more than one line, edit one cell from typed text,
 * and delete one row by record number. The fixture prepares the data folder, then inserts four
 * debts and five balances whose roll numbers, names and groups each test depends on. Tests confirm
 * that changes reached the file by opening a second store on the same folder, and they check that
 * each entry point refuses a non-admin user.
 */
#include "admin/database_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/startup.h"
#include "support/case_names.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::SilentStartupView;
using testing_support::TempDir;

// Fixture data: debts for rolls 12, 12, 7 and 7, where only roll 12 repeats the same DENUM;
// balances for roll 12 twice under different groups and roll 5 three times under the same group.
class DatabaseChecksTest : public testing::Test {
  protected:
    void SetUp() override {
        SilentStartupView view;
        // Prepares the data folder behind db before any row is inserted; the silent view is passed
        // so that startup has nowhere to show anything.
        PrepareLocalDataDir(db, view);
        AddDebt("12", "Vapoare", "2011-03-31");
        AddDebt("12", "Vapoare", "2011-04-01");
        AddDebt("7", "Vapoare", "2011-01-15");
        // The empty date becomes SQL NULL through NULLIF in AddDebt, which the listing later shows
        // as an empty text.
        AddDebt("7", "Barci", "");
        AddBalance("12", "Impozit pe cladiri");
        AddBalance("5", "Impozit pe cladiri");
        AddBalance("5", "Impozit pe cladiri");
        AddBalance("5", "Impozit pe cladiri");
        AddBalance("12", "Impozit pe teren intravilan");
    }
    // Dates are given here in ISO form "YYYY-MM-DD", and the listing test expects them back as
    // "DD.MM.YYYY". Every debt gets group 'Taxa' and sum 10.
    void AddDebt(const std::string& rol, const std::string& denum, const std::string& date) {
        db.exec(
            "INSERT INTO Datorii (IDDAT, ROL, GRUPA, DENUM, DINDATA, SUMA) VALUES (?, ?, 'Taxa', "
            "?, "
            "NULLIF(?, ''), 10)",
            {++nextId, rol, denum, date});
    }
    // Shares the nextId counter with AddDebt, so ids are unique across both tables; every balance
    // has sum 100.
    void AddBalance(const std::string& rol, const std::string& group) {
        db.exec("INSERT INTO SoldCalc (IDRES, ROL, GRUPA, SUMA) VALUES (?, ?, ?, 100)",
                {++nextId, rol, group});
    }
    // Converts one named column to text row by row, so a whole column can be compared with a
    // single vector literal.
    static std::vector<std::string> Column(const store::ResultSet& rows, const std::string& name) {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < rows.size(); ++r)
            out.push_back(store::ToText(rows.at(r, name)));
        return out;
    }

    TempDir dir;
    // Tests that must see what reached the file open a second Store on this same path.
    store::Store db{dir.path()};
    CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    // Pre-incremented before use, so the first inserted row gets id 1.
    std::int64_t nextId = 0;
};

// The record numbers run 1 to 4 in insertion order, and the columns are the record column followed
// by every field of Datorii; for example, "2011-03-31" is listed as "31.03.2011" and the NULL date
// as "".
TEST_F(DatabaseChecksTest, ListsEveryRowWithItsRecordNumberAndDatesAsTyped) {
    const store::ResultSet rows = ListCheckedTable(db, admin, CheckedTable::Datorii, "");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.columns.front(), kRecordColumn);
    EXPECT_EQ(rows.columns.size(), 1 + db.fields("Datorii").size());
    EXPECT_EQ(Column(rows, "RECNO"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(rows, "DINDATA"),
              (std::vector<std::string>{"31.03.2011", "01.04.2011", "15.01.2011", ""}));
}

// The roll filter is an exact match: "1" matches nothing even though "12" begins with it.
// Quote-laden text is compared as a plain value and also matches nothing. An empty filter returns
// all five balances.
TEST_F(DatabaseChecksTest, RollNumberFiltersTheBalances) {
    const store::ResultSet five = ListCheckedTable(db, admin, CheckedTable::SoldCalc, "5");
    EXPECT_EQ(Column(five, "ROL"), (std::vector<std::string>{"5", "5", "5"}));
    const store::ResultSet twelve = ListCheckedTable(db, admin, CheckedTable::SoldCalc, "12");
    EXPECT_EQ(Column(twelve, "GRUPA"),
              (std::vector<std::string>{"Impozit pe cladiri", "Impozit pe teren intravilan"}));
    EXPECT_EQ(ListCheckedTable(db, admin, CheckedTable::SoldCalc, "1").size(), 0u);
    EXPECT_EQ(ListCheckedTable(db, admin, CheckedTable::SoldCalc, "' OR ''='").size(), 0u);
    EXPECT_EQ(ListCheckedTable(db, admin, CheckedTable::SoldCalc, "").size(), 5u);
}

// Roll 7 also has two debts, but under different DENUM, and roll 12's two balances are under
// different groups, so neither is listed. As these results show, debts are counted per roll and
// name and balances per roll and group.
TEST_F(DatabaseChecksTest, DuplicateListsShowOnlyRollNumbersNotHavingExactlyOneLine) {
    const store::ResultSet debts = DuplicateDebts(db, admin);
    EXPECT_EQ(Column(debts, "ROL"), std::vector<std::string>{"12"});
    EXPECT_EQ(Column(debts, "NR"), std::vector<std::string>{"2"});
    const store::ResultSet balances = DuplicateBalances(db, admin);
    EXPECT_EQ(Column(balances, "ROL"), std::vector<std::string>{"5"});
    EXPECT_EQ(Column(balances, "NR"), std::vector<std::string>{"3"});
}

// One edit case: the field name as the user types it, the typed text, and the value expected back,
// whose type (text, integer, double or null) is part of the check.
struct CellCase {
    const char* field;
    const char* typed;
    store::Value shown;
    // Lets gtest print a failing case as field = "text" instead of raw bytes.
    friend void PrintTo(const CellCase& c, std::ostream* os) {
        *os << c.field << " = \"" << c.typed << '"';
    }
};

class CellUpdates : public DatabaseChecksTest, public testing::WithParamInterface<CellCase> {};

// Edits record 2, which is the second listed row (rows[1]), and checks both the value the call
// returns and what a freshly opened store lists.
TEST_P(CellUpdates, StoreTheTypedValueInTheFile) {
    const CellCase& c = GetParam();
    EXPECT_EQ(UpdateCheckedCell(db, admin, CheckedTable::Datorii, 2, c.field, c.typed), c.shown);
    store::Store reopened(dir.path());
    const store::ResultSet rows = ListCheckedTable(reopened, admin, CheckedTable::Datorii, "");
    // The lower-case "dindata" case depends on both UpdateCheckedCell and column() matching field
    // names without regard to case.
    EXPECT_EQ(rows.rows[1][static_cast<std::size_t>(rows.column(c.field))], c.shown);
}

// SUMA "250" is stored as an integer and CANT "1.25" as a double; an empty SUMA or a blank date
// becomes NULL; a date typed as DD.MM.YYYY is listed back in the same form.
INSTANTIATE_TEST_SUITE_P(
    Fields, CellUpdates,
    testing::Values(CellCase{"DENUM", "Barci", std::string("Barci")},
                    CellCase{"ROL", "15", std::string("15")},
                    CellCase{"SUMA", "250", std::int64_t{250}}, CellCase{"SUMA", "", store::Null{}},
                    CellCase{"CANT", "1.25", 1.25},
                    CellCase{"dindata", "28.02.2011", std::string("28.02.2011")},
                    CellCase{"DINDATA", " ", store::Null{}}),
    [](const auto& info) { return testing_support::CaseName(info.index, info.param.field); });

// invalid_argument covers text that does not parse for the field's type, an ISO-form date, an
// unknown field, and a field name containing a quote. StoreError covers values that parse but that
// the file refuses.
TEST_F(DatabaseChecksTest, RefusedValuesChangeNothing) {
    for (const auto& [field, typed] :
         std::vector<std::pair<std::string, std::string>>{{"SUMA", "12a"},
                                                          {"SUMA", "1.5"},
                                                          {"DINDATA", "2011-03-01"},
                                                          {"NUEXISTA", "1"},
                                                          {"SUMA\" = 1, ROL", "1"}})
        EXPECT_THROW(UpdateCheckedCell(db, admin, CheckedTable::Datorii, 1, field, typed),
                     std::invalid_argument)
            << field << " " << typed;
    // Values the file cannot hold: a day that does not exist, a too long text.
    EXPECT_THROW(UpdateCheckedCell(db, admin, CheckedTable::Datorii, 1, "DINDATA", "30.02.2011"),
                 store::StoreError);
    EXPECT_THROW(UpdateCheckedCell(db, admin, CheckedTable::Datorii, 1, "ROL", "1234567890"),
                 store::StoreError);
    // Reopening shows that none of the refused edits reached the file: record 1 keeps sum 10, its
    // date and roll 12.
    store::Store reopened(dir.path());
    const store::ResultSet rows = ListCheckedTable(reopened, admin, CheckedTable::Datorii, "");
    EXPECT_EQ(store::ToText(rows.at(0, "SUMA")), "10");
    EXPECT_EQ(store::ToText(rows.at(0, "DINDATA")), "31.03.2011");
    EXPECT_EQ(store::ToText(rows.at(0, "ROL")), "12");
}

// Roll 5's balances are records 2, 3 and 4. After record 3 is deleted, the remaining rows keep
// their numbers 2 and 4 rather than being renumbered.
TEST_F(DatabaseChecksTest, DeletesOneRowByRecordNumber) {
    DeleteCheckedRow(db, admin, CheckedTable::SoldCalc, 3);
    store::Store reopened(dir.path());
    const store::ResultSet rows = ListCheckedTable(reopened, admin, CheckedTable::SoldCalc, "5");
    EXPECT_EQ(Column(rows, "RECNO"), (std::vector<std::string>{"2", "4"}));
}

// A Casier gets AccessDenied from all five entry points; the final admin listing shows that the
// attempted update and delete left all four debts in place.
TEST_F(DatabaseChecksTest, EveryEntryPointRequiresTheAdministrator) {
    const CurrentUser clerk{"ANA", "", Role::Casier, ""};
    EXPECT_THROW(ListCheckedTable(db, clerk, CheckedTable::Datorii, ""), AccessDenied);
    EXPECT_THROW(UpdateCheckedCell(db, clerk, CheckedTable::Datorii, 1, "SUMA", "1"), AccessDenied);
    EXPECT_THROW(DeleteCheckedRow(db, clerk, CheckedTable::Datorii, 1), AccessDenied);
    EXPECT_THROW(DuplicateDebts(db, clerk), AccessDenied);
    EXPECT_THROW(DuplicateBalances(db, clerk), AccessDenied);
    EXPECT_EQ(ListCheckedTable(db, admin, CheckedTable::Datorii, "").size(), 4u);
}

}  // namespace
}  // namespace velmora
