// The selection dialogs of the lists: their entries and defaults, the
// caller's check box, and the refusals shown at the fields.
#include "ui/lists/list_selection_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "ui/components/date_edit.h"
#include "ui/components/number_edit.h"
#include "ui/lists/to_collect_dialog.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

// Closes any balloon a test leaves open, since Balloon::current() would otherwise hand it to the
// next test's checks.
class ListDialogsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (Balloon* b = Balloon::current()) b->close();
    }
};

TEST_F(ListDialogsTest, ListareOffersEveryLocalityFirstAndRefusesAReversedRange) {
    ListSelectionDialog dialog;
    // A non-empty second text shows the caller's check box. The empty text given at the end of the
    // test hides it.
    dialog.Prefill(QStringLiteral("Lista cu Ramasite"),
                   QStringLiteral("Excludem ROL-urile fara Ramasite"), {"Deal", "Vale"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // There are three entries: " * toate *" is placed before the two given localities and starts
    // as current, which Current() reports as all localities.
    ASSERT_EQ(dialog.localityBox()->count(), 3);
    EXPECT_EQ(dialog.localityBox()->currentText(), QStringLiteral(" * toate *"));
    EXPECT_TRUE(dialog.checkBox()->isVisible());
    EXPECT_TRUE(dialog.Current().selection.allLocalities());

    // Index 2 is "Vale", because index 0 holds the added " * toate *" entry.
    dialog.localityBox()->setCurrentIndex(2);
    dialog.checkBox()->setChecked(true);
    dialog.firstRolEdit()->setValue(5);
    // The range 5..3 is reversed, so the list button is refused at the fields and the dialog stays
    // open.
    dialog.lastRolEdit()->setValue(3);
    dialog.listButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Interval incorect!"));

    // Widening to 5..9 makes the same click accept, with the ticked box carried into the choice.
    dialog.lastRolEdit()->setValue(9);
    dialog.listButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ListSelectionDialog::Choice choice = dialog.Current();
    EXPECT_EQ(choice.selection.locality, "Vale");
    EXPECT_EQ(choice.selection.rolFrom, 5);
    EXPECT_EQ(choice.selection.rolTo, 9);
    EXPECT_TRUE(choice.selection.box);

    // The ROL register hides the box, which then never counts.
    dialog.Prefill(QStringLiteral("Registrul de ROL"), QString(), {"Deal"});
    // Prefill on the same dialog with an empty caption hides the box. Its earlier ticked state
    // then no longer counts in Current().
    EXPECT_TRUE(dialog.checkBox()->isHidden());
    EXPECT_FALSE(dialog.Current().selection.box);
}

// The to-collect dialog starts on " * indiferent *" and on the day given to Prefill.
TEST_F(ListDialogsTest, ListaDeIncasatRefusesADateInThePast) {
    ToCollectDialog dialog;
    const QDate today(2011, 5, 10);
    dialog.Prefill({"Deal"}, today);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.localityBox()->currentText(), QStringLiteral(" * indiferent *"));
    EXPECT_EQ(dialog.dateEdit()->date(), today);

    // The day before the prefilled day is refused. The same day passes below, so the day given to
    // Prefill sets the limit.
    dialog.dateEdit()->setDate(today.addDays(-1));
    dialog.showButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Data aleasa nu poate fi din trecut!"));

    dialog.dateEdit()->setDate(today);
    dialog.overpaidBox()->setChecked(true);
    dialog.showButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ToCollectDialog::Choice choice = dialog.Current();
    // The " * indiferent *" entry yields an empty locality.
    EXPECT_EQ(choice.locality, "");
    EXPECT_TRUE(choice.withOverpaid);
    // The box left unticked stays false in the choice.
    EXPECT_FALSE(choice.withoutDebts);
}

}  // namespace
}  // namespace velmora
