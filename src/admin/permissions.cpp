/*
 * Decides whether a role may perform an action by looking the action up in one fixed table of
 * flags per role; Require turns a refusal into an AccessDenied exception.
 */
#include "admin/permissions.h"

#include <array>

namespace velmora {

namespace {

struct Permission {
    Action action;
    bool admin;
    bool operatorDeRol;
    bool casier;
};

// Each action has one row, and the CASIER column is false in every row, so a cashier is refused
// every listed action.
constexpr std::array<Permission, 6> kPermissions{{
    {Action::Administer, true, false, false},
    {Action::CancelDocument, true, false, false},
    {Action::CorrectDocument, true, true, false},
    {Action::RestoreBackup, true, false, false},
    {Action::ImportRegister, true, false, false},
    {Action::ChangeCashOperation, true, true, false},
}};

}  // namespace

bool May(Role role, Action action) {
    // The table is searched linearly for the action's row; an action with no row falls through and
    // is refused.
    for (const Permission& p : kPermissions) {
        if (p.action != action) continue;
        switch (role) {
            case Role::Admin:
                return p.admin;
            case Role::OperatorDeRol:
                return p.operatorDeRol;
            case Role::Casier:
                return p.casier;
            // An unknown role is refused for every action, whatever the row says.
            case Role::Necunoscut:
                return false;
        }
    }
    return false;
}

void Require(const CurrentUser& user, Action action) {
    // Throws rather than returning a result, so code after the call runs only for a permitted
    // user.
    if (!May(user, action)) throw AccessDenied(kNotYourBusiness);
}

}  // namespace velmora
