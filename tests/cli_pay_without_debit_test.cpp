// velmora-cli pay-without-debit: the real executable posting documents
// without debit as a named cashier.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "admin/users.h"
#include "core/counters.h"
#include "core/settings_file.h"
#include "store/store.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

using testing_support::ReadFileBytes;
using testing_support::ScratchDir;
using Rows = std::vector<std::vector<store::Value>>;

// Outcome of one run. status is the process exit code, or -1 when Pay sees that the process did
// not exit normally. out and err hold the whole of stdout and stderr.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Each test gets a fresh data directory made by the real executable's init, and stops at once if
// init fails. The state set up below is what the expectations count on.
class CliPayWithoutDebitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(std::system((std::string(VELMORA_CLI_PATH) + " init '" + data.string() +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        // Cashier CASA with password pa, the password Pay supplies through VELMORA_PASSWORD.
        WriteUserFile(data, {{"CASA", HashPassword("pa"), Role::Casier, "ID CASA"}});
        SettingsWrite(data, "CASA", "SERIA", "VM");
        // Receipts are numbered from the cashier's CHIT counter (next 40) and payment orders from
        // the SERVER OP counter (next 5). The tests read both back to see which one moved.
        SetNextId(data, "CASA", "CHIT", 40);
        SetNextId(data, "SERVER", "OP", 5);
        store::Store store(data);
        // Deleting first leaves each group with exactly one row and known codes, whatever init put
        // there. CODCLF is the code a person's line takes and CODCLJ the other one.
        store.exec("DELETE FROM CodCL WHERE GRUPA IN ('Copii acte', 'Taxe extrajudiciare')");
        store.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (901, 'Copii acte', "
            "'36.05', '36.06', 'T'), (902, 'Taxe extrajudiciare', '36.01', '36.02', 'T')");
    }

    // Builds one shell line. stdin from /dev/null makes any prompt read end of input instead of
    // waiting, and the output files are overwritten on every call.
    CliRun Pay(const std::string& rest) const {
        const auto out = scratch.path() / "out.txt";
        const auto err = scratch.path() / "err.txt";
        const std::string cmd = "VELMORA_PASSWORD=pa " + std::string(VELMORA_CLI_PATH) +
                                " pay-without-debit '" + data.string() + "' CASA " + rest +
                                " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out),
                ReadFileBytes(err)};
    }

    // Lines of one document in insertion order, so they line up with the order of the items on the
    // command line.
    Rows Lines(std::int64_t idchit) const {
        store::Store store(data);
        return store
            .query(
                "SELECT IDANUL, IDGOS, SERIA, NR, TIP, GRUPA, CODCLAS, NUMEP, ADRESA, TOTAL FROM "
                "Chitante WHERE IDCHIT = ? ORDER BY rowid",
                {idchit})
            .rows;
    }

    ScratchDir scratch;
    std::filesystem::path data = scratch.path() / "Data";
};

// The IDCHIT is printed on stdout. Both lines share series VM and number 40, the payer comes back
// upper-cased, CODCLAS is each group's CODCLF, and IDANUL and IDGOS are -1. Only the CHIT counter
// advances, from 40 to 41.
TEST_F(CliPayWithoutDebitTest, AReceiptTakesTheCashiersNextNumber) {
    const CliRun run =
        Pay("--payer 'Popa Ion' --address 'Str. Morii 3' 'Copii acte=12' "
            "'Taxe extrajudiciare=30'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::int64_t idchit = std::stoll(run.out);
    EXPECT_EQ(Lines(idchit),
              (Rows{{-1, -1, "VM", 40, "C", "Copii acte", "36.05", "POPA ION", "Str. Morii 3", 12},
                    {-1, -1, "VM", 40, "C", "Taxe extrajudiciare", "36.01", "POPA ION",
                     "Str. Morii 3", 30}}));
    EXPECT_EQ(PeekNextId(data, "CASA", "CHIT"), 41);
    EXPECT_EQ(PeekNextId(data, "SERVER", "OP"), 5);
}

// With --code and --kind O the line takes CODCLJ (36.06), an empty series and number 5 from SERVER
// OP. That counter moves to 6 while CHIT stays at 40.
TEST_F(CliPayWithoutDebitTest, APaymentOrderOfALegalPersonTakesTheOfficesNumber) {
    const CliRun run =
        Pay("--payer 'SC Alfa SRL' --address Centru --code 4122566 --kind O 'Copii acte=7'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(std::stoll(run.out)),
              (Rows{{-1, -1, "", 5, "O", "Copii acte", "36.06", "SC ALFA SRL", "Centru", 7}}));
    EXPECT_EQ(PeekNextId(data, "CASA", "CHIT"), 40);
    EXPECT_EQ(PeekNextId(data, "SERVER", "OP"), 6);
}

// Data errors exit 1, and an item with no amount exits 2 with the usage text. None of them changes
// Chitante.dbf or the receipt counter.
TEST_F(CliPayWithoutDebitTest, RefusalsWriteNothing) {
    const std::string before = ReadFileBytes(data / "Chitante.dbf");
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    for (const Case& c :
         {Case{"--payer X --address Y 'Copii acte=5' 'Copii acte=6'", 1,
               "Ati adaugat deja operatiunea pe chitanta!"},
          Case{"--payer X 'Copii acte=5'", 1, "Lipseste adresa!"},
          Case{"--payer X --address Y --code 123 'Copii acte=5'", 1, "C.N.P. incorect!"},
          Case{"--payer X --address Y 'Copii acte=0'", 1, "Nu ati trecut suma!"},
          Case{"--payer X --address Y 'Copii acte'", 2, "Folosire"}}) {
        const CliRun run = Pay(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    }
    EXPECT_EQ(ReadFileBytes(data / "Chitante.dbf"), before);
    EXPECT_EQ(PeekNextId(data, "CASA", "CHIT"), 40);
}

}  // namespace
}  // namespace velmora
