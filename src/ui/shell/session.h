// The program's state as the screens see it: the loaded data (paths, store,
// localities) and the user logged in at the main window. One session lives as
// long as the main window; every screen reads the current user from it.
#pragma once

#include <filesystem>

#include "admin/users.h"
#include "core/startup.h"

namespace velmora {

struct Session {
    AppState* state = nullptr;  // set once the loading sequence is over
    CurrentUser user;           // logged out (role NECUNOSCUT) until login

    // The folder of the tables; empty before the state is set.
    std::filesystem::path dataDir() const {
        return state != nullptr ? state->paths.dataDir : std::filesystem::path();
    }
};

}  // namespace velmora
