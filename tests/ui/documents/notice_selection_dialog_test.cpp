// The selection dialog "Rapoarte" of the notices, summons and titles: its
// defaults, the refusals shown at the fields, and Enter in the last field
// confirming the choice.
#include "ui/documents/notice_selection_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/components/date_edit.h"
#include "ui/components/number_edit.h"
#include "ui/shell/balloon.h"

namespace velmora {
namespace {

using namespace std::chrono;

class NoticeSelectionDialogTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (Balloon* b = Balloon::current()) b->close();
    }
};

// Fills the dialog with a title, two localities and a fixed day, checks those defaults, walks
// through two refused ranges, and then accepts with Enter in the registration date field.
TEST_F(NoticeSelectionDialogTest, RefusesAtTheFieldsThenTakesTheChoice) {
    NoticeSelectionDialog dialog;
    // A fixed day lets the date fields be checked exactly: both of them take this day from
    // Prefill.
    const QDate today(2011, 10, 10);
    // The first of the two localities becomes the current entry, as the check on localityBox
    // shows.
    dialog.Prefill(QStringLiteral("Somatie de plata"), {"Deal", "Vale"}, today);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rapoarte"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TPerSelect"));
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Somatie de plata"));
    EXPECT_EQ(dialog.localityBox()->currentText(), QStringLiteral("Deal"));
    EXPECT_EQ(dialog.dateEdit()->date(), today);
    EXPECT_EQ(dialog.registrationDateEdit()->date(), today);

    // Each step gives the range to type and the balloon text expected for it.
    struct Step {
        double from, to;
        const char* refusal;
    };
    // 5..3 is a reversed range and 0..0 is no range at all. Both are refused with the dialog still
    // open.
    for (const Step& s :
         {Step{5, 3, "Interval incorect!"}, Step{0, 0, "Nu ati ales intervalul!"}}) {
        dialog.firstRolEdit()->setValue(s.from);
        dialog.lastRolEdit()->setValue(s.to);
        dialog.reportButton()->click();
        EXPECT_TRUE(dialog.isVisible()) << s.refusal;
        ASSERT_NE(Balloon::current(), nullptr) << s.refusal;
        EXPECT_EQ(Balloon::current()->text(), QString::fromLatin1(s.refusal));
        // The balloon is closed after each step so that the next step's check reads a new balloon,
        // not the previous text.
        Balloon::current()->close();
    }

    // Index 1 is "Vale", the second locality given to Prefill.
    dialog.localityBox()->setCurrentIndex(1);
    // The first roll stays at 0 from the last step, so the range is 0..40, which the dialog
    // accepts.
    dialog.lastRolEdit()->setValue(40);
    dialog.numberEdit()->setValue(250);
    dialog.registrationDateEdit()->setDate(QDate(2011, 10, 12));
    dialog.registrationDateEdit()->setFocus();
    // Return in the registration date field, the last field, accepts the dialog as the report
    // button would.
    QTest::keyClick(dialog.registrationDateEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const NoticeSelection s = dialog.Current();
    EXPECT_EQ(s.locality, "Vale");
    EXPECT_EQ(s.rolFrom, 0);
    EXPECT_EQ(s.rolTo, 40);
    // Only the registration date was changed, so the other date keeps the prefilled day.
    EXPECT_EQ(s.date, 2011y / October / 10);
    EXPECT_EQ(s.firstNumber, 250);
    EXPECT_EQ(s.registrationDate, 2011y / October / 12);
}

// With no locality to choose, even the valid range 0..1 is refused, and the balloon names the
// missing locality.
TEST_F(NoticeSelectionDialogTest, WithoutLocalitiesNothingIsChosen) {
    NoticeSelectionDialog dialog;
    dialog.Prefill(QStringLiteral("Titlu executoriu"), {}, QDate(2011, 10, 10));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.lastRolEdit()->setValue(1);
    dialog.reportButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), QStringLiteral("Nu aveti nici o localitate selectata!"));
}

}  // namespace
}  // namespace velmora
