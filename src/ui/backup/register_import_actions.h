// The menu's take-overs from the agricultural register: the backup file
// chosen, then the import service with the choice dialog; the program's
// locality list follows what was imported.
#pragma once

#include <QString>
#include <functional>

#include "admin/users.h"
#include "core/interaction.h"
#include "core/startup.h"

class QWidget;

namespace velmora {

class RegisterImportDialog;

// The file a choice dialog returns ("" when cancelled) for TITLE and FILTER.
using OpenFileChooser = std::function<QString(const QString& title, const QString& filter)>;
// The desktop's file dialog.
QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter);

// "Vizivida Divuzer 2010-2014": a ".rg1" backup taken over. True when
// households were imported.
bool RunRegisterImport2010(AppState& state, const CurrentUser& user, Messages& messages,
                           Progress& progress, RegisterImportDialog& dialog,
                           const OpenFileChooser& choose);

// "Registru Agricol 2009": a ".ra" backup taken over.
bool RunRegisterImport2009(AppState& state, const CurrentUser& user, Messages& messages,
                           Progress& progress, const OpenFileChooser& choose);

}  // namespace velmora
