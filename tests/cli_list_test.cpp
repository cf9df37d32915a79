// velmora-cli list: every kind writes its file and prints its path, refusals
// and empty selections end with status 1, wrong usage with 2; the ROL ledger
// comes out as a PDF file that pdftotext reads.
#include <gtest/gtest.h>

#include "support/list_fixture.h"
#include "support/shell_run.h"

namespace velmora {
namespace {

using testing_support::CellAt;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;

using testing_support::Quoted;
using testing_support::Shell;
using testing_support::ShellRun;

ShellRun Cli(const std::string& args) {
    // The display variables are removed from the environment, so the command runs as it would with
    // no display.
    return Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                 std::string(VELMORA_CLI_PATH) + " list " + args);
}

// Two households in locality Deal with balances, an obligation line, a dwelling and a receipt. The
// fixture's store is released before any test runs the CLI on the directory.
class CliListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        d.Household(1, "Deal", "1", "ANA");
        d.Household(2, "Deal", "2", "BOGDAN");
        // ANA owes 120 from earlier years, which is the value the arrears case checks.
        d.BalanceRow(1, "Impozit pe cladiri", {.suma = 60, .datori = 120});
        d.BalanceRow(2, "Impozit pe teren extravilan", {.suma = 12});
        d.ObligationLine(
            2, {.grupa = "Impozit pe teren extravilan", .denum = "Teren arabil", .cant = 1.5});
        // The dwelling's 80 is the value the dwellings case checks.
        d.store->exec("INSERT INTO Pag2 (IDGOS, C1S, C1A, C1C) VALUES (1, 80, 1990, 0)");
        // Receipt number 17 is what the ROL ledger prints as "Chit.17".
        d.ReceiptLine(1, {.idchit = 5, .grupa = "Impozit pe cladiri", .nr = 17, .restanta = 50});
        data = Quoted(d.paths.dataDir);
        d.store.reset();
    }

    ListDataDir d;
    std::string data;
};

TEST_F(CliListTest, KindsWriteTheirSheetsAndPrintTheirPaths) {
    struct Case {
        const char* kind;
        const char* options;
        int row, column;
        const char* value;
    };
    // Each case names a kind, its options and one cell of the written sheet, given by row, column
    // and expected text.
    const Case cases[] = {
        {"arrears", "--exclude", 9, 4, "120"},
        {"overpayments", "", 9, 2, "ANA"},
        {"to-collect", "--date 20.03.2011 --with-zero", 10, 2, "BOGDAN"},
        {"land", "--locality Deal", 8, 17, "12"},
        {"dwellings", "", 8, 4, "80"},
        {"cumulated", "--rol 1 2", 9, 27, "12"},  // BOGDAN on his own row
        {"rol-register", "--date 01.06.2011", 9, 9, "70"},
    };
    for (const Case& c : cases) {
        const auto out = d.dir.path() / (std::string(c.kind) + ".xls");
        // Each case must end with status 0 and print only the path of the file it wrote.
        const ShellRun r = Cli(data + " " + c.kind + " " + Quoted(out) + " " + c.options);
        ASSERT_EQ(r.status, 0) << c.kind << ": " << r.out;
        EXPECT_EQ(r.out, out.string() + "\n") << c.kind;
        EXPECT_EQ(CellAt(ReadSheetCells(out, d.dir.path()), c.row, c.column), c.value) << c.kind;
    }
    // Nothing listed for vehicles: the message, no file.
    const ShellRun none = Cli(data + " vehicles " + Quoted(d.dir.path() / "auto.xls"));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "Listare Matricole: Nu exista nici un ROL in intervalul specificat!\n");
    EXPECT_FALSE(std::filesystem::exists(d.dir.path() / "auto.xls"));
}

TEST_F(CliListTest, RefusalsAndUsage) {
    // An inverted ROL range is refused with status 1. An unknown kind, a missing output path, a
    // ledger without --idgos and 31.02 are all usage errors with status 2.
    const ShellRun range = Cli(data + " arrears " + Quoted(d.dir.path() / "x.xls") + " --rol 5 3");
    EXPECT_EQ(range.status, 1);
    EXPECT_EQ(range.out, "Interval incorect!\n");
    EXPECT_EQ(Cli(data + " nothing " + Quoted(d.dir.path() / "x.xls")).status, 2);
    EXPECT_EQ(Cli(data + " arrears").status, 2);
    EXPECT_EQ(Cli(data + " rol-ledger " + Quoted(d.dir.path() / "x.pdf")).status, 2);
    EXPECT_EQ(
        Cli(data + " to-collect " + Quoted(d.dir.path() / "x.xls") + " --date 31.02.2011").status,
        2);
}

TEST_F(CliListTest, RolLedgerIsAPdfOfThePrintedLedger) {
    const auto pdf = d.dir.path() / "ledger.pdf";
    const ShellRun r = Cli(data + " rol-ledger " + Quoted(pdf) + " --idgos 1 --date 01.06.2011");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string text = Shell("pdftotext -layout " + Quoted(pdf) + " -").out;
    for (const char* expected : {"Localitatea : Deal", "ANA", "IMPOZIT PE CLADIRI", "L.R. / L.P.",
                                 "Chit.17/15.03.2011", "AMENZI", "MAJORARI"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // A taxpayer that does not exist ends with status 1.
    EXPECT_EQ(Cli(data + " rol-ledger " + Quoted(pdf) + " --idgos 99").status, 1);
}

}  // namespace
}  // namespace velmora
