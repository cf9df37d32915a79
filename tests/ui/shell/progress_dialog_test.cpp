/*
 * Checks that ProgressDialog, while shown, disables its owner widget and puts up a wait cursor,
 * and that hiding it gives back the owner's enabled state, its own cursor and its focus. The
 * fixture's owner holds two line edits with focus on the second, so a restored focus can be told
 * apart from a default one. The same show, step, caption and hide behaviour is also driven through
 * the Progress interface after SetOwner.
 */
#include "ui/shell/progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace velmora {
namespace {

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&owner);
        first = new QLineEdit(&owner);
        second = new QLineEdit(&owner);
        layout->addWidget(first);
        layout->addWidget(second);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        // Focus goes to the second edit, not the first, so the restore check cannot pass by
        // accident.
        second->setFocus();
    }

    QWidget owner;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    // Declared after owner, so the dialog is destroyed before the owner it was shown over.
    ProgressDialog dialog;
};

TEST_F(ProgressTest, ShowDisablesTheOwnerAndHideGivesItBack) {
    // The owner is given its own cursor first, so restoring it can be told apart from simply
    // unsetting the cursor.
    owner.setCursor(Qt::CrossCursor);
    dialog.ProgressShow(&owner, "Salvare ...", 10);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(owner.cursor().shape(), Qt::WaitCursor);
    // ASSERT here because the next line dereferences the override cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(dialog.caption(), "Salvare ...");
    EXPECT_EQ(dialog.value(), 0);

    dialog.ProgressHide();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(owner.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(owner.focusWidget(), second);
}

TEST_F(ProgressTest, HideDropsTheHourglassOfAnOwnerWithoutItsOwnCursor) {
    dialog.ProgressShow(&owner);
    dialog.ProgressHide();
    // An owner that had no cursor of its own ends on the default arrow, not on the wait cursor.
    EXPECT_EQ(owner.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ProgressTest, StepAdvancesByOneAndStopsAtTheMaximum) {
    dialog.ProgressShow(&owner, QString(), 3);
    dialog.ProgressStep();
    EXPECT_EQ(dialog.value(), 1);
    dialog.ProgressStep();
    dialog.ProgressStep();
    dialog.ProgressStep();
    // Four steps against a maximum of 3 stop at 3.
    EXPECT_EQ(dialog.value(), 3);
    dialog.ProgressHide();
}

TEST_F(ProgressTest, StepLetsPendingEventsRun) {
    dialog.ProgressShow(&owner, QString(), 5);
    bool ran = false;
    // A queued call runs only when events are processed, so this shows that Step processes pending
    // events itself.
    QMetaObject::invokeMethod(
        &owner, [&] { ran = true; }, Qt::QueuedConnection);
    dialog.ProgressStep();
    EXPECT_TRUE(ran);
    dialog.ProgressHide();
}

TEST_F(ProgressTest, ShowingAgainRestoresTheFirstOwner) {
    QWidget other;
    other.show();
    dialog.ProgressShow(&owner);
    // A second show while already shown moves to the new owner and re-enables the first.
    dialog.ProgressShow(&other);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(other.isEnabled());
    dialog.ProgressHide();
    EXPECT_TRUE(other.isEnabled());
    // After two shows and one hide no override cursor is left, so the second show did not stack
    // another override.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressTest, ProgressInterfaceUsesTheGivenOwner) {
    dialog.SetOwner(&owner);
    Progress& progress = dialog;
    progress.Start("Incarcare ...", 4);
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(dialog.maximum(), 4);
    progress.Step(2);
    EXPECT_EQ(dialog.value(), 2);
    progress.SetCaption("Verificare ...");
    EXPECT_EQ(dialog.caption(), "Verificare ...");
    progress.Finish();
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProgressTest, TheUserCannotCloseItWhileShown) {
    dialog.ProgressShow(&owner);
    dialog.close();
    // A close request is refused while the dialog is shown; only ProgressHide takes it down.
    EXPECT_TRUE(dialog.isVisible());
    dialog.ProgressHide();
}

}  // namespace
}  // namespace velmora
