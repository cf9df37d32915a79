/*
 * A modal Qt dialog where the administrator edits rates, options, paths, localities and users,
 * saving everything only on "Salveaza si inchide". The navigation list and the page stack are
 * built from the same NavigationEntries list, and ShowEntry maps a row to its page through
 * pageWidgets_. Constant controls are registered in constants_, which Prepare fills and
 * ShownConstants reads back. Run calls Prepare before exec, and the overridden done clears the
 * lists, closes the users table and hands freshly loaded data to onClosed_. Refusals from the
 * admin functions reach the user through Accepted and complaint_, which maps each refusal field to
 * a widget.
 */
#include "ui/admin/administrator_screen.h"
#include "ui/components/qt_text.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "admin/admin_paths.h"
#include "admin/admin_save.h"
#include "admin/admin_users.h"
#include "admin/localities.h"
#include "admin/locality_zones.h"
#include "admin/options.h"
#include "core/files.h"
#include "core/text.h"
#include "lists/spreadsheet_templates.h"
#include "ui/admin/classification_screen.h"
#include "ui/admin/user_dialog.h"
#include "ui/admin/zone_dialog.h"
#include "ui/components/application_look.h"
#include "ui/components/desktop_opener.h"
#include "ui/components/guarded.h"
#include "ui/components/query_grid.h"
#include "ui/components/upper_edit.h"

namespace velmora {
namespace {

// The editor shows only hours and minutes, but the saved text keeps seconds, so 07:30 set in the
// editor is written as "07:30:00".
constexpr const char* kTimeFormat = "HH:mm:ss";
constexpr int kNavigationWidth = 230;
// The size every page is laid out to show whole in.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// The brace order must match UserInput's own member order, since the five typed fields are passed
// by position.
UserInput InputOf(const UserFields& typed) {
    return {typed.name, typed.role, typed.identity, typed.series, typed.number};
}

// Every page other than General and Zones is a rates page, and only on those does ShowEntry show
// the Explicatii button.
bool IsTaxPage(ConstantPage page) {
    return page != ConstantPage::General && page != ConstantPage::Zones;
}

// Pages whose blocks are spread over two columns so they fit the screen.
int ColumnsOf(ConstantPage page) {
    switch (page) {
        case ConstantPage::Vehicles:
        case ConstantPage::HeavyVehicles:
        case ConstantPage::Combinations:
            return 2;
        default:
            return 1;
    }
}

// The scroll area becomes the content's parent. Because it is resizable, the content grows with
// the area, and scroll bars appear only when the content needs more room than the area has.
QWidget* Scrolled(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}  // namespace

// The order of steps matters: the two edit dialogs and BuildPages must exist before the
// complaint_.Map calls, because the mapped widgets are created there. BuildButtonRow must run
// before ShowEntry, because ShowEntry touches explicatii_.
AdministratorScreen::AdministratorScreen(store::Store& store, std::filesystem::path dataDir,
                                         const CurrentUser& user, Messages& messages,
                                         Progress& progress, QWidget* parent)
    : QDialog(parent),
      store_(store),
      dataDir_(std::move(dataDir)),
      user_(user),
      messages_(messages),
      progress_(progress),
      complaint_(this) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Administrator program"));
    setModal(true);
    // This is the default folder picker. ChooseDirectory calls through it, and callers treat an
    // empty result as a cancelled choice.
    chooseDirectory_ = [](QWidget* parent, const QString& title) {
        return QFileDialog::getExistingDirectory(parent, title);
    };
    desktopOpener_ = std::make_unique<DesktopOpener>(messages_);
    // OpenModel opens files through this pointer, which starts out pointing at the dialog's own
    // DesktopOpener.
    opener_ = desktopOpener_.get();
    zoneDialog_ = new ZoneDialog(this);
    userDialog_ = new UserDialog(this);

    BuildNavigation();
    BuildPages();
    // Each refusal field is tied to the widget that Complain should point at; the locality and
    // user names point into their edit dialogs.
    complaint_.Map(kLocalityField, zoneDialog_->localityEdit());
    complaint_.Map(kLocalityListField, localities_);
    complaint_.Map(kUserNameField, userDialog_->nameEdit());
    complaint_.Map(kUserListField, users_);
    complaint_.Map(kServerPathField, serverPath_);
    complaint_.Map(kBackupPathField, backupPath_);
    auto* body = new QHBoxLayout;
    body->addWidget(navigation_);
    body->addWidget(pages_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(BuildButtonRow());
    // A heading row opens nothing, so this shows a page only if the first entry has one.
    ShowEntry(0);
    // The dialog opens at 1366x768, shrunk to the available screen area. For example, an available
    // area of 1280x680 gives a dialog of 1280x680.
    if (const QScreen* shown = screen())
        resize(QSize(kScreenWidth, kScreenHeight).boundedTo(shown->availableGeometry().size()));
}

AdministratorScreen::~AdministratorScreen() = default;

// --- layout ---------------------------------------------------------------------------

void AdministratorScreen::BuildNavigation() {
    navigation_ = new QListWidget;
    navigation_->setObjectName(QStringLiteral("Navigare"));
    navigation_->setFixedWidth(kNavigationWidth);
    for (const NavigationEntry& entry : NavigationEntries()) {
        auto* item = new QListWidgetItem(Q(entry.text), navigation_);
        // An entry with no page is a heading. Leaving it enabled but not selectable means it can
        // never become the current row.
        if (!entry.page) {
            MarkHeadingItem(item);
            item->setFlags(Qt::ItemIsEnabled);  // a heading cannot be chosen
        }
    }
    // ShowEntry is reached from both keyboard moves and clicks. It is safe to reach twice, because
    // it ignores headings and only changes the current row when that row differs.
    connect(navigation_, &QListWidget::currentRowChanged, this, &AdministratorScreen::ShowEntry);
    connect(navigation_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Guarded(messages_, [&] { ShowEntry(navigation_->row(item)); });
    });
}

// Headings get no page, so an index in pages_ does not match a navigation row. That is why pages
// are looked up by ConstantPage in pageWidgets_.
void AdministratorScreen::BuildPages() {
    pages_ = new QStackedWidget;
    for (const NavigationEntry& entry : NavigationEntries()) {
        if (!entry.page) continue;
        QWidget* page = nullptr;
        switch (*entry.page) {
            case ConstantPage::General:
                page = BuildGeneralPage();
                break;
            case ConstantPage::Zones:
                page = BuildZonesPage();
                break;
            default:
                page = BuildRatesPage(*entry.page);
                break;
        }
        // The object name carries the page's numeric value; for example, a page whose value is 3
        // becomes "Pagina3".
        page->setObjectName(Q("Pagina" + std::to_string(static_cast<int>(*entry.page))));
        pages_->addWidget(page);
        pageWidgets_[*entry.page] = page;
    }
}

// The left column is pushed to the top by its stretch. The right column takes the spare width, and
// within it the users box takes the spare height.
QWidget* AdministratorScreen::BuildGeneralPage() {
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(BuildOfficeBox());
    left->addWidget(BuildOptionsBox());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(BuildPathsBox());
    right->addWidget(BuildUsersBox(), 1);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    return Scrolled(page);
}

QWidget* AdministratorScreen::BuildOfficeBox() {
    auto* box = new QGroupBox(QStringLiteral("Date primarie"));
    auto* form = new QFormLayout(box);
    for (const ConstantDef* def : ConstantsOfPage(ConstantPage::General)) {
        QWidget* control = MakeConstantControl(*def);
        form->addRow(CaptionText(def->caption), control);
        // Registering the control here is what lets Prepare fill it through constants_.Show and
        // lets ShownConstants read it back.
        constants_.Add(*def, control);
    }
    return box;
}

QWidget* AdministratorScreen::BuildOptionsBox() {
    auto* box = new QGroupBox(QStringLiteral("Optiuni"));
    auto* layout = new QVBoxLayout(box);
    previewl_ = new QCheckBox(QStringLiteral("Arata chitanta inainte de listare"));
    previewl_->setObjectName(QStringLiteral("PREVIEWL"));
    bonif50_ = new QCheckBox(QStringLiteral("Acorda bonificatie pentru sume sub 50 ron"));
    bonif50_->setObjectName(QStringLiteral("BONIF50"));
    reducereJuridice_ = new QCheckBox(QStringLiteral("Acorda bonificatie la persoane juridice"));
    reducereJuridice_->setObjectName(QStringLiteral("REDUCERE_JURIDICE"));
    autora_ = new QCheckBox(
        QStringLiteral("Actualizare zilnica automata din Vizivida Divuzer 2010-2014"));
    autora_->setObjectName(QStringLiteral("AUTORA"));
    caleAutora_ = new QLineEdit;
    caleAutora_->setObjectName(QStringLiteral("CALEAUTORA"));
    // The field is read-only, so it changes only through RegisterDirClick's Apply or through
    // ShowOptions.
    caleAutora_->setReadOnly(true);
    caleAutora_->setMinimumWidth(300);
    caleAutora_->setToolTip(QString::fromLatin1(kRegisterDirHint));
    oraAutora_ = new QTimeEdit;
    oraAutora_->setObjectName(QStringLiteral("ORAAUTORA"));
    oraAutora_->setDisplayFormat(QStringLiteral("HH:mm"));
    oraAutora_->setFixedWidth(90);

    for (QCheckBox* check : {previewl_, bonif50_, reducereJuridice_, autora_})
        layout->addWidget(check);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cale DATA din RA2010"), caleAutora_);
    form->addRow(QStringLiteral("Ora actualizarii :"), oraAutora_);
    layout->addLayout(form);
    return box;
}

QWidget* AdministratorScreen::BuildPathsBox() {
    auto* box = new QGroupBox(QStringLiteral("Cai"));
    auto* grid = new QGridLayout(box);
    serverPath_ = new QLineEdit;
    serverPath_->setObjectName(QStringLiteral("CaleServer"));
    // Both path fields are read-only. Their text changes only from a PathOutcome's shownPath or
    // from Prepare.
    serverPath_->setReadOnly(true);
    backupPath_ = new QLineEdit;
    backupPath_->setObjectName(QStringLiteral("CaleSalvari"));
    backupPath_->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Server")), 0, 0);
    grid->addWidget(serverPath_, 0, 1, 1, 2);
    grid->addWidget(AddButton("Modificare cale server.", "ModificareServer",
                              &AdministratorScreen::ModificareServerClick),
                    1, 1);
    grid->addWidget(AddButton("Stergere cale server. Lucru local.", "StergereServer",
                              &AdministratorScreen::StergereServerClick),
                    1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Salvari automate")), 2, 0);
    grid->addWidget(backupPath_, 2, 1, 1, 2);
    grid->addWidget(AddButton("Modificare cale salvari automate.", "ModificareSalvari",
                              &AdministratorScreen::ModificareSalvariClick),
                    3, 1);
    grid->addWidget(AddButton("Stergere cale salvari automate.", "StergereSalvari",
                              &AdministratorScreen::StergereSalvariClick),
                    3, 2);
    grid->addWidget(
        AddButton("Coduri clasificare", "CoduriClasificare", &AdministratorScreen::CoduriClick), 4,
        1);
    grid->addWidget(AddButton("Model Lista Plati - Registru de casa", "ModelListaPlati",
                              &AdministratorScreen::ModelListaPlatiClick),
                    5, 1);
    grid->addWidget(AddButton("Model Registru de casa", "ModelRegistruCasa",
                              &AdministratorScreen::ModelRegistruClick),
                    5, 2);
    return box;
}

QWidget* AdministratorScreen::BuildUsersBox() {
    auto* box = new QGroupBox(QStringLiteral("Utilizatori"));
    auto* layout = new QVBoxLayout(box);
    users_ = new QueryGrid;
    users_->setObjectName(QStringLiteral("GridUtilizatori"));
    users_->SetColumns({{"NUME", QStringLiteral("Nume"), 0},
                        {"GRAD", QStringLiteral("Rang"), 0},
                        {"LEGIT", QStringLiteral("Legitimatia"), 0},
                        {"SERIA", QStringLiteral("Seria"), 0},
                        {"NR", QStringLiteral("Nr."), 0}});
    // NUME is the key SelectId uses to reselect a user after an add or a modify.
    users_->SetIdField("NUME");
    // Activating a row acts like the Modificare button, and pressing Delete acts like Stergere.
    connect(users_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { ModificareUserClick(); }); });
    connect(users_, &QueryGrid::deletePressed, this,
            [this] { Guarded(messages_, [this] { StergereUserClick(); }); });
    layout->addWidget(users_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        AddButton("Adaugare", "AdaugareUser", &AdministratorScreen::AdaugareUserClick));
    buttons->addWidget(
        AddButton("Modificare", "ModificareUser", &AdministratorScreen::ModificareUserClick));
    buttons->addWidget(
        AddButton("Stergere", "StergereUser", &AdministratorScreen::StergereUserClick));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

QWidget* AdministratorScreen::BuildZonesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* defaults = new QFormLayout;
    // Keeps the default-value controls at their natural width instead of stretching them across
    // the page.
    defaults->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (const ConstantDef* def : ConstantsOfPage(ConstantPage::Zones)) {
        QWidget* control = MakeConstantControl(*def);
        defaults->addRow(CaptionText(def->caption), control);
        constants_.Add(*def, control);
    }
    layout->addLayout(defaults);
    localities_ = new QueryGrid;
    localities_->setObjectName(QStringLiteral("GridLocalitati"));
    localities_->SetColumns({{"ID", QStringLiteral("ID"), 0},
                             {"LOCALIT", QStringLiteral("LOCALIT"), 280},
                             {"ZONA", QStringLiteral("Zona"), 0},
                             {"RANG", QStringLiteral("Rangul"), 0}});
    // ID is the key used to reselect a locality after an add, a modify or a delete.
    localities_->SetIdField("ID");
    localities_->setMaximumWidth(560);
    connect(localities_, &QueryGrid::rowActivated, this,
            [this] { Guarded(messages_, [this] { ModificaZonaClick(); }); });
    connect(localities_, &QueryGrid::deletePressed, this,
            [this] { Guarded(messages_, [this] { StergeZonaClick(); }); });
    layout->addWidget(localities_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton("Adauga", "AdaugaZona", &AdministratorScreen::AdaugaZonaClick));
    buttons->addWidget(
        AddButton("Modifica", "ModificaZona", &AdministratorScreen::ModificaZonaClick));
    buttons->addWidget(AddButton("Sterge", "StergeZona", &AdministratorScreen::StergeZonaClick));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

QWidget* AdministratorScreen::BuildRatesPage(ConstantPage page) {
    // Vehicle, heavy vehicle and combination pages are laid out in two columns of blocks and the
    // rest in one. The blocks' controls are built against constants_ like those of the other
    // pages.
    return Scrolled(BuildConstantBlocks(ShownConstantsOfPage(page), constants_, ColumnsOf(page)));
}

QWidget* AdministratorScreen::BuildButtonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton* registerDir = AddButton("Director DATA RA 2010-2014", "DirectorRA",
                                         &AdministratorScreen::RegisterDirClick);
    registerDir->setToolTip(QString::fromLatin1(kRegisterDirHint));
    layout->addWidget(registerDir);
    // This button is kept as a member because ShowEntry hides it on the General and Zones pages.
    explicatii_ = AddButton("Explicatii", "Explicatii", &AdministratorScreen::ExplicatiiClick);
    layout->addWidget(explicatii_);
    layout->addStretch(1);
    layout->addWidget(
        AddButton("Salveaza si inchide", "Salveaza", &AdministratorScreen::SalveazaClick));
    layout->addWidget(
        AddButton("Renunt la schimbari", "Renunt", &AdministratorScreen::RenuntClick));
    return row;
}

QPushButton* AdministratorScreen::AddButton(const char* caption, const char* name,
                                            void (AdministratorScreen::*click)()) {
    auto* button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(QString::fromLatin1(name));
    // In a QDialog, push buttons are auto-default unless told otherwise. Turning that off stops
    // Enter in an edit field from pressing one of these buttons.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, click] { Guarded(messages_, [&] { (this->*click)(); }); });
    // The button is recorded by object name so that button() can find it later; an unknown name
    // gives nullptr.
    buttons_[button->objectName()] = button;
    return button;
}

QWidget* AdministratorScreen::pageWidget(ConstantPage page) const {
    auto it = pageWidgets_.find(page);
    return it == pageWidgets_.end() ? nullptr : it->second;
}

QPushButton* AdministratorScreen::button(const QString& objectName) const {
    auto it = buttons_.find(objectName);
    return it == buttons_.end() ? nullptr : it->second;
}

void AdministratorScreen::ShowEntry(int row) {
    const auto& entries = NavigationEntries();
    // Rows out of range, such as -1 when the list has no current item, are ignored.
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) return;
    const auto& page = entries[static_cast<std::size_t>(row)].page;
    if (!page) return;  // the heading opens nothing
    // The entry and page lists come from the same NavigationEntries, so every page entry has a
    // built widget here.
    pages_->setCurrentWidget(pageWidgets_.at(*page));
    explicatii_->setVisible(IsTaxPage(*page));
    // Setting the row emits currentRowChanged, which calls ShowEntry again. On that second call
    // the rows match, so the call chain stops after one round.
    if (navigation_->currentRow() != row) navigation_->setCurrentRow(row);
}

// --- opening and closing -------------------------------------------------------------------

int AdministratorScreen::Run() {
    // If Prepare fails, the dialog never executes. done(Rejected) still runs the cleanup, so a
    // users table that was already opened gets closed.
    try {
        Prepare();
    } catch (const std::exception& error) {
        ShowError(messages_, error);
        done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return exec();
}

// The order is constants, options, paths, lists, then the first entry, so every Run starts from
// the stored values on the first page.
void AdministratorScreen::Prepare() {
    constants_.Show(LoadConstants(store_));
    ShowOptions();
    serverPath_->setText(Q(ShownServerPath(user_)));
    backupPath_->setText(Q(ShownBackupPath(user_)));
    OpenLists();
    ShowEntry(0);
}

void AdministratorScreen::OpenLists() {
    localities_->SetSource([this] { return LocalityZoneList(user_, store_); });
    localities_->Refresh();
    // The users table is opened before UsersList is first used by Refresh. usersOpen_ is set right
    // after, so done closes the table even if a later step fails.
    OpenUsersTable(user_, store_);
    usersOpen_ = true;
    users_->SetSource([this] { return UsersList(user_, store_); });
    users_->Refresh();
}

void AdministratorScreen::done(int result) {
    // The base class is called first, so the dialog is closed before its lists are cleared. This
    // runs on save, on cancel, after a path outcome ends the program, and after a failed Prepare.
    QDialog::done(result);
    Guarded(messages_, [&] {
        users_->Clear();
        localities_->Clear();
        if (usersOpen_) CloseUsersTable(store_);
        usersOpen_ = false;
        // Constants, options and localities are reloaded from storage, not taken from the
        // controls, so after a cancel onClosed_ receives the stored state without the unsaved
        // edits.
        reloaded_ = {LoadConstants(store_), LoadOptions(dataDir_), BuildLocalityList(store_)};
        if (onClosed_) onClosed_(reloaded_);
    });
}

// --- saving ------------------------------------------------------------------------------------

Options AdministratorScreen::ShownOptions() const {
    Options options = LoadOptions(dataDir_);  // keeps the options set in the file only
    options.previewl = previewl_->isChecked();
    options.bonif50 = bonif50_->isChecked();
    options.reducereJuridice = reducereJuridice_->isChecked();
    options.autora = autora_->isChecked();
    options.caleAutora = caleAutora_->text().toStdString();
    // The time is written in kTimeFormat, for example "07:30:00".
    options.oraAutora = oraAutora_->time().toString(QString::fromLatin1(kTimeFormat)).toStdString();
    return options;
}

void AdministratorScreen::SalveazaClick() {
    Guarded(messages_, [&] {
        // accept is reached only when the save returns normally, so a save that throws skips it.
        SaveAdministratorScreen(user_, store_, ShownOptions(), ShownConstants(), progress_);
        accept();
    });
}

// --- paths -------------------------------------------------------------------------------------

void AdministratorScreen::Apply(const PathOutcome& outcome, QLineEdit* field) {
    // Each part of the outcome is optional, and the parts are applied in this order: the shown
    // path, a complaint on a field, a notice, then an end of the program.
    if (outcome.shownPath) field->setText(Q(*outcome.shownPath));
    if (outcome.complaint) Accepted(outcome.complaint);
    if (outcome.message) ShowNotice(messages_, *outcome.message);
    if (outcome.endProgram) {
        // reject runs done's cleanup before the signal asking to end the program is emitted.
        reject();
        emit programEndRequested();
    }
}

void AdministratorScreen::RegisterDirClick() {
    Guarded(messages_, [&] {
        const QString chosen = ChooseDirectory("Indicati directorul DATA din RA 2010");
        // An empty string means the folder choice was cancelled, and nothing changes.
        if (chosen.isEmpty()) return;
        Apply(ChooseRegisterDirectory(user_, chosen.toStdString()), caleAutora_);
    });
}

void AdministratorScreen::ModificareServerClick() {
    Guarded(messages_, [&] {
        const QString chosen = ChooseDirectory("Indicati baza de date din retea");
        if (chosen.isEmpty()) return;
        Apply(ChangeServerPath(user_, chosen.toStdString()), serverPath_);
    });
}

void AdministratorScreen::StergereServerClick() {
    Guarded(messages_, [&] {
        // The path as currently shown is passed along with messages_, which ClearServerPath is
        // given for talking to the user.
        Apply(ClearServerPath(user_, serverPath_->text().toStdString(), messages_), serverPath_);
    });
}

void AdministratorScreen::ModificareSalvariClick() {
    Guarded(messages_, [&] {
        // A refusal is checked before the folder picker opens, so the user is not asked to choose
        // a folder that would be refused anyway.
        if (const auto refused = CheckBackupPathChoice(user_, serverMode_)) {
            ShowNotice(messages_, *refused);
            return;
        }
        const QString chosen = ChooseDirectory("Indicati calea salvarilor automate");
        if (chosen.isEmpty()) return;
        Apply(ChangeBackupPath(user_, serverMode_, chosen.toStdString()), backupPath_);
    });
}

void AdministratorScreen::StergereSalvariClick() {
    Guarded(messages_, [&] {
        Apply(ClearBackupPath(user_, backupPath_->text().toStdString(), messages_), backupPath_);
    });
}

void AdministratorScreen::ShowOptions() {
    const Options options = LoadOptions(dataDir_);
    previewl_->setChecked(options.previewl);
    bonif50_->setChecked(options.bonif50);
    reducereJuridice_->setChecked(options.reducereJuridice);
    autora_->setChecked(options.autora);
    caleAutora_->setText(Q(options.caleAutora));
    // The stored time is a second of the day; for example, 27000 seconds after midnight is shown
    // as 07:30.
    oraAutora_->setTime(QTime(0, 0).addSecs(options.autoraSecondOfDay()));
}

void AdministratorScreen::ExplicatiiClick() {
    ShowNotice(messages_, TaxExplanation());
}

void AdministratorScreen::RenuntClick() {
    reject();
}

QString AdministratorScreen::ChooseDirectory(const char* title) {
    // With no chooser set, the result is an empty string, which callers treat the same as a
    // cancel.
    return chooseDirectory_ ? chooseDirectory_(this, QString::fromLatin1(title)) : QString();
}

// The template is written from the program's own copy first when the data
// directory has none (a file of that name in any case counts).
void AdministratorScreen::OpenModel(const char* fileName) {
    std::filesystem::path file = FindFileNoCase(dataDir_, fileName);
    if (!std::filesystem::exists(file)) {
        InstallSpreadsheetTemplates(dataDir_);
        file = FindFileNoCase(dataDir_, fileName);
        if (!std::filesystem::exists(file))
            throw std::runtime_error("Modelul " + file.string() + " nu a putut fi scris.");
    }
    opener_->Open(file);
}

void AdministratorScreen::ModelListaPlatiClick() {
    OpenModel("ListPlat.xls");
}
void AdministratorScreen::ModelRegistruClick() {
    OpenModel("RegCasa.xls");
}
void AdministratorScreen::CoduriClick() {
    // The classification screen is created on first use as a child of this dialog and is then
    // reused on later clicks.
    if (codesScreen_ == nullptr)
        codesScreen_ = new ClassificationScreen(store_, user_, messages_, this);
    codesScreen_->ShowClassificationCodes();
}

// --- localities ------------------------------------------------------------------------------

Constants AdministratorScreen::ShownConstants() const {
    // This reads the controls' current values, not the stored ones, so a new locality starts from
    // defaults typed on the Zones page even before they are saved.
    Constants constants;
    constants_.Read(constants);
    return constants;
}

void AdministratorScreen::AdaugaZonaClick() {
    Guarded(messages_, [&] {
        const Locality start = NewLocality(ShownConstants());
        std::int64_t added = 0;
        const bool stored =
            zoneDialog_->Edit(QStringLiteral("Adaugare zona"), {start.name, start.zone, start.rank},
                              [&](const ZoneFields& typed) {
                                  // Id 0 is passed for the new row, and the id that was stored
                                  // comes back in outcome.id for reselecting it.
                                  const LocalityOutcome outcome = AddLocality(
                                      user_, store_, {0, typed.locality, typed.zone, typed.rank});
                                  added = outcome.id;
                                  // The callback gives Accepted's answer: true when AddLocality
                                  // raised no refusal, and false after the refusal has been shown
                                  // on its field.
                                  return Accepted(outcome.refusal);
                              });
        if (!stored) return;
        localities_->Refresh();
        localities_->SelectId(store::Value(added));
    });
}

void AdministratorScreen::ModificaZonaClick() {
    Guarded(messages_, [&] {
        // CheckLocalityToModify receives whether the grid is empty, and any refusal it returns
        // stops the click here.
        if (!Accepted(CheckLocalityToModify(localities_->RowCount() == 0))) return;
        // The id is read before the dialog opens, and the grid refreshes only after the dialog is
        // done.
        const std::int64_t id = store::ToInt(localities_->CurrentId());
        const ZoneFields start{store::ToText(localities_->CurrentValue("LOCALIT")),
                               store::ToText(localities_->CurrentValue("ZONA")),
                               store::ToText(localities_->CurrentValue("RANG"))};
        const bool stored = zoneDialog_->Edit(
            QStringLiteral("Modificare zona"), start, [&](const ZoneFields& typed) {
                return Accepted(
                    ModifyLocality(user_, store_, {id, typed.locality, typed.zone, typed.rank})
                        .refusal);
            });
        if (!stored) return;
        localities_->Refresh();
        localities_->SelectId(store::Value(id));
    });
}

void AdministratorScreen::StergeZonaClick() {
    Guarded(messages_, [&] {
        // The list is taken before deleting, so SelectionAfterDelete can choose the next row from
        // the old order.
        const std::vector<Locality> before = ListLocalities(user_, store_);
        std::optional<std::int64_t> selected;
        if (localities_->RowCount() > 0) selected = store::ToInt(localities_->CurrentId());
        const DeleteOutcome outcome = DeleteLocality(user_, store_, selected, messages_);
        if (!Accepted(outcome.refusal) || !outcome.deleted) return;
        localities_->Refresh();
        if (const auto next = SelectionAfterDelete(before, *selected))
            localities_->SelectId(store::Value(*next));
    });
}

// --- users ---------------------------------------------------------------------------------------

std::optional<std::string> AdministratorScreen::SelectedUser() const {
    // An empty grid gives nullopt, which the modify check and DeleteUser receive as having no user
    // selected.
    if (users_->RowCount() == 0) return std::nullopt;
    return store::ToText(users_->CurrentValue("NUME"));
}

void AdministratorScreen::AdaugareUserClick() {
    Guarded(messages_, [&] {
        std::string added;
        const bool stored = userDialog_->Edit(
            QStringLiteral("Adaugare Utilizator"), {"", AssignableRoles().front(), "", "", "0"},
            false, [&](const UserFields& typed) {
                added = typed.name;
                return Accepted(AddUser(user_, store_, InputOf(typed)));
            });
        if (!stored) return;
        users_->Refresh();
        // The new row is selected by the name StoredUserName derives from the typed name, which
        // matches the form of the NUME values.
        users_->SelectId(store::Value(StoredUserName(added)));
    });
}

void AdministratorScreen::ModificareUserClick() {
    Guarded(messages_, [&] {
        const std::optional<std::string> selected = SelectedUser();
        if (!Accepted(CheckUserToModify(selected))) return;
        const UserFields start{*selected, store::ToText(users_->CurrentValue("GRAD")),
                               store::ToText(users_->CurrentValue("LEGIT")),
                               store::ToText(users_->CurrentValue("SERIA")),
                               store::ToText(users_->CurrentValue("NR"))};
        const bool stored = userDialog_->Edit(
            QStringLiteral("Modificare utilizator"), start, true, [&](const UserFields& typed) {
                // UserFields is turned into UserInput by InputOf. Any refusal is shown on its
                // field, and the callback returns false.
                return Accepted(ModifyUser(user_, store_, InputOf(typed)));
            });
        if (!stored) return;
        users_->Refresh();
        // The row is reselected by the name it had before editing.
        users_->SelectId(store::Value(*selected));
    });
}

void AdministratorScreen::StergereUserClick() {
    Guarded(messages_, [&] {
        const DeleteOutcome outcome = DeleteUser(user_, store_, SelectedUser(), messages_);
        // The grid is refreshed only when there was no refusal and the outcome reports a deletion.
        if (Accepted(outcome.refusal) && outcome.deleted) users_->Refresh();
    });
}

// --- helpers
// ---------------------------------------------------------------------------------------

bool AdministratorScreen::Accepted(const std::optional<Refusal>& refusal) {
    // Returns true when there is no refusal. Otherwise complaint_ shows the refusal's text at the
    // widget mapped for its field, and the method returns false.
    if (!refusal) return true;
    complaint_.Complain(refusal->field, refusal->text);
    return false;
}

}  // namespace velmora
