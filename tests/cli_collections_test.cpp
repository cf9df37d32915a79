// velmora-cli statement and pay: the real executable over a small data
// directory, its output, its error stream and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "admin/users.h"
#include "core/settings_file.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "support/cli_run.h"
#include "support/store_fixture.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing_support::CliRun;
using testing_support::ScratchDir;

// One taxpayer, IDGOS 1, owes through three working tables. SoldCalc rows print as Impozite,
// Datorii as Taxe and Debit as Debite, matching the statement test below.
class CliCollectionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        store::Store store(data);
        for (const auto& t : store::Catalogue()) store.createTable(t);
        store.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX, SCTE) "
            "VALUES (1, 'DEAL', '7', 'POP ION', '1800101000000', 'Str. Mare 1', 'FIZICA', 'NU', "
            "0)");
        // Buildings tax, IDRES 10: REST 200 with a reduction of 10, so 190 is due.
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, TIP) VALUES (10, 1, 'DEAL', '7', 'Impozit pe cladiri', 200, "
            "200, 10, 0, 0, 0, 0, 'A')");
        // Land tax, IDRES 11: nothing is owed and DEPOZ holds 50, so the row prints with -50 to
        // pay.
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, TIP) VALUES (11, 1, 'DEAL', '7', 'Impozit pe teren intravilan', "
            "0, 0, 0, 0, 0, 50, 0, 'A')");
        // The pasture fee owes SUMA 30 plus REST 5, giving 35. Paying more than that is refused
        // below.
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, TIP) "
            "VALUES (20, 1, 'Taxa pe pasune', 'Vaca', 'Decizia 4', 0, 30, 5, 0, 'A')");
        // A debit of 100 dated 2011-01-01. By 15.03.2011 it has gathered 4 in penalties, so 104 is
        // due.
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, PENDATA, SUMAINI, "
            "SUMAC) VALUES (30, 1, 'Amenzi', 'PV 12', 0, 'Cumparare', 'Lemne', '2011-01-01', "
            "100, 100)");
        // Each group gets a code row. IDCOD is the current maximum plus one, so the ids stay
        // distinct within the loop.
        for (const char* g :
             {"Impozit pe cladiri", "Impozit pe teren intravilan", "Taxa pe pasune", "Amenzi"})
            store.exec(
                "INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES "
                "((SELECT IFNULL(MAX(IDCOD), 0) + 1 FROM CodCL), ?, 'F1', 'J1', 'T')",
                {g});
        WriteUserFile(data, {{"ADMIN", HashPassword("581"), Role::Admin, ""},
                             {"ION", HashPassword("pw"), Role::Casier, "CI 1"}});
        SettingsWrite(data, "ION", "SERIA", "AB");
        // CHIT holds ION's next receipt number. A cash receipt uses 7 and leaves 8, while a bank
        // transfer leaves it at 7.
        SettingsWrite(data, "ION", "CHIT", "7");
    }

    CliRun Cli(const std::string& args, const std::string& password = "pw") {
        return testing_support::RunCliApart(args, scratch.path(), password);
    }

    std::string Dir() const { return "'" + data.string() + "'"; }

    ScratchDir scratch;
    std::filesystem::path data = scratch.path() / "Data";
};

TEST_F(CliCollectionsTest, StatementPrintsEveryWorkingTableUnderOneHeader) {
    CliRun r = Cli("statement " + Dir() + " 1 15.03.2011");
    ASSERT_EQ(r.status, 0) << r.err;
    // Buildings 200 less the reduction 10; land inside holds a deposit of 50;
    // the fee 30 + 5; the purchase 100
    // with 2 months x 2 % from January.
    EXPECT_EQ(r.out,
              "TABELA,ID,GRUPA,DENUM,DOCJUS,SUMA,REST,REDUC,SCUTIRE,DATOR,DEPOZ,SUMAINI,SUMAC,"
              "CUR1,REST1,RAM1,MAJOR1,RED1,SCUT1,MAJOR,DEPLATA\n"
              "Impozite,10,Impozit pe cladiri,,,200,200,10,0,0,0,,,190,,0,0,10,0,0,190\n"
              "Impozite,11,Impozit pe teren intravilan,,,0,0,0,0,0,50,,,0,,-50,0,0,0,0,-50\n"
              "Taxe,20,Taxa pe pasune,Vaca,Decizia 4,30,5,0,,,,,,30,5,,,,,,35\n"
              "Debite,30,Amenzi,Lemne,PV 12,,,,,,,100,100,,,,,,,4,104\n");

    // A yyyy-mm-dd date is a usage error with status 2. A date in 2010 is refused with status 1.
    EXPECT_EQ(Cli("statement " + Dir() + " 1 2011-03-15").status, 2);
    EXPECT_EQ(Cli("statement " + Dir() + " 1 31.12.2010").status, 1);
    CliRun missing = Cli("statement " + Dir() + " 9 15.03.2011");
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("Contribuabilul 9 nu exista."));
}

TEST_F(CliCollectionsTest, PayPostsAReceiptAndPrintsItsIdentifier) {
    // Both amounts go on one receipt. 190 clears buildings (with its reduction of 10) and 35
    // clears the fee, so one identifier is printed for the two rows.
    CliRun r = Cli("pay " + Dir() + " 1 20.03.2011 ION 'Impozit pe cladiri=190' IDDAT:20=35");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    store::Store store(data);
    auto rs = store.query(
        "SELECT SERIA, NR, TIP, TOTAL, PLATNUME, INCANUME FROM Chitante WHERE IDCHIT = 1 "
        "ORDER BY rowid");
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(store::ToText(rs.at(0, "SERIA")), "AB");
    // Both rows carry the number 7 taken from CHIT. Without --kind the receipt type is C.
    EXPECT_EQ(store::ToInt(rs.at(1, "NR")), 7);
    EXPECT_EQ(store::ToText(rs.at(0, "TIP")), "C");
    // 190 + 35 = 225.
    EXPECT_EQ(store::ToInt(rs.at(0, "TOTAL")) + store::ToInt(rs.at(1, "TOTAL")), 225);
    EXPECT_EQ(store::ToText(rs.at(0, "PLATNUME")), "POP ION");
    EXPECT_EQ(store::ToText(rs.at(0, "INCANUME")), "ION");
    EXPECT_EQ(store::ToInt(store.scalar("SELECT REST FROM SoldCalc WHERE IDRES = 10")), 0);
    EXPECT_EQ(SettingsRead(data, "ION", "CHIT"), "8");
}

TEST_F(CliCollectionsTest, PayAsABankTransferTakesTheGivenNumber) {
    // IDDEB:30=104 pays the debit's 100 plus its 4 in penalties, as in the statement.
    CliRun r = Cli("pay " + Dir() +
                   " 1 20.03.2011 ION IDDEB:30=104 --kind V --number 4411 --payer 'banca x'");
    ASSERT_EQ(r.status, 0) << r.err;
    store::Store store(data);
    auto rs = store.query("SELECT NR, TIP, PLATNUME, CURENT, MAJOR FROM Chitante");
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(store::ToInt(rs.at(0, "NR")), 4411);
    EXPECT_EQ(store::ToText(rs.at(0, "TIP")), "V");
    // The payer name given on the command line is stored in upper case.
    EXPECT_EQ(store::ToText(rs.at(0, "PLATNUME")), "BANCA X");
    EXPECT_EQ(store::ToInt(rs.at(0, "CURENT")), 100);
    EXPECT_EQ(store::ToInt(rs.at(0, "MAJOR")), 4);
    // A number supplied with --number does not consume a receipt number from CHIT.
    EXPECT_EQ(SettingsRead(data, "ION", "CHIT"), "7");
}

TEST_F(CliCollectionsTest, PayRefusesWhatTheDialogRefuses) {
    // Each case holds a label, the arguments, the password to answer with, the expected exit
    // status and a piece of the expected error text.
    struct Case {
        const char* what;
        std::string args;
        const char* password;
        int status;
        const char* message;
    };
    const std::string pay = "pay " + Dir() + " 1 20.03.2011 ";
    // The first two cases make a note with the fee's 35. Adding -10 leaves 25 unbalanced. Adding
    // -35 balances the note, but it still needs a number. 50 is more than the 35 the fee owes.
    // IDDAT:99 is not an open line.
    const std::vector<Case> cases = {
        {"unbalanced note", pay + "ION IDDAT:20=35 'Impozit pe teren intravilan=-10'", "pw", 1,
         "Operare: Nota contabila nu se inchide cu 0!"},
        {"note without a number", pay + "ION IDDAT:20=35 'Impozit pe teren intravilan=-35'", "pw",
         1, "Operare: Numar incorect!"},
        {"more than the fee owes", pay + "ION IDDAT:20=50", "pw", 1, "suma permisa este 35"},
        {"unknown group", pay + "ION 'Impozit pe teren=5'", "pw", 1,
         "Contribuabilul nu are grupa Impozit pe teren."},
        {"closed line", pay + "ION IDDAT:99=5", "pw", 1, "nu este deschisa"},
        {"wrong password", pay + "ION IDDAT:20=35", "nu", 1, "parola gresita"},
        {"no amount", pay + "ION", "pw", 2, "Folosire"},
        {"amount not a number", pay + "ION IDDAT:20=abc", "pw", 2, "Folosire"},
    };
    // Every case is expected to be refused, so none of them changes the data the next case sees.
    for (const auto& c : cases) {
        CliRun r = Cli(c.args, c.password);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.what;
    }

    // Closing the year 2011 lets the arguments pass, but storing the receipt is refused. Nothing
    // is written and the fee's REST stays at 5.
    SettingsWrite(data, "VARIABILE", "ANINCHIS", "2011");
    CliRun closed = Cli(pay + "ION IDDAT:20=35");
    EXPECT_EQ(closed.status, 1);
    EXPECT_THAT(closed.err, HasSubstr("Memorare chitanta: Anul 2011 este inchis! Nu mai puteti "
                                      "lucra in el! Adios..."));
    store::Store store(data);
    EXPECT_EQ(store::ToInt(store.scalar("SELECT COUNT(*) FROM Chitante")), 0);
    EXPECT_EQ(store::ToInt(store.scalar("SELECT REST FROM Datorii WHERE IDDAT = 20")), 5);
}

}  // namespace
}  // namespace velmora
