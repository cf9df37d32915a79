/*
 * Checks the startup splash through the StartupView interface. The labelled children are found by
 * object name, and the SetStatus, Advance and SetProgress calls are checked through status() and
 * progress(). In the hand-over, the loader given to SetLoader runs once after show(), then the
 * window from SetNextWindow replaces the splash and loadingFinished fires.
 */
#include "ui/shell/splash_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace velmora {
namespace {

TEST(SplashWindow, ShowsTheProductAndItsLine) {
    SplashWindow splash;
    EXPECT_EQ(splash.findChild<QLabel*>("productName")->text(), "Velmora 2011");
    EXPECT_EQ(splash.findChild<QLabel*>("productLine")->text(),
              "Evidenta taxelor si impozitelor locale.");
    EXPECT_EQ(splash.findChild<QProgressBar*>("progressBar")->maximum(), 100);
}

TEST(SplashWindow, StatusAndProgressFollowTheLoading) {
    SplashWindow splash;
    // Calls go through the base reference, so the overrides are what is tested.
    StartupView& view = splash;
    view.SetStatus("Incarcare ...");
    EXPECT_EQ(splash.status(), "Incarcare ...");
    view.Advance(5);
    view.Advance(2);
    EXPECT_EQ(splash.progress(), 7);
    // 7 + 200 exceeds the maximum of 100, so the value is clamped at 100.
    view.Advance(200);
    EXPECT_EQ(splash.progress(), 100);
}

TEST(SplashWindow, ALongStepCountsItsRowsThenTheBarIsPutBack) {
    SplashWindow splash;
    StartupView& view = splash;
    auto* bar = splash.findChild<QProgressBar*>("progressBar");
    // A long step swaps the range to 1000, here 250 of 1000; the next call puts it back to 0 of
    // 100, and Advance(5) gives 5.
    view.SetProgress(250, 1000);
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(splash.progress(), 250);
    view.SetProgress(0, 100);
    view.Advance(5);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(splash.progress(), 5);
}

TEST(SplashWindow, RunsTheLoaderOnceAfterShowingThenHandsOverToTheMainWindow) {
    SplashWindow splash;
    QWidget mainWindow;
    int runs = 0;
    bool splashShownDuringLoad = false;
    // Starts true, so the later EXPECT_FALSE passes only if the loader really ran and saw the main
    // window hidden.
    bool mainShownDuringLoad = true;
    splash.SetLoader([&] {
        ++runs;
        splashShownDuringLoad = splash.isVisible();
        mainShownDuringLoad = mainWindow.isVisible();
    });
    splash.SetNextWindow(&mainWindow);
    QSignalSpy finished(&splash, &SplashWindow::loadingFinished);

    splash.show();
    EXPECT_EQ(runs, 0);  // the loading waits for the timer, so the splash paints first
    // The wait runs the event loop, which fires the timer that starts the loader.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(splashShownDuringLoad);
    EXPECT_FALSE(mainShownDuringLoad);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(mainWindow.isVisible());

    // A second show must not rerun the loader; 500 ms without the signal is taken as proof.
    splash.show();
    EXPECT_FALSE(finished.wait(500));
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace velmora
