// The administrator's working copy of the user accounts (table u) and its
// write-back to s.mpg and the settings file.
#include "admin/admin_users.h"

#include <system_error>

#include "core/files.h"
#include "core/settings_file.h"
#include "core/text.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;
using store::FieldDef;

// NRINIT keeps the number shown when the table was filled, so a number left
// unchanged is not written back over one a cashier has since advanced.
std::vector<FieldDef> UsersTableFields() {
    // NR and NRINIT share a width, so the two can be compared as text in SaveUsers.
    return {FieldDef::Char("NUME", 32),  FieldDef::Char("PAROLA", 32), FieldDef::Char("GRAD", 16),
            FieldDef::Char("LEGIT", 32), FieldDef::Char("SERIA", 10),  FieldDef::Char("NR", 9),
            FieldDef::Char("NRINIT", 9)};
}

// The name is matched without regard to case.
bool UserFileExists(const fs::path& dataDir) {
    std::error_code ec;
    return fs::exists(FindFileNoCase(dataDir, kUserFileName), ec);
}

// Spaces are compacted before the text is upper-cased, so "  ion   pop " becomes "ION POP".
std::string Cleaned(std::string_view text) {
    return ToUpperRo(CompactSpaces(text));
}

// The record to write first: the administrator's own as stored (the first
// of that name whose password the administrator typed, else the first of
// that name), or a new one from the logged-in user.
UserRecord OwnRecord(const CurrentUser& user, const std::vector<UserRecord>& records) {
    // A record whose password matches wins even when it comes later; sameName only keeps the first
    // record of the name for when none matches.
    const UserRecord* sameName = nullptr;
    for (const UserRecord& r : records) {
        if (r.name != user.name) continue;
        if (PasswordMatches(r.password, user.password)) return r;
        if (!sameName) sameName = &r;
    }
    if (sameName) return *sameName;
    // With no stored record of the name, the logged-in user's details are used, with the password
    // hashed.
    return UserRecord{user.name, HashPassword(user.password), user.role, user.identity};
}

std::string StoredPassword(const std::string& password) {
    // A password that is already hashed is kept as it is, so it is never hashed twice; a clear
    // one, including a new user's "", is hashed.
    return IsHashedPassword(password) ? password : HashPassword(password);
}

}  // namespace

const std::vector<std::string>& AssignableRoles() {
    // The list is built once, on first call; only the operator and cashier roles are offered,
    // never the administrator's.
    static const std::vector<std::string> roles{RoleName(Role::OperatorDeRol),
                                                RoleName(Role::Casier)};
    return roles;
}

void OpenUsersTable(const CurrentUser& user, store::Store& store) {
    Require(user, Action::Administer);
    const fs::path& dataDir = store.dataDir();
    // The table is created before s.mpg is looked for, so u exists, empty, even when there is no
    // user file.
    store.createWorkingTable(kUsersTable, UsersTableFields());
    if (!UserFileExists(dataDir)) return;
    const std::vector<UserRecord> records = ReadUserFile(dataDir);
    const IniFile settings = SettingsLoad(dataDir);
    for (const UserRecord& r : records) {
        // The administrator's own records are left out of u; SaveUsers writes them back from
        // s.mpg.
        if (r.name == user.name) continue;
        std::string number = settings.Read(r.name, "CHIT");
        // NR and NRINIT start equal, so a number the administrator leaves alone is not written
        // back as CHIT.
        if (number.empty()) number = "1";
        store.exec(
            "INSERT INTO u (NUME, PAROLA, GRAD, LEGIT, SERIA, NR, NRINIT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {r.name, r.password, RoleName(r.role), r.identity, settings.Read(r.name, "SERIA"),
             number, number});
    }
}

std::vector<UserRow> ListUsers(const CurrentUser& user, store::Store& store) {
    Require(user, Action::Administer);
    std::vector<UserRow> rows;
    store.forEach(
        "SELECT NUME, PAROLA, GRAD, LEGIT, SERIA, NR FROM u ORDER BY NUME", {},
        [&](const store::Row& r) {
            // The columns are read by position, in the order of the SELECT; NRINIT is not part of
            // a row.
            rows.push_back({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)});
        });
    return rows;
}

void CloseUsersTable(store::Store& store) {
    store.dropWorkingTable(kUsersTable);
}

std::string StoredUserName(std::string_view typed) {
    return Cleaned(typed);
}

store::ResultSet UsersList(const CurrentUser& user, store::Store& store) {
    Require(user, Action::Administer);
    return store.query(std::string("SELECT * FROM ") + kUsersTable + " ORDER BY NUME");
}

std::optional<Refusal> AddUser(const CurrentUser& user, store::Store& store,
                               const UserInput& typed) {
    Require(user, Action::Administer);
    const std::string name = StoredUserName(typed.name);
    // The test runs on the cleaned name, so a name of blanks only counts as missing.
    if (name.empty()) return Refusal{kUserNameField, "Lipseste numele!"};
    // The administrator's own name is taken too: its records are not in u.
    const bool taken =
        name == user.name ||
        store::ToInt(store.scalar("SELECT Count(*) FROM u WHERE NUME = ?", {name})) > 0;
    if (taken) return Refusal{kUserNameField, "Acest nume mai exista!"};
    // NRINIT stays NULL for an added row, so SaveUsers treats its number as changed and writes
    // CHIT; the empty password is hashed when saved.
    store.exec(
        "INSERT INTO u (NUME, PAROLA, GRAD, LEGIT, SERIA, NR) VALUES (?, '', ?, ?, ?, ?)",
        {name, typed.role, Cleaned(typed.identity), Cleaned(typed.series), Trim(typed.number)});
    return std::nullopt;
}

std::optional<Refusal> CheckUserToModify(const std::optional<std::string>& selectedName) {
    if (!selectedName) return Refusal{kUserListField, "Nu aveti ce modifica!"};
    if (*selectedName == "ADMIN")
        return Refusal{kUserListField, "Acest utilizator nu poate fi modificat!"};
    return std::nullopt;
}

std::optional<Refusal> ModifyUser(const CurrentUser& user, store::Store& store,
                                  const UserInput& typed) {
    Require(user, Action::Administer);
    // typed.name always becomes an engaged optional here, so only the "ADMIN" refusal can come
    // from this check; a name with no row is caught by the count below.
    if (auto refusal = CheckUserToModify(typed.name)) return refusal;
    const int changed =
        store.exec("UPDATE u SET GRAD = ?, LEGIT = ?, SERIA = ?, NR = ? WHERE NUME = ?",
                   {typed.role, Cleaned(typed.identity), Cleaned(typed.series), Trim(typed.number),
                    typed.name});
    // No updated row means no row of u has that name.
    if (changed == 0) return Refusal{kUserListField, "Nu aveti ce modifica!"};
    return std::nullopt;
}

DeleteOutcome DeleteUser(const CurrentUser& user, store::Store& store,
                         const std::optional<std::string>& selectedName, Messages& messages) {
    Require(user, Action::Administer);
    if (!selectedName) return {Refusal{kUserListField, "Nu prea mai aveti ce sterge..."}, false};
    const Answer answer =
        messages.Show("Stergere utilizator", "Chiar il stergem pe " + *selectedName + "?",
                      kButtonsDaNu, MessageKind::Atentie);
    // Any answer other than Da gives an empty outcome: no refusal, and false for the deletion.
    if (answer != Answer::Da) return {};
    store.exec("DELETE FROM u WHERE NUME = ?", {*selectedName});
    return {std::nullopt, true};
}

void SaveUsers(const CurrentUser& user, store::Store& store) {
    Require(user, Action::Administer);
    const fs::path& dataDir = store.dataDir();
    // The administrator's record always comes first; s.mpg is read only when it exists, else a new
    // record is built from the logged-in user.
    std::vector<UserRecord> records{OwnRecord(
        user, UserFileExists(dataDir) ? ReadUserFile(dataDir) : std::vector<UserRecord>{})};
    struct Numbering {
        std::string name, series, number;
        bool numberChanged;
    };
    std::vector<Numbering> numbering;
    store.forEach(
        "SELECT NUME, PAROLA, GRAD, LEGIT, SERIA, NR, NRINIT IS NULL OR NR <> NRINIT FROM u "
        "ORDER BY rowid",
        {}, [&](const store::Row& r) {
            records.push_back(
                {r.text(0), StoredPassword(r.text(1)), RoleFromName(r.text(2)), r.text(3)});
            numbering.push_back({r.text(0), r.text(4), r.text(5), r.integer(6) != 0});
        });
    // s.mpg is rewritten in full, before the settings file.
    WriteUserFile(dataDir, records);
    SettingsUpdate(dataDir, [&](IniFile& file) {
        for (const Numbering& n : numbering) {
            // SERIA is written for every user, but CHIT only when its number changed, so a number
            // a cashier advanced meanwhile is kept.
            file.Write(n.name, "SERIA", n.series);
            if (n.numberChanged) file.Write(n.name, "CHIT", n.number);
        }
    });
}

}  // namespace velmora
