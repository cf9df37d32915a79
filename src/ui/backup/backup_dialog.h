// The dialog "Salvare - Restaurare": the local data folder saved into an
// archive by anyone, restored from one by the administrator only (the button
// is disabled for the other roles, and the service refuses them too). A
// successful restore asks the program to end.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "admin/users.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "ui/components/dialog_keys.h"

class QPushButton;

namespace velmora {

// Form name: TForm21
class BackupDialog : public DialogBase {
    Q_OBJECT
  public:
    // The file a choice dialog returns ("" when cancelled): TITLE, and
    // whether the file is to be written.
    using FileChooser = std::function<QString(const QString& title, bool save)>;

    BackupDialog(const ProcessPaths& paths, const CurrentUser& user, Messages& messages,
                 Progress& progress, QWidget* parent = nullptr);

    // Enables the restore for the administrator and shows the dialog modally.
    void Run();
    void Prepare();
    // Replaces the file dialogs (tests).
    void SetFileChooser(FileChooser choose) { choose_ = std::move(choose); }

    // "Salveaza baza de date" and "Restaureaza baza de date".
    void SaveClick();
    void RestoreClick();

    QPushButton* saveButton() const { return save_; }
    QPushButton* restoreButton() const { return restore_; }

  signals:
    // A restore replaced the data folder: the program must start again.
    void programEndRequested();

  private:
    QString Choose(const QString& title, bool save);

    const ProcessPaths& paths_;
    const CurrentUser& user_;
    Messages& messages_;
    Progress& progress_;
    FileChooser choose_;
    QPushButton* save_ = nullptr;
    QPushButton* restore_ = nullptr;
};

}  // namespace velmora
