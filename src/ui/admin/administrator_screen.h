// The administrator screen ("Administrator program"): the office's details
// and options, the server and backup paths, the users, the localities with
// their zone and rank, and every rate constant, one page per entry of the
// navigation list. It gathers and shows; the constants, options, localities,
// users and paths services keep the rules and the files.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/admin_paths.h"
#include "admin/constants.h"
#include "admin/options.h"
#include "admin/users.h"
#include "core/file_opener.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"
#include "ui/admin/constant_controls.h"
#include "ui/shell/balloon.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimeEdit;

namespace velmora {

class ClassificationScreen;
class QueryGrid;
class ZoneDialog;
class UserDialog;

inline constexpr const char* kRegisterDirHint =
    "Indicati calea directorului DATA din Registrul Agricol 2010-2014";

// Form name: TForm4
class AdministratorScreen : public QDialog {
    Q_OBJECT
  public:
    // What Esc and the keys do on this screen: the main window's status line
    // while it is in front.
    static constexpr const char* kStatusKeys = "ESC - Renunta la schimbari si revine la meniu";

    // Asks for a folder under TITLE; "" when the person gives none.
    using DirectoryChooser = std::function<QString(QWidget* parent, const QString& title)>;

    AdministratorScreen(store::Store& store, std::filesystem::path dataDir, const CurrentUser& user,
                        Messages& messages, Progress& progress, QWidget* parent = nullptr);
    ~AdministratorScreen() override;

    // What is read again each time the screen closes.
    struct Reloaded {
        Constants constants;                  // from Ini.dbf
        Options options;                      // from the settings file
        std::vector<std::string> localities;  // the list every locality chooser starts from
    };
    using ClosedFunction = std::function<void(const Reloaded& reloaded)>;

    void SetDirectoryChooser(DirectoryChooser chooser) { chooseDirectory_ = std::move(chooser); }
    // How the cash-register templates are shown (the desktop's "open" action
    // unless replaced); OPENER must outlive the screen.
    void SetFileOpener(FileOpener& opener) { opener_ = &opener; }
    void SetOnClosed(ClosedFunction closed) { onClosed_ = std::move(closed); }
    // True when the tables are those of a server directory: only the server
    // (local mode) may set the automatic-backup path.
    void SetServerMode(bool serverMode) { serverMode_ = serverMode; }

    // What was reloaded when the screen last closed.
    const Reloaded& reloaded() const { return reloaded_; }

    // Opens the screen (Prepare), shows it modally and closes it; returns
    // the dialog's result. A failure to open is shown and closes the screen.
    int Run();
    // The opening steps: the constants and options into the controls, the
    // localities list, the users working table and its list, the first page.
    // Throws what the store or the files throw.
    void Prepare();

    // Shows the page of navigation entry ROW; a heading shows nothing new.
    void ShowEntry(int row);

    // --- the parts of the screen, for the program and its tests ------------------
    QWidget* constantControl(const std::string& name,
                             const std::string& group = kConstantsScreenGroup) const {
        return constants_.Find(group, name);
    }
    QListWidget* navigation() const { return navigation_; }
    QStackedWidget* pages() const { return pages_; }
    QWidget* pageWidget(ConstantPage page) const;
    QPushButton* button(const QString& objectName) const;
    QCheckBox* previewCheck() const { return previewl_; }
    QCheckBox* bonif50Check() const { return bonif50_; }
    QCheckBox* legalPersonsCheck() const { return reducereJuridice_; }
    QCheckBox* autoUpdateCheck() const { return autora_; }
    QLineEdit* registerDirEdit() const { return caleAutora_; }
    QTimeEdit* updateTimeEdit() const { return oraAutora_; }
    QLineEdit* serverPathEdit() const { return serverPath_; }
    QLineEdit* backupPathEdit() const { return backupPath_; }
    QueryGrid* localitiesGrid() const { return localities_; }
    QueryGrid* usersGrid() const { return users_; }
    ZoneDialog* zoneDialog() const { return zoneDialog_; }
    UserDialog* userDialog() const { return userDialog_; }
    ClassificationScreen* codesScreen() const { return codesScreen_; }

  signals:
    // A new server path was set or cleared: the program must start again.
    void programEndRequested();

  public slots:
    // Closing, however it happens: the working table goes and the constants
    // are reloaded from Ini.dbf.
    void done(int result) override;

  private:
    // --- layout ---------------------------------------------------------------
    void BuildNavigation();
    void BuildPages();
    QWidget* BuildGeneralPage();
    QWidget* BuildOfficeBox();
    QWidget* BuildOptionsBox();
    QWidget* BuildPathsBox();
    QWidget* BuildUsersBox();
    QWidget* BuildZonesPage();
    QWidget* BuildRatesPage(ConstantPage page);
    QWidget* BuildButtonRow();
    QPushButton* AddButton(const char* caption, const char* name,
                           void (AdministratorScreen::*click)());

    // --- opening and closing -----------------------------------------------------
    void ShowOptions();
    void OpenLists();
    // The options as the controls hold them, over those only the file sets.
    Options ShownOptions() const;
    // Shows what a path button led to; ends the screen when the program must
    // start again.
    void Apply(const PathOutcome& outcome, QLineEdit* field);

    // --- handlers -------------------------------------------------------------------
    void SalveazaClick();
    void RenuntClick();
    void ExplicatiiClick();
    void RegisterDirClick();
    void ModificareServerClick();
    void StergereServerClick();
    void ModificareSalvariClick();
    void StergereSalvariClick();
    void CoduriClick();
    void ModelListaPlatiClick();
    void ModelRegistruClick();
    void AdaugaZonaClick();
    void ModificaZonaClick();
    void StergeZonaClick();
    void AdaugareUserClick();
    void ModificareUserClick();
    void StergereUserClick();

    // The constants as the controls hold them now.
    Constants ShownConstants() const;
    std::optional<std::string> SelectedUser() const;
    // True without a refusal; otherwise the refusal is shown at its field.
    bool Accepted(const std::optional<Refusal>& refusal);
    QString ChooseDirectory(const char* title);
    void OpenModel(const char* fileName);

    store::Store& store_;
    std::filesystem::path dataDir_;
    const CurrentUser& user_;
    Messages& messages_;
    Progress& progress_;
    WidgetComplaint complaint_;
    DirectoryChooser chooseDirectory_;
    std::unique_ptr<FileOpener> desktopOpener_;
    FileOpener* opener_ = nullptr;
    ClosedFunction onClosed_;
    bool serverMode_ = false;
    bool usersOpen_ = false;
    Reloaded reloaded_;

    ConstantControls constants_;
    QListWidget* navigation_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::map<ConstantPage, QWidget*> pageWidgets_;
    std::map<QString, QPushButton*> buttons_;
    QPushButton* explicatii_ = nullptr;
    QCheckBox* previewl_ = nullptr;
    QCheckBox* bonif50_ = nullptr;
    QCheckBox* reducereJuridice_ = nullptr;
    QCheckBox* autora_ = nullptr;
    QLineEdit* caleAutora_ = nullptr;
    QTimeEdit* oraAutora_ = nullptr;
    QLineEdit* serverPath_ = nullptr;
    QLineEdit* backupPath_ = nullptr;
    QueryGrid* localities_ = nullptr;
    QueryGrid* users_ = nullptr;
    ClassificationScreen* codesScreen_ = nullptr;  // "Coduri clasificare", made on first use
    ZoneDialog* zoneDialog_ = nullptr;
    UserDialog* userDialog_ = nullptr;
};

}  // namespace velmora
