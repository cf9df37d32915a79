// The main window (MainWindow). Under a heading with the product name and today's
// date it shows either the login panel (user name, password, "START") or,
// once a user is logged in, the menu panel whose buttons and pop-up menus
// open the working screens. Closing it ends the program.
//
// The working screens open inside the window, below its heading, in place of
// the panels (HostScreen): a hosted screen fills the space below the heading,
// the status line says what its keys do, and the menu comes back when the
// screen closes. The window's own keys work only while the menu is shown.
//
// Menu entries whose screen is provided later are disabled with a hint until
// a screen is attached with SetEntryAction (the one way every screen is
// attached, "Administrare" included); entries reserved to the
// administrator are disabled for the other roles, and the action itself
// checks the role again before it runs.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "core/file_opener.h"
#include "ui/components/desktop_opener.h"
#include "ui/shell/session.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace velmora {

class Messages;
class MessageDialog;
class AccountDialog;
class UpperEdit;

// The buttons of the menu panel.
enum class MainButton {
    Incasari,
    RegistruDeCasa,
    Gospodarii,
    ListeSiFormulare,
    Administrare,
    Utilitare,
    Iesire,
};

// Every entry that runs something: the screen buttons of the menu panel
// and the entries of the utilities and documents menus.
enum class MenuEntry {
    Incasari,
    RegistruDeCasa,
    Gospodarii,
    Administrare,  // run by its button once the role is checked
    // utilities menu
    SalvareRestaurare,
    PreluareVizivida,
    PreluareRegistru2009,
    ModelInstiintare,
    ModelSomatii,
    ModelTitluExecutoriu,
    ModelCertificatFiscal,
    ModelAdresaPoprire,
    ModelAferentPoprire,
    ModelConfirmareDebite,
    ContulMeu,
    VerificareBaze,
    // documents menu
    InstiintariDePlata,
    SomatiiDePlata,
    TitluriExecutorii,
    CertificatFiscal,
    AdresaPoprire,
    AferentPoprire,
    ConfirmareDebite,
    RolListareDirecta,
    RolExportExcel,
    MatricolTerenuri,
    MatricolLocuinte,
    MatricolTransport,
    MatricolCumulat,
    MatricolPazaPsi,
    ListaRamasite,
    ListaPlusuri,
    ListaDeIncasat,
    BorderouDetaliat,
    CentralizatorBorderouri,
    CentralizatorCompensari,
    ChitanteAnulate,
};

inline constexpr const char* kFutureHint = "Disponibil intr-o versiune viitoare.";
inline constexpr const char* kAdminOnlyHint = "Numai pentru ADMIN.";
inline constexpr const char* kStatusLine = "ESC - Iesire din program";
// The status line of a working screen that Esc closes.
inline constexpr const char* kScreenStatusLine = "ESC - Inchide ecranul si revine la meniu";

// The model file an entry of "Modele listare - Retusare" opens, or nullptr.
const char* ModelFileOf(MenuEntry entry);

// Form name: TForm3
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The area the heading and the content are placed in (a vertical layout).
    QWidget* centralArea() const { return central_; }
    QVBoxLayout* centralLayout() const { return centralLayout_; }
    // The area below the heading: the panels, or the working screen in front.
    QStackedWidget* contentArea() const { return content_; }

    // Makes SCREEN (a dialog or any widget) a part of the window: whenever it
    // is shown it takes the place of the panels below the heading, with
    // STATUSLINE in the status line; when it hides the menu comes back.
    void HostScreen(QWidget* screen, const QString& statusLine);
    // The hosted screen in front, or nullptr while the panels are shown.
    QWidget* screenInFront() const;

    // The loaded program state (data directory, store); until it is set
    // "START" does nothing.
    void SetState(AppState& state);
    // Where login and the own account report; the window's own message
    // dialog when never set.
    void SetMessages(Messages& messages);
    // How a model file or a produced file is opened (the desktop's "open"
    // action, the file's path shown when it fails, unless replaced).
    void SetFileOpener(std::function<void(const std::filesystem::path&)> open);
    // The same way of opening files for the services that produce them.
    FileOpener& fileOpener() { return opener_; }
    // Attaches the screen ENTRY opens and enables the entry (within its role
    // rule). The built-in entries (the models, "Contul meu", "Verificare
    // baze") keep their own action.
    void SetEntryAction(MenuEntry entry, std::function<void()> action);

    // The daily automatic update: TICK runs every 60 seconds from the first
    // time the window is shown, with the timer stopped while it runs; it
    // returns whether the timer runs on.
    void SetDailyUpdate(std::function<bool()> tick);
    QTimer& dailyUpdateTimer() { return dailyTimer_; }
    // HOOK runs after every successful login, before the menu is shown (the
    // new year's takeover); when it returns true the menu is not shown and
    // endRequested is emitted: the program is to end.
    void SetAfterLogin(std::function<bool()> hook);

    // Shows the login panel in place of the menu (before the automatic
    // update takes over the register).
    void ReturnToLoginPanel();

    Session& session() { return session_; }
    const Session& session() const { return session_; }

    // --- the parts of the window, for the program and its tests ---------------
    QWidget* loginPanel() const { return loginPanel_; }
    QWidget* menuPanel() const { return menuPanel_; }
    UpperEdit* userNameEdit() const { return userName_; }
    UpperEdit* passwordEdit() const { return password_; }
    QPushButton* startButton() const { return start_; }
    QToolButton* button(MainButton which) const;
    QAction* entryAction(MenuEntry entry) const;
    QMenu* utilitiesMenu() const { return utilities_; }
    QMenu* documentsMenu() const { return documents_; }
    AccountDialog* accountDialog() const { return account_; }
    QLabel* dateLabel() const { return date_; }
    QLabel* statusLine() const { return status_; }

  signals:
    // The window is closing and the program is about to end.
    void closing();
    // The program is to end now, without the questions of closing.
    void endRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        QAction* action = nullptr;
        std::function<void()> run;
        bool adminOnly = false;
        bool builtIn = false;
    };

    QWidget* BuildHeader();
    QWidget* BuildLoginPanel();
    QWidget* BuildMenuPanel();
    void BuildMenus();
    // Adds ENTRY to MENU (or as a plain action of the window when MENU is null).
    void AddEntry(QMenu* menu, MenuEntry entry, const char* caption, bool adminOnly = false);
    QToolButton* AddButton(MainButton which, QAction* action);
    void InstallKeys();

    void StartClick();
    void IesireClick();
    void AdministrareClick();
    void ContulMeuClick();
    void OpenModel(MenuEntry entry);
    void RunEntry(MenuEntry entry);
    void PopupMenu(QMenu* menu, QWidget* under);

    void ShowScreen(QWidget* screen);
    void ShowPanels();
    void ShowLoginPanel();
    void ShowMenuPanel();
    void UpdateEntries();
    void UpdateCaption();
    void UpdateDate();
    Messages& messages();

    Session session_;
    Messages* messages_ = nullptr;
    MessageDialog* ownMessages_ = nullptr;
    std::function<void(const std::filesystem::path&)> openFile_;
    FunctionOpener opener_{openFile_};
    bool placed_ = false;

    QWidget* central_ = nullptr;
    QVBoxLayout* centralLayout_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* panels_ = nullptr;
    QLabel* status_ = nullptr;
    std::map<QWidget*, QString> screenStatus_;
    std::vector<QShortcut*> windowKeys_;
    QLabel* date_ = nullptr;
    QLabel* userLine_ = nullptr;
    QWidget* loginPanel_ = nullptr;
    QWidget* menuPanel_ = nullptr;
    UpperEdit* userName_ = nullptr;
    UpperEdit* password_ = nullptr;
    QPushButton* start_ = nullptr;
    QMenu* utilities_ = nullptr;
    QMenu* documents_ = nullptr;
    AccountDialog* account_ = nullptr;
    std::map<MainButton, QToolButton*> buttons_;
    std::map<MainButton, QAction*> buttonActions_;
    std::map<MenuEntry, Entry> entries_;
    QTimer dateTimer_;
    QTimer dailyTimer_;
    std::function<bool()> dailyTick_;
    std::function<bool()> afterLogin_;
};

}  // namespace velmora
