// The administrator's data: localities, the users working table and its
// write-back, the server, backup and register directories, and the save
// order of the administrator screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/admin_paths.h"
#include "admin/admin_save.h"
#include "admin/admin_users.h"
#include "admin/constants.h"
#include "admin/locality_zones.h"
#include "admin/options.h"
#include "admin/users.h"
#include "core/counters.h"
#include "core/registry.h"
#include "core/settings_file.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::RecordingMessages;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Records every Progress call as one text event so a test can compare the whole sequence at once;
// for example, Start("Salvare Constante", 10) is stored as "start Salvare Constante 10".
class RecordingProgress final : public Progress {
  public:
    std::vector<std::string> events;
    void Start(const std::string& caption, int maximum) override {
        events.push_back("start " + caption + " " + std::to_string(maximum));
    }
    void SetCaption(const std::string& caption) override { events.push_back("caption " + caption); }
    void Step(int by) override { events.push_back("step " + std::to_string(by)); }
    void Finish() override { events.push_back("finish"); }
};

// The administrator as logged in, with the typed password "581"; the users fixture stores
// HashPassword("581") for ADMIN, and the test with two ADMIN records shows this typed password
// decides which record is his.
CurrentUser Administrator() {
    return {"ADMIN", "581", Role::Admin, ""};
}

// A cashier with a clear password and an identity, used to prove that every administrator entry
// point throws AccessDenied for anyone else.
CurrentUser Cashier() {
    return {"ION", "PAROLA", Role::Casier, "AB123"};
}

// Writes a single character so the file exists under the given name for the directory checks.
void Touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

// Each test gets a fresh temporary root whose Data directory holds the store, and VELMORA_CONFIG
// points into that root for the test's lifetime. Members are initialised in declaration order, so
// root must stay declared before dataDir and config, which both read root.path().
class AdminDataTest : public ::testing::Test {
  protected:
    TempDir root;
    fs::path dataDir = root.path() / "Data";
    ScopedEnv config{"VELMORA_CONFIG", (root.path() / "config").string()};
    std::unique_ptr<store::Store> store;
    CurrentUser admin = Administrator();
    // Confirmation dialogs are answered Da unless a test sets fallback to Nu to decline them.
    RecordingMessages messages{Answer::Da};

    // The Data directory must exist before the Store is opened on it, and the DefZone catalogue
    // table must exist before any locality is added, listed or changed.
    void SetUp() override {
        fs::create_directories(dataDir);
        store = std::make_unique<store::Store>(dataDir);
        store->createTable(store::CatalogueTable("DefZone"));
    }
};

// --- localities ---------------------------------------------------------------------

TEST_F(AdminDataTest, AddLocalityCompactsTheNameAndRefusesEmptyOrExistingNames) {
    // PeekNextId reads the DEFZONE counter without taking a number, so the test can prove a
    // successful add consumes exactly one id and a refused add consumes none.
    const std::int64_t next = PeekNextId(dataDir, "SERVER", "DEFZONE");
    // The id 0 passed in is not kept; the new row gets the counter's next value. The name is
    // trimmed and inner runs of spaces collapse to one, so "  Sat   Nou " is stored as "Sat Nou".
    const LocalityOutcome added = AddLocality(admin, *store, {0, "  Sat   Nou ", "B", "III"});
    ASSERT_FALSE(added.refusal);
    EXPECT_EQ(added.id, next);
    EXPECT_EQ(PeekNextId(dataDir, "SERVER", "DEFZONE"), next + 1);
    EXPECT_EQ(ListLocalities(admin, *store),
              (std::vector<Locality>{{next, "Sat Nou", "B", "III"}}));

    // Empty and all-blank names count as missing. "Sat Nou" and " Sat  Nou" are both duplicates,
    // because the latter compacts to the stored name before the comparison.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"", "Nu ati specificat localitatea!"},
        {"   ", "Nu ati specificat localitatea!"},
        {"Sat Nou", "Localitatea specificat exista deja!"},
        {" Sat  Nou", "Localitatea specificat exista deja!"},
    };
    for (const auto& [name, text] : refused) {
        const LocalityOutcome out = AddLocality(admin, *store, {0, name, "A", "IV"});
        ASSERT_TRUE(out.refusal) << name;
        EXPECT_EQ(*out.refusal, (Refusal{kLocalityField, text})) << name;
    }
    // Only the row from the successful add remains, so none of the four refusals wrote anything.
    EXPECT_EQ(ListLocalities(admin, *store).size(), 1u);
    EXPECT_EQ(PeekNextId(dataDir, "SERVER", "DEFZONE"), next + 1) << "no id taken when refused";
}

TEST_F(AdminDataTest, ModifyLocalityRefusesAnotherRowsNameButKeepsItsOwn) {
    const std::int64_t a = AddLocality(admin, *store, {0, "Albesti", "A", "IV"}).id;
    const std::int64_t b = AddLocality(admin, *store, {0, "Bradet", "A", "IV"}).id;

    // Giving row b the name already held by row a is refused, even though the zone and rank
    // differ.
    const LocalityOutcome clash = ModifyLocality(admin, *store, {b, "Albesti", "C", "V"});
    ASSERT_TRUE(clash.refusal);
    EXPECT_EQ(clash.refusal->text, "Localitatea specificat exista deja!");

    // " Bradet " compacts to b's own name, so it is not a clash with itself; the change goes
    // through and updates only b's zone and rank, as the listing that follows shows.
    const LocalityOutcome same = ModifyLocality(admin, *store, {b, " Bradet ", "C", "V"});
    EXPECT_FALSE(same.refusal);
    EXPECT_EQ(ListLocalities(admin, *store),
              (std::vector<Locality>{{a, "Albesti", "A", "IV"}, {b, "Bradet", "C", "V"}}));

    // An id that matches no row is refused with the same text as having nothing selected.
    const LocalityOutcome gone = ModifyLocality(admin, *store, {b + 100, "Cornu", "A", "0"});
    ASSERT_TRUE(gone.refusal);
    EXPECT_EQ(gone.refusal->text, "Nu aveti ce modifica!");
    // CheckLocalityToModify returns a refusal against the list field when its flag is true and no
    // refusal when it is false.
    EXPECT_EQ(CheckLocalityToModify(true), (Refusal{kLocalityListField, "Nu aveti ce modifica!"}));
    EXPECT_FALSE(CheckLocalityToModify(false));
}

TEST_F(AdminDataTest, DeleteLocalityAsksFirst) {
    const std::int64_t a = AddLocality(admin, *store, {0, "Albesti", "A", "IV"}).id;

    // With nothing selected the delete is refused before any dialog, so messages.shown stays
    // empty.
    const DeleteOutcome none = DeleteLocality(admin, *store, std::nullopt, messages);
    EXPECT_EQ(none.refusal, (Refusal{kLocalityListField, "Nu aveti ce sterge!"}));
    EXPECT_TRUE(messages.shown.empty());

    // A Nu answer leaves the row in place, and exactly one Da/Nu confirmation was shown.
    messages.fallback = Answer::Nu;
    EXPECT_FALSE(DeleteLocality(admin, *store, a, messages).deleted);
    EXPECT_EQ(ListLocalities(admin, *store).size(), 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Stergere localitate");
    EXPECT_EQ(messages.shown[0].text, "Sunteti sigur ca vreti sa stergeti localitatea?");
    EXPECT_EQ(messages.shown[0].buttons, static_cast<unsigned>(kButtonsDaNu));

    messages.fallback = Answer::Da;
    EXPECT_TRUE(DeleteLocality(admin, *store, a, messages).deleted);
    EXPECT_TRUE(ListLocalities(admin, *store).empty());
}

// For rows with ids 1, 7 and 3 in that order, deleting the first or a middle row selects the next
// one (1→7, 7→3), and deleting the last selects the previous one (3→7). An unknown id, or the only
// row, leaves nothing selected.
TEST(LocalitySelection, AfterDeleteTheNextRowOrThePreviousAtTheEnd) {
    const std::vector<Locality> rows{{1, "A", "", ""}, {7, "B", "", ""}, {3, "C", "", ""}};
    EXPECT_EQ(SelectionAfterDelete(rows, 1), 7);
    EXPECT_EQ(SelectionAfterDelete(rows, 7), 3);
    EXPECT_EQ(SelectionAfterDelete(rows, 3), 7);
    EXPECT_EQ(SelectionAfterDelete(rows, 9), std::nullopt);
    EXPECT_EQ(SelectionAfterDelete({{4, "A", "", ""}}, 4), std::nullopt);
}

TEST_F(AdminDataTest, NewLocalityStartsWithTheDefaultZoneAndRank) {
    // A new locality starts with id 0 and an empty name, taking its zone from the ComboBox2
    // constant and its rank from ComboBox3.
    Constants c;
    c.Set("ComboBox2", "C");
    c.Set("ComboBox3", "II");
    EXPECT_EQ(NewLocality(c), (Locality{0, "", "C", "II"}));
}

// --- users ------------------------------------------------------------------------------

class AdminUsersTest : public AdminDataTest {
  protected:
    // ION is written with the clear password "PAROLA" while the other two are hashed, so that
    // saving can be shown to hash a clear password.
    std::string adminHash = HashPassword("581");
    std::string mariaHash = HashPassword("SECRET");

    // The users file and ION's SERIA and CHIT settings are written before OpenUsersTable, which
    // fills the working table from them; MARIA has no settings of her own.
    void SetUp() override {
        AdminDataTest::SetUp();
        WriteUserFile(dataDir, {{"ADMIN", adminHash, Role::Admin, ""},
                                {"ION", "PAROLA", Role::Casier, "AB123"},
                                {"MARIA", mariaHash, Role::OperatorDeRol, ""}});
        SettingsWrite(dataDir, "ION", "SERIA", "CJ");
        SettingsWrite(dataDir, "ION", "CHIT", "15");
        OpenUsersTable(admin, *store);
    }
};

// The administrator never appears in the working table. Roles appear as text, and series and
// receipt number come from each user's settings; MARIA, with none, shows an empty series and
// receipt number "1".
TEST_F(AdminUsersTest, WorkingTableHoldsEveryoneButTheAdministratorWithTheirNumbering) {
    EXPECT_EQ(ListUsers(admin, *store),
              (std::vector<UserRow>{{"ION", "PAROLA", "CASIER", "AB123", "CJ", "15"},
                                    {"MARIA", mariaHash, "OPERATOR DE ROL", "", "", "1"}}));
}

// Names are compared after trimming and in any case, so " ion " clashes with ION; the
// administrator's name is taken too, even though he is not in the table.
TEST_F(AdminUsersTest, AddUserCleansTheInputAndRefusesMissingOrTakenNames) {
    const std::vector<std::pair<std::string, std::string>> refused{
        {"  ", "Lipseste numele!"},
        {"ION", "Acest nume mai exista!"},
        {" ion ", "Acest nume mai exista!"},
        {"ADMIN", "Acest nume mai exista!"},
    };
    for (const auto& [name, text] : refused) {
        const auto refusal = AddUser(admin, *store, {name, "CASIER", "", "", "0"});
        EXPECT_EQ(refusal, (Refusal{kUserNameField, text})) << name;
    }
    // A successful add returns no refusal. Name, identity and series are trimmed, compacted and
    // upper-cased, the password starts empty, and the row goes to the end of the table, as rows[2]
    // shows.
    EXPECT_FALSE(AddUser(admin, *store, {" vasile   pop ", "CASIER", " ci  12 ", " ab c ", "100"}));
    const auto rows = ListUsers(admin, *store);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (UserRow{"VASILE POP", "", "CASIER", "CI 12", "AB C", "100"}));
}

TEST_F(AdminUsersTest, ModifyUserChangesAllButNameAndPassword) {
    // Nothing selected and the administrator are both refused on the list field; an ordinary user
    // passes the check.
    EXPECT_EQ(CheckUserToModify(std::nullopt), (Refusal{kUserListField, "Nu aveti ce modifica!"}));
    EXPECT_EQ(CheckUserToModify("ADMIN"),
              (Refusal{kUserListField, "Acest utilizator nu poate fi modificat!"}));
    EXPECT_FALSE(CheckUserToModify("ION"));

    // Role, identity, series and receipt number are replaced and the texts upper-cased ("xy 9"
    // becomes "XY 9"), while name and password stay as they were. Naming ADMIN instead returns a
    // refusal.
    EXPECT_FALSE(ModifyUser(admin, *store, {"ION", "OPERATOR DE ROL", "xy 9", "tm", "40"}));
    EXPECT_EQ(ListUsers(admin, *store)[0],
              (UserRow{"ION", "PAROLA", "OPERATOR DE ROL", "XY 9", "TM", "40"}));
    EXPECT_TRUE(ModifyUser(admin, *store, {"ADMIN", "CASIER", "", "", "1"}));
}

TEST_F(AdminUsersTest, DeleteUserAsksWithAWarning) {
    // With no user selected the delete is refused before any dialog, since the next call's dialog
    // is the only one recorded.
    EXPECT_EQ(DeleteUser(admin, *store, std::nullopt, messages).refusal,
              (Refusal{kUserListField, "Nu prea mai aveti ce sterge..."}));
    messages.fallback = Answer::Nu;
    EXPECT_FALSE(DeleteUser(admin, *store, "ION", messages).deleted);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Stergere utilizator");
    // The question names the user being deleted and is shown as a warning, not as a plain
    // question.
    EXPECT_EQ(messages.shown[0].text, "Chiar il stergem pe ION?");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Atentie);
    EXPECT_EQ(messages.shown[0].buttons, static_cast<unsigned>(kButtonsDaNu));
    messages.fallback = Answer::Da;
    EXPECT_TRUE(DeleteUser(admin, *store, "ION", messages).deleted);
    ASSERT_EQ(ListUsers(admin, *store).size(), 1u);
    EXPECT_EQ(ListUsers(admin, *store)[0].name, "MARIA");
}

// The administrator's record is written first, exactly as stored, followed by the table rows in
// table order. The deleted MARIA is not written, and the table's series and receipt number go to
// each user's settings.
TEST_F(AdminUsersTest, SaveWritesTheAdministratorFirstThenTheTableInItsOrder) {
    ASSERT_FALSE(AddUser(admin, *store, {"VASILE", "CASIER", "ci 1", "vs", "100"}));
    messages.fallback = Answer::Da;
    ASSERT_TRUE(DeleteUser(admin, *store, "MARIA", messages).deleted);
    SaveUsers(admin, *store);

    const std::vector<UserRecord> saved = ReadUserFile(dataDir);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].name, "ADMIN");
    EXPECT_EQ(saved[0].password, adminHash) << "kept as stored";
    EXPECT_EQ(saved[0].role, Role::Admin);
    EXPECT_EQ(saved[1].name, "ION");
    EXPECT_EQ(saved[1].role, Role::Casier);
    EXPECT_EQ(saved[1].identity, "AB123");
    // ION's clear "PAROLA" is written hashed, yet it still matches the same typed password.
    EXPECT_TRUE(IsHashedPassword(saved[1].password)) << "a clear password is stored hashed";
    EXPECT_TRUE(PasswordMatches(saved[1].password, "PAROLA"));
    EXPECT_EQ(saved[2].name, "VASILE");
    EXPECT_EQ(saved[2].identity, "CI 1");
    EXPECT_TRUE(IsHashedPassword(saved[2].password));
    // VASILE's empty password is hashed as well, so an empty typed password matches it and "X"
    // does not.
    EXPECT_TRUE(PasswordMatches(saved[2].password, "")) << "a new user logs in without password";
    EXPECT_FALSE(PasswordMatches(saved[2].password, "X"));
    EXPECT_EQ(SettingsRead(dataDir, "VASILE", "SERIA"), "VS");
    EXPECT_EQ(SettingsRead(dataDir, "VASILE", "CHIT"), "100");

    // Opening again shows the saved accounts, still without the administrator.
    OpenUsersTable(admin, *store);
    const auto rows = ListUsers(admin, *store);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "ION");
    EXPECT_EQ(rows[1].name, "VASILE");
}

// TakeNextId returns 15 and then 16, leaving the stored counter at 17 while the open table still
// shows 15 for ION. Saving writes ION's settings back only for values changed on this screen, so
// 17 survives; MARIA was modified, so her values are written.
TEST_F(AdminUsersTest, ReceiptNumbersTakenWhileTheScreenIsOpenAreNotWrittenBack) {
    // A cashier issues two receipts from another workstation.
    EXPECT_EQ(TakeNextId(dataDir, "ION", "CHIT"), 15);
    EXPECT_EQ(TakeNextId(dataDir, "ION", "CHIT"), 16);
    ASSERT_FALSE(ModifyUser(admin, *store, {"MARIA", "CASIER", "", "sb", "500"}));
    SaveUsers(admin, *store);
    EXPECT_EQ(SettingsRead(dataDir, "ION", "CHIT"), "17");
    EXPECT_EQ(SettingsRead(dataDir, "ION", "SERIA"), "CJ");
    EXPECT_EQ(SettingsRead(dataDir, "MARIA", "CHIT"), "500") << "changed here: written";
    EXPECT_EQ(SettingsRead(dataDir, "MARIA", "SERIA"), "SB");
}

// Of two ADMIN records, the one whose hash matches the typed "581" is kept and written first; the
// other is dropped, which brings the file down to two records. ION came first in the file but
// follows the administrator once saved.
TEST_F(AdminUsersTest, AdministratorsOwnRecordIsTheOneMatchingTheTypedPassword) {
    const std::string otherHash = HashPassword("VECHE");
    WriteUserFile(dataDir, {{"ION", "PAROLA", Role::Casier, ""},
                            {"ADMIN", otherHash, Role::Admin, "OLD"},
                            {"ADMIN", adminHash, Role::Admin, "NEW"}});
    OpenUsersTable(admin, *store);
    ASSERT_EQ(ListUsers(admin, *store).size(), 1u);
    SaveUsers(admin, *store);
    const std::vector<UserRecord> saved = ReadUserFile(dataDir);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].password, adminHash);
    EXPECT_EQ(saved[0].identity, "NEW");
    EXPECT_EQ(saved[1].name, "ION");
}

// Each call runs as the cashier and must throw AccessDenied with the same text before doing any
// work.
TEST_F(AdminUsersTest, EveryEntryPointIsTheAdministratorsOnly) {
    const CurrentUser cashier = Cashier();
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"ListLocalities", [&] { ListLocalities(cashier, *store); }},
        {"AddLocality",
         [&] {
             AddLocality(cashier, *store, {0, "X", "A", "IV"});
         }},
        {"ModifyLocality",
         [&] {
             ModifyLocality(cashier, *store, {1, "X", "A", "IV"});
         }},
        {"DeleteLocality", [&] { DeleteLocality(cashier, *store, 1, messages); }},
        {"OpenUsersTable", [&] { OpenUsersTable(cashier, *store); }},
        {"ListUsers", [&] { ListUsers(cashier, *store); }},
        {"AddUser",
         [&] {
             AddUser(cashier, *store, {"X", "CASIER", "", "", "0"});
         }},
        {"ModifyUser",
         [&] {
             ModifyUser(cashier, *store, {"ION", "CASIER", "", "", "0"});
         }},
        {"DeleteUser", [&] { DeleteUser(cashier, *store, "ION", messages); }},
        {"SaveUsers", [&] { SaveUsers(cashier, *store); }},
        {"ChangeServerPath", [&] { ChangeServerPath(cashier, dataDir.string()); }},
        {"ClearServerPath", [&] { ClearServerPath(cashier, "/srv/velmora", messages); }},
        {"ChangeBackupPath", [&] { ChangeBackupPath(cashier, false, root.path().string()); }},
        {"ClearBackupPath", [&] { ClearBackupPath(cashier, "/backup", messages); }},
        {"ChooseRegisterDirectory", [&] { ChooseRegisterDirectory(cashier, "/ra"); }},
        {"SaveAdministratorScreen",
         [&] {
             RecordingProgress progress;
             SaveAdministratorScreen(cashier, *store, Options(), Constants(), progress);
         }},
    };
    // A call that returns normally is a failure. The checks after the loop confirm that no dialog
    // was shown, the table still has its two users, the SERVER registry value is unset and the
    // file still has three records.
    for (const auto& [what, call] : calls) {
        try {
            call();
            ADD_FAILURE() << what << " ran for a cashier";
        } catch (const AccessDenied& e) {
            EXPECT_STREQ(e.what(), "Nu aveti treaba aici.") << what;
        }
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ListUsers(admin, *store).size(), 2u);
    EXPECT_EQ(RegistryRead("SERVER"), "");
    EXPECT_EQ(ReadUserFile(dataDir).size(), 3u);
}

// --- paths ----------------------------------------------------------------------------------

class PathButtonsTest : public AdminDataTest {
  protected:
    // Creates a directory under the temporary root containing the named files, for the path checks
    // that look for required tables.
    fs::path Directory(const std::string& name, const std::vector<std::string>& files) {
        const fs::path dir = root.path() / name;
        fs::create_directories(dir);
        for (const std::string& f : files) Touch(dir / f);
        return dir;
    }
};

TEST_F(PathButtonsTest, ServerPathNeedsTheRegistersTables) {
    // This set lacks Pag8.dbf, so the directory is refused.
    const fs::path partial =
        Directory("partial", {"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf",
                              "Pag6.dbf", "Pag7.dbf", "Datorii.dbf"});
    // The trailing separator is dropped before the check, so the message names the path without
    // it. Nothing is written to the registry and the program keeps running.
    const PathOutcome refused = ChangeServerPath(admin, partial.string() + "/");
    ASSERT_TRUE(refused.message);
    EXPECT_EQ(*refused.message,
              (Notice{"Conectare server",
                      "Baza de date " + partial.string() +
                          "\rNU este accesibila!\rVerificati conexiunea si reporniti programul!",
                      MessageKind::Eroare}));
    EXPECT_FALSE(refused.endProgram);
    EXPECT_FALSE(refused.shownPath);
    EXPECT_EQ(RegistryRead("SERVER"), "");

    // The names here differ in case from the refused set ("GOSPODAR.DBF", "pag1.dbf", "Pag8.DBF")
    // and are still accepted, so the required tables are matched without regard to case.
    const fs::path server =
        Directory("server", {"GOSPODAR.DBF", "pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf",
                             "Pag6.dbf", "Pag7.dbf", "Pag8.DBF", "Datorii.dbf"});
    // On success the path is stored without its trailing separator, shown on screen and reported.
    // endProgram asks the caller to close, since the program has to restart to use the server.
    const PathOutcome accepted = ChangeServerPath(admin, server.string() + "/");
    EXPECT_EQ(RegistryRead("SERVER"), server.string());
    EXPECT_EQ(accepted.shownPath, server.string());
    EXPECT_EQ(
        accepted.message,
        (Notice{"Conectat la server", "Conectarea la server a reusit!\rPorniti programul din nou !",
                MessageKind::Informatie}));
    EXPECT_TRUE(accepted.endProgram);
}

TEST_F(PathButtonsTest, ClearingTheServerPathAsksAndEndsTheProgram) {
    RegistryWrite("SERVER", "/srv/velmora");
    // With "/srv/velmora" registered, a shown path of "/srv/a" is refused as nothing to delete,
    // and no dialog appears.
    const PathOutcome tooShort = ClearServerPath(admin, "/srv/a", messages);
    EXPECT_EQ(tooShort.complaint, (Refusal{kServerPathField, "Nu aveti ce sterge."}));
    EXPECT_TRUE(messages.shown.empty());

    messages.fallback = Answer::Nu;
    // Declining the dialog keeps the registered server path and the program running.
    const PathOutcome declined = ClearServerPath(admin, "/srv/velmora", messages);
    EXPECT_FALSE(declined.endProgram);
    EXPECT_EQ(RegistryRead("SERVER"), "/srv/velmora");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Stergere cale server");
    EXPECT_EQ(messages.shown[0].text, "Doriti sa va deconectati de la server?");

    messages.fallback = Answer::Da;
    // Accepting clears the SERVER value and ends the program, with a notice asking for a restart.
    const PathOutcome cleared = ClearServerPath(admin, "/srv/velmora", messages);
    EXPECT_EQ(RegistryRead("SERVER"), "");
    EXPECT_TRUE(cleared.endProgram);
    EXPECT_EQ(cleared.message,
              (Notice{"Deconectat de la server",
                      "Sunteti deconectat de la server!\rPorniti programul din nou !",
                      MessageKind::Informatie}));
}

TEST_F(PathButtonsTest, BackupPathMustBeWritableAndLocal) {
    // With the flag true, the test's server mode, choosing a backup path is refused with an error
    // notice, and ChangeBackupPath then writes nothing to CALESALVARI.
    EXPECT_EQ(
        CheckBackupPathChoice(admin, true),
        (Notice{"Salvare Automata", "Numai Serverul poate salva automat!", MessageKind::Eroare}));
    EXPECT_FALSE(CheckBackupPathChoice(admin, false));
    const fs::path dir = Directory("backup", {"test.txt"});
    EXPECT_TRUE(ChangeBackupPath(admin, true, dir.string()).message);
    EXPECT_EQ(RegistryRead("CALESALVARI"), "") << "server mode: nothing set";

    const std::string missing = (root.path() / "nu-exista").string();
    // A path that does not exist is refused. The message shows it without the trailing separator,
    // and the registry stays unset.
    const PathOutcome refused = ChangeBackupPath(admin, false, missing + "/");
    EXPECT_EQ(refused.message,
              (Notice{"Stabilire cale salvari",
                      "Nu pot scrie in " + missing + " !\rAlegeti alta cale, unde sa pot scrie!",
                      MessageKind::Eroare}));
    EXPECT_EQ(RegistryRead("CALESALVARI"), "");

    // A writable directory is stored, shown and reported. The directory listing that follows
    // proves the write probe removed its own file and left test.txt in place.
    const PathOutcome accepted = ChangeBackupPath(admin, false, dir.string());
    EXPECT_EQ(RegistryRead("CALESALVARI"), dir.string());
    EXPECT_EQ(accepted.shownPath, dir.string());
    EXPECT_EQ(accepted.message,
              (Notice{"Salvari automate",
                      "Calea pentru Salvari Automate este acum\r" + dir.string() + ".",
                      MessageKind::Informatie}));
    // The probe leaves nothing behind and touches no file already there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(dir / "test.txt"));
}

TEST_F(PathButtonsTest, BackupPathInAReadOnlyDirectoryIsRefused) {
    // The superuser ignores permission bits, so the read-only refusal cannot be observed when
    // running as root.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path dir = Directory("readonly", {});
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions are restored before any assertion, so the temporary directory can still be
    // removed even if an assertion fails.
    const PathOutcome refused = ChangeBackupPath(admin, false, dir.string());
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_TRUE(refused.message);
    EXPECT_EQ(refused.message->title, "Stabilire cale salvari");
    EXPECT_EQ(RegistryRead("CALESALVARI"), "");
}

TEST_F(PathButtonsTest, ClearingTheBackupPathShowsADash) {
    // An unset CALESALVARI is shown as "-".
    EXPECT_EQ(ShownBackupPath(admin), "-");
    RegistryWrite("CALESALVARI", "/backup");
    EXPECT_EQ(ShownBackupPath(admin), "/backup");
    // A shown path of " - " counts as nothing to clear, even with spaces around the dash, and is
    // refused without a dialog.
    EXPECT_EQ(ClearBackupPath(admin, " - ", messages).complaint,
              (Refusal{kBackupPathField, "Nu aveti ce sterge."}));
    messages.fallback = Answer::Da;
    // After a Da answer the registry value is cleared and the shown path goes back to "-".
    const PathOutcome cleared = ClearBackupPath(admin, "/backup", messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Stergere cale salvari");
    EXPECT_EQ(messages.shown[0].text, "Doriti sa dezactivati salvarea automata?");
    EXPECT_EQ(cleared.shownPath, "-");
    EXPECT_EQ(RegistryRead("CALESALVARI"), "");
    EXPECT_EQ(cleared.message, (Notice{"Salvare Automata", "Salvarea automata a fost dezactivata!",
                                       MessageKind::Informatie}));
    EXPECT_EQ(ShownBackupPath(admin), "-");
}

TEST_F(PathButtonsTest, RegisterDirectoryNeedsTheRegistersTables) {
    // Seven of the required register tables are present; CAP6.DBF is missing, so this directory is
    // refused with an empty shown path.
    std::vector<std::string> files{"Volume.dbf", "Identificare.dbf", "Cap1.dbf", "Cap2A.dbf",
                                   "Cap2B.dbf",  "Cap11.dbf",        "Cap7.dbf"};
    const fs::path partial = Directory("ra-partial", files);
    const PathOutcome refused = ChooseRegisterDirectory(admin, partial.string());
    EXPECT_EQ(refused.shownPath, "");
    EXPECT_EQ(refused.message,
              (Notice{"Setare director RA 2010",
                      "Baza de date " + partial.string() + "\rNU este de la RA 2010-2014!",
                      MessageKind::Eroare}));
    // Adding CAP6.DBF in upper case completes the set. Acceptance drops the trailing separator
    // from the shown path and gives no notice at all.
    files.push_back("CAP6.DBF");
    const fs::path full = Directory("ra", files);
    const PathOutcome accepted = ChooseRegisterDirectory(admin, full.string() + "/");
    EXPECT_EQ(accepted.shownPath, full.string());
    EXPECT_FALSE(accepted.message);
}

TEST(AdminPaths, TrailingSeparatorIsDropped) {
    // Both "/" and "\\" count as a trailing separator, while the root "/" on its own is left
    // intact.
    EXPECT_EQ(WithoutTrailingSeparator("/srv/data/"), "/srv/data");
    EXPECT_EQ(WithoutTrailingSeparator("C:\\Velmora\\Data\\"), "C:\\Velmora\\Data");
    EXPECT_EQ(WithoutTrailingSeparator("/srv/data"), "/srv/data");
    EXPECT_EQ(WithoutTrailingSeparator("/"), "/");
}

TEST(AdminPaths, ExplanationOfTheTaxPages) {
    EXPECT_EQ(TaxExplanation(), (Notice{"Explicatii",
                                        "Nivelul impozitelor se calculeaza inmultind valoarea din "
                                        "lege\rcu coeficientul stabilit de consiliul local si "
                                        "cu\rcoeficientii de zona si rang.",
                                        MessageKind::Informatie}));
}

// --- "Salveaza si inchide" -------------------------------------------------------------------

TEST_F(AdminUsersTest, SavingTheScreenWritesUsersOptionsAndConstants) {
    // The Ini table does not exist yet, so the save must create it.
    ASSERT_FALSE(store->tableExists("Ini"));
    ASSERT_FALSE(AddUser(admin, *store, {"VASILE", "CASIER", "", "VS", "1"}));
    Options options;
    options.bonif50 = true;
    options.caleAutora = "/srv/ra";
    Constants constants;
    constants.Set("ICRED", "9.5");
    constants.Set("GC3B", "123", kCombinationsGroup);
    // The save reports a maximum of 10 in steps of 6 and 4, which add up to that maximum, and then
    // finishes.
    RecordingProgress progress;
    SaveAdministratorScreen(admin, *store, options, constants, progress);

    EXPECT_EQ(progress.events, (std::vector<std::string>{"start Salvare Constante 10", "step 6",
                                                         "step 4", "finish"}));
    EXPECT_EQ(ReadUserFile(dataDir).back().name, "VASILE");
    EXPECT_EQ(ReadUserFile(dataDir).front().name, "ADMIN");
    EXPECT_EQ(SettingsRead(dataDir, "VASILE", "SERIA"), "VS");
    // Options go to the "Server" settings section, with a true flag written as "DA".
    EXPECT_EQ(SettingsRead(dataDir, "Server", "BONIF50"), "DA");
    EXPECT_EQ(SettingsRead(dataDir, "Server", "CALEAUTORA"), "/srv/ra");
    // A second Store opened on the same directory shows the 336 Ini rows and the constants,
    // including the one in kCombinationsGroup, can be read back equal to those saved.
    store::Store fresh(dataDir);
    EXPECT_EQ(store::ToInt(fresh.scalar("SELECT COUNT(*) FROM Ini")), 336);
    EXPECT_EQ(LoadConstants(fresh), constants);
}

TEST_F(AdminUsersTest, AFailedSaveStillHidesTheProgress) {
    // Dropping the users working table makes the save throw StoreError, yet the last progress
    // event is still "finish", so the progress is closed even when the save fails.
    store->dropWorkingTable(kUsersTable);
    RecordingProgress progress;
    EXPECT_THROW(SaveAdministratorScreen(admin, *store, Options(), Constants(), progress),
                 store::StoreError);
    EXPECT_EQ(progress.events.back(), "finish");
}

}  // namespace
}  // namespace velmora
