// User accounts (the user file s.mpg of the data directory), the logged-in
// user and the role rules every service applies.
//
// s.mpg is a sequence of fixed 100-byte records without a header: name,
// password and identity as short strings (a length byte 0..32 and 32
// character bytes), the role as one byte at offset 66, zeros elsewhere.
// Passwords are kept as salted slow hashes that fit the password field, so the
// record layout stays; a record still holding a password in the clear is
// accepted once and rewritten with its hash.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/interaction.h"

namespace velmora {

enum class Role : unsigned char { Admin = 0, OperatorDeRol = 1, Casier = 2, Necunoscut = 3 };

// "ADMIN", "OPERATOR DE ROL", "CASIER", "NECUNOSCUT".
std::string RoleName(Role role);
// The role of a name; Necunoscut for any other text.
Role RoleFromName(std::string_view name);

inline constexpr const char* kUserFileName = "s.mpg";
inline constexpr std::size_t kUserRecordSize = 100;

// One record of s.mpg as stored: PASSWORD is the stored form (a hash, or a
// clear password not yet rewritten).
struct UserRecord {
    std::string name;
    std::string password;
    Role role = Role::Necunoscut;
    std::string identity;
};

// The logged-in user, held from login to logout.
struct CurrentUser {
    std::string name;
    std::string password;  // as typed at login; kept in memory only
    Role role = Role::Necunoscut;
    std::string identity;
    bool loggedIn() const { return role != Role::Necunoscut; }
};

// An action the permissions table refuses to the current user's role; the
// message is the one to show.
class AccessDenied : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// --- the user file ------------------------------------------------------------
// The texts of s.mpg are in cp1250, like the tables of the data directory;
// in memory they are UTF-8. A text's stored form is what survives that round
// trip (a Romanian letter with a comma below comes back with a cedilla).
std::string StoredText(std::string_view text);

// Every record of s.mpg (found without regard to case) in file order. Throws
// std::runtime_error with the system's reason when the file is missing or
// cannot be read, and "Fisierul <path> este deteriorat" when its size is not
// a whole number of records or a length byte is over 32.
std::vector<UserRecord> ReadUserFile(const std::filesystem::path& dataDir);
// Rewrites s.mpg with RECORDS in order (passwords already in stored form).
// The file is written beside it and renamed over it, so it is never seen
// half-written.
void WriteUserFile(const std::filesystem::path& dataDir, const std::vector<UserRecord>& records);
// The 100 bytes of one record, and back. Texts are upper-cased and cut to 32
// characters by the callers, never here; a text whose cp1250 form is longer
// than 32 bytes throws std::invalid_argument. A role byte over 3 reads as
// Necunoscut.
std::string EncodeUserRecord(const UserRecord& record);
UserRecord DecodeUserRecord(std::string_view bytes);

// Creates s.mpg with the single record "ADMIN", the first-start password
// (hashed), role ADMIN and no identity when the data directory has none;
// true when it did.
bool CreateUserFileIfMissing(const std::filesystem::path& dataDir);

// The record to store for USER: its name, role and identity, and its password
// hashed with a new salt.
UserRecord StoredRecordOf(const CurrentUser& user);

// The stored form of a typed password (salted PBKDF2-HMAC-SHA256, at most 32
// characters), and whether a typed password matches a stored one (a hash, or
// a clear password compared exactly).
std::string HashPassword(std::string_view typed);
bool PasswordMatches(std::string_view stored, std::string_view typed);
bool IsHashedPassword(std::string_view stored);
// True for a clear password or a hash made with fewer iterations than new
// hashes get: the login that matches it stores it again, hashed anew.
bool NeedsRehash(std::string_view stored);

// The first-start password of the "ADMIN" account: the setting FIRSTPASS of
// section Server in Velmora.set when present, else "581".
std::string FirstStartPassword(const std::filesystem::path& dataDir);

// --- login and the own account ---------------------------------------------------
struct LoginOutcome {
    bool loggedIn = false;
    bool firstStart = false;  // s.mpg was created with the single ADMIN record
};

// Logs in with the typed NAME (spaces compacted) and PASSWORD. On a first
// start (no s.mpg) creates it with "ADMIN" and the first-start password, shows
// "PRIMA PORNIRE" through MESSAGES and logs in as ADMIN. A matching record
// with a clear password is rewritten hashed. Wrong name or password: USER
// stays logged out, no message.
LoginOutcome Login(const std::filesystem::path& dataDir, std::string_view name,
                   std::string_view password, CurrentUser& user, Messages& messages);

// "Iesire": back to logged out.
void Logout(CurrentUser& user);

// "Contul meu": changes the current user's own password and identity. The
// checks of the dialog (the two passwords equal and not empty) are made by
// the caller through CheckNewPassword. Shows "Modificarile au fost memorate
// cu succes!" or "Modificarile nu pot fi memorate!" titled "Schimbare cont".
// The record changed is the first whose name and password match USER's.
bool ChangeOwnAccount(const std::filesystem::path& dataDir, CurrentUser& user,
                      std::string_view newPassword, std::string_view identity, Messages& messages);

// The refusal text when the two typed passwords differ or the first is
// empty: "Parola nesetata sau nu este identica in cele doua casute!".
std::optional<std::string> CheckNewPassword(std::string_view password, std::string_view again);

}  // namespace velmora
