/*
 * Checks what ApplyApplicationLook sets on the application: hints with a white base that hide
 * about kHintHidePauseMs after showing, and a single style sheet on qApp. No shell window or child
 * widget carries a style sheet of its own, while a plain dialog still gets the window and
 * highlight colours.
 */
#include "ui/components/application_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "ui/shell/main_window.h"
#include "ui/shell/message_dialog.h"
#include "ui/shell/splash_window.h"

namespace velmora {
namespace {

TEST(ApplicationLook, HintsAreWhiteAndHideAfterFiveSeconds) {
    ApplyApplicationLook(*qApp);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));

    QPushButton button("Incasari");
    button.setToolTip("Incasari (F1)");
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // A tooltip help event is sent directly, so the hint shows without waiting for the mouse to
    // rest.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&button, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Incasari (F1)");

    QElapsedTimer elapsed;
    elapsed.start();
    // Waits up to 9 s for the hint to hide.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 9000));
    // Allows 500 ms early and 1500 ms late around the pause, for timer and event-loop delay.
    EXPECT_GE(elapsed.elapsed(), kHintHidePauseMs - 500);
    EXPECT_LE(elapsed.elapsed(), kHintHidePauseMs + 1500);
}

// The look is the application's: no window of the shell carries a style sheet
// of its own, and a plain dialog is drawn with the main menu's colours.
TEST(ApplicationLook, IsDefinedOnceForTheWholeApplication) {
    ApplyApplicationLook(*qApp);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    MainWindow window;
    MessageDialog messages;
    SplashWindow splash;
    // Every top-level window and every widget under it is checked.
    for (QWidget* top : std::initializer_list<QWidget*>{&window, &messages, &splash}) {
        EXPECT_TRUE(top->styleSheet().isEmpty()) << top->objectName().toStdString();
        for (const QWidget* child : top->findChildren<QWidget*>())
            EXPECT_TRUE(child->styleSheet().isEmpty()) << child->objectName().toStdString();
    }

    QDialog dialog;
    // Polishing applies the application style sheet, so the palette shows its colours.
    dialog.ensurePolished();
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(QStringLiteral("#eef2f7")));
    EXPECT_EQ(dialog.palette().color(QPalette::Highlight), QColor(QStringLiteral("#1d4f8a")));
}

}  // namespace
}  // namespace velmora
