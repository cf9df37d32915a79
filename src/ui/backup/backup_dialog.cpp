/*
 * Offers two buttons: one saves the local data folder into an archive, the other restores the
 * folder from one. Each click runs inside Guarded, so a thrown failure is reported through the
 * messages object. Prepare enables restore only when the user may restore, and Run calls it before
 * showing the dialog modally. Both actions pick their file through Choose, which uses the injected
 * chooser when one is set and the desktop file dialogs otherwise. A successful restore closes the
 * dialog, shows the completion notice and then emits programEndRequested.
 */
#include "ui/backup/backup_dialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/permissions.h"
#include "backup/backup.h"
#include "ui/components/guarded.h"

namespace velmora {

namespace fs = std::filesystem;

BackupDialog::BackupDialog(const ProcessPaths& paths, const CurrentUser& user, Messages& messages,
                           Progress& progress, QWidget* parent)
    : DialogBase(parent), paths_(paths), user_(user), messages_(messages), progress_(progress) {
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("Salvare - Restaurare"));
    setModal(true);
    save_ = new QPushButton(QStringLiteral("Salveaza baza de date"));
    save_->setObjectName(QStringLiteral("Salveaza"));
    restore_ = new QPushButton(QStringLiteral("Restaureaza baza de date"));
    restore_->setObjectName(QStringLiteral("Restaureaza"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(save_);
    layout->addWidget(restore_);
    connect(save_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { SaveClick(); }); });
    connect(restore_, &QPushButton::clicked, this,
            [this] { Guarded(messages_, [this] { RestoreClick(); }); });
}

void BackupDialog::Prepare() {
    // Evaluated on each Prepare; RestoreClick also calls Require, so the disabled button is not
    // the only check.
    restore_->setEnabled(May(user_, Action::RestoreBackup));
}

void BackupDialog::Run() {
    Prepare();
    exec();
}

QString BackupDialog::Choose(const QString& title, bool save) {
    // With a chooser set, no desktop dialog opens for either direction.
    if (choose_) return choose_(title, save);
    const QString filter = QStringLiteral("Arhiva Velmora 2011 (*.v11)");
    if (!save) return QFileDialog::getOpenFileName(this, title, QString(), filter);
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("v11"));
    // The replacement is asked by the program's own question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // An accepted dialog without a selection still yields the empty string, which both callers
    // treat as a cancel.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

void BackupDialog::SaveClick() {
    const QString chosen = Choose(QStringLiteral("Unde salvam arhiva ?"), true);
    // Empty means cancelled, and nothing is written.
    if (chosen.isEmpty()) return;
    const fs::path archive = chosen.toStdString();
    if (!ConfirmReplaceArchive(archive, messages_)) return;
    try {
        WriteBackup(paths_.localDataDir, archive, messages_, progress_);
    } catch (...) {
        // The dialog is closed as rejected before the exception goes on to Guarded in the click
        // handler, which reports it.
        reject();
        throw;
    }
    accept();
}

void BackupDialog::RestoreClick() {
    // Checked at the action itself as well, for callers that invoke RestoreClick without Prepare.
    Require(user_, Action::RestoreBackup);
    if (!ConfirmRestore(messages_)) return;
    const QString chosen =
        Choose(QStringLiteral("Indicati salvarea precedenta Velmora 2011"), false);
    if (chosen.isEmpty()) return;
    // The timestamp is formatted with dots and an underscore only, so it contains no slashes or
    // colons.
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy_HH.mm.ss"));
    const RestoreOutcome outcome = RestoreBackup(user_, chosen.toStdString(), paths_.localDataDir,
                                                 progress_, now.toStdString());
    // A refusal is shown as a notice, and the dialog stays open.
    if (outcome.refusal) {
        ShowNotice(messages_, *outcome.refusal);
        return;
    }
    // The dialog closes first, and the end request is emitted only after the notice has been
    // shown.
    accept();
    ShowNotice(messages_,
               {"Informatie", RestoreDoneText(outcome.previousData), MessageKind::Informatie});
    emit programEndRequested();
}

}  // namespace velmora
