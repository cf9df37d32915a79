// velmora-cli cancel: the real executable cancelling documents of a data
// directory as a named user, with the history's rules and messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "admin/users.h"
#include "store/store.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing_support::ReadFileBytes;
using testing_support::ScratchDir;
using Rows = std::vector<std::vector<store::Value>>;

// Exit status of the CLI, or -1 when it did not exit normally, plus everything it wrote to stderr.
struct CliRun {
    int status;
    std::string err;
};

// Runs velmora-cli with ARGS, the password given in the environment.
CliRun Cli(const std::string& args, const std::string& password,
           const std::filesystem::path& scratch) {
    // stderr goes to a file because std::system returns only the status. stdin is /dev/null so the
    // run never reads from the terminal, and stdout is discarded.
    const auto errFile = scratch / "stderr.txt";
    const std::string cmd = "VELMORA_PASSWORD='" + password + "' " + VELMORA_CLI_PATH + " " + args +
                            " </dev/null >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    // WIFEXITED and WEXITSTATUS decode the wait status that std::system returns on POSIX.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(errFile)};
}

// A fresh Store on each call sees the files as the CLI left them. ORDER BY rowid keeps the row
// order stable, so snapshots taken at different times can be compared.
Rows FileRows(const std::filesystem::path& dir, const std::string& table) {
    store::Store fresh(dir);
    return fresh.query("SELECT * FROM " + table + " ORDER BY rowid").rows;
}

class CliCancelTest : public ::testing::Test {
  protected:
    // Creates the data directory with the CLI's own init and writes three users, all with password
    // "pa". It seeds one balance row in each of SoldCalc, Datorii and Debit and records them in
    // before. It then posts two receipts and one payment without debit.
    void SetUp() override {
        ASSERT_EQ(std::system((std::string(VELMORA_CLI_PATH) + " init '" + data.string() +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        WriteUserFile(data, {User("ADMIN", Role::Admin), User("ROL", Role::OperatorDeRol),
                             User("CASA", Role::Casier)});
        store::Store store(data);
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, REDUC, DATOR, DEPOZ, MAJOR) "
            "VALUES (1, 5, 'Impozit pe cladiri', 80, 80, 8, 20, 0, 3)");
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, SUMA, REST, SUMA2, RESTINI) VALUES "
            "(1, 5, 'Iluminat', 'Iluminat', 30, 10, 30, 10)");
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, SUMAINI, SUMAC) VALUES (1, 5, 'Amenzi', 200, "
            "200)");
        before = {FileRows(data, "SoldCalc"), FileRows(data, "Datorii"), FileRows(data, "Debit")};
        // Two receipts of taxpayer 5, each with its snapshot, and a payment
        // without debit of no taxpayer.
        for (int doc = 1; doc <= 2; ++doc) {
            // Each receipt first copies the current balances into the Undel tables under its
            // IDANUL, then lowers them. The snapshot therefore holds the values as they stood
            // before that receipt, and cancelling receipt 2 and then receipt 1 leads back to
            // before.
            store.exec(
                "INSERT INTO UndelSold SELECT ?, IDRES, SUMA, REST, REDUC, SCUTIRE, DATOR, "
                "DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI FROM SoldCalc WHERE IDRES = 1",
                {doc});
            store.exec(
                "INSERT INTO UndelDat SELECT ?, IDDAT, SUMA, REST, REDUC, SUMA2, RESTINI "
                "FROM Datorii WHERE IDDAT = 1",
                {doc});
            store.exec(
                "INSERT INTO UndelDebit SELECT ?, IDDEB, SUMAINI, SUMAC FROM Debit WHERE "
                "IDDEB = 1",
                {doc});
            // Each receipt lowers DATOR by 10 and clears MAJOR, lowers REST by 5 and SUMAC by 50.
            // After two receipts DATOR is 0, REST is 0 and SUMAC is 100.
            store.exec("UPDATE SoldCalc SET DATOR = DATOR - 10, MAJOR = 0 WHERE IDRES = 1");
            store.exec("UPDATE Datorii SET REST = REST - 5 WHERE IDDAT = 1");
            store.exec("UPDATE Debit SET SUMAC = SUMAC - 50 WHERE IDDEB = 1");
            // Each receipt gets three Chitante rows, one per group, sharing IDCHIT, IDANUL and NR,
            // with TOTAL 10 each.
            for (const char* grupa : {"Impozit pe cladiri", "Iluminat", "Amenzi"})
                store.exec(
                    "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, GRUPA, "
                    "DENUM, TOTAL, TIP) VALUES (?, 5, ?, 'AB', ?, '2011-03-01', ?, 'x', 10, "
                    "'C')",
                    {doc, doc, doc, grupa});
        }
        // The payment has IDGOS and IDANUL set to -1, TIP 'O', and no snapshot rows.
        store.exec(
            "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, GRUPA, TOTAL, TIP) "
            "VALUES (3, -1, -1, ' - ', 7, '2011-03-02', 'Taxe', 12, 'O')");
    }

    // Every test user gets the hash of "pa"; the fourth value is "ID " followed by the name.
    static UserRecord User(const std::string& name, Role role) {
        return {name, HashPassword("pa"), role, "ID " + name};
    }

    // Quotes the data path so the shell passes it as one argument.
    std::string Cancel(int idchit, const std::string& user) const {
        return "cancel '" + data.string() + "' " + std::to_string(idchit) + " " + user;
    }

    std::vector<Rows> Balances() const {
        return {FileRows(data, "SoldCalc"), FileRows(data, "Datorii"), FileRows(data, "Debit")};
    }

    ScratchDir scratch;
    std::filesystem::path data = scratch.path() / "Data";
    std::vector<Rows> before;
};

// Every refusal must leave Chitante.dbf unchanged byte for byte and the three balance tables as
// they were. CASA (Casier) and ROL (OperatorDeRol) are refused, and a wrong password fails.
// Receipt 1 cannot go while receipt 2 is later, and id 9 has nothing to cancel. A non-numeric id
// is a usage error with status 2.
TEST_F(CliCancelTest, RefusalsExitWithTheirMessageAndChangeNothing) {
    const std::string chitante = ReadFileBytes(data / "Chitante.dbf");
    const std::vector<Rows> posted = Balances();
    struct Case {
        std::string args;
        std::string password;
        int status;
        std::string message;
    };
    for (const Case& c :
         {Case{Cancel(2, "CASA"), "pa", 1, "Nu-i voie aici!"},
          Case{Cancel(2, "ROL"), "pa", 1, "Nu-i voie aici!"},
          Case{Cancel(2, "ADMIN"), "gresit", 1, "gresita"},
          Case{Cancel(1, "ADMIN"), "pa", 1, "Nu puteti anula decat ultima chitanta!"},
          Case{Cancel(9, "ADMIN"), "pa", 1, "Nu aveti ce sterge!"},
          Case{"cancel '" + data.string() + "' doi ADMIN", "pa", 2, "Folosire"}}) {
        SCOPED_TRACE(c.args);
        CliRun run = Cli(c.args, c.password, scratch.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    EXPECT_EQ(ReadFileBytes(data / "Chitante.dbf"), chitante);
    EXPECT_EQ(Balances(), posted);
}

// After cancelling 3, 2 and 1, the balances equal those from before any receipt and Chitante is
// empty. Each cancelled document's rows have moved to ChitAnul: 3 rows totalling 30 for each
// receipt, and 1 row of 12 for the payment.
TEST_F(CliCancelTest, TheAdminUndoesTheDocumentsLastFirstBackToTheBalancesBeforeThem) {
    // The payment without debit goes whatever its place.
    CliRun free = Cli(Cancel(3, "ADMIN"), "pa", scratch.path());
    EXPECT_EQ(free.status, 0) << free.err;
    EXPECT_THAT(free.err, HasSubstr("Operatiunea a fost anulata!"));
    for (int idchit : {2, 1}) {
        CliRun run = Cli(Cancel(idchit, "ADMIN"), "pa", scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(Balances(), before);
    EXPECT_TRUE(FileRows(data, "Chitante").empty());
    store::Store fresh(data);
    EXPECT_EQ(fresh
                  .query("SELECT IDCHIT, COUNT(*), SUM(TOTAL) FROM ChitAnul GROUP BY IDCHIT "
                         "ORDER BY IDCHIT")
                  .rows,
              (Rows{{std::int64_t{1}, std::int64_t{3}, std::int64_t{30}},
                    {std::int64_t{2}, std::int64_t{3}, std::int64_t{30}},
                    {std::int64_t{3}, std::int64_t{1}, std::int64_t{12}}}));
    // No snapshot rows remain in UndelDat, UndelSold or UndelDebit once all the receipts are
    // cancelled.
    for (const char* t : {"UndelDat", "UndelSold", "UndelDebit"})
        EXPECT_TRUE(FileRows(data, t).empty()) << t;
}

}  // namespace
}  // namespace velmora
