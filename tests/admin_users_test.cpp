/*
 * Tests the user accounts kept in s.mpg as a sequence of fixed 100-byte records: encoding and
 * decoding a record by fixed offsets, reading and writing the whole file, password hashes, login,
 * the own-account change, role names and the permission table. Login reads the file, takes the
 * last record matching the name and password, and rewrites a clear or older-scheme password in
 * that record with a current hash. A missing file means first start, which logs in as ADMIN and
 * writes one hashed record. The UsersTest fixture gives each test an empty folder, a CurrentUser
 * that Login fills in, and a recorder of the messages shown.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "admin/permissions.h"
#include "admin/users.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::RecordingMessages;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A record of s.mpg written byte by byte as the older program wrote it.
std::string RawRecord(const std::string& name, const std::string& password, unsigned char role,
                      const std::string& identity) {
    // Layout: name length at byte 0 with its text from byte 1, password length at 33 with text
    // from 34, role byte at 66, and identity length at 67 with text from 68. Each text has 32
    // bytes, so 68 + 32 gives the 100-byte record; unused bytes stay zero.
    std::string bytes(kUserRecordSize, '\0');
    bytes[0] = static_cast<char>(name.size());
    bytes.replace(1, name.size(), name);
    bytes[33] = static_cast<char>(password.size());
    bytes.replace(34, password.size(), password);
    bytes[66] = static_cast<char>(role);
    bytes[67] = static_cast<char>(identity.size());
    bytes.replace(68, identity.size(), identity);
    return bytes;
}

class UsersTest : public ::testing::Test {
  protected:
    fs::path UserFile() const { return dir.path() / "s.mpg"; }
    // Login writes the result into user and shows any message through messages; the returned
    // outcome tells whether the login succeeded and whether it was a first start.
    LoginOutcome LogIn(std::string_view name, std::string_view password) {
        return Login(dir.path(), name, password, user, messages);
    }

    TempDir dir;
    CurrentUser user;
    RecordingMessages messages;
};

// --- record layout ------------------------------------------------------------

TEST(UserRecordLayout, PlacesTheFieldsAtTheirOffsetsWithZerosElsewhere) {
    // The Casier role is byte 2 here, and the zero tail starts at 77, which is 68 plus the 9 bytes
    // of "AB 123456". Bytes 12 to 32 stay zero after the 11-byte name.
    const std::string bytes =
        EncodeUserRecord(UserRecord{"POPESCU ION", "h1$abc", Role::Casier, "AB 123456"});
    EXPECT_EQ(bytes, RawRecord("POPESCU ION", "h1$abc", 2, "AB 123456"));
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes.substr(1, 11), "POPESCU ION");
    EXPECT_EQ(bytes[33], 6);
    EXPECT_EQ(bytes[66], 2);
    EXPECT_EQ(bytes[67], 9);
    EXPECT_EQ(bytes.substr(68, 9), "AB 123456");
    EXPECT_EQ(bytes.substr(77), std::string(23, '\0'));
    EXPECT_EQ(bytes.substr(12, 21), std::string(21, '\0'));
}

TEST(UserRecordLayout, RoundTripsEveryRoleAndFullLengthTexts) {
    // Texts of exactly 32 characters fill their fields with no room to spare; a HashPassword
    // result must also fit the password field.
    const std::string full(32, 'Z');
    for (Role role : {Role::Admin, Role::OperatorDeRol, Role::Casier, Role::Necunoscut}) {
        const UserRecord record{full, HashPassword("X"), role, full};
        const UserRecord back = DecodeUserRecord(EncodeUserRecord(record));
        EXPECT_EQ(back.name, record.name);
        EXPECT_EQ(back.password, record.password);
        EXPECT_EQ(back.role, role);
        EXPECT_EQ(back.identity, record.identity);
    }
}

// Sixteen repetitions of two 2-byte UTF-8 letters give 32 letters in 64 bytes. The record stores
// one cp1250 byte per letter, so the length byte is 32 and the name still fits. Decoding returns
// StoredText(name) rather than name itself.
TEST(UserRecordLayout, StoresRomanianLettersAsOneCp1250ByteEach) {
    // 32 letters, 64 bytes in UTF-8: still fits the field.
    std::string name;
    for (int i = 0; i < 16; ++i) name += "\xC8\x98\xC4\x82";  // comma-below S, A-breve
    const std::string bytes = EncodeUserRecord(UserRecord{name, "", Role::Admin, ""});
    EXPECT_EQ(bytes[0], 32);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xAA);  // cp1250 S-cedilla
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xC3);  // cp1250 A-breve
    EXPECT_EQ(DecodeUserRecord(bytes).name, StoredText(name));
    EXPECT_EQ(StoredText("\xC8\x98"), "\xC5\x9E");  // comma below comes back with a cedilla
}

// Over 32 characters in either the name or the identity is refused with invalid_argument rather
// than cut short.
TEST(UserRecordLayout, RefusesATextOverThirtyTwoCharacters) {
    EXPECT_THROW(EncodeUserRecord(UserRecord{std::string(33, 'A'), "", Role::Admin, ""}),
                 std::invalid_argument);
    EXPECT_THROW(EncodeUserRecord(UserRecord{"A", "", Role::Admin, std::string(33, 'B')}),
                 std::invalid_argument);
}

// A role byte outside the known roles, here 9, decodes as Necunoscut.
TEST(UserRecordLayout, ReadsAnUnknownRoleByteAsNecunoscut) {
    EXPECT_EQ(DecodeUserRecord(RawRecord("ION", "", 9, "")).role, Role::Necunoscut);
}

// --- the user file --------------------------------------------------------------

TEST_F(UsersTest, WritesAndReadsRecordsInOrderWithoutLeavingTemporaryFiles) {
    // Three records make 300 bytes. At the end, only s.mpg is left in the folder, so any temporary
    // file used while writing has been removed.
    const std::vector<UserRecord> records{{"ADMIN", HashPassword("1"), Role::Admin, "X"},
                                          {"ION", "", Role::Casier, ""},
                                          {"ANA", "PAR", Role::OperatorDeRol, "AB"}};
    WriteUserFile(dir.path(), records);
    EXPECT_EQ(fs::file_size(UserFile()), 300u);
    const auto back = ReadUserFile(dir.path());
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].name, records[i].name);
        EXPECT_EQ(back[i].password, records[i].password);
        EXPECT_EQ(back[i].role, records[i].role);
        EXPECT_EQ(back[i].identity, records[i].identity);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Case one is 150 bytes, which is not a whole number of records; case two has a length byte of
// 0x21 (33), over the 32 limit. Both reads throw a message naming the file, and Login also throws,
// leaves the user logged out and does not touch the file.
TEST_F(UsersTest, RefusesADamagedFileNamingIt) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"partial record", RawRecord("ADMIN", "581", 0, "") + std::string(50, '\0')},
        {"length byte over 32", std::string(1, '\x21') + std::string(99, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(UserFile(), c.bytes);
        try {
            ReadUserFile(dir.path());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Fisierul " + UserFile().string() + " este deteriorat");
        }
        EXPECT_THROW(LogIn("ADMIN", "581"), std::runtime_error);
        EXPECT_FALSE(user.loggedIn());
        EXPECT_EQ(ReadFileBytes(UserFile()), c.bytes);
    }
}

TEST_F(UsersTest, AMissingFileCannotBeRead) {
    // ReadUserFile throws on a missing file, whereas Login treats a missing file as a first start.
    EXPECT_THROW(ReadUserFile(dir.path()), std::runtime_error);
}

// The file is found under the name S.MPG. Login succeeds with no first-start message, no s.mpg is
// created beside it, and the clear password "P" in that file is rewritten as a hash.
TEST_F(UsersTest, FindsTheUserFileWithoutRegardToCase) {
    WriteFileBytes(dir.path() / "S.MPG", RawRecord("ION", "P", 2, ""));
    EXPECT_TRUE(LogIn("ION", "P").loggedIn);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(fs::exists(UserFile()));
    EXPECT_TRUE(IsHashedPassword(ReadUserFile(dir.path())[0].password));
}

// --- password hashes ---------------------------------------------------------------

TEST(PasswordHash, FitsTheFieldIsSaltedAndMatchesOnlyItsPassword) {
    // A hash is 32 characters long, which fits the password field, and starts with "h2$". Two
    // hashes of the same password differ because each is salted, yet both match it. The match is
    // case-sensitive and exact, and typing the hash itself does not match.
    const std::string a = HashPassword("PAROLA");
    const std::string b = HashPassword("PAROLA");
    EXPECT_EQ(a.size(), 32u);
    EXPECT_TRUE(a.starts_with("h2$"));
    EXPECT_FALSE(NeedsRehash(a));
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsHashedPassword(a));
    EXPECT_TRUE(PasswordMatches(a, "PAROLA"));
    EXPECT_TRUE(PasswordMatches(b, "PAROLA"));
    EXPECT_FALSE(PasswordMatches(a, "parola"));
    EXPECT_FALSE(PasswordMatches(a, "PAROL"));
    EXPECT_FALSE(PasswordMatches(a, ""));
    EXPECT_FALSE(PasswordMatches(a, a));
    EXPECT_TRUE(PasswordMatches(HashPassword(""), ""));
}

// IsHashedPassword checks the shape of the text: the exact length of 32, the "h1$" or "h2$" prefix
// in lower case, the '$' at index 11, and only permitted characters (a '!' at index 20 fails).
TEST(PasswordHash, TellsHashesFromClearPasswords) {
    const std::string hash = HashPassword("581");
    std::string badChar = hash;
    badChar[20] = '!';
    std::string noSeparator = hash;
    noSeparator[11] = 'A';
    const struct {
        std::string stored;
        bool hashed;
    } cases[] = {
        {hash, true},         {"581", false},
        {"", false},          {badChar, false},
        {noSeparator, false}, {"H1$" + hash.substr(3), false},
        {hash + "A", false},  {hash.substr(0, 31), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHashedPassword(c.stored), c.hashed) << c.stored;
}

// A stored text that is not hash-shaped is compared with the typed password exactly: no trimming
// and no case folding.
TEST(PasswordHash, ComparesAClearPasswordExactly) {
    EXPECT_TRUE(PasswordMatches("581", "581"));
    EXPECT_TRUE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("581", "5810"));
    EXPECT_FALSE(PasswordMatches("ABC", "abc"));
    EXPECT_FALSE(PasswordMatches("", " "));
}

// --- login ----------------------------------------------------------------------------

// A hash of the first scheme (60,000 iterations), made here the way it was
// stored, with the fixed salt "c2FsdHNh".
std::string FirstSchemeHash(std::string_view typed) {
    const std::string salt = "c2FsdHNh";
    // Runs PBKDF2-HMAC-SHA256 over 60000 iterations to a 15-byte digest. EVP_EncodeBlock writes 20
    // base64 characters plus a terminating NUL into the 21-byte buffer, and the resize keeps only
    // the 20. The result has 3 + 8 + 1 + 20 = 32 characters, the field width.
    std::array<unsigned char, 15> digest{};
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(typed.data(), static_cast<int>(typed.size()),
                                reinterpret_cast<const unsigned char*>(salt.data()),
                                static_cast<int>(salt.size()), 60000, EVP_sha256(),
                                static_cast<int>(digest.size()), digest.data()),
              1);
    std::string encoded(21, '\0');
    encoded.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest.data(), 15)));
    return "h1$" + salt + "$" + encoded;
}

// With no file, any name and password log in as ADMIN with the password "581", since there is no
// settings file. The single message announces this, and the file gets one 100-byte record whose
// password is hashed, so "581" does not appear in clear.
TEST_F(UsersTest, FirstStartLogsAnyoneInAsAdminAndCreatesOneHashedRecord) {
    const LoginOutcome outcome = LogIn("CINEVA", "ORICE");
    EXPECT_TRUE(outcome.loggedIn);
    EXPECT_TRUE(outcome.firstStart);
    EXPECT_EQ(user.name, "ADMIN");
    EXPECT_EQ(user.password, "581");
    EXPECT_EQ(user.role, Role::Admin);
    EXPECT_EQ(user.identity, "");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "PRIMA PORNIRE");
    EXPECT_EQ(messages.shown[0].text,
              "Numele este ADMIN si parola este 581.\rPuteti modifica parola de la Utilitare > "
              "Contul meu");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Informatie);
    EXPECT_EQ(messages.shown[0].buttons, static_cast<unsigned>(kButtonsOk));

    const std::string bytes = ReadFileBytes(UserFile());
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes.find("581"), std::string::npos);
    const UserRecord admin = DecodeUserRecord(bytes);
    EXPECT_EQ(admin.name, "ADMIN");
    EXPECT_EQ(admin.role, Role::Admin);
    EXPECT_TRUE(IsHashedPassword(admin.password));

    // The message is shown once: the file exists from now on.
    EXPECT_FALSE(LogIn("CINEVA", "ORICE").loggedIn);
    EXPECT_TRUE(LogIn("ADMIN", "581").loggedIn);
    EXPECT_FALSE(LogIn("ADMIN", "582").firstStart);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(ReadFileBytes(UserFile()), bytes);
}

// The first-start password is read from FIRSTPASS in the [SERVER] section of Velmora.set and falls
// back to "581" when the file is missing. Once set, the first-start record is hashed from that
// value, and "581" no longer works.
TEST_F(UsersTest, FirstStartPasswordComesFromTheSettings) {
    EXPECT_EQ(FirstStartPassword(dir.path()), "581");
    WriteFileBytes(dir.path() / "Velmora.set", "[SERVER]\r\nFIRSTPASS=7Q2K\r\n");
    EXPECT_EQ(FirstStartPassword(dir.path()), "7Q2K");

    EXPECT_TRUE(LogIn("X", "Y").firstStart);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Numele este ADMIN si parola este 7Q2K.\rPuteti modifica parola de la Utilitare > "
              "Contul meu");
    EXPECT_EQ(user.password, "7Q2K");
    EXPECT_EQ(ReadFileBytes(UserFile()).find("7Q2K"), std::string::npos);
    EXPECT_FALSE(LogIn("ADMIN", "581").loggedIn);
    EXPECT_TRUE(LogIn("ADMIN", "7Q2K").loggedIn);
}

TEST_F(UsersTest, LoginMatchesNameAndPasswordExactlyAndTheLaterRecordWins) {
    WriteUserFile(dir.path(), {
                                  {"ADMIN", HashPassword("581"), Role::Admin, "A1"},
                                  {"ION POP", HashPassword("P1"), Role::Casier, "C1"},
                                  {"ION POP", HashPassword("P1"), Role::OperatorDeRol, "O1"},
                                  {"ION POP", HashPassword("P2"), Role::Admin, "A2"},
                                  {"DAN", HashPassword("D"), Role::Necunoscut, ""},
                                  {"ANA", HashPassword("X"), Role::Admin, ""},
                                  {"ANA", HashPassword("X"), Role::Necunoscut, ""},
                                  {"MARIA", "", Role::Casier, "M1"},
                              });
    // The bytes are kept so that each case can start from the same file.
    const std::string before = ReadFileBytes(UserFile());
    const struct {
        const char* name;
        const char* password;
        Role role;
        const char* identity;
    } cases[] = {
        {"ADMIN", "581", Role::Admin, "A1"},
        {"ION POP", "P1", Role::OperatorDeRol, "O1"},       // the later of two matches
        {"  ION   POP ", "P1", Role::OperatorDeRol, "O1"},  // spaces compacted
        {"ION POP", "P2", Role::Admin, "A2"},
        {"ION POP", "P3", Role::Necunoscut, ""},
        {"ion pop", "P1", Role::Necunoscut, ""},  // case counts
        {"IONPOP", "P1", Role::Necunoscut, ""},
        {"ADMIN", "581 ", Role::Necunoscut, ""},  // the password is not trimmed
        {"ADMIN", "", Role::Necunoscut, ""},
        {"NIMENI", "581", Role::Necunoscut, ""},
        {"DAN", "D", Role::Necunoscut, ""},  // NECUNOSCUT cannot log in
        {"ANA", "X", Role::Necunoscut, ""},  // a later NECUNOSCUT record overrides
        {"MARIA", "", Role::Casier, "M1"},   // a new user's empty password
        {"MARIA", "M", Role::Necunoscut, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        // MARIA's clear empty password is rewritten by her first login; start each case afresh.
        WriteFileBytes(UserFile(), before);
        const LoginOutcome outcome = LogIn(c.name, c.password);
        EXPECT_EQ(outcome.loggedIn, c.role != Role::Necunoscut);
        EXPECT_FALSE(outcome.firstStart);
        EXPECT_EQ(user.role, c.role);
        EXPECT_EQ(user.identity, c.identity);
        EXPECT_EQ(user.password, c.password);
        EXPECT_EQ(user.loggedIn(), outcome.loggedIn);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(UsersTest, AnOlderHashIsMadeAgainWithTheCurrentIterationsAtItsNextLogin) {
    // The older h1 hash is hash-shaped but needs a rehash. A wrong password leaves the file
    // unchanged. The right one rewrites only ANA's record with an h2 hash and keeps her identity,
    // while ADMIN's first 100 bytes stay as they were.
    const std::string old = FirstSchemeHash("PAROLA");
    ASSERT_TRUE(IsHashedPassword(old));
    ASSERT_TRUE(NeedsRehash(old));
    const std::string admin = EncodeUserRecord({"ADMIN", HashPassword("581"), Role::Admin, ""});
    const std::string ana = RawRecord("ANA", old, 2, "AB 1");
    WriteFileBytes(UserFile(), admin + ana);

    EXPECT_FALSE(LogIn("ANA", "PAROLX").loggedIn);
    EXPECT_EQ(ReadFileBytes(UserFile()), admin + ana);

    EXPECT_TRUE(LogIn("ANA", "PAROLA").loggedIn);
    EXPECT_EQ(user.role, Role::Casier);
    const std::vector<UserRecord> records = ReadUserFile(dir.path());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].password.starts_with("h2$"));
    EXPECT_FALSE(NeedsRehash(records[1].password));
    EXPECT_TRUE(PasswordMatches(records[1].password, "PAROLA"));
    EXPECT_EQ(records[1].identity, "AB 1");
    EXPECT_EQ(ReadFileBytes(UserFile()).substr(0, 100), admin);
}

TEST_F(UsersTest, AClearPasswordIsAcceptedOnceAndRewrittenHashedInPlace) {
    // Role byte 1 is OperatorDeRol, as the later assertions show; Maria's record holds an empty
    // clear password.
    const std::string anaClear = RawRecord("ANA", "PAROLA", 1, "AB 1");
    const std::string mariaClear = RawRecord("MARIA", "", 2, "");
    const std::string admin = EncodeUserRecord({"ADMIN", HashPassword("581"), Role::Admin, ""});
    WriteFileBytes(UserFile(), admin + anaClear + mariaClear);

    // A wrong password changes nothing.
    EXPECT_FALSE(LogIn("ANA", "PAROLX").loggedIn);
    EXPECT_EQ(ReadFileBytes(UserFile()), admin + anaClear + mariaClear);

    EXPECT_TRUE(LogIn("ANA", "PAROLA").loggedIn);
    EXPECT_EQ(user.role, Role::OperatorDeRol);
    EXPECT_EQ(user.identity, "AB 1");
    const std::string bytes = ReadFileBytes(UserFile());
    ASSERT_EQ(bytes.size(), 300u);
    EXPECT_EQ(bytes.find("PAROLA"), std::string::npos);
    EXPECT_EQ(bytes.substr(0, 100), admin);
    EXPECT_EQ(bytes.substr(200), mariaClear);  // another user's record is left alone
    // The second 100-byte slice is ANA's record, decoded on its own to check that it was rewritten
    // in place.
    const UserRecord ana = DecodeUserRecord(std::string_view(bytes).substr(100, 100));
    EXPECT_EQ(ana.name, "ANA");
    EXPECT_EQ(ana.role, Role::OperatorDeRol);
    EXPECT_EQ(ana.identity, "AB 1");
    EXPECT_TRUE(IsHashedPassword(ana.password));

    // From now on the hash is what is compared.
    EXPECT_TRUE(LogIn("ANA", "PAROLA").loggedIn);
    EXPECT_EQ(ReadFileBytes(UserFile()), bytes);

    // A new user's empty password logs in empty and is hashed the same way.
    EXPECT_TRUE(LogIn("MARIA", "").loggedIn);
    EXPECT_TRUE(IsHashedPassword(ReadUserFile(dir.path())[2].password));
    EXPECT_TRUE(LogIn("MARIA", "").loggedIn);
    EXPECT_FALSE(LogIn("MARIA", "X").loggedIn);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(UsersTest, LogoutLeavesNoRoleAndNoPassword) {
    // This succeeds through first start, since the folder has no user file.
    LogIn("A", "B");
    ASSERT_TRUE(user.loggedIn());
    Logout(user);
    EXPECT_FALSE(user.loggedIn());
    EXPECT_EQ(user.role, Role::Necunoscut);
    EXPECT_EQ(user.password, "");
}

// --- own account ------------------------------------------------------------------

TEST_F(UsersTest, ChangeOwnAccountRewritesTheFirstMatchingRecordHashed) {
    // ION appears twice with the same password, and login takes the later record (OperatorDeRol).
    // ChangeOwnAccount then rewrites the first record matching ION and the password held in user.
    // It gives that record the user's current role, the new identity and a hash of the new
    // password, and leaves records 0 and 2 unchanged.
    WriteUserFile(dir.path(), {{"ADMIN", HashPassword("581"), Role::Admin, ""},
                               {"ION", HashPassword("P"), Role::Casier, "OLD"},
                               {"ION", HashPassword("P"), Role::OperatorDeRol, "LATER"}});
    const std::string before = ReadFileBytes(UserFile());
    ASSERT_TRUE(LogIn("ION", "P").loggedIn);
    ASSERT_EQ(user.role, Role::OperatorDeRol);

    EXPECT_TRUE(ChangeOwnAccount(dir.path(), user, "SECRETA", "CI 987", messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Schimbare cont");
    EXPECT_EQ(messages.shown[0].text, "Modificarile au fost memorate cu succes!");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Informatie);
    EXPECT_EQ(user.password, "SECRETA");
    EXPECT_EQ(user.identity, "CI 987");

    const std::string bytes = ReadFileBytes(UserFile());
    EXPECT_EQ(bytes.find("SECRETA"), std::string::npos);
    EXPECT_EQ(bytes.substr(0, 100), before.substr(0, 100));
    EXPECT_EQ(bytes.substr(200), before.substr(200));
    const auto records = ReadUserFile(dir.path());
    // The first match takes the current user's role (that of the later record).
    EXPECT_EQ(records[1].role, Role::OperatorDeRol);
    EXPECT_EQ(records[1].identity, "CI 987");
    EXPECT_TRUE(PasswordMatches(records[1].password, "SECRETA"));

    // The changed account is the current one: a second change finds it.
    EXPECT_TRUE(ChangeOwnAccount(dir.path(), user, "ALTA", "CI 987", messages));
    EXPECT_TRUE(PasswordMatches(ReadUserFile(dir.path())[1].password, "ALTA"));
}

TEST_F(UsersTest, ChangeOwnAccountWithoutAMatchingRecordChangesNothing) {
    // After first start, user holds ADMIN with "581"; the file is then replaced by one whose ADMIN
    // password is "ALTA", so no record matches. The call reports an error and changes neither the
    // file nor user.password.
    ASSERT_TRUE(LogIn("A", "B").firstStart);
    WriteUserFile(dir.path(), {{"ADMIN", HashPassword("ALTA"), Role::Admin, ""}});
    const std::string before = ReadFileBytes(UserFile());
    messages.shown.clear();

    EXPECT_FALSE(ChangeOwnAccount(dir.path(), user, "NOUA", "X", messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Schimbare cont");
    EXPECT_EQ(messages.shown[0].text, "Modificarile nu pot fi memorate!");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
    EXPECT_EQ(ReadFileBytes(UserFile()), before);
    EXPECT_EQ(user.password, "581");
}

TEST_F(UsersTest, ChangeOwnAccountCreatesAMissingUserFileFirst) {
    // With no file at all, the call still succeeds and leaves a file of exactly one record holding
    // the new password.
    CurrentUser admin{"ADMIN", "581", Role::Admin, ""};
    EXPECT_TRUE(ChangeOwnAccount(dir.path(), admin, "NOUA", "", messages));
    const auto records = ReadUserFile(dir.path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(PasswordMatches(records[0].password, "NOUA"));
}

TEST(CheckNewPassword, RefusesAnEmptyOrDifferentRepeat) {
    // A new password is refused when it is empty or when the repeat differs in any way, including
    // a trailing space.
    const std::string refusal = "Parola nesetata sau nu este identica in cele doua casute!";
    const struct {
        const char* password;
        const char* again;
        bool refused;
    } cases[] = {
        {"ABC", "ABC", false}, {"", "", true},    {"ABC", "ABD", true},
        {"ABC", "", true},     {"", "ABC", true}, {"ABC", "ABC ", true},
    };
    for (const auto& c : cases) {
        const auto result = CheckNewPassword(c.password, c.again);
        EXPECT_EQ(result.has_value(), c.refused) << c.password << "/" << c.again;
        if (result) {
            EXPECT_EQ(*result, refusal);
        }
    }
}

// --- roles --------------------------------------------------------------------------

TEST(Roles, NamesRoundTripAndAnythingElseIsNecunoscut) {
    // Each role name reads back as its role. Names are matched exactly, so "admin" and "" both
    // give Necunoscut; the operator role's name is written with spaces.
    for (Role role : {Role::Admin, Role::OperatorDeRol, Role::Casier, Role::Necunoscut})
        EXPECT_EQ(RoleFromName(RoleName(role)), role);
    EXPECT_EQ(RoleName(Role::OperatorDeRol), "OPERATOR DE ROL");
    EXPECT_EQ(RoleFromName("admin"), Role::Necunoscut);
    EXPECT_EQ(RoleFromName(""), Role::Necunoscut);
}

// In this table, Administer and CancelDocument belong to Admin alone, and CorrectDocument also to
// OperatorDeRol. Necunoscut may do none of these actions.
TEST(Permissions, EachRoleMayDoWhatTheTableGivesIt) {
    struct Case {
        Action action;
        bool admin, operatorDeRol, casier;
    };
    const Case cases[] = {
        {Action::Administer, true, false, false},
        {Action::CancelDocument, true, false, false},
        {Action::CorrectDocument, true, true, false},
    };
    for (const Case& c : cases) {
        const int a = static_cast<int>(c.action);
        EXPECT_EQ(May(Role::Admin, c.action), c.admin) << a;
        EXPECT_EQ(May(Role::OperatorDeRol, c.action), c.operatorDeRol) << a;
        EXPECT_EQ(May(Role::Casier, c.action), c.casier) << a;
        EXPECT_FALSE(May(Role::Necunoscut, c.action)) << a;
    }
}

TEST(Permissions, RequireRefusesWithTheOneComplaint) {
    // Require returns quietly when the role is allowed. For every other role it throws
    // AccessDenied carrying the same fixed text.
    Require(CurrentUser{"A", "", Role::Admin, ""}, Action::Administer);
    for (Role role : {Role::OperatorDeRol, Role::Casier, Role::Necunoscut}) {
        try {
            Require(CurrentUser{"A", "", role, ""}, Action::Administer);
            ADD_FAILURE() << RoleName(role);
        } catch (const AccessDenied& e) {
            EXPECT_EQ(std::string(e.what()), "Nu aveti treaba aici.");
        }
    }
}

}  // namespace
}  // namespace velmora
