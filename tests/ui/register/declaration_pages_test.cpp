/*
 * Exercises the declaration pages view over a store holding one natural-person and one
 * legal-person household. It covers the named inputs, the save question on leaving a page, values
 * the store refuses, page eleven's credit and arrears rule, the locked state, the person-type
 * panels and the taxable value worked out from rates. The view is built from PageServices over the
 * store, options, a message recorder and a Constants rate table. Tests change options and rates in
 * place, and the view then acts on the new values. Input and Type reach inputs by column name.
 * Stored reopens the folder to read what was written.
 */
#include "ui/register/declaration_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "admin/constants.h"
#include "core/startup.h"
#include "register/pages.h"
#include "store/table_def.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/components/number_edit.h"
#include "ui/register/page_widgets.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

// These are the two household ids: kNatural is added as FIZICA and kLegal as JURIDICA.
constexpr std::int64_t kNatural = 7;
constexpr std::int64_t kLegal = 8;

class DeclarationPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SilentStartupView startup;
        PrepareLocalDataDir(db, startup);
        AddHousehold(kNatural, "FIZICA");
        AddHousehold(kLegal, "JURIDICA");
        view.resize(1366, 768);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void AddHousehold(std::int64_t id, const char* tip) {
        db.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP) VALUES (?, ?, ?, ?, ?)",
                {id, std::string("SAT"), std::to_string(id), std::string("POPESCU ION"),
                 std::string(tip)});
        // Each household gets its default page rows, so ShowPage has rows to load.
        InsertDefaultPages(db, id);
    }
    template <class W = QLineEdit>
    W* Input(int page, const char* column) {
        // A wrong type or a missing widget is recorded as a failure and returns null, so callers
        // assert before using the result.
        auto* input = qobject_cast<W*>(view.page(page)->Input(column));
        EXPECT_NE(input, nullptr) << column;
        return input;
    }
    void Type(int page, const char* column, const QString& text) {
        QLineEdit* edit = Input(page, column);
        // Selecting all first makes the typed text replace the current value instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    template <class P>
    P Stored(std::int64_t id) {
        // A fresh Store reads the files themselves rather than anything the view holds.
        store::Store reopened(dir.path());
        return LoadPage<P>(reopened, id, LoadPageDefaults(reopened));
    }

    testing_support::TempDir dir;
    store::Store db{dir.path()};
    Options options;
    // Da answers the save question. AnsweringNuDiscardsTheEdits switches the fallback to Nu.
    RecordingMessages messages{Answer::Da};
    Constants rates;
    // The view is declared last because it is built from db, options, messages and rates declared
    // above it.
    DeclarationPagesView view{PageServices{db, options, messages, &rates}};
};

TEST_F(DeclarationPagesTest, EveryColumnOfEveryPageHasItsNamedInput) {
    // Pages are numbered from 1 through kDeclarationPages.
    for (int n = 1; n <= kDeclarationPages; ++n)
        for (const std::string& column : PageColumns(n))
            EXPECT_NE(view.page(n)->findChild<QWidget*>(QString::fromStdString(column)), nullptr)
                << "page " << n << " " << column;
}

TEST_F(DeclarationPagesTest, PageTwoTypedThenLeftWithDaIsStored) {
    ASSERT_TRUE(view.ShowPage(2, kNatural));
    // The changes panel stays hidden until something is changed.
    EXPECT_FALSE(view.page(2)->changesPanel()->isVisible());
    Type(2, "C1S", "120.5");
    Type(2, "C1A", "1987");
    Input<QComboBox>(2, "C1C")->setCurrentIndex(kClassOneOrTwo);
    Input<QComboBox>(2, "C1Z")->setCurrentText("C");
    Input<QComboBox>(2, "C1R")->setCurrentText("II");
    Input<QComboBox>(2, "NR1")->setCurrentIndex(kDwellingInherited);
    Type(2, "V2", "45000");
    Input<QCheckBox>(2, "AM2")->setChecked(true);
    EXPECT_TRUE(view.page(2)->IsChanged());
    EXPECT_TRUE(view.page(2)->changesPanel()->isVisible());

    // Leaving for page 11 asks the question, and the Da answer saves page 2 before the switch.
    ASSERT_TRUE(view.ShowPage(11, kNatural));
    ASSERT_EQ(messages.Lines(" | "),
              (std::vector<std::string>{"Date nememorate | Ati facut modificari in pagina si nu "
                                        "le-ati memorat!\rDoriti sa le memorati?"}));

    const Building stored = Stored<Page2>(kNatural).buildings[0];
    // The 120.5 typed is held as 1205000 units, so one unit is a ten-thousandth.
    EXPECT_EQ(stored.area, Quantity::FromUnits(1205000));
    EXPECT_EQ(stored.yearInUse, 1987);
    EXPECT_EQ(stored.constructionClass, kClassOneOrTwo);
    EXPECT_EQ(stored.zone, "C");
    EXPECT_EQ(stored.rank, "II");
    EXPECT_EQ(stored.dwelling, kDwellingInherited);
    // V2 and AM2 belong to the second building.
    const Building second = Stored<Page2>(kNatural).buildings[1];
    EXPECT_EQ(second.inventoryValue, Quantity::Whole(45000));
    EXPECT_TRUE(second.depreciated);
    EXPECT_FALSE(second.notReevaluated);

    ASSERT_TRUE(view.ShowPage(2, kNatural));
    // Reloaded, the area shows two decimals and the page counts as unchanged.
    EXPECT_EQ(Input(2, "C1S")->text(), "120.50");
    EXPECT_EQ(Input<QComboBox>(2, "C1Z")->currentText(), "C");
    EXPECT_FALSE(view.page(2)->IsChanged());
}

// The store refuses a value its file cannot hold: the save is shown as an
// error naming table, field and value, and the page keeps the typed input,
// still unsaved, so the clerk corrects it and saves again.
TEST_F(DeclarationPagesTest, AValueTheStoreRefusesIsShownAndTheInputStays) {
    // V2 is rebuilt as a decimal of width 3, so 45000 cannot fit and the store refuses it.
    db.dropFields("Pag2", {"V2"});
    db.addFields("Pag2", {store::FieldDef::Decimal("V2", 3, 0)});
    ASSERT_TRUE(view.ShowPage(2, kNatural));
    Type(2, "V2", "45000");
    auto* save = view.page(2)->findChild<QPushButton*>(QStringLiteral("Memoreaza2"));
    ASSERT_NE(save, nullptr);

    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
    const std::string& text = messages.shown[0].text;
    for (const char* part : {"Pag2", "V2", "45000"})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    // Grouping commas are removed before comparing, so only the digits typed are checked.
    EXPECT_EQ(Input(2, "V2")->text().remove(QLatin1Char(',')).toStdString().substr(0, 5), "45000");
    EXPECT_TRUE(view.page(2)->IsChanged());
    EXPECT_TRUE(view.page(2)->changesPanel()->isVisible());
    EXPECT_TRUE(view.isVisible());

    // 450 fits, so the save passes without adding a message and page 2 is saved.
    Type(2, "V2", "450");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(view.page(2)->IsChanged());
    EXPECT_EQ(Stored<Page2>(kNatural).buildings[1].inventoryValue, Quantity::Whole(450));
}

TEST_F(DeclarationPagesTest, AnsweringNuDiscardsTheEdits) {
    // With Nu, leaving the page drops the typed 12, and the reload shows the stored 0.
    messages.fallback = Answer::Nu;
    view.ShowPage(6, kNatural);
    Type(6, "LIN1", "12");
    ASSERT_TRUE(view.ShowPage(7, kNatural));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(Stored<Page6>(kNatural).adultCattleHorses, Quantity());
    view.ShowPage(6, kNatural);
    EXPECT_EQ(Input(6, "LIN1")->text(), "0");
}

TEST_F(DeclarationPagesTest, PageElevenSavesThroughItsButtonAndRefusesCreditWithArrears) {
    view.ShowPage(11, kNatural);
    // "Plus" on one row and "Restanta" on another row save.
    Type(11, "SOLD1", "100");
    Type(11, "LIN2", "30");
    Type(11, "PEN2", "4");
    Type(11, "LIN11", "9");
    QTest::mouseClick(view.page(11)->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(view.page(11)->IsChanged());
    Page11 stored = Stored<Page11>(kNatural);
    EXPECT_EQ(stored.taxes[0].credit, Quantity::Whole(100));
    EXPECT_EQ(stored.taxes[1].arrears, Quantity::Whole(30));
    EXPECT_EQ(stored.taxes[1].increases, Quantity::Whole(4));
    EXPECT_EQ(stored.guarding, Quantity::Whole(9));

    // "Plus" with "Majorari" on the same row is refused at that "Plus".
    Type(11, "PEN1", "5");
    EXPECT_FALSE(view.page(11)->Save());
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->title(), "Problema !");
    EXPECT_EQ(Balloon::current()->text(), "Nu puteti avea si sold si restanta!");
    const QWidget* plus = Input(11, "SOLD1");
    // The balloon's tip lies within the horizontal span of the SOLD1 input in global coordinates,
    // so it points at that input.
    const QRect plusRect(plus->mapToGlobal(QPoint(0, 0)), plus->size());
    EXPECT_GE(Balloon::current()->tip().x(), plusRect.left());
    EXPECT_LE(Balloon::current()->tip().x(), plusRect.right());
    EXPECT_TRUE(view.page(11)->IsChanged());
    // Nothing of the refused save reached the file.
    EXPECT_EQ(Stored<Page11>(kNatural).taxes[0].increases, Quantity());
    Balloon::current()->close();

    // Leaving the refused page with DA keeps it in front.
    EXPECT_FALSE(view.ShowPage(1, kNatural));
    EXPECT_EQ(view.activePage(), 11);
}

TEST_F(DeclarationPagesTest, LockedPagesRefuseSavingWithTheRollNoticeAndReload) {
    // Setting adminBlocat to "da" locks the pages. The view reads it at the time of the save.
    options.adminBlocat = "da";
    view.ShowPage(7, kNatural);
    Type(7, "LIN3", "2");
    QTest::mouseClick(view.page(7)->saveButton(), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Modificare matricola");
    EXPECT_EQ(messages.shown[0].text,
              "Nu puteti modifica !\rAnuntati seful de retea sau lucrati la altceva!");
    // The value was not stored, the input was reloaded to 0, and the panel was hidden again.
    EXPECT_EQ(Stored<Page7>(kNatural).drinkingWater, Quantity());
    EXPECT_EQ(Input(7, "LIN3")->text(), "0");
    EXPECT_FALSE(view.page(7)->changesPanel()->isVisible());

    // Closing does not ask while the pages are locked.
    Type(7, "LIN3", "1");
    messages.shown.clear();
    // ConfirmClose returns true without asking, even with LIN3 typed.
    EXPECT_TRUE(view.ConfirmClose());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeclarationPagesTest, PageTwoShowsThePanelOfThePersonType) {
    auto* page = qobject_cast<Page2Widget*>(view.page(2));
    ASSERT_NE(page, nullptr);
    // For the legal person, page 2 shows the value inputs and hides the area inputs, and page 3
    // does the same.
    view.ShowPage(2, kLegal);
    EXPECT_TRUE(page->showsValuePanel());
    EXPECT_TRUE(Input(2, "V1")->isVisible());
    EXPECT_FALSE(Input(2, "C1S")->isVisible());
    view.ShowPage(3, kLegal);
    EXPECT_TRUE(qobject_cast<Page3Widget*>(view.page(3))->showsValuePanel());
    view.ShowPage(2, kNatural);
    EXPECT_FALSE(page->showsValuePanel());
    EXPECT_TRUE(Input(2, "C1S")->isVisible());
    // Back on the natural person, the area panel returns and shows no taxable value while there is
    // no area.
    EXPECT_EQ(page->findChild<QLineEdit*>("ValImp1")->text(), "0");  // no area
}

TEST_F(DeclarationPagesTest, CancelReloadsAndResetGivesDefaults) {
    view.ShowPage(1, kNatural);
    Type(1, "L3B", "1.25");
    QTest::mouseClick(view.page(1)->cancelButton(), Qt::LeftButton);
    // Cancel reloads the stored 0, shown with four decimals.
    EXPECT_EQ(Input(1, "L3B")->text(), "0.0000");
    EXPECT_FALSE(view.page(1)->IsChanged());

    view.ShowPage(2, kNatural);
    Input<QComboBox>(2, "NR3")->setCurrentIndex(kDwellingInherited);
    // Reset puts the default "3" into NR3 and, unlike Cancel, leaves the page changed.
    view.page(2)->Reset();
    EXPECT_EQ(Input<QComboBox>(2, "NR3")->currentText(), "3");
    EXPECT_TRUE(view.page(2)->IsChanged());
}

TEST_F(DeclarationPagesTest, PageTwelveIsAPlaceholder) {
    ASSERT_TRUE(view.ShowPage(12, kNatural));
    EXPECT_EQ(view.activePage(), 12);
    EXPECT_EQ(view.currentWidget()->objectName(), "Pagina12");
}

TEST_F(DeclarationPagesTest, TaxableValueIsAreaTimesTheRateOfClassZoneAndRank) {
    // Rates are set as text under their keys. A rate never set is looked up as 0, as with ICZAR2
    // below.
    rates.Set("ICZAR4", "1000");
    rates.Set("IC2ZCR2", "12.5");
    rates.Set("IA1ZAR4", "2000");
    ASSERT_TRUE(view.ShowPage(2, kNatural));
    QLineEdit* display = view.page(2)->findChild<QLineEdit*>("ValImp1");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), "0");  // no area yet

    Type(2, "C1S", "260");
    Input<QComboBox>(2, "C1C")->setCurrentIndex(kClassOneOrTwo);
    Input<QComboBox>(2, "C1Z")->setCurrentText("A");
    Input<QComboBox>(2, "C1R")->setCurrentText("IV");
    EXPECT_EQ(display->text(), "260000");  // 260 × 1000, no surcharge in the display
    Input<QComboBox>(2, "C1R")->setCurrentText("II");
    // Only the rank changed, and ICZAR2 was never set.
    EXPECT_EQ(display->text(), "0");  // ICZAR2 is 0
    Input<QComboBox>(2, "C1C")->setCurrentIndex(kClassThreeFourFive);
    Input<QComboBox>(2, "C1Z")->setCurrentText("C");
    EXPECT_EQ(display->text(), "3250");  // 260 × 12.5
    Type(2, "C1S", "10.01");
    EXPECT_EQ(display->text(), "125.125");  // 10.01 × 12.5
    EXPECT_EQ(view.page(2)->findChild<QLineEdit*>("ValImp2")->text(), "0");
    // Saving here makes the reload below start from the stored area of 10.01.
    ASSERT_TRUE(view.page(2)->Save());

    // Loading again applies the rates in force now.
    rates.Set("IC2ZCR2", "20");
    ASSERT_TRUE(view.ShowPage(3, kNatural));
    // Leaving page 2 and returning reloads it with the rate now set to 20.
    ASSERT_TRUE(view.ShowPage(2, kNatural));
    EXPECT_EQ(display->text(), "200.2");  // 10.01 × 20

    // The annex display keeps the rate per m² whole.
    ASSERT_TRUE(view.ShowPage(3, kNatural));
    Type(3, "CAS", "50");
    Input<QComboBox>(3, "CAC")->setCurrentIndex(kClassOneOrTwo);
    Input<QComboBox>(3, "CAZ")->setCurrentText("A");
    Input<QComboBox>(3, "CAR")->setCurrentText("IV");
    EXPECT_EQ(view.page(3)->findChild<QLineEdit*>("ValImpA1")->text(), "100000");  // 50 × 2000
}

// What is typed into a page is what its table holds: a comma is the decimal
// separator, a decimal the field cannot hold and digits beyond its width are
// refused at the input (never joined to the whole part), and a number wider
// than its declared decimals allow is stored with fewer decimals.
TEST_F(DeclarationPagesTest, TypedNumbersAreStoredAsTypedOrRefusedAtTheirInput) {
    // Each case gives the page, the column, the text typed, the text then shown, the value read
    // back from the file, and whether NumberEdit emitted refused.
    const struct {
        int page;
        const char* column;
        const char* typed;
        const char* shown;
        double stored;
        bool refused;
    } cases[] = {
        {1, "L1A", "12,5", "12.5", 12.5, false},           // ha, N(8,4)
        {1, "L1B", "0,25", "0.25", 0.25, false},           //
        {2, "C1S", "12,5", "12.5", 12.5, false},           // m2, N(8,2)
        {2, "C2S", "0,25", "0.25", 0.25, false},           //
        {4, "CCA", "1000", "1000", 1000, false},           // m2 of yard, N(8,4): 1000.000
        {4, "CCB", "9999999", "9999999", 9999999, false},  // as wide as N(8,4) holds
        {4, "AL1A", "1000,5", "1000.5", 1000.5, false},    // ha, N(8,4): 1000.500
        {4, "AL1B", "0,25", "0.25", 0.25, false},          //
        {4, "CCC", "123456789", "1234567", 1234567, true},
        {7, "LIN1", "12,5", "12", 12, true},               // whole quantities, N(6,0)
        {7, "LIN2", "0,25", "0", 0, true},                 //
        {10, "APA10", "1234567", "123456", 123456, true},  // N(6,0)
        {11, "LIN1", "12,5", "12", 12, true},              // whole lei
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        ASSERT_TRUE(view.ShowPage(c.page, kNatural));
        auto* edit = Input<NumberEdit>(c.page, c.column);
        ASSERT_NE(edit, nullptr);
        // The spy starts before typing, so a refusal during any keystroke is counted.
        QSignalSpy refused(edit, &NumberEdit::refused);
        Type(c.page, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        EXPECT_EQ(refused.count() > 0, c.refused);
        // Each case is saved through the page's button, with no message and nothing left unsaved.
        QTest::mouseClick(view.page(c.page)->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(view.page(c.page)->IsChanged());

        // As another program reading the file would find it.
        store::Store reopened(dir.path());
        // The column is read straight from its table for household kNatural.
        const store::ResultSet rs = reopened.query(
            std::string("SELECT ") + c.column + " FROM " + PageTable(c.page) + " WHERE IDGOS = ?",
            {kNatural});
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(store::ToDouble(rs.rows[0][0]), c.stored);
    }
    // Loaded again, the yard shows what was stored.
    view.ShowPage(1, kNatural);
    view.ShowPage(4, kNatural);
    EXPECT_DOUBLE_EQ(Input<NumberEdit>(4, "CCA")->value(), 1000);
}

// Pictures of page 2 for a look by eye, when VELMORA_PAGE_SHOTS names a folder.
TEST_F(DeclarationPagesTest, PageTwoPictures) {
    const QString folder = qEnvironmentVariable("VELMORA_PAGE_SHOTS");
    // Without the variable set, the test is skipped.
    if (folder.isEmpty()) GTEST_SKIP() << "VELMORA_PAGE_SHOTS not set";
    view.ShowPage(2, kNatural);
    EXPECT_TRUE(view.grab().save(folder + "/page2_f.png"));
    view.ShowPage(1, kNatural);
    view.ShowPage(2, kLegal);
    EXPECT_TRUE(view.grab().save(folder + "/page2_j.png"));
}

}  // namespace
}  // namespace velmora
