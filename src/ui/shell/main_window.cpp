/*
 * Builds the main window: a header with the date, a stacked content area whose first page holds
 * the login card and the menu panel, and a status line. Every menu item and the three screen
 * buttons share Entry records in entries_. UpdateEntries enables each entry by whether it has an
 * action or is built in, and by the user's role. RunEntry checks the role rule, then runs the
 * account dialog, a model file or the action that was set. Screens given to HostScreen become
 * further pages, and their own show and hide events switch the page, status line and window keys.
 * The login needs SetState first.
 */
#include "ui/shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "admin/permissions.h"
#include "admin/users.h"
#include "core/interaction.h"
#include "register/daily_update.h"
#include "ui/components/guarded.h"
#include "ui/components/upper_edit.h"
#include "ui/shell/account_dialog.h"
#include "ui/shell/balloon.h"
#include "ui/shell/message_dialog.h"

namespace velmora {

namespace {

// The length given to each UpperEdit of the login card.
constexpr int kTextLength = 32;
// The date label is refreshed every minute, so it changes after midnight while the window stays
// open.
constexpr int kDateRefreshMs = 60000;

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

UpperEdit* MakeInput(QWidget* parent, const char* name) {
    auto* edit = new UpperEdit(kTextLength, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(280);
    edit->setMinimumHeight(30);
    return edit;
}

// Ties a model entry to its menu caption and to the file name that OpenModel opens inside the data
// directory.
struct ModelEntry {
    MenuEntry entry;
    const char* caption;
    const char* file;
};

constexpr ModelEntry kModels[] = {
    {MenuEntry::ModelInstiintare, "Model Instiintare de plata", "Instiintare.rtf"},
    {MenuEntry::ModelSomatii, "Model Somatii de plata", "Somatie.rtf"},
    {MenuEntry::ModelTitluExecutoriu, "Model Titlu executoriu", "Executoriu.rtf"},
    {MenuEntry::ModelCertificatFiscal, "Model Certificat Fiscal", "CFisc.rtf"},
    {MenuEntry::ModelAdresaPoprire, "Model Adresa de infiintare poprire", "AIP.rtf"},
    {MenuEntry::ModelAferentPoprire, "Model Aferent Adresa de infiintare poprire", "Aferent.rtf"},
    {MenuEntry::ModelConfirmareDebite, "Model Confirmarea de primire a debitelor",
     "ConfirmareD.rtf"},
};

}  // namespace

// Returns nullptr for any entry that is not a model; RunEntry uses this to tell model entries
// apart.
const char* ModelFileOf(MenuEntry entry) {
    for (const ModelEntry& model : kModels)
        if (model.entry == entry) return model.file;
    return nullptr;
}

// By default files open through DesktopOpener, which reports through messages(); SetFileOpener can
// replace this.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), openFile_([this](const std::filesystem::path& file) {
          DesktopOpener(messages()).Open(file);
      }) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QString::fromLatin1(kVersionString));

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("centralArea"));
    centralLayout_ = new QVBoxLayout(central_);
    centralLayout_->setContentsMargins(0, 0, 0, 0);
    centralLayout_->setSpacing(0);
    setCentralWidget(central_);

    // BuildMenus must run before BuildMenuPanel, because the panel takes the Incasari, Registru de
    // Casa and Gospodarii actions through entryAction, whose entries_.at() throws for entries not
    // yet added.
    BuildMenus();
    centralLayout_->addWidget(BuildHeader());
    content_ = new QStackedWidget(central_);
    content_->setObjectName(QStringLiteral("content"));
    panels_ = new QWidget(content_);
    panels_->setObjectName(QStringLiteral("panels"));
    auto* panelsLayout = new QVBoxLayout(panels_);
    // The stretches of 2 above and 3 below set the cards a little above the vertical centre of the
    // content page.
    panelsLayout->addStretch(2);
    panelsLayout->addWidget(BuildLoginPanel(), 0, Qt::AlignHCenter);
    panelsLayout->addWidget(BuildMenuPanel(), 0, Qt::AlignHCenter);
    panelsLayout->addStretch(3);
    content_->addWidget(panels_);
    centralLayout_->addWidget(content_, 1);

    status_ = new QLabel(QString::fromLatin1(kStatusLine), this);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setContentsMargins(10, 3, 10, 3);
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(false);

    account_ = new AccountDialog(this);
    InstallKeys();
    connect(&dateTimer_, &QTimer::timeout, this,
            [this] { Guarded(messages(), [this] { UpdateDate(); }); });
    dateTimer_.start(kDateRefreshMs);

    UpdateDate();
    UpdateEntries();
    ShowLoginPanel();
    resize(1024, 700);
}

// The hosted screens may outlive the window's own parts while it is torn down.
MainWindow::~MainWindow() {
    // Each screen still hosted loses this window's event filter and connections, so a screen
    // destroyed later cannot reach eventFilter or the destroyed handler of a window being torn
    // down.
    for (const auto& [screen, line] : screenStatus_) {
        screen->removeEventFilter(this);
        disconnect(screen, nullptr, this, nullptr);
    }
}

// --- building ---------------------------------------------------------------

QWidget* MainWindow::BuildHeader() {
    auto* header = new QFrame(central_);
    header->setObjectName(QStringLiteral("header"));
    auto* name = MakeLabel(header, QString::fromLatin1(kApplicationTitle), "productName");
    auto* line = MakeLabel(header, QString::fromLatin1(kSplashLine), "productLine");
    // Starts empty; UpdateDate fills it.
    date_ = MakeLabel(header, QString(), "date");
    date_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(name);
    titles->addWidget(line);

    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(28, 14, 28, 14);
    layout->addLayout(titles);
    layout->addStretch();
    layout->addWidget(date_);
    return header;
}

QWidget* MainWindow::BuildLoginPanel() {
    loginPanel_ = new QFrame(panels_);
    loginPanel_->setObjectName(QStringLiteral("loginCard"));
    auto* title = MakeLabel(loginPanel_, QStringLiteral("Autentificare"), "loginTitle");
    userName_ = MakeInput(loginPanel_, "userName");
    password_ = MakeInput(loginPanel_, "password");
    password_->setEchoMode(QLineEdit::Password);
    start_ = new QPushButton(QStringLiteral("START"), loginPanel_);
    start_->setObjectName(QStringLiteral("start"));
    start_->setMinimumHeight(42);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(12);
    form->addRow(MakeLabel(loginPanel_, QStringLiteral("Utilizator"), "userNameLabel"), userName_);
    form->addRow(MakeLabel(loginPanel_, QStringLiteral("Parola"), "passwordLabel"), password_);

    auto* layout = new QVBoxLayout(loginPanel_);
    layout->setContentsMargins(36, 28, 36, 30);
    layout->setSpacing(18);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addWidget(start_);

    // Enter in the user name moves to the password field, and Enter in the password clicks START,
    // so a login can run from the keyboard alone.
    connect(userName_, &QLineEdit::returnPressed, password_,
            [this] { Guarded(messages(), [&] { password_->setFocus(); }); });
    connect(password_, &QLineEdit::returnPressed, start_, &QPushButton::click);
    connect(start_, &QPushButton::clicked, this,
            [this] { Guarded(messages(), [this] { StartClick(); }); });
    return loginPanel_;
}

QToolButton* MainWindow::AddButton(MainButton which, QAction* action) {
    auto* button = new QToolButton(menuPanel_);
    // The default action gives the button its text, enabled state and hint, so UpdateEntries
    // changing an action also changes its button.
    button->setDefaultAction(action);
    button->setProperty("class", QStringLiteral("menuButton"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumSize(330, 64);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // buttons_ keeps the button for focus choices, for menu placement and as a balloon target.
    buttons_[which] = button;
    return button;
}

QWidget* MainWindow::BuildMenuPanel() {
    menuPanel_ = new QWidget(panels_);
    menuPanel_->setObjectName(QStringLiteral("menuPanel"));
    userLine_ = MakeLabel(menuPanel_, QString(), "userLine");

    struct Plain {
        MainButton which;
        const char* caption;
        const char* name;
    };
    constexpr Plain kPlain[] = {
        {MainButton::ListeSiFormulare, "Liste si Formulare", "listeSiFormulare"},
        {MainButton::Administrare, "Administrare", "administrare"},
        {MainButton::Utilitare, "Utilitare", "utilitare"},
        {MainButton::Iesire, "Iesire", "iesire"},
    };
    // The four buttons without a screen entry get actions of their own here; the other three reuse
    // entry actions, so UpdateEntries governs them.
    for (const Plain& plain : kPlain) {
        auto* action = new QAction(QString::fromLatin1(plain.caption), this);
        action->setObjectName(QString::fromLatin1(plain.name));
        buttonActions_[plain.which] = action;
    }
    buttonActions_[MainButton::Incasari] = entryAction(MenuEntry::Incasari);
    buttonActions_[MainButton::RegistruDeCasa] = entryAction(MenuEntry::RegistruDeCasa);
    buttonActions_[MainButton::Gospodarii] = entryAction(MenuEntry::Gospodarii);

    // Two columns, read row by row; the key of a button stands at its left.
    struct Cell {
        MainButton which;
        const char* key;
    };
    // Six cells fill rows 0 to 2. The F1 label stands beside Incasari and the F2 label beside
    // Liste si Formulare; empty keys give blank labels that keep the columns aligned.
    constexpr Cell kCells[] = {
        {MainButton::Incasari, "F1"},   {MainButton::RegistruDeCasa, ""},
        {MainButton::Gospodarii, ""},   {MainButton::ListeSiFormulare, "F2"},
        {MainButton::Administrare, ""}, {MainButton::Utilitare, ""},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(16);
    int at = 0;
    for (const Cell& cell : kCells) {
        // Cell index at maps to row at/2 and to grid column (at%2)*2 for the key label, with the
        // button in the next column. Example: at = 3 gives row 1, the key in column 2 and the
        // button in column 3.
        const int row = at / 2;
        const int column = (at % 2) * 2;
        auto* key = new QLabel(QString::fromLatin1(cell.key), menuPanel_);
        key->setProperty("class", QStringLiteral("keyHint"));
        key->setFixedWidth(28);
        key->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(key, row, column);
        grid->addWidget(AddButton(cell.which, buttonActions_[cell.which]), row, column + 1);
        ++at;
    }
    // Iesire stands alone in row 3, in the right-hand button column.
    grid->addWidget(AddButton(MainButton::Iesire, buttonActions_[MainButton::Iesire]), 3, 3);

    auto* layout = new QVBoxLayout(menuPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    layout->addWidget(userLine_, 0, Qt::AlignHCenter);
    layout->addLayout(grid);

    // These two buttons do not run anything; each pops up its menu just under itself.
    connect(buttonActions_[MainButton::ListeSiFormulare], &QAction::triggered, this, [this] {
        Guarded(messages(), [&] { PopupMenu(documents_, buttons_[MainButton::ListeSiFormulare]); });
    });
    connect(buttonActions_[MainButton::Utilitare], &QAction::triggered, this, [this] {
        Guarded(messages(), [&] { PopupMenu(utilities_, buttons_[MainButton::Utilitare]); });
    });
    connect(buttonActions_[MainButton::Administrare], &QAction::triggered, this,
            [this] { Guarded(messages(), [this] { AdministrareClick(); }); });
    connect(buttonActions_[MainButton::Iesire], &QAction::triggered, this,
            [this] { Guarded(messages(), [this] { IesireClick(); }); });
    return menuPanel_;
}

void MainWindow::AddEntry(QMenu* menu, MenuEntry entry, const char* caption, bool adminOnly) {
    const QString text = QString::fromLatin1(caption);
    // Without a menu, the action is a plain QAction owned by the window, used by a button or by
    // AdministrareClick.
    auto* action = menu != nullptr ? menu->addAction(text) : new QAction(text, this);
    // A new entry has nothing to run and is not built in. A second call for the same entry
    // replaces its record.
    entries_[entry] = Entry{action, nullptr, adminOnly, false};
    // The entry is captured by value, so each action runs its own entry.
    connect(action, &QAction::triggered, this,
            [this, entry] { Guarded(messages(), [&] { RunEntry(entry); }); });
}

void MainWindow::BuildMenus() {
    // The three screen buttons of the menu panel are entries like the menus'.
    AddEntry(nullptr, MenuEntry::Incasari, "Incasari");
    AddEntry(nullptr, MenuEntry::RegistruDeCasa, "Registru de Casa");
    AddEntry(nullptr, MenuEntry::Gospodarii, "Gospodarii");
    // Administrare has no menu item; AdministrareClick checks the role and then runs this entry's
    // action.
    AddEntry(nullptr, MenuEntry::Administrare, "Administrare");

    utilities_ = new QMenu(this);
    utilities_->setObjectName(QStringLiteral("utilitiesMenu"));
    AddEntry(utilities_, MenuEntry::SalvareRestaurare, "Salvare - Restaurare Baza de date");
    QMenu* import = utilities_->addMenu(QStringLiteral("Preluare date din Reg.Agricol"));
    AddEntry(import, MenuEntry::PreluareVizivida, "Vizivida Divuzer 2010-2014", true);
    AddEntry(import, MenuEntry::PreluareRegistru2009, "Registru Agricol 2009", true);
    QMenu* models = utilities_->addMenu(QStringLiteral("Modele listare - Retusare"));
    for (const ModelEntry& model : kModels) {
        AddEntry(models, model.entry, model.caption);
        // Model entries are handled by RunEntry itself; SetEntryAction ignores built-in entries,
        // and UpdateEntries counts them as available.
        entries_[model.entry].builtIn = true;
    }
    AddEntry(utilities_, MenuEntry::ContulMeu, "Contul meu");
    entries_[MenuEntry::ContulMeu].builtIn = true;
    AddEntry(utilities_, MenuEntry::VerificareBaze, "Verificare baze", true);

    documents_ = new QMenu(this);
    documents_->setObjectName(QStringLiteral("documentsMenu"));
    AddEntry(documents_, MenuEntry::InstiintariDePlata, "Instiintari de plata");
    AddEntry(documents_, MenuEntry::SomatiiDePlata, "Somatii de plata");
    AddEntry(documents_, MenuEntry::TitluriExecutorii, "Titluri executorii");
    AddEntry(documents_, MenuEntry::CertificatFiscal, "Certificat Fiscal");
    QMenu* poprire = documents_->addMenu(QStringLiteral("Infiintare Poprire"));
    AddEntry(poprire, MenuEntry::AdresaPoprire, "Adresa de infiintare poprire");
    AddEntry(poprire, MenuEntry::AferentPoprire, "Aferent adresei de infiintare poprire");
    AddEntry(documents_, MenuEntry::ConfirmareDebite, "Confirmare de primire debite");
    QMenu* rol = documents_->addMenu(QStringLiteral("Registrul de ROL"));
    AddEntry(rol, MenuEntry::RolListareDirecta, "Listare directa");
    AddEntry(rol, MenuEntry::RolExportExcel, "Export in Excel");
    QMenu* matricol = documents_->addMenu(QStringLiteral("Registrul Matricol"));
    AddEntry(matricol, MenuEntry::MatricolTerenuri, "Terenuri");
    AddEntry(matricol, MenuEntry::MatricolLocuinte, "Locuinte - Anexe");
    AddEntry(matricol, MenuEntry::MatricolTransport, "Mijloace de transport");
    AddEntry(matricol, MenuEntry::MatricolCumulat, "Cumulat");
    AddEntry(matricol, MenuEntry::MatricolPazaPsi, "Paza/PSI");
    QMenu* rest = documents_->addMenu(QStringLiteral("Lista cu Ramasite / Plusuri"));
    AddEntry(rest, MenuEntry::ListaRamasite, "Lista cu Ramasite");
    AddEntry(rest, MenuEntry::ListaPlusuri, "Lista cu Plusuri");
    AddEntry(documents_, MenuEntry::ListaDeIncasat, "Lista de incasat");
    QMenu* borderouri = documents_->addMenu(QStringLiteral("Borderouri Debite"));
    AddEntry(borderouri, MenuEntry::BorderouDetaliat, "Borderou detaliat");
    AddEntry(borderouri, MenuEntry::CentralizatorBorderouri, "Centralizator Borderouri");
    AddEntry(documents_, MenuEntry::CentralizatorCompensari, "Centralizator compensari");
    AddEntry(documents_, MenuEntry::ChitanteAnulate, "Chitante anulate");

    // findChildren also finds the submenus, since each is a child of its parent menu, so the hints
    // set by UpdateEntries show in every menu.
    for (QMenu* menu : findChildren<QMenu*>()) menu->setToolTipsVisible(true);
}

// Esc and F12 close the window (and end the program); F1 and F2 work while
// the menu panel is shown.
void MainWindow::InstallKeys() {
    // All window keys go into windowKeys_, so ShowScreen disables them while a hosted screen is in
    // front and ShowPanels enables them again.
    for (const auto key : {Qt::Key_Escape, Qt::Key_F12}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
        windowKeys_.push_back(shortcut);
    }
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    windowKeys_.push_back(f1);
    connect(f1, &QShortcut::activated, this, [this] {
        Guarded(messages(), [&] {
            QAction* incasari = entryAction(MenuEntry::Incasari);
            // F1 does nothing unless the menu panel is visible and Incasari is enabled, so the key
            // cannot get round UpdateEntries.
            if (menuPanel_->isVisible() && incasari->isEnabled()) incasari->trigger();
        });
    });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    windowKeys_.push_back(f2);
    connect(f2, &QShortcut::activated, this, [this] {
        Guarded(messages(), [&] {
            if (menuPanel_->isVisible()) buttonActions_[MainButton::ListeSiFormulare]->trigger();
        });
    });
}

// --- wiring ------------------------------------------------------------------

void MainWindow::SetState(AppState& state) {
    // StartClick does nothing until a state is set.
    session_.state = &state;
}

void MainWindow::SetMessages(Messages& messages) {
    messages_ = &messages;
}

void MainWindow::SetFileOpener(std::function<void(const std::filesystem::path&)> open) {
    openFile_ = std::move(open);
}

void MainWindow::SetEntryAction(MenuEntry entry, std::function<void()> action) {
    // at() throws std::out_of_range for an entry that was never added. Built-in entries keep their
    // own behaviour. UpdateEntries then enables the entry at once.
    Entry& target = entries_.at(entry);
    if (target.builtIn) return;
    target.run = std::move(action);
    UpdateEntries();
}

void MainWindow::HostScreen(QWidget* screen, const QString& statusLine) {
    // The Qt::Widget flag turns a dialog or top-level window into a plain child page of the stack.
    screen->setParent(content_, Qt::Widget);
    // A hosted dialog keeps the place the content area gives it.
    screen->setAttribute(Qt::WA_Moved);
    content_->addWidget(screen);
    // This status line is shown while the screen is in front. The event filter lets the screen's
    // own show and hide switch pages.
    screenStatus_[screen] = statusLine;
    screen->installEventFilter(this);
    connect(screen, &QObject::destroyed, this, [this, screen] {
        // The stack drops a destroyed widget by itself. If that leaves the panels page in front,
        // ShowPanels restores the status line, the keys and the focus.
        screenStatus_.erase(screen);
        if (screenInFront() == nullptr) ShowPanels();
    });
}

QWidget* MainWindow::screenInFront() const {
    QWidget* current = content_->currentWidget();
    return current == panels_ ? nullptr : current;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only hosted screens are found in the map; events of any other watched object pass straight
    // on.
    const auto hosted = screenStatus_.find(static_cast<QWidget*>(watched));
    if (hosted != screenStatus_.end()) {
        // A hosted screen showing itself brings its page to the front; hiding itself while in
        // front returns to the panels.
        if (event->type() == QEvent::Show && content_->currentWidget() != hosted->first)
            ShowScreen(hosted->first);
        else if (event->type() == QEvent::Hide && content_->currentWidget() == hosted->first)
            ShowPanels();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowScreen(QWidget* screen) {
    content_->setCurrentWidget(screen);
    status_->setText(screenStatus_[screen]);
    for (QShortcut* key : windowKeys_) key->setEnabled(false);
    // The screen itself takes focus only when none of its widgets has it.
    if (QWidget* first = screen->focusWidget(); first == nullptr) screen->setFocus();
}

void MainWindow::ShowPanels() {
    content_->setCurrentWidget(panels_);
    status_->setText(QString::fromLatin1(kStatusLine));
    for (QShortcut* key : windowKeys_) key->setEnabled(true);
    // On the menu panel, focus goes to Incasari, or to Gospodarii when Incasari is disabled; on
    // the login panel, nothing is focused here.
    QWidget* focus = menuPanel_->isVisible() ? buttons_[MainButton::Incasari] : nullptr;
    if (focus != nullptr && !focus->isEnabled()) focus = buttons_[MainButton::Gospodarii];
    if (focus != nullptr && focus->isEnabled()) focus->setFocus();
}

QToolButton* MainWindow::button(MainButton which) const {
    return buttons_.at(which);
}

QAction* MainWindow::entryAction(MenuEntry entry) const {
    return entries_.at(entry).action;
}

Messages& MainWindow::messages() {
    // Without SetMessages, a MessageDialog owned by the window is made at first use and kept for
    // later calls.
    if (messages_ != nullptr) return *messages_;
    if (ownMessages_ == nullptr) ownMessages_ = new MessageDialog(this);
    return *ownMessages_;
}

// --- actions -----------------------------------------------------------------

void MainWindow::StartClick() {
    if (session_.state == nullptr) return;
    try {
        const LoginOutcome outcome = Login(session_.dataDir(), userName_->value(),
                                           password_->value(), session_.user, messages());
        if (outcome.loggedIn) {
            // A hook that returns true ends things here: endRequested is emitted instead of the
            // menu panel being shown.
            if (afterLogin_ && afterLogin_()) {
                emit endRequested();
                return;
            }
            ShowMenuPanel();
            return;
        }
    } catch (const std::exception& error) {
        ShowError(messages(), error);
    }
    // After a refused login or an error, the password is focused and selected, so typing replaces
    // it.
    password_->setFocus();
    password_->selectAll();
}

void MainWindow::SetAfterLogin(std::function<bool()> hook) {
    afterLogin_ = std::move(hook);
}

void MainWindow::IesireClick() {
    Logout(session_.user);
    // The user name is kept, so ShowLoginPanel puts the focus on the password.
    password_->clear();
    ShowLoginPanel();
}

void MainWindow::AdministrareClick() {
    try {
        Require(session_.user, Action::Administer);
    } catch (const AccessDenied& refusal) {
        // A refusal appears as a balloon pointing at the Administrare button, and the entry's
        // action does not run.
        Complain(buttons_[MainButton::Administrare], QString::fromStdString(refusal.what()));
        return;
    }
    if (const Entry& target = entries_.at(MenuEntry::Administrare); target.run) target.run();
}

void MainWindow::ContulMeuClick() {
    const std::optional<AccountChange> change = account_->Run(session_.user);
    // When the dialog gives no change, nothing is written.
    if (!change) return;
    ChangeOwnAccount(session_.dataDir(), session_.user, change->password, change->identity,
                     messages());
}

void MainWindow::OpenModel(MenuEntry entry) {
    const std::filesystem::path dataDir = session_.dataDir();
    // With no data directory or no opener, nothing happens.
    if (dataDir.empty() || !openFile_) return;
    // RunEntry calls this only for entries with a model file, so ModelFileOf is not null here.
    openFile_(dataDir / ModelFileOf(entry));
}

// Runs an entry after its role rule; an error of the action stops it with
// its message.
void MainWindow::RunEntry(MenuEntry entry) {
    // The role rule is checked first. The account dialog and model files come before any set
    // action, and an entry with nothing to run does nothing.
    const Entry& target = entries_.at(entry);
    try {
        if (target.adminOnly) Require(session_.user, Action::Administer);
        if (entry == MenuEntry::ContulMeu)
            ContulMeuClick();
        else if (ModelFileOf(entry) != nullptr)
            OpenModel(entry);
        else if (target.run)
            target.run();
    } catch (const AccessDenied& refusal) {
        // The admin-only entries built here all sit in the utilities menu, so a refusal points its
        // balloon at the Utilitare button.
        Complain(buttons_[MainButton::Utilitare], QString::fromStdString(refusal.what()));
    } catch (const std::exception& error) {
        ShowError(messages(), error);
    }
}

void MainWindow::PopupMenu(QMenu* menu, QWidget* under) {
    // The menu opens at the button's bottom-left corner.
    menu->popup(under->mapToGlobal(QPoint(0, under->height())));
}

// --- state of the window -------------------------------------------------------

void MainWindow::ShowLoginPanel() {
    menuPanel_->hide();
    loginPanel_->show();
    UpdateEntries();
    UpdateCaption();
    UpdateDate();
    // An empty user name gets the focus; otherwise the password does, as after Iesire.
    if (userName_->text().isEmpty())
        userName_->setFocus();
    else
        password_->setFocus();
}

void MainWindow::ShowMenuPanel() {
    loginPanel_->hide();
    menuPanel_->show();
    userLine_->setText(QStringLiteral("Utilizator: %1   (%2)")
                           .arg(QString::fromStdString(session_.user.name),
                                QString::fromStdString(RoleName(session_.user.role))));
    UpdateEntries();
    UpdateCaption();
    UpdateDate();
    // The focus goes to the first enabled button of these three, in this order.
    for (const MainButton which :
         {MainButton::Incasari, MainButton::Gospodarii, MainButton::ListeSiFormulare}) {
        if (buttons_[which]->isEnabled()) {
            buttons_[which]->setFocus();
            break;
        }
    }
}

// Enables each entry whose screen is there and whose role rule the current
// user meets; the hint says why an entry is disabled.
void MainWindow::UpdateEntries() {
    // May only asks the role question, unlike Require, which throws AccessDenied.
    const bool admin = May(session_.user, Action::Administer);
    for (auto& [entry, target] : entries_) {
        // An entry with nothing to run and not built in gets the kFutureHint hint. A role refusal
        // gets kAdminOnlyHint. An enabled entry shows its own caption as the hint.
        const bool available = target.builtIn || static_cast<bool>(target.run);
        const bool allowed = !target.adminOnly || admin;
        target.action->setEnabled(available && allowed);
        if (!available)
            target.action->setToolTip(QString::fromLatin1(kFutureHint));
        else if (!allowed)
            target.action->setToolTip(QString::fromLatin1(kAdminOnlyHint));
        else
            target.action->setToolTip(target.action->text());
    }
}

void MainWindow::UpdateCaption() {
    QString caption = QString::fromLatin1(kVersionString);
    if (session_.user.loggedIn())
        caption += QStringLiteral("  >> ") + QString::fromStdString(session_.user.name);
    setWindowTitle(caption);
}

void MainWindow::UpdateDate() {
    date_->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// --- window events -------------------------------------------------------------

// The window spans the screen's width the first time it is shown.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs only on the first show; the daily timer starts then, provided a tick was already set.
    if (placed_) return;
    placed_ = true;
    if (dailyTick_) dailyTimer_.start(kDailyUpdateIntervalMs);
    if (const QScreen* where = screen()) setGeometry(where->availableGeometry());
}

void MainWindow::SetDailyUpdate(std::function<bool()> tick) {
    dailyTick_ = std::move(tick);
    dailyTimer_.setObjectName(QStringLiteral("Timer1"));
    // Drops the timeout connection of an earlier call, so each timeout runs the tick only once.
    dailyTimer_.disconnect(this);
    connect(&dailyTimer_, &QTimer::timeout, this, [this] {
        // The timer stays stopped while the tick runs and restarts only when the tick returns
        // true. An exception caught by Guarded leaves runOn false, which stops the ticks.
        dailyTimer_.stop();
        bool runOn = false;
        Guarded(messages(), [&] { runOn = dailyTick_(); });
        if (runOn) dailyTimer_.start(kDailyUpdateIntervalMs);
    });
    // A tick set after the first show starts the timer at once.
    if (placed_ && !dailyTimer_.isActive()) dailyTimer_.start(kDailyUpdateIntervalMs);
}

void MainWindow::ReturnToLoginPanel() {
    // An already visible login card keeps its fields and focus as they are.
    if (loginPanel_->isHidden()) ShowLoginPanel();
}

// Closing the main window ends the program, whatever other window is open.
void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // If the close was refused, the program keeps running; otherwise closing is emitted before the
    // application quits.
    if (!event->isAccepted()) return;
    emit closing();
    QCoreApplication::quit();
}

}  // namespace velmora
