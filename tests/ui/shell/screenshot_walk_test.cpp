// The screenshot walk: the screens a clerk meets in a day, opened inside the
// main window as the program opens them, each saved as a picture of the whole
// screen for a look by eye. Runs only when VELMORA_SCREENSHOT_DIR names a
// folder; meant for a real display (Xvfb with a window manager) at the size
// under review, e.g.
//   xvfb-run -s "-screen 0 1366x768x24" sh -c 'openbox & sleep 1;
//     VELMORA_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb
//     velmora_ui_tests --gtest_filter=ScreenshotWalk.*'
// The pictures are named after the screen size and the step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/localities.h"
#include "admin/users.h"
#include "core/counters.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "support/cash_documents.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/admin/administrator_screen.h"
#include "ui/cash_register/cash_register_screen.h"
#include "ui/cash_register/operation_dialog.h"
#include "ui/collections/collection_workspace.h"
#include "ui/collections/receipt_dialog.h"
#include "ui/collections/receipt_history_dialog.h"
#include "ui/components/application_look.h"
#include "ui/components/upper_edit.h"
#include "ui/documents/notice_selection_dialog.h"
#include "ui/new_year/new_year_dialog.h"
#include "ui/register/declaration_pages.h"
#include "ui/register/household_register.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// The limit in milliseconds (15 s) that WhenReady waits for a screen before failing and closing
// whatever modal widget is in front.
constexpr int kWaitMs = 15000;

// Calls ACT once READY holds (polled from the event loop, so also from inside
// a modal loop started after this call), after the screen has settled.
void WhenReady(const std::function<bool()>& ready, const std::function<void()>& act,
               const char* what) {
    // The poll timer is parented to the application, not to anything in the test, so it outlives
    // the step that started it; it deletes itself on both exits.
    auto* poll = new QTimer(qApp);
    // The elapsed timer is shared because the lambda captures by copy; every copy then reads the
    // same start time.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The [=] capture copies ready and act, so the caller's function objects may end before the
    // poll fires. Whatever those capture by reference must still be alive, which holds while the
    // test body is blocked in the modal call.
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        if (ready()) {
            poll->deleteLater();
            poll->stop();
            // The 500 ms pause lets the screen finish layout and painting before act takes a
            // picture.
            QTimer::singleShot(500, qApp, act);
        } else if (started->elapsed() > kWaitMs) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "not shown: " << what;
            // Closing the modal widget in front ends the blocking call waiting on it, so a screen
            // that never appears fails the test instead of hanging it.
            if (QWidget* front = QApplication::activeModalWidget()) front->close();
        }
    });
    // The poll runs every 100 ms, so up to 150 polls happen before the limit.
    poll->start(100);
}

template <typename T>
bool InFront() {
    // The active modal widget is the top of the modal stack; a window that is not modal never
    // matches.
    return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr;
}

class ScreenshotWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        // GTEST_SKIP in SetUp also skips the test body, so without the variable the walk does
        // nothing.
        if (folder.isEmpty()) GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
        QDir().mkpath(folder);
        const QSize size = QGuiApplication::primaryScreen()->size();
        // For example, a 1366 by 768 screen gives "1366x768_", so pictures from several screen
        // sizes can share one folder.
        prefix = QStringLiteral("%1x%2_").arg(size.width()).arg(size.height());

        // Program, local-data and data folders all point at the temporary folder, so nothing
        // outside it is read or written.
        state.paths.programDir = dir.path();
        state.paths.localDataDir = dir.path();
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        SilentStartupView view;
        // The silent view keeps start-up messages off screen; the localities returned here feed
        // the notice step later.
        state.localities = PrepareLocalDataDir(*state.store, view);
        state.options.previewl = true;  // receipts go to the print preview
        // A single administrator whose name and password LogIn types in.
        WriteUserFile(dir.path(),
                      {UserRecord{"ADMIN", HashPassword("PAROLA"), Role::Admin, "CI XB 123"}});
        SettingsWrite(dir.path(), "ADMIN", "SERIA", "VLM");
        // Seeds ADMIN's CHIT counter at 7 before any receipt is posted.
        SetNextId(dir.path(), "ADMIN", "CHIT", 7);
        Fill();
    }

    void Fill() {
        store::Store& db = *state.store;
        const char* names[] = {"POPESCU ION", "ANDREI ANA MARIA", "BRAD VASILE",
                               "CONSTANTINESCU GHEORGHE", "DUMITRESCU ELENA"};
        // Five households, IDGOS 1 to 5 with ROL "10" to "14". For example, i = 0 gives IDGOS 1,
        // ROL "10", POPESCU ION at str. Morii nr. 3.
        for (int i = 0; i < 5; ++i)
            db.exec(
                "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, SCCLAD, SCCC, "
                "SCAUTO, SCTI, SCTE, OBS, NOTAX) VALUES (?, 'VALEA', ?, ?, '1800101123456', ?, "
                "'FIZICA', 'DA', 'NU', 'NU', 'NU', 150, 'pensionar', 'NU')",
                {i + 1, std::to_string(10 + i), names[i],
                 "str. Morii nr. " + std::to_string(3 + i)});
        // The balance here and the debt and debit below all belong to IDGOS 1, ROL "10" in VALEA,
        // the taxpayer the Incasari step picks.
        db.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (5, 1, 'VALEA', '10', "
            "'Impozit pe cladiri', 200, 200, 10, 0, 35, 0, 0, 0, 0, 0, 'A')");
        db.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, "
            "REDUC, TIP, SUMA2, RESTINI) VALUES (7, 1, 'VALEA', '10', 'Taxa pe pasune', "
            "'Taxa pe pasune', 'pasune 2011', 0, 30, 0, 0, 'A', 30, 0)");
        db.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, "
            "SUMAINI, SUMAC) VALUES (9, 1, 'Impozit pe cladiri', 'contract 3', 3, 'Cumparare', "
            "'Cladiri', '2011-01-03', '2011-01-15', 100, 100)");
        // Gives each of the two groups a code. The update changes an existing row; when exec
        // reports 0 for it, a new row is inserted with the next IDCOD after the highest.
        for (const char* group : {"Impozit pe cladiri", "Taxa pe pasune"})
            if (db.exec("UPDATE CodCL SET CODCLF = '21A070200' WHERE GRUPA = ?",
                        {std::string(group)}) == 0)
                db.exec(
                    "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES ((SELECT "
                    "MAX(IDCOD) + 1 FROM CodCL), ?, '21A300500', '', 'T')",
                    {std::string(group)});
    }

    // The whole screen as the person sees it (the window in front when the
    // platform cannot read the screen).
    void Shot(const char* step) {
        // Pending paint events are processed first, so the grab shows the latest state.
        QApplication::processEvents();
        // Window id 0 grabs the whole primary screen.
        QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
        if (picture.isNull() || picture.toImage().allGray()) {
            QWidget* front = QApplication::activeModalWidget();
            if (front == nullptr) front = window.get();
            // window() climbs to the top-level widget, so the picture always covers a whole
            // window.
            picture = front->window()->grab();
        }
        // A failed save is recorded under the step name, and the walk goes on to the next step.
        EXPECT_TRUE(picture.save(folder + "/" + prefix + step + ".png")) << step;
    }

    // The main window maximized, with the look and the toolkit's texts the
    // program puts in force at start-up, logged in as ADMIN.
    void OpenMainWindow() {
        // The same look and toolkit texts as at start-up, so the pictures match what the program
        // shows.
        ApplyApplicationLook(*qApp);
        LoadToolkitTranslations(*qApp);
        window = std::make_unique<MainWindow>();
        window->SetState(state);
        // The two menu entries get empty actions; the test hosts those screens itself.
        for (const MenuEntry entry : {MenuEntry::Incasari, MenuEntry::Gospodarii})
            window->SetEntryAction(entry, [] {});
        window->SetMessages(messages);
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        LogIn();
        // Any message recorded during login counts as a failure.
        for (const auto& shown : messages.shown) ADD_FAILURE() << shown.title << ": " << shown.text;
        // The menu panel being shown means the login got through.
        ASSERT_TRUE(window->menuPanel()->isVisible());
        QTest::qWait(500);
    }

    void LogIn() {
        window->userNameEdit()->setText("ADMIN");
        window->passwordEdit()->setText("PAROLA");
        // The checks right after LogIn rely on the click handling the login before it returns.
        window->startButton()->click();
    }

    QString folder;
    QString prefix;
    TempDir dir;
    AppState state;
    RecordingMessages messages{Answer::Da};
    SilentProgress progress;
    // Held by pointer so the window is built only in OpenMainWindow, after the look and
    // translations are applied.
    std::unique_ptr<MainWindow> window;
};

TEST_F(ScreenshotWalk, TheDaysScreensInsideTheMainWindow) {
    // ASSERT_NO_FATAL_FAILURE stops the test when a fatal assertion in OpenMainWindow failed,
    // since such assertions only return from the helper.
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
    Shot("01_meniu");

    // "Administrare": the first page and the constants of the first group.
    AdministratorScreen admin(*state.store, state.paths.dataDir, window->session().user, messages,
                              progress, window.get());
    window->HostScreen(&admin, QString::fromLatin1(AdministratorScreen::kStatusKeys));
    // Registered before Run, which blocks until the screen closes; the poll fires from inside that
    // loop.
    WhenReady([&] { return window->screenInFront() == &admin; },
              [&] {
                  Shot("02_administrare_p1");
                  const int rows = admin.navigation()->count();
                  // Tries rows from 2 onward and stops at the first one that turns the page stack
                  // off its first page, so the second picture shows a different page.
                  for (int row = 2; row < rows; ++row) {
                      admin.ShowEntry(row);
                      if (admin.pages()->currentIndex() > 0) break;
                  }
                  QTest::qWait(300);
                  Shot("03_administrare_p2");
                  // The reject ends Run, and the walk moves on.
                  admin.reject();
              },
              "Administrare");
    admin.Run();

    // "Gospodarii": the identification page, then pages 1, 4 and 5.
    HouseholdRegister households(state, messages, progress, window.get());
    window->HostScreen(&households, QString::fromLatin1(HouseholdRegister::kStatusKeys));
    // The pages view gets no parent here. It is handed to the register with two callbacks, one
    // that shows page n for a household and one that asks whether the pages may close.
    auto* pages = new DeclarationPagesView(
        PageServices{*state.store, state.options, messages, &state.constants});
    households.SetPageHost(
        {pages, [pages](int n, std::int64_t idgos) { return pages->ShowPage(n, idgos); },
         [pages] { return pages->ConfirmClose(); }});
    WhenReady([&] { return window->screenInFront() == &households; },
              [&] {
                  Shot("04_registru_identificare");
                  for (const int page : {1, 4, 5}) {
                      // Page n sits at entry n + 1, so pages 1, 4 and 5 are entries 2, 5 and 6.
                      // Entry 0 returns to identification before the reject.
                      households.ChoosePageEntry(page + 1);
                      QTest::qWait(300);
                      Shot(("05_registru_pagina" + std::to_string(page)).c_str());
                  }
                  households.ChoosePageEntry(0);
                  households.reject();
              },
              "Gospodarii");
    households.OpenRegister();

    // "Incasari" with a taxpayer chosen and amounts typed, "Operare", the
    // print preview of the receipt it posts, and the receipt history.
    CollectionWorkspace workspace(state, window->session().user, messages, window.get());
    window->HostScreen(&workspace, QString::fromLatin1(CollectionWorkspace::kStatusKeys));
    WhenReady([&] { return window->screenInFront() == &workspace; },
              [&] {
                  // VALEA with ROL "10" selects household 1, the one Fill gave a balance and
                  // debts.
                  workspace.ChooseVillage("VALEA");
                  workspace.ChooseRol("10");
                  workspace.dateEdit()->setDate(QDate(2011, 3, 20));
                  // Emits doubleClicked on the first row of each non-empty table, as a user's
                  // double click would.
                  for (const WorkTable table : {WorkTable::Impozite, WorkTable::Taxe})
                      if (workspace.grid(table)->gridModel()->rowCount() > 0)
                          emit workspace.grid(table)->doubleClicked(
                              workspace.grid(table)->gridModel()->index(0, 0));
                  QTest::qWait(300);
                  Shot("06_incasari");
                  // The poll is registered before the click on the line that opens the dialog,
                  // because that click blocks while the dialog is modal. The same order holds for
                  // the preview and the history.
                  WhenReady(
                      InFront<ReceiptDialog>,
                      [&] {
                          Shot("07_operare");
                          WhenReady(
                              InFront<QPrintPreviewDialog>,
                              [&] {
                                  Shot("08_previzualizare");
                                  // Closing the preview lets the receipt dialog's post click
                                  // return.
                                  QApplication::activeModalWidget()->close();
                              },
                              "previzualizare");
                          // With previewl set in SetUp, the posted receipt goes to a print
                          // preview.
                          workspace.receiptDialog()->postButton()->click();
                      },
                      "Operare");
                  workspace.postButton()->click();
                  WhenReady(
                      InFront<ReceiptHistoryDialog>,
                      [&] {
                          Shot("09_istoric_chitante");
                          QApplication::activeModalWidget()->close();
                      },
                      "Istoric chitante");
                  workspace.historyButton()->click();
                  // Rejecting after the history dialog has closed ends Open.
                  workspace.reject();
              },
              "Incasari");
    workspace.Open();

    // Any message shown during the walk counts as a failure.
    for (const auto& shown : messages.shown) ADD_FAILURE() << shown.title << ": " << shown.text;
}

TEST_F(ScreenshotWalk, TheCashRegisterTheDocumentRunAndTheNewYear) {
    // A day with a receipt of 500 and a payment order of 100 by ADMIN.
    testing_support::CashDocument receipt;
    receipt.cashier = "ADMIN";
    testing_support::InsertCashDocument(*state.store, receipt, 500);
    // The order copies the receipt, so it shares the cashier, and then differs in id, type, series
    // and a negative amount.
    testing_support::CashDocument order = receipt;
    order.idchit = 2;
    order.tip = "O";
    order.seria = " - ";
    testing_support::InsertCashDocument(*state.store, order, -100);
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow());

    CashRegisterScreen cash(state, window->session().user, messages, progress, window->fileOpener(),
                            window.get());
    window->HostScreen(&cash, QString::fromLatin1(kScreenStatusLine));
    WhenReady([&] { return window->screenInFront() == &cash; },
              [&] {
                  cash.dateEdit()->setDate(QDate(2011, 3, 10));
                  QTest::qWait(300);
                  Shot("10_registru_casa");
                  WhenReady(
                      InFront<OperationDialog>,
                      [&] {
                          Shot("11_operatie_casa");
                          QApplication::activeModalWidget()->close();
                      },
                      "Operatie");
                  // AddClick opens the operation dialog modally, so its poll is set up first.
                  cash.AddClick();
                  cash.reject();
              },
              "Registrul de casa");
    // ShowRegister blocks until the reject inside the poll's action ends it.
    cash.ShowRegister();

    NoticeSelectionDialog notices(window.get());
    WhenReady(
        InFront<NoticeSelectionDialog>,
        [&] {
            Shot("12_rapoarte");
            QApplication::activeModalWidget()->close();
        },
        "Rapoarte");
    // Choose blocks while the selection dialog is modal, and the poll above closes it; the
    // localities come from SetUp.
    notices.Choose(QStringLiteral("Instiintari de plata"), state.localities, QDate(2011, 3, 10));

    NewYearDialog newYear(window.get());
    WhenReady(
        InFront<NewYearDialog>,
        [&] {
            Shot("13_an_nou");
            QApplication::activeModalWidget()->close();
        },
        "Initializare An Nou");
    // Run blocks until the poll's action closes the dialog.
    newYear.Run();

    // A message shown anywhere in this walk counts as a failure.
    for (const auto& shown : messages.shown) ADD_FAILURE() << shown.title << ": " << shown.text;
}

}  // namespace
}  // namespace velmora
