/*
 * Drives the advanced search dialog over a store that holds four taxpayers in two localities. The
 * list narrows with each change to the name, locality, ROL or CNP inputs, is ordered by name with
 * its last row current, and reorders by a clicked column title while keeping the current taxpayer.
 * The chosen locality and ROL come back through Enter or through Run. Before each test the fixture
 * seeds the store, then prepares and shows the dialog. Names and Current read the grid's rows and
 * its current row.
 */
#include "ui/register/advanced_search_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;

class AdvancedSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SilentStartupView view;
        // This creates the tables, including Gospodar, that Seed inserts into.
        PrepareLocalDataDir(store, view);
        // IDGOS, SATUL, ROL, NUMEP, CNP
        Seed(1, "VALEA", "10", "POPESCU ION", "1800101123456");
        Seed(2, "VALEA", "11", "ANDREI POP", "2800101123456");
        Seed(3, "DEAL", "10", "POPA MARIA", "1790101123456");
        Seed(4, "DEAL", "12", "IONESCU DAN", "1810101123456");
        dialog = std::make_unique<AdvancedSearchDialog>(store, messages);
        // Prepare runs after seeding, so the locality box and the list include all four rows.
        dialog->Prepare();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Every seeded taxpayer is of type FIZICA. Only the four given columns differ.
    void Seed(int id, const char* satul, const char* rol, const char* numep, const char* cnp) {
        store.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, TIP) VALUES (?,?,?,?,?,?)",
                   {id, satul, rol, numep, cnp, "FIZICA"});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int r = 0; r < dialog->grid()->RowCount(); ++r)
            out.push_back(store::ToText(dialog->grid()->gridModel()->Value(r, "NUMEP")));
        return out;
    }
    std::string Current() const { return store::ToText(dialog->grid()->CurrentValue("NUMEP")); }

    // dir is declared before store, so the folder exists when store is built from its path.
    testing_support::TempDir dir;
    store::Store store{dir.path()};
    RecordingMessages messages;
    std::unique_ptr<AdvancedSearchDialog> dialog;
};

TEST_F(AdvancedSearchTest, OpensWithEmptyInputsAndEveryTaxpayerOnTheLastRow) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Cautare Avansata"));
    EXPECT_EQ(dialog->heading()->text(), QStringLiteral("Cautare Contribuabil"));
    // The box holds "* indiferent *" first and then the two localities. DEAL sits at index 1,
    // before VALEA.
    ASSERT_EQ(dialog->localityBox()->count(), 3);
    EXPECT_EQ(dialog->localityBox()->itemText(0), QStringLiteral("* indiferent *"));
    EXPECT_EQ(dialog->localityBox()->itemText(1), QStringLiteral("DEAL"));
    EXPECT_EQ(dialog->localityBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog->nameEdit()->text().isEmpty());
    // With every input empty, all four taxpayers appear in name order and the last one is current.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"ANDREI POP", "IONESCU DAN", "POPA MARIA", "POPESCU ION"}));
    EXPECT_EQ(Current(), "POPESCU ION");
    EXPECT_EQ(QApplication::focusWidget(), dialog->localityBox());
}

TEST_F(AdvancedSearchTest, EveryInputChangeNarrowsTheListAndGoesToItsLastRow) {
    // Name "POP", any locality: every name holding it, by name, on the last.
    QTest::keyClicks(dialog->nameEdit(), "pop");
    // Lower-case "pop" still matches the upper-case names, and it matches inside "ANDREI POP" as
    // well.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ANDREI POP", "POPA MARIA", "POPESCU ION"}));
    EXPECT_EQ(Current(), "POPESCU ION");
    // Adding locality DEAL narrows the list to the one POP name there.
    dialog->localityBox()->setCurrentIndex(dialog->localityBox()->findText("DEAL"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"POPA MARIA"}));
    dialog->nameEdit()->clear();
    dialog->rolEdit()->setText(QStringLiteral("12"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"IONESCU DAN"}));
    dialog->localityBox()->setCurrentIndex(0);
    dialog->rolEdit()->clear();
    // Only the CNPs 1800101123456 and 1810101123456 hold "18".
    dialog->cnpEdit()->setText(QStringLiteral("18"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"IONESCU DAN", "POPESCU ION"}));
}

TEST_F(AdvancedSearchTest, AColumnTitleOrdersTheListAndKeepsTheCurrentTaxpayer) {
    dialog->grid()->SelectRow(1);  // IONESCU DAN
    const int rolColumn = 1;       // Localitatea, ROL, ...
    // The sort is by ROL, with equal ROLs ordered by name, so POPA comes before POPESCU under ROL
    // 10.
    dialog->grid()->horizontalHeader()->setSortIndicator(rolColumn, Qt::AscendingOrder);
    // ROL 10 (POPESCU, POPA by name), 11, 12.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"POPA MARIA", "POPESCU ION", "ANDREI POP", "IONESCU DAN"}));
    // IONESCU DAN moved from row 1 to the last row yet is still current.
    EXPECT_EQ(Current(), "IONESCU DAN");
}

TEST_F(AdvancedSearchTest, EnterInTheListChoosesItsLocalityAndRoll) {
    dialog->nameEdit()->setText(QStringLiteral("IONESCU"));
    dialog->grid()->setFocus();
    // Return in the grid accepts the dialog with the current row.
    QTest::keyClick(dialog->grid(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(dialog->chosen().has_value());
    // The choice is that row's locality and ROL.
    EXPECT_EQ(*dialog->chosen(), (ChosenTaxpayer{"DEAL", "12"}));
}

TEST_F(AdvancedSearchTest, AnEmptyListChoosesNothingAndEscapeCancels) {
    dialog->nameEdit()->setText(QStringLiteral("NIMENI"));
    ASSERT_EQ(dialog->grid()->RowCount(), 0);
    // Choose with an empty list only shows the message, and the dialog stays open.
    dialog->chooseButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Nu ati ales nimic!"}));
    // Escape rejects the dialog, and chosen() stays empty.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->chosen().has_value());
}

TEST_F(AdvancedSearchTest, RunHandsBackTheChosenTaxpayerOrNothing) {
    dialog->hide();
    // A zero-delay timer runs once Run's event loop is going, so it can drive the dialog that Run
    // opened.
    QTimer::singleShot(0, dialog.get(), [this] {
        dialog->rolEdit()->setText(QStringLiteral("11"));
        dialog->chooseButton()->click();
    });
    EXPECT_EQ(dialog->Run(), (std::optional<ChosenTaxpayer>{ChosenTaxpayer{"VALEA", "11"}}));
    // Run starts afresh: the inputs are empty again.
    QTimer::singleShot(0, dialog.get(), [this] {
        // Run has emptied the ROL typed in the first round.
        EXPECT_TRUE(dialog->rolEdit()->text().isEmpty());
        dialog->cancelButton()->click();
    });
    EXPECT_EQ(dialog->Run(), std::nullopt);
}

}  // namespace
}  // namespace velmora
