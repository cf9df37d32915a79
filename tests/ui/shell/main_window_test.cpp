#include "ui/shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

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

}  // namespace
}  // namespace velmora
