// "Salveaza si inchide" of the administrator screen: everything the screen
// edits is written, in this order, behind the progress bar "Salvare
// Constante" (0 to 10): the user accounts to s.mpg and the settings file
// (6), Ini.dbf created when missing, the options, the constants (10).
#pragma once

#include "admin/constants.h"
#include "admin/options.h"
#include "admin/permissions.h"
#include "core/interaction.h"
#include "store/store.h"

namespace velmora {

// Saves the screen. The working table u must be open (OpenUsersTable). The
// caller then closes the screen, reloads the constants and rebuilds the list
// of localities.
void SaveAdministratorScreen(const CurrentUser& user, store::Store& store, const Options& options,
                             const Constants& constants, Progress& progress);

}  // namespace velmora
