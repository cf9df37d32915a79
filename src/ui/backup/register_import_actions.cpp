/*
 * Runs the same sequence for each import. Without a store nothing happens; otherwise a backup file
 * is chosen and the matching import service runs. When the service returns a locality list, that
 * list replaces the application's own. The 2010 import also passes a callback that shows the
 * choice dialog with the number of positions found, letting the user pick what to take or cancel.
 */
#include "ui/backup/register_import_actions.h"

#include <QFileDialog>

#include "register/agricultural_import.h"
#include "ui/backup/register_import_dialog.h"

namespace velmora {

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

bool RunRegisterImport2010(AppState& state, const CurrentUser& user, Messages& messages,
                           Progress& progress, RegisterImportDialog& dialog,
                           const OpenFileChooser& choose) {
    // Returning before the file choice means no dialog appears when no store is open.
    if (!state.store) return false;
    const QString file = choose(QStringLiteral("Incarcare din Registrul Agricol 2010"),
                                QStringLiteral("Salvare Registru Agricol 2010 (*.rg1)"));
    if (file.isEmpty()) return false;
    const auto localities = ImportRA2010(
        *state.store, user, state.paths, file.toStdString(),
        [&](std::int64_t count) { return dialog.Ask(count); }, messages, progress);
    // An empty result reports false and leaves state.localities unchanged.
    if (!localities) return false;
    state.localities = *localities;
    return true;
}

bool RunRegisterImport2009(AppState& state, const CurrentUser& user, Messages& messages,
                           Progress& progress, const OpenFileChooser& choose) {
    if (!state.store) return false;
    const QString file = choose(QStringLiteral("Incarcare din Registrul Agricol"),
                                QStringLiteral("Salvare Registru Agricol (*.ra)"));
    if (file.isEmpty()) return false;
    const auto localities =
        ImportRA2009(*state.store, user, state.paths, file.toStdString(), messages, progress);
    if (!localities) return false;
    state.localities = *localities;
    return true;
}

}  // namespace velmora
