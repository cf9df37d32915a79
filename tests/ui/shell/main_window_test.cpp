#include "ui/shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {
namespace {

TEST(MainWindow, ClosingItEndsTheProgramEvenWithAnotherWindowOpen) {
    MainWindow window;
    QWidget other;
    other.show();
    window.show();
    QTimer::singleShot(0, &window, [&] { window.close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // guard against a hang
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

TEST(MainWindow, HasACentralAreaForThePanels) {
    MainWindow window;
    ASSERT_NE(window.centralArea(), nullptr);
    EXPECT_EQ(window.centralWidget(), window.centralArea());
    EXPECT_NE(window.centralLayout(), nullptr);
}

// A working screen opens inside the window below the heading and fills the
// space there; Esc closes the screen, not the program, and the menu with its
// status line comes back.
TEST(MainWindow, HostsAScreenBelowTheHeadingUntilItCloses) {
    MainWindow window;
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* screen = new QDialog(&window);
    auto* input = new QLineEdit(screen);
    (new QVBoxLayout(screen))->addWidget(input);
    window.HostScreen(screen, QString::fromLatin1(kScreenStatusLine));

    bool checked = false;
    QTimer::singleShot(0, screen, [&] {
        checked = true;
        EXPECT_EQ(window.screenInFront(), screen);
        EXPECT_FALSE(screen->isWindow());
        EXPECT_EQ(screen->geometry(), window.contentArea()->contentsRect());
        const QWidget* header = window.findChild<QWidget*>("header");
        EXPECT_GE(screen->mapTo(&window, QPoint(0, 0)).y(),
                  header->mapTo(&window, QPoint(0, header->height())).y());
        EXPECT_FALSE(window.menuPanel()->isVisible());
        EXPECT_EQ(window.statusLine()->text(), kScreenStatusLine);
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Escape);
    });
    QTimer::singleShot(5000, screen, [screen] { screen->done(99); });  // guard against a hang
    EXPECT_EQ(screen->exec(), QDialog::Rejected);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.screenInFront(), nullptr);
    EXPECT_EQ(window.statusLine()->text(), kStatusLine);
}

// Each hosted screen brings its own keys into the status line while it is in
// front; the menu's line comes back between them.
TEST(MainWindow, TheStatusLineSaysWhatTheKeysDoOnTheScreenInFront) {
    MainWindow window;
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* first = new QDialog(&window);
    auto* second = new QDialog(&window);
    window.HostScreen(first, "ESC - Inchide registrul si revine la meniu");
    window.HostScreen(second, "ESC - Inchide incasarile si revine la meniu");
    EXPECT_EQ(window.statusLine()->text(), kStatusLine);

    first->show();
    EXPECT_EQ(window.statusLine()->text(), "ESC - Inchide registrul si revine la meniu");
    first->hide();
    EXPECT_EQ(window.statusLine()->text(), kStatusLine);
    second->show();
    EXPECT_EQ(window.statusLine()->text(), "ESC - Inchide incasarile si revine la meniu");
    second->hide();
    EXPECT_EQ(window.statusLine()->text(), kStatusLine);
}

}  // namespace
}  // namespace velmora
