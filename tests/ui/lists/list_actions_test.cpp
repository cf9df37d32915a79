// "Registrul Matricol" > "Paza/PSI" from the main window's documents menu:
// the register is written and handed to the window's opener, a folder with
// no free report name is said in the message dialog, and a store failure is
// shown by the guard while the window keeps running.
#include "ui/lists/list_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/startup.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;

class PazaPsiEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.paths.programDir = dir.path();
        state.paths.localDataDir = state.paths.dataDir = dir.path() / "Data";
        state.paths.windowsDir = dir.path() / "win";
        fs::create_directories(state.paths.dataDir);
        state.store = std::make_unique<store::Store>(state.paths.dataDir);
        SilentStartupView view;
        PrepareLocalDataDir(*state.store, view);
        state.store->exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, SUMA2, RESTINI) "
            "VALUES (1, 1, '2011-01-01', 'Deal', '12', 'PSI', 30, 5)");

        window = std::make_unique<MainWindow>();
        window->SetState(state);
        window->SetMessages(messages);
        window->SetFileOpener([this](const fs::path& file) { opened.push_back(file); });
        // As the program attaches it.
        window->SetEntryAction(MenuEntry::MatricolPazaPsi, [this] {
            RunPazaPsiRegister(*state.store, state.paths, progress, window->fileOpener(), messages);
        });
        LogInAtFirstStart();
    }

    void LogInAtFirstStart() {
        window->show();
        window->userNameEdit()->setText("ADMIN");
        window->passwordEdit()->setText("581");
        QTest::mouseClick(window->startButton(), Qt::LeftButton);
        messages.shown.clear();
    }

    // The entry as the documents menu holds it.
    QAction* Entry() const {
        for (QAction* matricol : window->documentsMenu()->actions())
            if (matricol->menu() != nullptr && matricol->text() == "Registrul Matricol")
                for (QAction* action : matricol->menu()->actions())
                    if (action->text() == "Paza/PSI") return action;
        return nullptr;
    }

    TempDir dir;
    AppState state;
    RecordingMessages messages;
    SilentProgress progress;
    std::vector<fs::path> opened;
    std::unique_ptr<MainWindow> window;
};

TEST_F(PazaPsiEntryTest, TheRegisterIsWrittenAndOpened) {
    QAction* entry = Entry();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(opened, std::vector<fs::path>{state.paths.programDir / "Rap0.xls"});
    EXPECT_GT(fs::file_size(opened[0]), 0u);
}

TEST_F(PazaPsiEntryTest, NoFreeReportNameIsSaid) {
    // Every candidate name is taken by something that cannot be deleted.
    for (int n = 0; n <= 100; ++n) {
        const fs::path taken = state.paths.programDir / ("Rap" + std::to_string(n) + ".xls");
        fs::create_directories(taken);
        std::ofstream(taken / "keep") << "x";
    }
    Entry()->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kNoFreeReportName);
}

TEST_F(PazaPsiEntryTest, AStoreFailureIsShownAndTheWindowGoesOn) {
    // Another program leaves the obligation lines unreadable.
    fs::resize_file(state.paths.dataDir / "Datorii.dbf", 10);
    Entry()->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace velmora
