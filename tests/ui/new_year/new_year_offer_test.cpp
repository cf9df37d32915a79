// The new year's takeover offered at login: the question, the choice
// dialog, the run window, the closing message and the end of the program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "admin/users.h"
#include "core/startup.h"
#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/active_modal.h"
#include "ui/components/upper_edit.h"
#include "ui/new_year/new_year_dialog.h"
#include "ui/new_year/new_year_offer.h"
#include "ui/new_year/new_year_run_window.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;
using testing_support::WithActiveModal;

// Builds last year's data in "2010/Data" and this year's in "Data" under a temporary folder. It
// then attaches a NewYearOffer that runs after each login, and shows the window waiting for a
// login.
class NewYearOfferScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // Last year: one household owing 100 on buildings, 30 deposited, and
        // 15 lei of lighting unpaid.
        fs::create_directories(oldDir());
        {
            // The scope ends this Store before the tests open the old folder.
            store::Store old(oldDir());
            // Every catalogued table is created in the old folder, even those left empty.
            for (const store::TableDef& def : store::Catalogue()) old.createTable(def);
            old.exec(
                "INSERT INTO Gospodar (IDGOS, SATUL, ROL, TIP, NOTAX) "
                "VALUES (1, 'SAT', '1', 'FIZICA', 'NU')");
            old.exec("INSERT INTO Pag8 (IDGOS) VALUES (1)");
            // DATOR 100 and DEPOZ 30 lead to the LIN2 of 70 checked later: 100 - 30.
            old.exec(
                "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, DATOR, DEPOZ) "
                "VALUES (1, 1, 'Impozit pe cladiri', 0, 0, 100, 30)");
            // The first test unticks the fees and expects LIN8 to stay 0.
            old.exec(
                "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, SUMA, REST, REDUC) "
                "VALUES (1, 1, 'Iluminat', 'Iluminat', 0, 15, 0)");
        }
        // The old folder also gets its own user file holding the ADMIN user.
        WriteUserFile(oldDir(), {UserRecord{"ADMIN", HashPassword("X"), Role::Admin, ""}});

        fs::create_directories(newDir());
        state.paths.programDir = dir.path();
        state.paths.localDataDir = newDir();
        state.paths.dataDir = newDir();
        state.store = std::make_unique<store::Store>(newDir());
        SilentStartupView view;
        // An empty register is one condition for the offer. NotOfferedOutsideItsConditions sets it
        // to false for one case.
        state.localities = PrepareLocalDataDir(*state.store, view);
        state.registerWasEmpty = true;
        // The cashier user is the other case in which the offer must not appear.
        WriteUserFile(newDir(), {UserRecord{"ADMIN", HashPassword("X"), Role::Admin, ""},
                                 UserRecord{"CASA", HashPassword("C"), Role::Casier, ""}});

        window = std::make_unique<MainWindow>();
        window->SetState(state);
        window->SetMessages(messages);
        // The offer gets the same recorder as the window, so its question and closing message both
        // land in messages.shown.
        offer = std::make_unique<NewYearOffer>(window.get(), messages);
        // The previous year's folder is supplied here, always pointing at oldDir.
        offer->SetPreviousDataDir([this] { return std::optional<fs::path>(oldDir()); });
        window->SetAfterLogin([this] { return offer->Run(window->session()); });
        window->show();
    }
    // The offer is reset before the window, because it was given the raw window pointer.
    void TearDown() override {
        offer.reset();
        window.reset();
    }

    fs::path oldDir() const { return dir.path() / "2010" / "Data"; }
    fs::path newDir() const { return dir.path() / "Data"; }

    void LogIn(const QString& name, const QString& password) {
        window->userNameEdit()->setText(name);
        window->passwordEdit()->setText(password);
        window->startButton()->click();
    }

    // Opens a fresh Store on the new folder so the read sees what reached the files. It returns
    // one column of household 1's Pag8 row as an integer.
    std::int64_t NewPag8(const char* column) {
        store::Store s(newDir());
        return store::ToInt(
            s.scalar(std::string("SELECT ") + column + " FROM Pag8 WHERE IDGOS = 1"));
    }

    TempDir dir;
    AppState state;
    // Answers are queued in order: Da for the import question, then Ok for the closing message.
    RecordingMessages messages{std::deque<Answer>{Answer::Da, Answer::Ok}};
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<NewYearOffer> offer;
};

TEST_F(NewYearOfferScreen, TheChosenTakeoverRunsAndTheProgramEnds) {
    QSignalSpy ends(window.get(), &MainWindow::endRequested);
    QString caption;
    // The second lambda logs in. The first handles the modal that the login raises, and shown
    // tells whether one appeared.
    const bool shown = WithActiveModal(
        [&](QDialog& dialog) {
            auto* choice = qobject_cast<NewYearDialog*>(&dialog);
            ASSERT_NE(choice, nullptr);
            caption = choice->windowTitle();
            EXPECT_EQ(choice->objectName(), "TImportSelect");
            // The register box is ticked and disabled, so the register is always taken over. The
            // balances are ticked by default.
            EXPECT_TRUE(choice->registerBox()->isChecked());
            EXPECT_FALSE(choice->registerBox()->isEnabled());
            EXPECT_TRUE(choice->balancesBox()->isChecked());
            // Only the fees are unticked before accepting.
            choice->feesBox()->setChecked(false);
            choice->acceptButton()->click();
        },
        [&] { LogIn("ADMIN", "X"); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(caption, "Initializare An Nou");
    // Two messages: the question answered Da, and the success message answered Ok.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].title, "Import date 2010");
    EXPECT_EQ(messages.shown[0].text, "Doriti importarea datelor din anul 2010?");
    EXPECT_EQ(messages.shown[1].text,
              "Importul s-a incheiat cu succes!\rPorniti programul din nou!");
    // One end request, with the menu panel still hidden: the program ends instead of opening its
    // menu.
    EXPECT_EQ(ends.count(), 1);
    EXPECT_FALSE(window->menuPanel()->isVisible());
    EXPECT_EQ(NewPag8("LIN2"), 70);
    EXPECT_EQ(NewPag8("LIN8"), 0);  // the fees were not chosen
}

// Cancelling the choice dialog abandons the takeover. The login then carries on to the menu with
// the new folder untouched.
TEST_F(NewYearOfferScreen, CancellingTheChoiceGoesOnWithTheLogin) {
    QSignalSpy ends(window.get(), &MainWindow::endRequested);
    const bool shown = WithActiveModal(
        [](QDialog& dialog) { qobject_cast<NewYearDialog*>(&dialog)->cancelButton()->click(); },
        [&] { LogIn("ADMIN", "X"); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(ends.count(), 0);
    EXPECT_TRUE(window->menuPanel()->isVisible());
    store::Store s(newDir());
    // Gospodar in the new store has no row, so nothing was taken over.
    EXPECT_TRUE(store::IsNull(s.scalar("SELECT 1 FROM Gospodar")));
}

// Each case logs in where one condition of the offer is missing, and expects no question and the
// menu shown.
TEST_F(NewYearOfferScreen, NotOfferedOutsideItsConditions) {
    struct Case {
        const char* what;
        const char* user;
        const char* password;
        bool registerWasEmpty;
    };
    const Case cases[] = {
        {"a cashier", "CASA", "C", true},
        {"a register that was not empty", "ADMIN", "X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        state.registerWasEmpty = c.registerWasEmpty;
        LogIn(c.user, c.password);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(window->menuPanel()->isVisible());
        window->button(MainButton::Iesire)->click();
    }
}

TEST_F(NewYearOfferScreen, AFailedTakeoverIsShownAndTheLoginGoesOn) {
    // A sale naming a column the pages do not have stops the takeover.
    {
        store::Store old(oldDir());
        // A Debit sale names field NUEXIS of PAG2, a field the pages lack, so the takeover fails.
        old.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, CATEG, FISIER, CAMP1, VAL1) "
            "VALUES (1, 1, 'Impozit pe cladiri', 'Vanzare', 'PAG2', 'NUEXIS', '3')");
    }
    QSignalSpy ends(window.get(), &MainWindow::endRequested);
    WithActiveModal(
        [](QDialog& dialog) { qobject_cast<NewYearDialog*>(&dialog)->acceptButton()->click(); },
        [&] { LogIn("ADMIN", "X"); });
    ASSERT_EQ(messages.shown.size(), 2u);
    // The second message is the error, and its text says the data stayed as they were.
    EXPECT_EQ(messages.shown[1].kind, MessageKind::Eroare);
    EXPECT_NE(messages.shown[1].text.find("au ramas cum erau"), std::string::npos);
    EXPECT_EQ(ends.count(), 0);
    EXPECT_TRUE(window->menuPanel()->isVisible());
    store::Store s(newDir());
    // The new Gospodar is still empty, so the failed takeover left no partial rows behind.
    EXPECT_TRUE(store::IsNull(s.scalar("SELECT 1 FROM Gospodar")));
}

}  // namespace
}  // namespace velmora
