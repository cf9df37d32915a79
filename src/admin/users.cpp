/*
 * Stores user accounts as fixed 100-byte cp1250 records in s.mpg, with passwords kept as salted
 * PBKDF2-HMAC-SHA256 hashes. ReadUserFile decodes the whole file and WriteUserFile replaces it
 * from a full list, so every change reads all records, edits them in memory and writes them all
 * back. Login creates the file with a single ADMIN record when it is absent. It then matches the
 * typed name and password against each record and rewrites matching records whose password is
 * clear or made with the older iteration count.
 */
#include "admin/users.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "store/codepage.h"
#include "store/file_io.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Record layout: three short strings (length byte + 32 bytes) and the role.
constexpr std::size_t kTextCapacity = 32;
// Each short string takes 33 bytes: the name at 0..32, the password at 33..65, the role byte at 66
// and the identity at 67..99, ending exactly at the 100-byte record size.
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kPasswordOffset = 33;
constexpr std::size_t kRoleOffset = 66;
constexpr std::size_t kIdentityOffset = 67;

// Stored password hash: a scheme tag ("h1$", "h2$") + salt (8 base64
// characters of 6 random bytes) + "$" + the first 15 bytes of
// PBKDF2-HMAC-SHA256 in base64 (20 characters): exactly 32 characters. The
// lower-case "h" keeps it apart from any typed password, which is upper case.
// The tag names the iteration count, so a hash made with an older count still
// verifies and is made again with the current one at its next login.
struct HashScheme {
    std::string_view prefix;
    int iterations;
};
constexpr HashScheme kCurrentScheme{"h2$", 600000};
constexpr std::array<HashScheme, 2> kSchemes{HashScheme{"h1$", 60000}, kCurrentScheme};
constexpr std::size_t kSaltBytes = 6;
constexpr std::size_t kSaltChars = 8;
constexpr std::size_t kDigestBytes = 15;
constexpr std::size_t kDigestChars = 20;
constexpr std::size_t kSaltStart = 3;
// The salt occupies indexes 3..10, the '$' sits at 11 and the digest starts at 12: 3 + 8 + 1 = 12,
// and 12 + 20 = 32.
constexpr std::size_t kDigestStart = kSaltStart + kSaltChars + 1;
constexpr std::size_t kHashLength = kDigestStart + kDigestChars;
// A hash must fill the password field exactly, so changing any size here would stop it fitting the
// record.
static_assert(kHashLength == kTextCapacity);

// Returns nullptr when no known prefix starts STORED, which marks it as not a hash.
const HashScheme* SchemeOf(std::string_view stored) {
    for (const HashScheme& scheme : kSchemes)
        if (stored.starts_with(scheme.prefix)) return &scheme;
    return nullptr;
}

constexpr const char* kAdminName = "ADMIN";
constexpr const char* kDefaultFirstPassword = "581";

const store::CodePage& FileCodePage() {
    return store::CodePage::Cp1250();
}

fs::path UserFilePath(const fs::path& dataDir) {
    return FindFileNoCase(dataDir, kUserFileName);
}

std::string Damaged(const fs::path& path) {
    return "Fisierul " + path.string() + " este deteriorat";
}

// RECORD must already hold zeros after the text, as EncodeUserRecord's zero-filled buffer does,
// since only the used bytes are written.
void PutShortString(std::string& record, std::size_t offset, std::string_view text) {
    const std::string bytes = FileCodePage().encode(text);
    if (bytes.size() > kTextCapacity)
        throw std::invalid_argument("Textul \"" + std::string(text) +
                                    "\" are peste 32 de caractere");
    record[offset] = static_cast<char>(bytes.size());
    record.replace(offset + 1, bytes.size(), bytes);
}

std::string GetShortString(std::string_view record, std::size_t offset) {
    const auto length = static_cast<unsigned char>(record[offset]);
    // A length over 32 would read into the next field; ReadUserFile turns this exception into the
    // damaged-file error.
    if (length > kTextCapacity)
        throw std::invalid_argument("Lungime de text peste 32 in inregistrarea de utilizator");
    std::string text;
    FileCodePage().decode(record.substr(offset + 1, length), text);
    return text;
}

std::string Base64(const unsigned char* data, std::size_t size) {
    // EVP_EncodeBlock writes 4 characters per 3 bytes, rounded up, plus a terminating zero: 6
    // bytes need 8 + 1 and 15 bytes need 20 + 1.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// The digest part of a stored hash for TYPED and SALT (the salt's characters).
std::string Digest(std::string_view typed, std::string_view salt, int iterations) {
    std::array<unsigned char, kDigestBytes> digest{};
    // The salt passed is the 8 base64 characters, not the 6 random bytes, so verification can
    // reuse the characters stored in the hash directly.
    if (PKCS5_PBKDF2_HMAC(typed.data(), static_cast<int>(typed.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(digest.size()), digest.data()) != 1)
        throw std::runtime_error("Parola nu poate fi criptata");
    return Base64(digest.data(), digest.size());
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
    // Lengths are compared first; CRYPTO_memcmp then takes the same time wherever the bytes
    // differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool CreateUserFileWith(const fs::path& dataDir, const std::string& firstPassword) {
    // Never overwrites an existing file, even an empty or damaged one.
    if (fs::exists(UserFilePath(dataDir))) return false;
    WriteUserFile(dataDir, {UserRecord{kAdminName, HashPassword(firstPassword), Role::Admin, ""}});
    return true;
}

bool SameAccount(const UserRecord& record, const CurrentUser& user) {
    // Names must match exactly, case included; the typed password is matched against the stored
    // form.
    return record.name == user.name && PasswordMatches(record.password, user.password);
}

void ShowFirstStart(Messages& messages, const std::string& firstPassword) {
    messages.Show("PRIMA PORNIRE",
                  "Numele este ADMIN si parola este " + firstPassword +
                      ".\rPuteti modifica parola de la Utilitare > Contul meu",
                  kButtonsOk, MessageKind::Informatie);
}

}  // namespace

std::string RoleName(Role role) {
    switch (role) {
        case Role::Admin:
            return "ADMIN";
        case Role::OperatorDeRol:
            return "OPERATOR DE ROL";
        case Role::Casier:
            return "CASIER";
        case Role::Necunoscut:
            break;
    }
    return "NECUNOSCUT";
}

Role RoleFromName(std::string_view name) {
    for (Role role : {Role::Admin, Role::OperatorDeRol, Role::Casier})
        if (name == RoleName(role)) return role;
    return Role::Necunoscut;
}

std::string StoredText(std::string_view text) {
    std::string out;
    // Encoding then decoding yields the text as it will read back from s.mpg, so typed input can
    // be compared with decoded records.
    FileCodePage().decode(FileCodePage().encode(text), out);
    return out;
}

std::string EncodeUserRecord(const UserRecord& record) {
    std::string bytes(kUserRecordSize, '\0');
    PutShortString(bytes, kNameOffset, record.name);
    PutShortString(bytes, kPasswordOffset, record.password);
    bytes[kRoleOffset] = static_cast<char>(record.role);
    PutShortString(bytes, kIdentityOffset, record.identity);
    return bytes;
}

UserRecord DecodeUserRecord(std::string_view bytes) {
    if (bytes.size() != kUserRecordSize)
        throw std::invalid_argument("O inregistrare de utilizator are 100 de octeti");
    UserRecord record;
    record.name = GetShortString(bytes, kNameOffset);
    record.password = GetShortString(bytes, kPasswordOffset);
    const auto role = static_cast<unsigned char>(bytes[kRoleOffset]);
    // Any byte above 3, Necunoscut's value, decodes as Necunoscut rather than as an out-of-range
    // enum.
    record.role = role <= static_cast<unsigned char>(Role::Necunoscut) ? static_cast<Role>(role)
                                                                       : Role::Necunoscut;
    record.identity = GetShortString(bytes, kIdentityOffset);
    return record;
}

std::vector<UserRecord> ReadUserFile(const fs::path& dataDir) {
    const fs::path path = UserFilePath(dataDir);
    store::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw std::runtime_error("Nu pot deschide " + path.string() + ": " + std::strerror(errno));
    const auto size = static_cast<std::uint64_t>(store::StatFd(fd.get(), path).st_size);
    // An empty file passes and yields no records; a partial record makes the file damaged.
    if (size % kUserRecordSize != 0) throw std::runtime_error(Damaged(path));
    const std::string bytes = store::ReadWhole(fd.get(), size, path);
    // A read shorter than the size taken from stat is also reported as damage.
    if (bytes.size() != size) throw std::runtime_error(Damaged(path));

    std::vector<UserRecord> records;
    records.reserve(bytes.size() / kUserRecordSize);
    try {
        for (std::size_t at = 0; at < bytes.size(); at += kUserRecordSize)
            records.push_back(
                DecodeUserRecord(std::string_view(bytes).substr(at, kUserRecordSize)));
    } catch (const std::invalid_argument&) {
        throw std::runtime_error(Damaged(path));
    }
    return records;
}

void WriteUserFile(const fs::path& dataDir, const std::vector<UserRecord>& records) {
    std::string bytes;
    bytes.reserve(records.size() * kUserRecordSize);
    for (const UserRecord& record : records) bytes += EncodeUserRecord(record);
    store::ReplaceFileAtomically(UserFilePath(dataDir), bytes);
}

bool CreateUserFileIfMissing(const fs::path& dataDir) {
    return CreateUserFileWith(dataDir, FirstStartPassword(dataDir));
}

UserRecord StoredRecordOf(const CurrentUser& user) {
    return UserRecord{user.name, HashPassword(user.password), user.role, user.identity};
}

std::string HashPassword(std::string_view typed) {
    std::array<unsigned char, kSaltBytes> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        throw std::runtime_error("Nu pot genera date aleatoare pentru parola");
    const std::string salt = Base64(random.data(), random.size());
    return std::string(kCurrentScheme.prefix) + salt + "$" +
           Digest(typed, salt, kCurrentScheme.iterations);
}

bool IsHashedPassword(std::string_view stored) {
    // Exactly 32 characters with a known prefix and '$' at index 11; anything else, including a
    // clear password, is treated as clear.
    if (stored.size() != kHashLength || SchemeOf(stored) == nullptr ||
        stored[kDigestStart - 1] != '$')
        return false;
    const auto base64 = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), IsBase64Char);
    };
    return base64(stored.substr(kSaltStart, kSaltChars)) && base64(stored.substr(kDigestStart));
}

bool NeedsRehash(std::string_view stored) {
    return !IsHashedPassword(stored) || !stored.starts_with(kCurrentScheme.prefix);
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
    // A stored clear password is compared with the typed text exactly.
    if (!IsHashedPassword(stored)) return EqualInConstantTime(stored, typed);
    // Recomputes the digest from the stored salt and that scheme's iteration count; SchemeOf
    // cannot be null after IsHashedPassword passed.
    return EqualInConstantTime(
        stored.substr(kDigestStart),
        Digest(typed, stored.substr(kSaltStart, kSaltChars), SchemeOf(stored)->iterations));
}

std::string FirstStartPassword(const fs::path& dataDir) {
    std::string value = SettingsRead(dataDir, "Server", "FIRSTPASS");
    return value.empty() ? kDefaultFirstPassword : value;
}

LoginOutcome Login(const fs::path& dataDir, std::string_view name, std::string_view password,
                   CurrentUser& user, Messages& messages) {
    // USER holds the typed name and password, so a failed login leaves them in place with role
    // Necunoscut, which is logged out.
    user = CurrentUser{StoredText(CompactSpaces(name)), StoredText(password), Role::Necunoscut, ""};
    CurrentUser found = user;

    LoginOutcome outcome;
    const std::string firstPassword = StoredText(FirstStartPassword(dataDir));
    if (CreateUserFileWith(dataDir, firstPassword)) {
        outcome.firstStart = true;
        ShowFirstStart(messages, firstPassword);
        // On a first start the typed name and password are ignored and the login proceeds as ADMIN
        // with the first-start password.
        found = CurrentUser{kAdminName, firstPassword, Role::Admin, ""};
    }

    std::vector<UserRecord> records = ReadUserFile(dataDir);
    bool outdatedPasswordMatched = false;
    // Every record is visited, not only the first match: each matching one is checked for rehash,
    // and the last match sets role and identity.
    for (UserRecord& record : records) {
        if (!SameAccount(record, found)) continue;
        found.role = record.role;
        found.identity = record.identity;
        // Hashed from the typed password, the only point where it is known in the clear.
        if (NeedsRehash(record.password)) {
            record.password = HashPassword(found.password);
            outdatedPasswordMatched = true;
        }
    }
    // The file is written only when a password was rehashed, so an ordinary login leaves it
    // untouched.
    if (outdatedPasswordMatched) WriteUserFile(dataDir, records);

    user = found;
    // Outside a first start, the login succeeds only when some record matched and gave a role
    // other than Necunoscut.
    outcome.loggedIn = user.loggedIn();
    return outcome;
}

void Logout(CurrentUser& user) {
    user = CurrentUser{};
}

bool ChangeOwnAccount(const fs::path& dataDir, CurrentUser& user, std::string_view newPassword,
                      std::string_view identity, Messages& messages) {
    CreateUserFileIfMissing(dataDir);
    std::vector<UserRecord> records = ReadUserFile(dataDir);
    // Matched by name and current password, so only the first such record is changed even if
    // duplicates exist.
    const auto own = std::find_if(records.begin(), records.end(), [&](const UserRecord& record) {
        return SameAccount(record, user);
    });
    if (own == records.end()) {
        messages.Show("Schimbare cont", "Modificarile nu pot fi memorate!", kButtonsOk,
                      MessageKind::Eroare);
        return false;
    }

    CurrentUser changed = user;
    changed.password = StoredText(newPassword);
    changed.identity = StoredText(identity);
    *own = StoredRecordOf(changed);
    WriteUserFile(dataDir, records);
    // USER is updated only after the write succeeds, so its password keeps matching the file for
    // later lookups.
    user = changed;
    messages.Show("Schimbare cont", "Modificarile au fost memorate cu succes!", kButtonsOk,
                  MessageKind::Informatie);
    return true;
}

std::optional<std::string> CheckNewPassword(std::string_view password, std::string_view again) {
    if (password.empty() || password != again)
        return "Parola nesetata sau nu este identica in cele doua casute!";
    return std::nullopt;
}

}  // namespace velmora
