/*
 * Tests the complaint balloon raised by Complain and WidgetComplaint. The fixture shows a real
 * window with two line edits, editNume above editParola, so each balloon has an exposed control
 * with global coordinates to point at. Balloon::current() is the one balloon on screen. The tests
 * check its shape, its placement and its text. A new complaint replaces the current one, and a
 * key, a click or a timeout closes it. TearDown closes any balloon still up and runs pending
 * deletions, so the next test starts with none shown.
 */
#include "ui/shell/balloon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace velmora {
namespace {

class BalloonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        name = new QLineEdit(&window);
        name->setObjectName("editNume");
        password = new QLineEdit(&window);
        password->setObjectName("editParola");
        layout->addWidget(name);
        layout->addWidget(password);
        window.move(100, 100);
        window.show();
        // The balloon is placed from the fields' global positions, so the window must be on screen
        // before any test measures them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override {
        if (Balloon::current() != nullptr) Balloon::current()->close();
        // No event loop runs between tests, so pending deferred deletions are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget window;
    QLineEdit* name = nullptr;
    QLineEdit* password = nullptr;
};

TEST_F(BalloonTest, PointsAtTheControlWithTitleAndWidth) {
    Complain(password, "Parola nesetata sau nu este identica in cele doua casute!");
    Balloon* balloon = Balloon::current();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->title(), "Problema !");
    EXPECT_EQ(balloon->width(), kBalloonWidth);
    EXPECT_EQ(balloon->text(), "Parola nesetata sau nu este identica in cele doua casute!");
    // The field's rectangle in global coordinates. The arrow tip sits one pixel below its bottom
    // edge and inside its horizontal span. The balloon's top is on that same row, so it hangs
    // under the field pointing up.
    const QRect control(password->mapToGlobal(QPoint(0, 0)), password->size());
    EXPECT_TRUE(balloon->pointsUp());
    EXPECT_EQ(balloon->tip().y(), control.bottom() + 1);
    EXPECT_GE(balloon->tip().x(), control.left());
    EXPECT_LE(balloon->tip().x(), control.right());
    EXPECT_EQ(balloon->y(), control.bottom() + 1);
}

TEST_F(BalloonTest, NextKeyOrClickClosesIt) {
    Complain(name, "Completati numele!");
    ASSERT_NE(Balloon::current(), nullptr);
    // One key press both closes the balloon and still types into the field.
    QTest::keyClick(name, Qt::Key_A);
    EXPECT_EQ(Balloon::current(), nullptr);
    EXPECT_EQ(name->text(), "a");  // the key still reaches the field

    Complain(name, "Completati numele!");
    ASSERT_NE(Balloon::current(), nullptr);
    QTest::mouseClick(password, Qt::LeftButton);
    EXPECT_EQ(Balloon::current(), nullptr);
}

// The balloon stands over the field below the refused one; a click there
// reaches that field, and the balloon's window covers only its own shape.
TEST_F(BalloonTest, TakesNoClickAndCoversOnlyItsShape) {
    Complain(name, "Completati numele!");
    Balloon* balloon = Balloon::current();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_FALSE(balloon->testAttribute(Qt::WA_TranslucentBackground));
    const QPoint over = balloon->mapToGlobal(balloon->rect().center());
    // Input passes through the balloon's window, so widgetAt at its centre finds whatever lies
    // beneath, not the balloon.
    EXPECT_NE(QApplication::widgetAt(over), balloon);

    ASSERT_TRUE(balloon->pointsUp());
    const QRegion shape = balloon->mask();
    EXPECT_FALSE(shape.isEmpty());
    // With the arrow on top, the mask leaves out both top corners beside the arrow but keeps the
    // body's centre.
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));  // beside the arrow, above the body
    EXPECT_FALSE(shape.contains(QPoint(balloon->width() - 1, 0)));
    EXPECT_TRUE(shape.contains(balloon->rect().center()));
}

TEST_F(BalloonTest, ClosesByItselfAfterAWhile) {
    Complain(name, "Completati numele!");
    ASSERT_NE(Balloon::current(), nullptr);
    // The extra 2 s over kBalloonLifetimeMs allow for timer and event delays.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return Balloon::current() == nullptr; }, kBalloonLifetimeMs + 2000));
}

TEST_F(BalloonTest, ANewComplaintReplacesTheShownOne) {
    Complain(name, "primul");
    // QPointer turns null if the first balloon is deleted, so the check below accepts it being
    // either deleted or only hidden.
    QPointer<Balloon> first = Balloon::current();
    Complain(password, "al doilea");
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), "al doilea");
    EXPECT_TRUE(first == nullptr || !first->isVisible());
}

TEST_F(BalloonTest, WidgetComplaintFindsTheFieldByName) {
    WidgetComplaint complaint(&window);
    complaint.Complain("editParola", "Parola gresita");
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), "Parola gresita");
    EXPECT_EQ(complaint.FieldWidget("editParola"), password);
    // An unknown name falls back to the window itself. Map then adds a further name for an
    // existing field.
    EXPECT_EQ(complaint.FieldWidget("necunoscut"), &window);
    complaint.Map("PAROLA", password);
    EXPECT_EQ(complaint.FieldWidget("PAROLA"), password);
}

}  // namespace
}  // namespace velmora
