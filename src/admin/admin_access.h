// The administrator's data (constants screen, localities, user accounts,
// paths) is the administrator's only: every service entry point checks it.
#pragma once

#include "admin/users.h"

namespace velmora {

// The complaint of "Administrare" to every other role.
inline constexpr const char* kAdminOnly = "Nu aveti treaba aici.";

// Throws AccessDenied("Nu aveti treaba aici.") unless USER is an
// administrator.
inline void RequireAdministrator(const CurrentUser& user) {
    RequireRole(user, Role::Admin, kAdminOnly);
}

}  // namespace velmora
