// The save order of the administrator screen.
#include "core/admin_save.h"

#include "core/admin_users.h"

namespace velmora {

namespace {

// Administrator constants are saved into this table, so it must exist before SaveConstants runs.
constexpr const char* kIniTable = "Ini";
constexpr int kSaveSteps = 10;
// The bar moves 6 of its 10 steps once users are saved and the remaining 4 after options and
// constants.
constexpr int kUsersSaved = 6;

// Hides the progress bar however the save ends.
class ProgressShown {
  public:
    ProgressShown(Progress& progress, const char* caption, int steps) : progress_(progress) {
        progress_.Start(caption, steps);
    }
    ~ProgressShown() { progress_.Finish(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

  private:
    Progress& progress_;
};

}  // namespace

void SaveAdministratorScreen(const CurrentUser& user, store::Store& store, const Options& options,
                             const Constants& constants, Progress& progress) {
    // This comes before the progress bar starts, so the bar appears only after this call returns.
    RequireAdministrator(user);
    // The destructor calls Finish, so the bar is hidden even when a later step throws.
    const ProgressShown shown(progress, "Salvare Constante", kSaveSteps);
    SaveUsers(user, store);
    progress.Step(kUsersSaved);
    if (!store.tableExists(kIniTable)) CreateConstantsTable(store);
    SaveOptions(store.dataDir(), options);
    SaveConstants(store, constants);
    progress.Step(kSaveSteps - kUsersSaved);
}

}  // namespace velmora
