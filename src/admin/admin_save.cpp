// The save order of the administrator screen.
#include "admin/admin_save.h"

#include "admin/admin_users.h"

namespace velmora {

namespace {

constexpr const char* kIniTable = "Ini";
constexpr int kSaveSteps = 10;
// The bar reaches 6 of its 10 steps once the user accounts are written.
constexpr int kUsersSaved = 6;

}  // namespace

void SaveAdministratorScreen(const CurrentUser& user, store::Store& store, const Options& options,
                             const Constants& constants, Progress& progress) {
    Require(user, Action::Administer);
    const ProgressShown shown(progress, "Salvare Constante", kSaveSteps);
    SaveUsers(user, store);
    progress.Step(kUsersSaved);
    // The Ini table is created when missing, before the options and constants are saved.
    if (!store.tableExists(kIniTable)) CreateConstantsTable(store);
    SaveOptions(store.dataDir(), options);
    SaveConstants(store, constants);
    // Step adds to the bar, so 6 plus the remaining 4 fills it to 10.
    progress.Step(kSaveSteps - kUsersSaved);
}

}  // namespace velmora
