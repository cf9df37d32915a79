/*
 * Checks the guard that lets only one copy run per key. The first SingleInstance whose
 * BecomePrimary succeeds holds the key. A later copy with the same key is refused, and can only
 * ask the holder through ActivateRunningCopy to emit activationRequested. The holder must stay
 * alive while the other copy asks, and each test takes its own key from UniqueKey. BringToFront is
 * checked on its own against a minimised QWidget.
 */
#include "ui/shell/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace velmora {
namespace {

QString UniqueKey() {
    // Static and pre-incremented, so a process with pid 4321 gets keys ending -4321-1, then
    // -4321-2. The pid separates parallel runs and the counter separates tests in one run.
    static int counter = 0;
    return QStringLiteral("velmora-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

TEST(SingleInstance, ASecondCopyAsksTheFirstToComeToTheFront) {
    const QString key = UniqueKey();
    SingleInstance first(key);
    ASSERT_TRUE(first.BecomePrimary());
    // The spy is attached before the second copy asks, so the signal cannot fire unobserved.
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_FALSE(second.BecomePrimary());
    EXPECT_TRUE(second.ActivateRunningCopy());
    // wait runs the event loop for up to 3000 ms, which lets the first copy handle the request
    // made in this same process.
    EXPECT_TRUE(activated.wait(3000));
}

TEST(SingleInstance, TheKeyIsFreeAgainWhenTheFirstCopyEnds) {
    const QString key = UniqueKey();
    {
        // Scoped so its destructor runs before the next copy tries the same key.
        SingleInstance first(key);
        ASSERT_TRUE(first.BecomePrimary());
    }
    SingleInstance next(key);
    EXPECT_TRUE(next.BecomePrimary());
}

TEST(SingleInstance, ALeftoverSocketOfAnEndedCopyDoesNotBlockTheStart) {
    const QString key = UniqueKey();
    // An empty file at the temp-dir path named by the key, where an ended copy's socket would lie;
    // it must not make the next start fail.
    QFile leftover(QDir::temp().filePath(key));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance first(key);
    ASSERT_TRUE(first.BecomePrimary());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    SingleInstance second(key);
    EXPECT_TRUE(second.ActivateRunningCopy());
    EXPECT_TRUE(activated.wait(3000));
}

TEST(SingleInstance, NoRunningCopyCannotBeActivated) {
    SingleInstance lonely(UniqueKey());
    // With no holder, the 200 ms wait ends in false rather than hanging.
    EXPECT_FALSE(lonely.ActivateRunningCopy(200));
}

TEST(SingleInstance, KeyIsPerUserAndStable) {
    EXPECT_EQ(SingleInstanceKeyForCurrentUser(), SingleInstanceKeyForCurrentUser());
    EXPECT_TRUE(SingleInstanceKeyForCurrentUser().startsWith("velmora2011-"));
}

TEST(BringToFront, RestoresAMinimisedWindow) {
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    BringToFront(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace velmora
