// Who may do what: one table of role by action, asked by the screens (to
// enable an entry, to offer a button) and by the services (which refuse
// whatever the screen offered).
//
//   action              ADMIN  OPERATOR DE ROL  CASIER  NECUNOSCUT
//   Administer            x
//   CancelDocument        x
//   CorrectDocument       x          x
//   RestoreBackup         x
//   ImportRegister        x
//   ChangeCashOperation   x          x
#pragma once

#include "admin/users.h"

namespace velmora {

enum class Action {
    Administer,           // the administrator screen and its data, codes, database checks
    CancelDocument,       // "Anuleaza" of the receipt history
    CorrectDocument,      // "Modifica" of the receipt history
    RestoreBackup,        // "Restaureaza baza de date"
    ImportRegister,       // the take-over from the agricultural register
    ChangeCashOperation,  // change or delete a manual operation of the cash register
};

// The complaint to a role the table refuses.
inline constexpr const char* kNotYourBusiness = "Nu aveti treaba aici.";

bool May(Role role, Action action);
inline bool May(const CurrentUser& user, Action action) {
    return May(user.role, action);
}

// Throws AccessDenied(kNotYourBusiness) unless USER may do ACTION.
void Require(const CurrentUser& user, Action action);

}  // namespace velmora
