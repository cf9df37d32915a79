// The main window over a prepared data directory: login and logout, the
// role rules of the menu panel, the menus' entries, the keys and the own
// account dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "admin/users.h"
#include "core/startup.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/account_dialog.h"
#include "ui/shell/balloon.h"
#include "ui/shell/main_window.h"

namespace velmora {
namespace {

using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// Closing alone may leave events pending, so events are processed before the next check sees the
// window.
void CloseBalloon() {
    if (Balloon* balloon = Balloon::current()) balloon->close();
    QCoreApplication::processEvents();
}

// Gives an empty string when no balloon is shown, so a comparison needs no null check first.
QString BalloonText() {
    const Balloon* balloon = Balloon::current();
    return balloon != nullptr ? balloon->text() : QString();
}

// Each test gets a fresh temporary directory that serves as program, local data and data directory
// at once. It also gets a prepared store and a shown, active main window wired to the recording
// messages and to a file opener that only records paths.
class MainWindowLogin : public ::testing::Test {
  protected:
    void SetUp() override {
        state.paths.programDir = dir.path();
        state.paths.localDataDir = dir.path();
        state.paths.dataDir = dir.path();
        state.store = std::make_unique<store::Store>(dir.path());
        SilentStartupView view;
        state.localities = PrepareLocalDataDir(*state.store, view);

        window = std::make_unique<MainWindow>();
        window->SetState(state);
        window->SetMessages(messages);
        // The opener stores the path instead of opening it, so the model entries can be checked
        // without launching anything.
        window->SetFileOpener(
            [this](const std::filesystem::path& file) { opened.push_back(file); });
        window->show();
        window->activateWindow();
        // The key clicks in the tests need the window active, so setup waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        CloseBalloon();
        window.reset();
    }

    // Tests that never call this run with no users written, which is the case the first-start test
    // relies on.
    void AddUsers(const std::vector<UserRecord>& users) { WriteUserFile(dir.path(), users); }
    // Every user gets the identity "AB 123", which the account dialog test expects, and a hashed
    // password, as the user file stores it.
    static UserRecord User(const char* name, const char* password, Role role) {
        return UserRecord{name, HashPassword(password), role, "AB 123"};
    }

    // Types NAME, Enter, PASSWORD, Enter: the keys of the login panel.
    void LogIn(const QString& name, const QString& password) {
        // Both fields are cleared first because logout keeps the name. Without this a second LogIn
        // would append to the old text.
        window->userNameEdit()->clear();
        window->passwordEdit()->clear();
        window->userNameEdit()->setFocus();
        QTest::keyClicks(window->userNameEdit(), name);
        QTest::keyClick(window->userNameEdit(), Qt::Key_Return);
        QTest::keyClicks(window->passwordEdit(), password);
        QTest::keyClick(window->passwordEdit(), Qt::Key_Return);
    }

    // One panel must be shown and the other hidden, so a window showing both or neither fails both
    // checks.
    bool OnLoginPanel() const {
        return window->loginPanel()->isVisible() && !window->menuPanel()->isVisible();
    }
    bool OnMenuPanel() const {
        return window->menuPanel()->isVisible() && !window->loginPanel()->isVisible();
    }

    TempDir dir;
    AppState state;
    RecordingMessages messages;
    std::vector<std::filesystem::path> opened;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowLogin, FirstStartLogsAnyNameInAsAdminAfterTheFirstStartMessage) {
    ASSERT_TRUE(OnLoginPanel());
    EXPECT_EQ(window->windowTitle(), "Velmora 2011 ver.1.23");

    // With no users stored, any name and password are let in.
    LogIn("oricine", "ceva");

    // Only the first-start notice is shown. Lines("|") gives each recorded message with its parts
    // joined by "|".
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.Lines("|")[0],
              "PRIMA PORNIRE|Numele este ADMIN si parola este 581.\r"
              "Puteti modifica parola de la Utilitare > Contul meu");
    EXPECT_TRUE(OnMenuPanel());
    EXPECT_EQ(window->session().user.role, Role::Admin);
    EXPECT_EQ(window->windowTitle(), "Velmora 2011 ver.1.23  >> ADMIN");
    // Logging in this way writes a user file holding exactly one user.
    EXPECT_EQ(ReadUserFile(dir.path()).size(), 1u);
}

TEST_F(MainWindowLogin, AWrongPasswordStaysOnTheLoginPanelWithoutAMessage) {
    AddUsers({User("ION", "PAROLA", Role::Casier)});

    // A wrong password neither logs in nor shows a message, and the title keeps no user suffix.
    LogIn("ION", "GRESITA");

    EXPECT_TRUE(OnLoginPanel());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(window->session().user.loggedIn());
    EXPECT_EQ(window->windowTitle(), "Velmora 2011 ver.1.23");
}

TEST_F(MainWindowLogin, TheInputsAreUpperCaseAtMost32CharactersAndThePasswordIsMasked) {
    AddUsers({User("ION POP", "PAROLA", Role::Casier)});

    LogIn("  ion   pop ", "parola");  // typed in lower case, spaces compacted by login

    // Login succeeds because the typed text is upper-cased and its spaces compacted to "ION POP",
    // and the title shows that stored name.
    EXPECT_TRUE(OnMenuPanel());
    EXPECT_EQ(window->windowTitle(), "Velmora 2011 ver.1.23  >> ION POP");
    EXPECT_EQ(window->passwordEdit()->echoMode(), QLineEdit::Password);
    for (UpperEdit* edit : {window->userNameEdit(), window->passwordEdit()}) {
        edit->clear();
        // 40 typed characters are cut to 32 and upper-cased, in the masked password field as in
        // the name field.
        QTest::keyClicks(edit, QString(40, QChar('x')));
        EXPECT_EQ(edit->text(), QString(32, QChar('X')));
    }
}

TEST_F(MainWindowLogin, EnterInTheNameMovesToThePassword) {
    window->userNameEdit()->setFocus();
    QTest::keyClicks(window->userNameEdit(), "ION");
    QTest::keyClick(window->userNameEdit(), Qt::Key_Return);
    // Enter in the name field only moves the focus; no login is tried.
    EXPECT_EQ(QApplication::focusWidget(), window->passwordEdit());
    EXPECT_TRUE(OnLoginPanel());
}

TEST_F(MainWindowLogin, ACashierAskingForAdministrareGetsTheComplaintAndNoScreen) {
    AddUsers({User("ION", "PAROLA", Role::Casier)});
    int administrare = 0;
    // A counter stands in for the Administrare screen, so the test can see whether the entry ran.
    window->SetEntryAction(MenuEntry::Administrare, [&] { ++administrare; });
    LogIn("ION", "PAROLA");
    ASSERT_TRUE(OnMenuPanel());

    QToolButton* button = window->button(MainButton::Administrare);
    // A cashier's click shows the complaint balloon and leaves the counter at 0.
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(BalloonText(), "Nu aveti treaba aici.");
    EXPECT_EQ(administrare, 0);
}

TEST_F(MainWindowLogin, TheAdministratorGetsTheAdministratorScreen) {
    AddUsers({User("SEF", "X", Role::Admin)});
    int administrare = 0;
    window->SetEntryAction(MenuEntry::Administrare, [&] { ++administrare; });
    LogIn("SEF", "X");

    QTest::mouseClick(window->button(MainButton::Administrare), Qt::LeftButton);

    EXPECT_EQ(administrare, 1);
    EXPECT_EQ(Balloon::current(), nullptr);
}

TEST_F(MainWindowLogin, IesireLogsOutClearsThePasswordAndShowsTheLoginPanel) {
    AddUsers({User("ION", "PAROLA", Role::OperatorDeRol)});
    LogIn("ION", "PAROLA");
    ASSERT_TRUE(OnMenuPanel());

    QTest::mouseClick(window->button(MainButton::Iesire), Qt::LeftButton);

    EXPECT_TRUE(OnLoginPanel());
    EXPECT_TRUE(window->passwordEdit()->text().isEmpty());
    // Logout keeps the name, clears the password and resets the role to Necunoscut.
    EXPECT_EQ(window->userNameEdit()->text(), "ION");
    EXPECT_EQ(window->session().user.role, Role::Necunoscut);
    EXPECT_EQ(window->windowTitle(), "Velmora 2011 ver.1.23");
    // Logged out, the administrator-only entries are closed again.
    EXPECT_FALSE(window->entryAction(MenuEntry::VerificareBaze)->isEnabled());
}

TEST_F(MainWindowLogin, AdministratorOnlyEntriesFollowTheRole) {
    AddUsers({User("ADM", "A", Role::Admin), User("OPR", "O", Role::OperatorDeRol),
              User("CAS", "C", Role::Casier)});
    struct Case {
        const char* name;
        const char* password;
        bool admin;
    };
    int checks = 0;
    window->SetEntryAction(MenuEntry::VerificareBaze, [&] { ++checks; });
    // Each role logs in, is checked, and logs out through Iesire at the end of the pass, so the
    // next LogIn starts from the login panel.
    for (const Case& c :
         {Case{"ADM", "A", true}, Case{"OPR", "O", false}, Case{"CAS", "C", false}}) {
        SCOPED_TRACE(c.name);
        LogIn(c.name, c.password);
        ASSERT_TRUE(OnMenuPanel());
        // The counter is reset after login, so only the trigger below is counted.
        checks = 0;
        // The import entries have no screen yet: closed for every role.
        EXPECT_FALSE(window->entryAction(MenuEntry::PreluareVizivida)->isEnabled());
        EXPECT_FALSE(window->entryAction(MenuEntry::PreluareRegistru2009)->isEnabled());
        EXPECT_EQ(window->entryAction(MenuEntry::VerificareBaze)->isEnabled(), c.admin);
        EXPECT_TRUE(window->entryAction(MenuEntry::ContulMeu)->isEnabled());

        // Attaching an action opens the import entry only for the administrator. Setting it back
        // to nullptr closes it again for the next role.
        window->SetEntryAction(MenuEntry::PreluareVizivida, [] {});
        EXPECT_EQ(window->entryAction(MenuEntry::PreluareVizivida)->isEnabled(), c.admin);
        window->SetEntryAction(MenuEntry::PreluareVizivida, nullptr);

        // QAction::trigger does nothing on a disabled action, so only the administrator raises the
        // count to 1.
        window->entryAction(MenuEntry::VerificareBaze)->trigger();  // refused when disabled
        EXPECT_EQ(checks, c.admin ? 1 : 0);
        QTest::mouseClick(window->button(MainButton::Iesire), Qt::LeftButton);
    }
}

TEST_F(MainWindowLogin, EntriesWithoutTheirScreenAreDisabledWithAHintUntilOneIsAttached) {
    AddUsers({User("ION", "P", Role::Casier)});
    LogIn("ION", "P");
    // Each of these entries has no action attached, so it is disabled and carries the same hint.
    for (const MenuEntry entry : {MenuEntry::Incasari, MenuEntry::SalvareRestaurare,
                                  MenuEntry::InstiintariDePlata, MenuEntry::ChitanteAnulate}) {
        QAction* action = window->entryAction(entry);
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        EXPECT_EQ(action->toolTip(), "Disponibil intr-o versiune viitoare.");
    }
    EXPECT_FALSE(window->button(MainButton::Incasari)->isEnabled());

    int runs = 0;
    window->SetEntryAction(MenuEntry::Incasari, [&] { ++runs; });
    // Attaching the action enables the main button too. The click and F1 then each run it once,
    // giving 2.
    EXPECT_TRUE(window->button(MainButton::Incasari)->isEnabled());
    QTest::mouseClick(window->button(MainButton::Incasari), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(runs, 2);

    QTest::mouseClick(window->button(MainButton::Iesire), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_F1);  // logged out: F1 does nothing
    EXPECT_EQ(runs, 2);
}

TEST_F(MainWindowLogin, F2AndUtilitareOpenTheirMenus) {
    AddUsers({User("ION", "P", Role::Casier)});
    LogIn("ION", "P");

    QTest::keyClick(window.get(), Qt::Key_F2);
    // F2 opens the documents menu and the Utilitare button opens the utilities menu. Each is
    // closed so no popup outlives the check.
    EXPECT_TRUE(window->documentsMenu()->isVisible());
    window->documentsMenu()->close();

    QTest::mouseClick(window->button(MainButton::Utilitare), Qt::LeftButton);
    EXPECT_TRUE(window->utilitiesMenu()->isVisible());
    window->utilitiesMenu()->close();
}

// The menus read as "caption" or "submenu > entry", in order.
QStringList MenuTree(const QMenu* menu, const QString& prefix = QString()) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            lines += MenuTree(action->menu(), prefix + action->text() + " > ");
        else
            lines += prefix + action->text();
    }
    return lines;
}

TEST_F(MainWindowLogin, MenusCarryEveryEntryAsCaptioned) {
    EXPECT_EQ(MenuTree(window->utilitiesMenu()),
              QStringList({
                  "Salvare - Restaurare Baza de date",
                  "Preluare date din Reg.Agricol > Vizivida Divuzer 2010-2014",
                  "Preluare date din Reg.Agricol > Registru Agricol 2009",
                  "Modele listare - Retusare > Model Instiintare de plata",
                  "Modele listare - Retusare > Model Somatii de plata",
                  "Modele listare - Retusare > Model Titlu executoriu",
                  "Modele listare - Retusare > Model Certificat Fiscal",
                  "Modele listare - Retusare > Model Adresa de infiintare poprire",
                  "Modele listare - Retusare > Model Aferent Adresa de infiintare poprire",
                  "Modele listare - Retusare > Model Confirmarea de primire a debitelor",
                  "Contul meu",
                  "Verificare baze",
              }));
    EXPECT_EQ(MenuTree(window->documentsMenu()),
              QStringList({
                  "Instiintari de plata",
                  "Somatii de plata",
                  "Titluri executorii",
                  "Certificat Fiscal",
                  "Infiintare Poprire > Adresa de infiintare poprire",
                  "Infiintare Poprire > Aferent adresei de infiintare poprire",
                  "Confirmare de primire debite",
                  "Registrul de ROL > Listare directa",
                  "Registrul de ROL > Export in Excel",
                  "Registrul Matricol > Terenuri",
                  "Registrul Matricol > Locuinte - Anexe",
                  "Registrul Matricol > Mijloace de transport",
                  "Registrul Matricol > Cumulat",
                  "Registrul Matricol > Paza/PSI",
                  "Lista cu Ramasite / Plusuri > Lista cu Ramasite",
                  "Lista cu Ramasite / Plusuri > Lista cu Plusuri",
                  "Lista de incasat",
                  "Borderouri Debite > Borderou detaliat",
                  "Borderouri Debite > Centralizator Borderouri",
                  "Centralizator compensari",
                  "Chitante anulate",
              }));
    QStringList buttons;
    for (const MainButton b : {MainButton::Incasari, MainButton::RegistruDeCasa,
                               MainButton::Gospodarii, MainButton::ListeSiFormulare,
                               MainButton::Administrare, MainButton::Utilitare, MainButton::Iesire})
        buttons << window->button(b)->text();
    // The captions are read in MainButton order, so both the texts and their order are checked.
    EXPECT_EQ(buttons, QStringList({"Incasari", "Registru de Casa", "Gospodarii",
                                    "Liste si Formulare", "Administrare", "Utilitare", "Iesire"}));
}

TEST_F(MainWindowLogin, EachModelEntryOpensItsFileInTheDataDirectory) {
    AddUsers({User("ION", "P", Role::Casier)});
    LogIn("ION", "P");
    // Every directory in this fixture is the same temporary directory, so the check is that each
    // entry opens that directory joined with its file name.
    const std::vector<std::pair<MenuEntry, const char*>> models = {
        {MenuEntry::ModelInstiintare, "Instiintare.rtf"},
        {MenuEntry::ModelSomatii, "Somatie.rtf"},
        {MenuEntry::ModelTitluExecutoriu, "Executoriu.rtf"},
        {MenuEntry::ModelCertificatFiscal, "CFisc.rtf"},
        {MenuEntry::ModelAdresaPoprire, "AIP.rtf"},
        {MenuEntry::ModelAferentPoprire, "Aferent.rtf"},
        {MenuEntry::ModelConfirmareDebite, "ConfirmareD.rtf"},
    };
    for (const auto& [entry, file] : models) {
        ASSERT_TRUE(window->entryAction(entry)->isEnabled()) << file;
        window->entryAction(entry)->trigger();
        // Each trigger must record one path. The final size check confirms that no entry recorded
        // more than one.
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), dir.path() / file);
    }
    EXPECT_EQ(opened.size(), models.size());
}

TEST_F(MainWindowLogin, TheWindowShowsTodayAndTheStatusLine) {
    // The label is compared with the date at run time in dd.MM.yyyy form.
    EXPECT_EQ(window->dateLabel()->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    const auto* status = window->findChild<QLabel*>("statusLine");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "ESC - Iesire din program");
}

TEST_F(MainWindowLogin, EscClosesTheWindowAndEndsTheProgram) {
    // Escape is sent from inside the loop that exec starts. Closing the window must end that loop
    // with 0, while the 5 s guard would end it with 99.
    QTimer::singleShot(0, window.get(), [&] { QTest::keyClick(window.get(), Qt::Key_Escape); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // guard against a hang
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
    // The end of the program may still be posted; later tests run their own loops.
    QCoreApplication::removePostedEvents(nullptr, QEvent::Quit);
}

// --- "Contul meu" -----------------------------------------------------------------

class OwnAccount : public MainWindowLogin {
  protected:
    // Chooses "Contul meu" and lets DRIVE work the dialog while it is open.
    void RunAccountDialog(std::function<void(AccountDialog&)> drive) {
        // The dialog exists before the entry is chosen. The zero-delay timer runs drive once the
        // dialog's own loop is running, because trigger returns only after the dialog has closed.
        AccountDialog* dialog = window->accountDialog();
        QTimer::singleShot(0, dialog, [dialog, drive] {
            ASSERT_TRUE(dialog->isVisible());
            drive(*dialog);
        });
        window->entryAction(MenuEntry::ContulMeu)->trigger();
        EXPECT_FALSE(dialog->isVisible());
    }
};

TEST_F(OwnAccount, SavesTheNewPasswordAndIdentityOfTheCurrentUser) {
    AddUsers({User("ION", "VECHE", Role::Casier)});
    LogIn("ION", "VECHE");
    RunAccountDialog([](AccountDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Utilizator");
        EXPECT_EQ(dialog.passwordEdit()->text(), "VECHE");
        EXPECT_EQ(dialog.againEdit()->text(), "VECHE");
        EXPECT_EQ(dialog.identityEdit()->text(), "AB 123");
        EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.againEdit()->echoMode(), QLineEdit::Password);
        dialog.passwordEdit()->clear();
        QTest::keyClicks(dialog.passwordEdit(), "noua");
        QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
        dialog.againEdit()->clear();
        QTest::keyClicks(dialog.againEdit(), "noua");
        QTest::keyClick(dialog.againEdit(), Qt::Key_Return);
        dialog.identityEdit()->clear();
        QTest::keyClicks(dialog.identityEdit(), "cj 99");
        QTest::keyClick(dialog.identityEdit(), Qt::Key_Return);  // presses "Memoreaza"
    });

    ASSERT_EQ(messages.shown.size(), 1u);
    // Saving shows exactly one success message with the "Schimbare cont" title.
    EXPECT_EQ(messages.Lines("|")[0], "Schimbare cont|Modificarile au fost memorate cu succes!");
    QTest::mouseClick(window->button(MainButton::Iesire), Qt::LeftButton);
    // The old password now fails. The new one, typed in lower case, works upper-cased, and the
    // identity was stored upper-cased too.
    LogIn("ION", "VECHE");
    EXPECT_TRUE(OnLoginPanel());
    LogIn("ION", "NOUA");
    EXPECT_TRUE(OnMenuPanel());
    EXPECT_EQ(window->session().user.identity, "CJ 99");
}

TEST_F(OwnAccount, DifferingPasswordsAreRefusedAtTheFirstFieldAndNothingIsStored) {
    AddUsers({User("ION", "VECHE", Role::Casier)});
    LogIn("ION", "VECHE");
    // The stored hash is taken before the dialog, to show that cancelling leaves it unchanged.
    const std::string before = ReadUserFile(dir.path())[0].password;
    RunAccountDialog([](AccountDialog& dialog) {
        // Only the repeat field is changed, so the two passwords differ and Save must refuse them.
        dialog.againEdit()->setText("ALTA");
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(BalloonText(), "Parola nesetata sau nu este identica in cele doua casute!");
        ASSERT_NE(Balloon::current(), nullptr);
        EXPECT_EQ(Balloon::current()->parentWidget(), &dialog);
        CloseBalloon();
        QTest::keyClick(&dialog, Qt::Key_Escape);  // "Renunt"
    });
    // After the cancel nothing was stored: no message, the same stored hash and the same session
    // password.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadUserFile(dir.path())[0].password, before);
    EXPECT_EQ(window->session().user.password, "VECHE");
}

}  // namespace
}  // namespace velmora
