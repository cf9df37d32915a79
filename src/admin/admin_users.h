// The user accounts as the administrator edits them: a working table u
// (private to this workstation) filled from s.mpg and the per-user receipt
// numbering of the settings file, changed by the user dialog, and written
// back to s.mpg and the settings file only when the screen is saved.
//
// Invariants:
//  - u never holds the administrator's own records (those of the current
//    user's name); saving writes the administrator's own record first, then
//    one record per row of u in the table's order.
//  - Passwords reach s.mpg only hashed: a password still in the clear
//    (including a new user's empty one) is hashed when saved, so the user
//    logs in with the same text.
//  - A user's next receipt number (CHIT) is written back only when it was
//    changed here, so receipts a cashier numbered while the screen was open
//    are never numbered again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/permissions.h"
#include "admin/users.h"
#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kUsersTable = "u";

// Fields the refusals name: the user dialog's name and the list.
inline constexpr const char* kUserNameField = "NumeUtilizator";
inline constexpr const char* kUserListField = "ListaUtilizatori";

// One row of u.
struct UserRow {
    std::string name;      // NUME
    std::string password;  // PAROLA: the stored form ("" for a new user)
    std::string role;      // GRAD: the role's name
    std::string identity;  // LEGIT
    std::string series;    // SERIA: receipt series
    std::string number;    // NR: next receipt number
    bool operator==(const UserRow&) const = default;
};

// What the user dialog gives: name, role ("OPERATOR DE ROL" or "CASIER"),
// identity, receipt series and first receipt number.
struct UserInput {
    std::string name;
    std::string role;
    std::string identity;
    std::string series;
    std::string number = "0";
};

// The roles the dialog offers.
const std::vector<std::string>& AssignableRoles();

// Creates u anew and fills it from s.mpg with every record except the
// administrator's own: SERIA from the user's section of the settings file and
// NR from its key CHIT ("1" when missing). No s.mpg leaves u empty.
void OpenUsersTable(const CurrentUser& user, store::Store& store);
// The rows of u by name.
std::vector<UserRow> ListUsers(const CurrentUser& user, store::Store& store);
// The same rows with every column of u, for the screen's list.
store::ResultSet UsersList(const CurrentUser& user, store::Store& store);

// A typed user name as it is stored: upper case, trimmed, spaces collapsed.
std::string StoredUserName(std::string_view typed);
// Drops u.
void CloseUsersTable(store::Store& store);

// "Adaugare": name, identity and series upper case, trimmed, spaces
// collapsed; an empty name ("Lipseste numele!") or one already used
// ("Acest nume mai exista!") is refused. The new user has an empty password.
std::optional<Refusal> AddUser(const CurrentUser& user, store::Store& store,
                               const UserInput& typed);

// "Modificare" before the dialog opens: "Nu aveti ce modifica!" when nothing
// is selected (empty list), "Acest utilizator nu poate fi modificat!" for
// the user "ADMIN".
std::optional<Refusal> CheckUserToModify(const std::optional<std::string>& selectedName);

// "Modificare utilizator": sets role, identity, series and number of the row
// named TYPED.name (the name itself cannot change, nor the password).
std::optional<Refusal> ModifyUser(const CurrentUser& user, store::Store& store,
                                  const UserInput& typed);

// "Stergere": "Nu prea mai aveti ce sterge..." when nothing is selected;
// otherwise asks "Chiar il stergem pe <name>?" and deletes the row on DA.
DeleteOutcome DeleteUser(const CurrentUser& user, store::Store& store,
                         const std::optional<std::string>& selectedName, Messages& messages);

// Rewrites s.mpg (the administrator's own record, then the rows of u in
// order) and writes SERIA (and CHIT when changed) in each user's section of
// the settings file.
void SaveUsers(const CurrentUser& user, store::Store& store);

}  // namespace velmora
