/*
 * Checks the look that ApplyApplicationLook installs on qApp. Tooltips get a white base colour. A
 * tooltip raised on a shown button by a synthetic help event then hides by itself close to
 * kHintHidePauseMs.
 */
#include "ui/shell/application_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace velmora {
namespace {

TEST(ApplicationLook, HintsAreWhiteAndHideAfterFiveSeconds) {
    ApplyApplicationLook(*qApp);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::white));

    QPushButton button("Incasari");
    button.setToolTip("Incasari (F1)");
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The help event is sent straight to the button instead of hovering, so the tooltip appears at
    // once for the point (5, 5) inside it.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&button, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Incasari (F1)");

    QElapsedTimer elapsed;
    elapsed.start();
    // The wait allows up to 9 s. The measured time must then fall between 500 ms before and 1500
    // ms after kHintHidePauseMs, which leaves room for timer and event-loop delays.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 9000));
    EXPECT_GE(elapsed.elapsed(), kHintHidePauseMs - 500);
    EXPECT_LE(elapsed.elapsed(), kHintHidePauseMs + 1500);
}

}  // namespace
}  // namespace velmora
