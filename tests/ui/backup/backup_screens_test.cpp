// The dialog "Salvare - Restaurare" and the choice dialog "Preluare Date RA
// 2010": who may restore, the save and restore flows through the program's
// own questions, and the boxes of the take-over.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <fstream>

#include "backup/backup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/backup/backup_dialog.h"
#include "ui/backup/register_import_dialog.h"
#include "ui/shell/balloon.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingMessages;
using testing_support::TempDir;

// Fixture for the backup dialog. It builds a temporary program folder whose data folder holds one
// table file containing the word "data". A save, a change to that file and a restore can then be
// checked by reading the file back.
class BackupDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        paths.programDir = tmp.path();
        // The local and shared data folders are the same folder here, so the restore writes back
        // the very file that the test changes after saving.
        paths.localDataDir = paths.dataDir = tmp.path() / "Data";
        fs::create_directories(paths.localDataDir);
        // The unnamed stream is flushed and closed at the end of this statement, so the file
        // already holds "data" when each test starts.
        std::ofstream(paths.localDataDir / "Gospodar.dbf") << "data";
    }
    TempDir tmp;
    ProcessPaths paths;
    // Every test starts as an administrator; tests change user.role in place.
    CurrentUser user{"ADMIN", "", Role::Admin, ""};
    SilentProgress progress;
};

// The test calls Prepare again after each role change. It expects the restore button to follow the
// role while save stays enabled for all three roles checked.
TEST_F(BackupDialogTest, OnlyTheAdministratorMayRestore) {
    RecordingMessages messages;
    BackupDialog dialog(paths, user, messages, progress);
    EXPECT_EQ(dialog.objectName(), "TForm21");
    for (Role role : {Role::Admin, Role::OperatorDeRol, Role::Casier}) {
        user.role = role;
        dialog.Prepare();
        EXPECT_EQ(dialog.restoreButton()->isEnabled(), role == Role::Admin) << RoleName(role);
        EXPECT_TRUE(dialog.saveButton()->isEnabled());
    }
}

TEST_F(BackupDialogTest, SaveThenRestoreAsksAndEndsTheProgram) {
    // The queued answers are used in the order the questions come: Ok to the save-done message, Da
    // to the restore question, Ok to the restore-done message, which are the three messages
    // checked below.
    RecordingMessages messages(std::deque<Answer>{Answer::Ok, Answer::Da, Answer::Ok});
    BackupDialog dialog(paths, user, messages, progress);
    const QString archive = QString::fromStdString((tmp.path() / "s.v11").string());
    QStringList titles;
    // The chooser returns the same archive path for both the save and the restore. It records each
    // title, so the test can check which question each flow asks.
    dialog.SetFileChooser([&](const QString& title, bool) {
        titles << title;
        return archive;
    });
    dialog.Prepare();
    dialog.saveButton()->click();
    ASSERT_TRUE(fs::exists(archive.toStdString()));
    // The file is changed after saving, so reading "data" back at the end shows that the restore
    // replaced it from the archive.
    std::ofstream(paths.localDataDir / "Gospodar.dbf") << "changed";
    // The spy is attached before the restore click, so a count of 1 means the restore itself asked
    // for the program to end.
    QSignalSpy ended(&dialog, &BackupDialog::programEndRequested);
    dialog.restoreButton()->click();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(titles,
              (QStringList{"Unde salvam arhiva ?", "Indicati salvarea precedenta Velmora 2011"}));
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, kBackupDoneText);
    EXPECT_EQ(messages.shown[1].title, "Restaurare date");
    // rfind with position 0 checks only that the text starts with kRestoreDoneText, so any text
    // after that prefix is allowed.
    EXPECT_EQ(messages.shown[2].text.rfind(kRestoreDoneText, 0), 0u);
    std::ifstream in(paths.localDataDir / "Gospodar.dbf");
    std::string back;
    in >> back;
    EXPECT_EQ(back, "data");
}

TEST(RegisterImportDialogTest, AllBoxesStartCheckedAndNoneIsRefusedAtTheFirst) {
    RegisterImportDialog dialog;
    // The count given to Prepare is shown as-is in the count label.
    dialog.Prepare(42);
    EXPECT_EQ(dialog.windowTitle(), "Preluare Date RA 2010");
    EXPECT_EQ(dialog.yearLabel()->text(), "2011");
    EXPECT_EQ(dialog.countLabel()->text(), "42");
    EXPECT_EQ(dialog.Choices(), (ImportChoices{true, true, true}));
    for (QCheckBox* box : {dialog.landBox(), dialog.buildingsBox(), dialog.animalsBox()})
        box->setChecked(false);
    dialog.show();
    // With every box cleared, the click shows a balloon and leaves the dialog open with result 0
    // instead of closing it.
    dialog.PreiaClick();
    ASSERT_NE(Balloon::current(), nullptr);
    EXPECT_EQ(Balloon::current()->text(), "Nu ati selectat nimic!");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.isVisible());
    // The balloon is closed before the second click, so Balloon::current() does not still point at
    // the first refusal.
    Balloon::current()->close();
    dialog.animalsBox()->setChecked(true);
    dialog.PreiaClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With only the animals box checked, Choices gives {false, false, true}.
    EXPECT_EQ(dialog.Choices(), (ImportChoices{false, false, true}));
}

TEST(MainWindowDailyUpdate, EachTickStopsTheTimerAndTheTickDecidesWhetherItRunsOn) {
    MainWindow window;
    int ticks = 0;
    bool runOn = true;
    // The callback's return value decides whether the timer is started again. The check inside it
    // shows that the timer is already stopped while the tick runs.
    window.SetDailyUpdate([&] {
        ++ticks;
        EXPECT_FALSE(window.dailyUpdateTimer().isActive()) << "stopped while the tick runs";
        return runOn;
    });
    window.show();
    EXPECT_TRUE(window.dailyUpdateTimer().isActive()) << "started when first shown";
    EXPECT_EQ(window.dailyUpdateTimer().interval(), 60000);
    // start(0) makes the next tick come at once. Finding the interval at 60000 again afterwards
    // shows that the tick restarts the timer with its normal interval.
    window.dailyUpdateTimer().start(0);
    // QTRY_COMPARE keeps processing events until the tick has run or the macro's timeout passes.
    QTRY_COMPARE(ticks, 1);
    EXPECT_TRUE(window.dailyUpdateTimer().isActive());
    EXPECT_EQ(window.dailyUpdateTimer().interval(), 60000);
    runOn = false;
    window.dailyUpdateTimer().start(0);
    QTRY_COMPARE(ticks, 2);
    // A tick that returns false leaves the timer stopped.
    EXPECT_FALSE(window.dailyUpdateTimer().isActive());
}

}  // namespace
}  // namespace velmora
