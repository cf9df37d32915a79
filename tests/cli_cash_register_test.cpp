// velmora-cli pay-file, cash-register and summary: the real executable over a
// small data directory, its output and exit status, and what it stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "admin/users.h"
#include "core/settings_file.h"
#include "lists/spreadsheet_templates.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "support/cash_documents.h"
#include "support/cli_run.h"
#include "support/list_fixture.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing_support::CliRun;
using testing_support::ScratchDir;

class CliCashRegisterTest : public ::testing::Test {
  protected:
    // Order matters here: the directory must exist before the store opens on it, and every
    // catalogue table must be created before the inserts below can run.
    void SetUp() override {
        std::filesystem::create_directories(data);
        store::Store store(data);
        for (const auto& t : store::Catalogue()) store.createTable(t);
        // Each pass adds taxpayer ID with ROL equal to the ID as text and the name "POP ID", plus
        // one buildings balance row (IDRES 11 or 12) owing SUMA and REST 200 with a reduction of
        // 10.
        for (int id : {1, 2}) {
            store.exec(
                "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX) "
                "VALUES (?, 'DEAL', ?, ?, 'FIZICA', 'NU')",
                {std::int64_t{id}, std::to_string(id), "POP " + std::to_string(id)});
            store.exec(
                "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, "
                "SCUTIRE, DATOR, DEPOZ, MAJOR, TIP) VALUES (?, ?, 'DEAL', ?, 'Impozit pe cladiri', "
                "200, 200, 10, 0, 0, 0, 0, 'A')",
                {std::int64_t{10 + id}, std::int64_t{id}, std::to_string(id)});
        }
        // This is the only classification code row, and it covers the buildings group that every
        // statement line below pays into.
        store.exec(
            "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES "
            "(1, 'Impozit pe cladiri', '07.02.01.01', '07.02.01.02', 'I')");
        // ADMIN logs in with "581" and ION with "pw", which is the default password Cli() answers
        // with. ION is a cashier, so summaries are limited to his own documents.
        WriteUserFile(data, {{"ADMIN", HashPassword("581"), Role::Admin, ""},
                             {"ION", HashPassword("pw"), Role::Casier, "CI 1"}});
        // Only the receipt series is set for ION. No CHIT value is written, which is why the
        // transfer test expects it to read back empty.
        SettingsWrite(data, "ION", "SERIA", "AB");
        // As the program's start leaves them.
        ASSERT_TRUE(InstallSpreadsheetTemplates(data).empty());
    }

    // Runs velmora-cli with ARGS, working in the scratch directory and answering the password
    // prompt with PASSWORD. Tests that act as ADMIN must pass "581" explicitly.
    CliRun Cli(const std::string& args, const std::string& password = "pw") {
        return testing_support::RunCliApart(args, scratch.path(), password);
    }

    // The single quotes keep a path that holds spaces as one argument on the command line.
    std::string Dir() const { return "'" + data.string() + "'"; }
    std::string Quoted(const std::filesystem::path& p) const { return "'" + p.string() + "'"; }

    // scratch must be declared before data, because data is initialised from scratch.path() and
    // members are built in declaration order.
    ScratchDir scratch;
    std::filesystem::path data = scratch.path() / "Data";
};

TEST_F(CliCashRegisterTest, PayFilePostsTheGoodLinesNamesTheOthersAndNeverPostsTwice) {
    const auto file = scratch.path() / "extras.csv";
    std::ofstream(file) << "1;15.03.2011;V;501;Impozit pe cladiri=100\r\n"
                           "2;15.03.2011;V;502;Impozit pe cladiri=50\n"
                           "\n"
                           "cel mai bun contribuabil\n"
                           "9;15.03.2011;V;503;Impozit pe cladiri=10\n"
                           "1;15.03.2011;V;501;Impozit pe cladiri=100\n"
                           "2;15.03.2011;V;504;Impozit pe cladiri=o suta\n"
                           "2;15.03.2011;V;505;Taxa pe pasune=10\n";
    CliRun r = Cli("pay-file " + Dir() + " ION " + Quoted(file));
    // The two good lines are still posted, but any refused line makes the whole run end with
    // status 1.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "1;1\n"
              "2;2\n"
              "4;refuzat;Linia trebuie sa aiba forma IDGOS;DATA;TIP;NUMAR;LINIE=SUMA...\n"
              "5;refuzat;Contribuabilul 9 nu exista.\n"
              "6;deja operat;1\n"
              "7;refuzat;Suma incorecta: Impozit pe cladiri=o suta.\n"
              "8;refuzat;Contribuabilul nu are grupa Taxa pe pasune.\n");
    // The totals count only lines that produced output (2 + 1 + 4 = 7), so the blank line is not
    // counted.
    EXPECT_THAT(r.err, HasSubstr("2 operate, 1 deja operate, 4 refuzate."));

    // Each check opens a new store, so it reads what the CLI process committed.
    const auto check = [&] {
        store::Store store(data);
        const store::ResultSet docs = store.query(
            "SELECT IDCHIT, IDGOS, TIP, NR, DATAI, TOTAL, SERIA, INCANUME FROM Chitante "
            "ORDER BY IDCHIT");
        ASSERT_EQ(docs.size(), 2u);
        EXPECT_EQ(store::ToText(docs.at(0, "TIP")), "V");
        EXPECT_EQ(store::ToInt(docs.at(0, "NR")), 501);
        // The date is read as dd.mm.yyyy and stored as yyyy-mm-dd.
        EXPECT_EQ(store::ToText(docs.at(0, "DATAI")), "2011-03-15");
        EXPECT_EQ(store::ToInt(docs.at(0, "TOTAL")), 100);
        EXPECT_EQ(store::ToText(docs.at(1, "INCANUME")), "ION");
        EXPECT_EQ(store::ToInt(docs.at(1, "TOTAL")), 50);
        // The balances went down once.
        EXPECT_EQ(store::ToInt(store.scalar("SELECT REST FROM SoldCalc WHERE IDGOS = 1")), 100);
        EXPECT_EQ(store::ToInt(store.scalar("SELECT REST FROM SoldCalc WHERE IDGOS = 2")), 150);
        // A transfer takes no receipt number.
        EXPECT_EQ(SettingsRead(data, "ION", "CHIT"), "");
    };
    check();

    CliRun again = Cli("pay-file " + Dir() + " ION " + Quoted(file));
    EXPECT_EQ(again.status, 1);
    EXPECT_THAT(again.out, HasSubstr("1;deja operat;1\n2;deja operat;2\n"));
    EXPECT_THAT(again.err, HasSubstr("0 operate, 3 deja operate, 4 refuzate."));
    check();

    // A wrong password is refused with status 1. Leaving out the file argument is a usage error
    // with status 2.
    EXPECT_EQ(Cli("pay-file " + Dir() + " ION " + Quoted(file), "gresit").status, 1);
    EXPECT_EQ(Cli("pay-file " + Dir() + " ION").status, 2);
}

TEST_F(CliCashRegisterTest, PayFilePostsAsPayDoes) {
    // The same transfer through pay and through a statement stores the same
    // lines (but for the keys and the number).
    CliRun pay =
        Cli("pay " + Dir() + " 1 20.03.2011 ION 'Impozit pe cladiri=190' --kind V --number 77");
    ASSERT_EQ(pay.status, 0) << pay.err;
    const auto file = scratch.path() / "extras.csv";
    std::ofstream(file) << "2;20.03.2011;V;78;Impozit pe cladiri=190\n";
    // Status 0 shows that every line in the statement was posted.
    ASSERT_EQ(Cli("pay-file " + Dir() + " ION " + Quoted(file)).status, 0);
    store::Store store(data);
    const std::string columns =
        "TIP, SERIA, DATAI, GRUPA, CODCLAS, RESTANTA, MAJOREST, DEPOZIT, CURENT, MAJOR, "
        "REDUCERE, TOTAL, INCANUME, LEGITIMA, TIPF";
    const auto a = store.query("SELECT " + columns + " FROM Chitante WHERE IDGOS = 1");
    const auto b = store.query("SELECT " + columns + " FROM Chitante WHERE IDGOS = 2");
    ASSERT_EQ(a.size(), 1u);
    // The row sets match column for column, which leaves out the keys and NR.
    EXPECT_EQ(a.rows, b.rows);
    // A payment of 190 plus the reduction of 10 covers the 200 owed.
    EXPECT_EQ(store::ToInt(a.at(0, "REDUCERE")), 10);
}

TEST_F(CliCashRegisterTest, CashRegisterAndSummariesWriteTheirSheets) {
    {
        store::Store store(data);
        testing_support::CashDocument d;
        d.cashier = "ION";
        testing_support::InsertCashDocument(store, d, 500);
        // The second document needs its own id and number to be stored beside the first.
        d.idchit = 2;
        d.nr = 2;
        d.cashier = "ANA";
        testing_support::InsertCashDocument(store, d, 300);
    }
    const auto out = scratch.path() / "reg.xls";
    // The register is limited to ION, so only his 500 appears and row 10 stays empty, without
    // ANA's 300.
    CliRun r = Cli("cash-register " + Dir() + " 10.03.2011 " + Quoted(out) + " --cashier ION");
    ASSERT_EQ(r.status, 0) << r.err;
    auto cells = testing_support::ReadSheetCells(out, scratch.path());
    EXPECT_EQ(testing_support::CellAt(cells, 9, 2), "Centralizator zilnic");
    EXPECT_EQ(testing_support::CellAt(cells, 9, 4), "500");
    EXPECT_EQ(testing_support::CellAt(cells, 10, 2), "");

    // A cashier's summary holds only their documents whatever cashier is
    // asked for; the administrator gets the one asked for.
    const auto sum = scratch.path() / "lista.xls";
    const std::string args =
        "summary " + Dir() + " by-cashier 01.03.2011 31.03.2011 " + Quoted(sum) + " --cashier ANA";
    ASSERT_EQ(Cli(args + " --user ION").status, 0);
    cells = testing_support::ReadSheetCells(scratch.path() / "lista.xls", scratch.path());
    EXPECT_EQ(testing_support::CellAt(cells, 8, 5), "ION");
    EXPECT_EQ(testing_support::CellAt(cells, 9, 5), "");
    ASSERT_EQ(Cli(args + " --user ADMIN", "581").status, 0);
    cells = testing_support::ReadSheetCells(scratch.path() / "lista.xls", scratch.path());
    EXPECT_EQ(testing_support::CellAt(cells, 8, 5), "ANA");

    // A start date later than the end date is refused with status 1. An unknown summary kind is a
    // usage error with status 2.
    CliRun inverted =
        Cli("summary " + Dir() + " account-totals 31.03.2011 01.03.2011 " + Quoted(sum));
    EXPECT_EQ(inverted.status, 1);
    EXPECT_THAT(inverted.err, HasSubstr("Perioada incorecta!"));
    EXPECT_EQ(Cli("summary " + Dir() + " everything 01.03.2011 31.03.2011 " + Quoted(sum)).status,
              2);
}

}  // namespace
}  // namespace velmora
