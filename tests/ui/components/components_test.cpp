/*
 * Tests the shared input widgets and the grid. NumberEdit is checked for masking typed digits and
 * separators, field widths, rounding on load and its refused signal. UpperEdit, DateEdit, the
 * Enter/Esc handling from InstallDialogKeys and QueryCombo are covered too. QueryGrid and
 * QueryGridModel are checked on a CodCL table in a temporary store for titles, date display,
 * sorting, refresh, activation keys and cell editing. Widgets are driven with QTest or hand-built
 * key and mouse events.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "store/catalogue.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "ui/components/date_edit.h"
#include "ui/components/dialog_keys.h"
#include "ui/components/number_edit.h"
#include "ui/components/query_combo.h"
#include "ui/components/query_grid.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

// Types TEXT key by key, letters outside ASCII included.
void Type(QWidget* widget, const QString& text) {
    // Each character travels only as the event's text, with Key_unknown as the key, so the widget
    // takes it as typed text.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// --- NumberEdit ---------------------------------------------------------------------

struct MaskCase {
    int decimals;
    bool negative;
    const char* typed;
    const char* shown;
    double value;
    // Makes gtest print a failing case as its typed text.
    friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class NumberEditMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NumberEditMask, KeepsOnlyTheAllowedShape) {
    const MaskCase& c = GetParam();
    NumberEdit edit(c.decimals, c.negative);
    QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.text().toStdString(), c.shown);
    EXPECT_DOUBLE_EQ(edit.value(), c.value);
}

// Worked cases: "12.5" under lei shows "12", because the point is refused and the 5 after it is
// too. "1,5,2" keeps "1.5" for the same reason. "-7" loses its minus when negatives are off. Of 13
// lei digits, only 12 are kept.
INSTANTIATE_TEST_SUITE_P(
    Masks, NumberEditMask,
    ::testing::Values(MaskCase{NumberEdit::kAreaDecimals, false, "12.345678", "12.3456", 12.3456},
                      MaskCase{NumberEdit::kLeiDecimals, false, "12.5", "12", 12},
                      MaskCase{NumberEdit::kLeiDecimals, false, "-7", "7", 7},
                      MaskCase{NumberEdit::kQuantityDecimals, true, "-3.25", "-3.2", -3.2},
                      MaskCase{NumberEdit::kQuantityDecimals, false, "1a2,5", "12.5", 12.5},
                      MaskCase{NumberEdit::kQuantityDecimals, false, "12,5", "12.5", 12.5},
                      MaskCase{NumberEdit::kAreaDecimals, false, "0,25", "0.25", 0.25},
                      MaskCase{NumberEdit::kAreaDecimals, false, ",5", ".5", 0.5},
                      MaskCase{NumberEdit::kAreaDecimals, false, "1,5,2", "1.5", 1.5},
                      MaskCase{NumberEdit::kAreaDecimals, true, "-0,0625", "-0.0625", -0.0625},
                      MaskCase{NumberEdit::kAreaDecimals, false, "0.5.1", "0.5", 0.5},
                      MaskCase{NumberEdit::kLeiDecimals, true, "-", "-", 0},
                      MaskCase{NumberEdit::kLeiDecimals, false, "12,5", "12", 12},
                      MaskCase{NumberEdit::kLeiDecimals, false, "0,25", "0", 0},
                      MaskCase{NumberEdit::kLeiDecimals, false, "12,x5", "12", 12},
                      MaskCase{NumberEdit::kLeiDecimals, false, "1234567890123,5", "123456789012",
                               123456789012}),
    [](const auto& info) { return testing_support::CaseName(info.index, info.param.typed); });

TEST(NumberEdit, CommaAndPointAreTheDecimalSeparatorWhateverTheLocale) {
    const QLocale saved;
    // German uses a comma of its own, yet both comma and point are still taken and the result is
    // shown with a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    NumberEdit edit(NumberEdit::kAreaDecimals, false);
    QTest::keyClicks(&edit, "1,5");
    EXPECT_EQ(edit.text(), "1.5");
    EXPECT_DOUBLE_EQ(edit.value(), 1.5);
    edit.clear();
    QTest::keyClicks(&edit, "1.5");
    EXPECT_DOUBLE_EQ(edit.value(), 1.5);
    edit.setValue(2.25);
    EXPECT_EQ(edit.text(), "2.2500");
    // Restores the default locale so later tests are not affected.
    QLocale::setDefault(saved);
}

TEST(NumberEdit, ARefusedKeyIsSaidNotDropped) {
    NumberEdit edit(NumberEdit::kLeiDecimals, false);
    QSignalSpy refused(&edit, &NumberEdit::refused);
    QTest::keyClicks(&edit, "12");
    EXPECT_EQ(refused.count(), 0);
    // A comma is not allowed with lei, so it is refused once, with a hint mentioning whole
    // numbers, and the text stays "12".
    QTest::keyClicks(&edit, ",");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), edit.refusalHint());
    EXPECT_TRUE(edit.refusalHint().contains(QStringLiteral("intreg")));
    EXPECT_EQ(edit.text(), "12");
}

// An input bound to an N(8,4) field: the whole part may take the width that
// decimals leave, as the file then holds fewer decimals.
TEST(NumberEdit, AnInputBoundToAFieldTakesWhatTheFieldsWidthHolds) {
    const struct {
        const char* typed;
        const char* shown;
        double value;
    } cases[] = {
        {"1000,5", "1000.5", 1000.5},        {"1000.000", "1000.000", 1000},
        {"1000.0000", "1000.000", 1000},     {"12345678", "12345678", 12345678},
        {"123456789", "12345678", 12345678}, {"0,12345", "0.1234", 0.1234},
    };
    for (const auto& c : cases) {
        NumberEdit edit(NumberEdit::kAreaDecimals, false);
        // The point counts in the width of 8. "1000.0000" keeps "1000.000" (4 + 1 + 3), and
        // "123456789" keeps 8 digits.
        edit.LimitToFieldWidth(8);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(edit.value(), c.value) << c.typed;
    }
    NumberEdit edit(NumberEdit::kAreaDecimals, false);
    edit.LimitToFieldWidth(8);
    edit.setValue(1000);
    // Only three decimals fit beside 1000, so setValue shows "1000.000", but 2.5 gets all four.
    EXPECT_EQ(edit.text(), "1000.000");
    edit.setValue(2.5);
    EXPECT_EQ(edit.text(), "2.5000");
}

// An input shows what it is loaded with the way the formatter shows its kind,
// never with more decimals than the input takes.
TEST(NumberEdit, ShowsALoadedValueTheWayItsKindIsShown) {
    const struct {
        int decimals;
        NumberKind kind;
        double value;
        const char* shown;
    } cases[] = {
        {4, NumberKind::Hectares, 0, "0.0000"},       {4, NumberKind::Hectares, 1.23456, "1.2346"},
        {2, NumberKind::SquareMetres, 120, "120.00"}, {2, NumberKind::SquareMetres, 2.675, "2.68"},
        {0, NumberKind::Lei, 120.5, "121"},           {0, NumberKind::Count, 3, "3"},
        {1, NumberKind::Hectares, 0.25, "0.3"},       {0, NumberKind::Quantity, -0.2, "0"},
    };
    for (const auto& c : cases) {
        NumberEdit edit(c.decimals, true);
        edit.SetKind(c.kind);
        edit.setValue(c.value);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.value;
    }
}

// What follows a refused digit or separator is refused until the person
// moves on.
TEST(NumberEdit, ARefusalLastsUntilTheTextChangesOrTheCursorMoves) {
    NumberEdit edit(NumberEdit::kLeiDecimals, false);
    QSignalSpy refused(&edit, &NumberEdit::refused);
    // The comma and the 5 after it are both refused, which makes two refused signals.
    QTest::keyClicks(&edit, "12,5");
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(refused.count(), 2);
    // Backspace changes the text, which ends the refusal, so the next 5 is taken.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "5");
    EXPECT_EQ(edit.text(), "15");
    QTest::keyClicks(&edit, ".");
    // The point is refused, but moving the cursor left ends the refusal, and the 0 goes in before
    // the 5.
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, "0");
    EXPECT_EQ(edit.text(), "105");
}

// Inputs bound to a field of the catalogue take its width and no more
// decimals than it holds.
TEST(NumberEdit, ABoundInputTakesWhatItsCatalogueFieldHolds) {
    const struct {
        const char* table;
        const char* column;
        int decimals;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Pag4", "CCA", NumberEdit::kAreaDecimals, "1000,5", "1000.5"},         // N(8,4)
        {"Pag4", "CCA", NumberEdit::kAreaDecimals, "1000.0000", "1000.000"},    // N(8,4)
        {"Pag7", "LIN1", NumberEdit::kQuantityDecimals, "12,5", "12"},          // N(6,0)
        {"Pag5", "APA10", NumberEdit::kLeiDecimals, "1234567", "123456"},       // N(6,0)
        {"Gospodar", "SCTE", NumberEdit::kLeiDecimals, "0,25", "0"},            // N(6,0)
        {"Datorii", "CANT", NumberEdit::kAreaDecimals, "150000,5", "150000.5"}  // N(9,4)
    };
    for (const auto& c : cases) {
        NumberEdit edit(c.decimals, false);
        edit.LimitToCatalogueField(c.table, c.column);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.table << "." << c.column;
    }
    NumberEdit edit;
    // A column the catalogue lacks and the NUMEP column both throw out_of_range.
    EXPECT_THROW(edit.LimitToCatalogueField("Pag4", "NOSUCH"), std::out_of_range);
    EXPECT_THROW(edit.LimitToCatalogueField("Gospodar", "NUMEP"), std::out_of_range);
}

// --- UpperEdit / DateEdit -----------------------------------------------------------------

TEST(UpperEdit, TypedTextTurnsUpperCaseRomanianLettersIncluded) {
    UpperEdit edit(40);
    Type(&edit, QString::fromUtf8("ion popescu ăâîșțşţ"));
    EXPECT_EQ(edit.value(), "ION POPESCU ĂÂÎȘȚŞŢ");
    // setText is upper-cased too, not only typed keys.
    edit.setText("abc");
    EXPECT_EQ(edit.text(), "ABC");
}

TEST(UpperEdit, RefusesCharactersPastItsLength) {
    // Past the length of 5, further keys are refused.
    UpperEdit edit(5);
    QTest::keyClicks(&edit, "abcdefgh");
    EXPECT_EQ(edit.text(), "ABCDE");
}

TEST(DateEdit, ShowsAndReadsDayMonthYear) {
    DateEdit edit(QDate(2011, 3, 31));
    EXPECT_EQ(edit.dateText(), "31.03.2011");
    EXPECT_TRUE(edit.setDateText("30.09.2011"));
    EXPECT_EQ(edit.date(), QDate(2011, 9, 30));
    // September has 30 days and ISO text is not accepted; each failed set keeps the earlier date.
    EXPECT_FALSE(edit.setDateText("31.09.2011"));
    EXPECT_FALSE(edit.setDateText("2011-09-30"));
    EXPECT_EQ(edit.date(), QDate(2011, 9, 30));
}

// --- dialog keys ------------------------------------------------------------------------

class DialogKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dialog);
        for (auto** edit : {&first, &second, &third}) {
            *edit = new QLineEdit(&dialog);
            layout->addWidget(*edit);
        }
        accept = new QPushButton("&Memoreaza", &dialog);
        layout->addWidget(accept);
        QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
        // The inputs are given in the order Enter walks them, with accept as the button pressed
        // after the last one.
        InstallDialogKeys(&dialog, {first, second, third}, accept);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Activating the window and focusing the first input makes the key events below go where
        // the test expects.
        dialog.activateWindow();
        first->setFocus();
    }

    QDialog dialog;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* third = nullptr;
    QPushButton* accept = nullptr;
};

TEST_F(DialogKeysTest, EnterMovesToTheNextInputThenPressesAccept) {
    QSignalSpy clicked(accept, &QPushButton::clicked);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Keypad Enter moves on just like Return.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), third);
    EXPECT_EQ(clicked.count(), 0);
    // Enter in the last input clicks accept, which closes the dialog as accepted.
    QTest::keyClick(third, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogKeysTest, EnterPassesOverADisabledInputButNotAReadOnlyOne) {
    // A disabled input is passed over, but a read-only one still takes the focus.
    second->setEnabled(false);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), third);
    second->setEnabled(true);
    second->setReadOnly(true);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(DialogKeysTest, EscClosesWithoutAccepting) {
    QSignalSpy clicked(accept, &QPushButton::clicked);
    QTest::keyClicks(second, "abc");
    // Esc rejects the dialog even after typing, and the button is never clicked.
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// --- QueryCombo -------------------------------------------------------------------------

TEST(QueryCombo, FillingAddsAfterTheEntriesAndSelectsTheFirst) {
    QueryCombo combo;
    combo.addItem("Toate");
    // Fill appends after the existing "Toate" entry, and index 0 stays current.
    combo.Fill({"Albesti", "Valea Mare"});
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.SelectEntry("Valea Mare");
    EXPECT_EQ(combo.Entry(), "Valea Mare");
    // SelectEntry is case-sensitive: "valea mare" matches nothing, leaving the index at -1 and
    // Entry empty.
    combo.SelectEntry("valea mare");
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.Entry(), "");
}

TEST(QueryCombo, FillingNothingSelectsNothing) {
    QueryCombo combo;
    combo.Fill({});
    EXPECT_EQ(combo.currentIndex(), -1);
}

// --- QueryGrid --------------------------------------------------------------------------

class QueryGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.createTable(store::CatalogueTable("CodCL"));
        Add(1, "Paza", "P1");
        Add(2, "Apa potabila", "A1");
        Add(3, "iluminat", "I1");
        Add(4, "Concesionari", "C1");
        // The id field lets the grid keep the current row across sorting and refreshes by IDCOD.
        grid.SetQuery(db, "SELECT * FROM CodCL ORDER BY IDCOD");
        grid.SetIdField("IDCOD");
        grid.SetColumns({{"GRUPA", "Denumirea creantei", 0}, {"CODCLF", "Cod persoane fizice", 0}});
        grid.resize(500, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Refresh runs after the grid is shown and loads the query rows.
        grid.Refresh();
    }
    void Add(std::int64_t id, const std::string& group, const std::string& account) {
        db.exec("INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, ?, '', 'T')",
                {id, group, account});
    }
    std::vector<std::string> Groups() const {
        std::vector<std::string> out;
        for (int r = 0; r < grid.RowCount(); ++r)
            out.push_back(grid.model()->index(r, 0).data().toString().toStdString());
        return out;
    }
    void ClickTitle(int section) {
        QHeaderView* header = grid.horizontalHeader();
        // Clicks the middle of the section, on its title.
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    testing_support::TempDir dir;
    store::Store db{dir.path()};
    QueryGrid grid;
};

TEST_F(QueryGridTest, ShowsTheChosenColumnsUnderTheirTitles) {
    ASSERT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Denumirea creantei");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Cod persoane fizice");
    EXPECT_EQ(Groups(),
              (std::vector<std::string>{"Paza", "Apa potabila", "iluminat", "Concesionari"}));
    // After the first load, the first row is current.
    EXPECT_EQ(grid.CurrentId(), store::Value{std::int64_t{1}});
}

TEST(QueryGridModelDates, StoredDatesShowAsTheProgramWritesThemAndEditAsStored) {
    QueryGridModel model;
    store::ResultSet rows;
    rows.columns = {"DINDATA", "DOCJUS", "NR"};
    rows.rows = {{std::string("2011-01-03"), std::string("2011-01-03x"), std::int64_t{20110103}}};
    // Loaded with no column list and with sort column -1.
    model.Load(rows, {}, -1, Qt::AscendingOrder);
    EXPECT_EQ(model.index(0, 0).data(Qt::DisplayRole).toString(), "03.01.2011");
    // Only a whole stored date is shown as dd.MM.yyyy; EditRole keeps the stored form.
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), "2011-01-03");
    // Only a whole stored date is turned round.
    EXPECT_EQ(model.index(0, 1).data(Qt::DisplayRole).toString(), "2011-01-03x");
    EXPECT_EQ(model.index(0, 2).data(Qt::DisplayRole).toString(), "20110103");
}

TEST_F(QueryGridTest, TitleClickSortsAndKeepsTheCurrentRow) {
    // Id 3 is "iluminat", which is lower-case.
    ASSERT_TRUE(grid.SelectId(std::int64_t{3}));
    ClickTitle(0);
    const auto ascending =
        std::vector<std::string>{"Apa potabila", "Concesionari", "iluminat", "Paza"};
    const auto descending =
        std::vector<std::string>{"Paza", "iluminat", "Concesionari", "Apa potabila"};
    const auto first = Groups();
    // Either direction is accepted for the first click. "iluminat" lands between "Concesionari"
    // and "Paza", so case is ignored; a plain byte comparison would put it after "Paza".
    ASSERT_TRUE(first == ascending || first == descending);
    EXPECT_EQ(grid.CurrentId(), store::Value{std::int64_t{3}});
    // The current row follows id 3, to row 2 when ascending and row 1 when descending.
    EXPECT_EQ(grid.currentIndex().row(), first == ascending ? 2 : 1);
    EXPECT_EQ(grid.CurrentValue("GRUPA"), store::Value{std::string("iluminat")});
    ClickTitle(0);
    EXPECT_EQ(Groups(), first == ascending ? descending : ascending);
    EXPECT_EQ(grid.CurrentId(), store::Value{std::int64_t{3}});
}

TEST_F(QueryGridTest, RefreshKeepsTheCurrentRowAndTheSortOrder) {
    grid.sortByColumn(0, Qt::AscendingOrder);
    ASSERT_TRUE(grid.SelectId(std::int64_t{1}));
    Add(5, "Bani", "B1");
    // The new "Bani" row is placed by the kept ascending order, and id 1 stays current.
    grid.Refresh();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"Apa potabila", "Bani", "Concesionari",
                                                  "iluminat", "Paza"}));
    EXPECT_EQ(grid.CurrentId(), store::Value{std::int64_t{1}});
    // A removed current row leaves the current position (clamped).
    db.exec("DELETE FROM CodCL WHERE IDCOD=?", {std::int64_t{1}});
    grid.Refresh();
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(grid.CurrentId(), store::Value{std::int64_t{3}});
}

TEST_F(QueryGridTest, EnterAndDoubleClickActivateDelAsksForDeletion) {
    QSignalSpy activated(&grid, &QueryGrid::rowActivated);
    QSignalSpy deleted(&grid, &QueryGrid::deletePressed);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);
    const QRect cell = grid.visualRect(grid.model()->index(1, 0));
    // The single click makes row 1 current before the double click activates it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(grid.CurrentId(), store::Value{std::int64_t{2}});
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(QueryGridTest, EditsGoToTheCellEditorWhichMayRefuse) {
    std::vector<std::string> calls;
    // The callback gets the row id, the field and the text. What it returns is stored. A thrown
    // message becomes editRefused, and the cell keeps its old value.
    grid.SetEditable({"CODCLF"},
                     [&](const store::Value& id, const std::string& field,
                         const std::string& text) -> store::Value {
                         calls.push_back(store::ToText(id) + "/" + field + "/" + text);
                         if (text == "rau") throw std::runtime_error("Cont incorect!");
                         return QString::fromStdString(text).toUpper().toStdString();
                     });
    QSignalSpy refused(&grid, &QueryGrid::editRefused);
    auto* model = grid.model();
    // Column 0 (GRUPA) is not in the editable list.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(0, 1), "p9", Qt::EditRole));
    EXPECT_EQ(model->index(0, 1).data().toString(), "P9");
    EXPECT_FALSE(model->setData(model->index(1, 1), "rau", Qt::EditRole));
    EXPECT_EQ(model->index(1, 1).data().toString(), "A1");
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "Cont incorect!");
    // Ids are rendered as text, so each call records "id/field/text".
    EXPECT_EQ(calls, (std::vector<std::string>{"1/CODCLF/p9", "2/CODCLF/rau"}));
}

TEST_F(QueryGridTest, APendingEditIsPostedOrCancelled) {
    grid.SetEditable(
        {"CODCLF"},
        [](const store::Value&, const std::string&, const std::string& text) -> store::Value {
            if (text == "rau") throw std::runtime_error("Cont incorect!");
            return text;
        });
    grid.setCurrentIndex(grid.model()->index(0, 1));
    // Opens the editor on the CODCLF cell; the focused widget is then the editor.
    grid.edit(grid.currentIndex());
    ASSERT_TRUE(grid.IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("nou");
    // PostPendingEdit commits the open editor through the callback and returns true.
    EXPECT_TRUE(grid.PostPendingEdit());
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "nou");

    grid.edit(grid.currentIndex());
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("rau");
    // The callback refuses "rau", so PostPendingEdit returns false, closes the editor and keeps
    // "nou".
    EXPECT_FALSE(grid.PostPendingEdit());
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "nou");
}

}  // namespace
}  // namespace velmora
