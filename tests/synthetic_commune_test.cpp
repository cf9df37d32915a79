// The synthetic commune the benchmarks measure: row counts, unique
// identifiers and roll numbers, references that resolve, balances that sum
// their lines, and the same bytes on every run.
#include "support/synthetic_commune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "store/catalogue.h"
#include "store/store.h"
#include "support/store_fixture.h"

namespace velmora::testing_support {
namespace {

using store::Store;

// Twenty households in three localities give blocks of 7, 7 and 6 households, 600 obligation lines
// and 80 balance rows.
constexpr CommuneSize kSize{.households = 20, .linesPerHousehold = 30, .localities = 3};

class SyntheticCommuneTest : public ::testing::Test {
  protected:
    // One commune for the whole suite: the checks only read it.
    static void SetUpTestSuite() {
        // Generated once for the whole suite and released in TearDownTestSuite.
        dir_ = std::make_unique<ScratchDir>();
        GenerateCommune(dir_->path(), kSize);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // A fresh store, so every check reads the table files, not a mirror the
    // generator filled.
    Store store{dir_->path()};

    // Runs a query that returns a single value and converts that value to an integer.
    std::int64_t Count(const std::string& sql, const store::Params& params = {}) {
        return store::ToInt(store.scalar(sql, params));
    }

    // Static so that all tests in the suite share the one generated directory.
    static std::unique_ptr<ScratchDir> dir_;
};
std::unique_ptr<ScratchDir> SyntheticCommuneTest::dir_;

// A query whose single value is compared with EXPECTED. WHAT names the check in the failure
// message.
struct CountCase {
    const char* what;
    const char* sql;
    std::int64_t expected;
};

TEST_F(SyntheticCommuneTest, TablesHoldTheGeneratedRows) {
    const std::int64_t h = kSize.households;
    // Four balances per household, one for each property-tax group.
    const CountCase cases[] = {
        {"households", "SELECT COUNT(*) FROM Gospodar", h},
        {"localities", "SELECT COUNT(*) FROM DefZone", kSize.localities},
        {"Pag1 rows", "SELECT COUNT(*) FROM Pag1", h},
        {"Pag2 rows", "SELECT COUNT(*) FROM Pag2", h},
        {"Pag4 rows", "SELECT COUNT(*) FROM Pag4", h},
        {"Pag5 rows", "SELECT COUNT(*) FROM Pag5", h},
        {"Pag6 rows", "SELECT COUNT(*) FROM Pag6", h},
        {"Pag7 rows", "SELECT COUNT(*) FROM Pag7", h},
        {"Pag8 rows", "SELECT COUNT(*) FROM Pag8", h},
        {"obligation lines", "SELECT COUNT(*) FROM Datorii", h * kSize.linesPerHousehold},
        {"balances", "SELECT COUNT(*) FROM SoldCalc", 4 * h},
        {"receipts", "SELECT COUNT(DISTINCT IDCHIT) FROM Chitante", h},
        {"receipts of other than one to three lines",
         "SELECT COUNT(*) FROM (SELECT IDCHIT FROM Chitante GROUP BY IDCHIT "
         "HAVING COUNT(*) NOT BETWEEN 1 AND 3)",
         0},
        {"vehicle details", "SELECT COUNT(*) FROM AutoDet", 0},
        {"cash register entries", "SELECT COUNT(*) FROM RegCasa", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Count(c.sql), c.expected) << c.what;
    // Fails if any household has a line count other than linesPerHousehold. A count of zero means
    // none differ.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT IDGOS FROM Datorii GROUP BY IDGOS "
                    "HAVING COUNT(*)<>?)",
                    {std::int64_t{kSize.linesPerHousehold}}),
              0)
        << "every household has linesPerHousehold lines";
    // Checks that tables left empty were still created.
    for (const auto& def : store::Catalogue())
        EXPECT_TRUE(store.tableExists(def.sqlName())) << def.file;
}

TEST_F(SyntheticCommuneTest, IdentifiersAndRollNumbersAreUnique) {
    // COUNT(*) minus COUNT(DISTINCT ...) is the number of surplus rows, so it is zero only when no
    // value repeats.
    const CountCase duplicates[] = {
        {"IDGOS", "SELECT COUNT(*) - COUNT(DISTINCT IDGOS) FROM Gospodar", 0},
        {"IDDAT", "SELECT COUNT(*) - COUNT(DISTINCT IDDAT) FROM Datorii", 0},
        {"IDRES", "SELECT COUNT(*) - COUNT(DISTINCT IDRES) FROM SoldCalc", 0},
        {"DefZone ID", "SELECT COUNT(*) - COUNT(DISTINCT ID) FROM DefZone", 0},
        {"LOCALIT", "SELECT COUNT(*) - COUNT(DISTINCT LOCALIT) FROM DefZone", 0},
        {"Pag1 IDGOS", "SELECT COUNT(*) - COUNT(DISTINCT IDGOS) FROM Pag1", 0},
        {"Pag8 IDGOS", "SELECT COUNT(*) - COUNT(DISTINCT IDGOS) FROM Pag8", 0},
        {"ROL within a locality",
         "SELECT COUNT(*) FROM (SELECT 1 FROM Gospodar GROUP BY SATUL, ROL HAVING COUNT(*)>1)", 0},
        {"ROL not all digits",
         "SELECT COUNT(*) FROM Gospodar WHERE ROL = '' OR ROL GLOB '*[^0-9]*'", 0},
        {"IDDAT not 1..n in record order", "SELECT COUNT(*) FROM Datorii WHERE IDDAT <> rowid", 0},
    };
    for (const auto& c : duplicates) EXPECT_EQ(Count(c.sql), c.expected) << c.what;
    // Holds here because there are at least as many households as localities, so no block is
    // empty.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT SATUL) FROM Gospodar"), kSize.localities)
        << "every locality has households";
}

TEST_F(SyntheticCommuneTest, ReferencesResolve) {
    // Each query counts rows whose key finds no household, or whose copied fields differ from the
    // household's fields.
    const CountCase orphans[] = {
        {"Datorii without household",
         "SELECT COUNT(*) FROM Datorii d LEFT JOIN Gospodar g ON g.IDGOS=d.IDGOS "
         "WHERE g.IDGOS IS NULL",
         0},
        {"Datorii with another SATUL/ROL than its household",
         "SELECT COUNT(*) FROM Datorii d JOIN Gospodar g ON g.IDGOS=d.IDGOS "
         "WHERE d.SATUL<>g.SATUL OR d.ROL<>g.ROL",
         0},
        {"SoldCalc with another SATUL/ROL than its household",
         "SELECT COUNT(*) FROM SoldCalc s LEFT JOIN Gospodar g ON g.IDGOS=s.IDGOS "
         "WHERE g.IDGOS IS NULL OR s.SATUL<>g.SATUL OR s.ROL<>g.ROL",
         0},
        {"Chitante with another taxpayer than its household",
         "SELECT COUNT(*) FROM Chitante c LEFT JOIN Gospodar g ON g.IDGOS=c.IDGOS "
         "WHERE g.IDGOS IS NULL OR c.ROL<>g.ROL OR c.NUMEP<>g.NUMEP OR c.CNP<>g.CNP",
         0},
        {"Pag5 without household",
         "SELECT COUNT(*) FROM Pag5 p LEFT JOIN Gospodar g ON g.IDGOS=p.IDGOS "
         "WHERE g.IDGOS IS NULL",
         0},
        {"household in an unknown locality",
         "SELECT COUNT(*) FROM Gospodar g LEFT JOIN DefZone z ON z.LOCALIT=g.SATUL "
         "WHERE z.ID IS NULL",
         0},
    };
    for (const auto& c : orphans) EXPECT_EQ(Count(c.sql), c.expected) << c.what;
}

TEST_F(SyntheticCommuneTest, ObligationLinesAreWellFormed) {
    // The invariants that MakeLine and the per-group DENUM counters keep.
    const CountCase faults[] = {
        {"DENUM repeated within (IDGOS, GRUPA)",
         "SELECT COUNT(*) FROM (SELECT 1 FROM Datorii GROUP BY IDGOS, GRUPA, DENUM "
         "HAVING COUNT(*)>1)",
         0},
        {"unpaid more than assessed", "SELECT COUNT(*) FROM Datorii WHERE SUMA>SUMA2 OR SUMA<0", 0},
        {"open arrears more than brought in",
         "SELECT COUNT(*) FROM Datorii WHERE REST>RESTINI OR REST<0", 0},
        {"not an assessed line of 1 January",
         "SELECT COUNT(*) FROM Datorii WHERE TIP<>'A' OR DINDATA<>'2011-01-01'", 0},
        {"blank amounts",
         "SELECT COUNT(*) FROM Datorii WHERE SUMA IS NULL OR SUMA2 IS NULL OR REST IS NULL "
         "OR RESTINI IS NULL",
         0},
    };
    for (const auto& c : faults) EXPECT_EQ(Count(c.sql), c.expected) << c.what;
    // Every group written to Datorii must come from SyntheticTaxGroups().
    for (const auto& row : store.query("SELECT DISTINCT GRUPA FROM Datorii").rows) {
        const std::string grupa = store::ToText(row[0]);
        EXPECT_NE(std::find(SyntheticTaxGroups().begin(), SyntheticTaxGroups().end(), grupa),
                  SyntheticTaxGroups().end())
            << grupa;
    }
}

TEST_F(SyntheticCommuneTest, BalancesSumTheirGroupsLines) {
    EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT 1 FROM SoldCalc GROUP BY IDGOS, GRUPA "
                    "HAVING COUNT(*)>1)"),
              0);
    // Four distinct groups appear because every household gets a row for each of the four property
    // groups.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT GRUPA) FROM SoldCalc"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoldCalc s WHERE GRUPA NOT IN ('Impozit pe cladiri', "
                    "'Impozit pe teren intravilan', 'Impozit pe teren extravilan', "
                    "'Impozit pe mijloace de transport')"),
              0);
    // Joins each balance row to its group's summed lines. COALESCE turns a group with no lines
    // into zero, which matches the zero totals the generator writes.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoldCalc s LEFT JOIN (SELECT IDGOS, GRUPA, "
                    "SUM(SUMA2) a, SUM(SUMA) u, SUM(REST) r, SUM(RESTINI) b FROM Datorii "
                    "GROUP BY IDGOS, GRUPA) d ON d.IDGOS=s.IDGOS AND d.GRUPA=s.GRUPA "
                    "WHERE s.SUMA<>COALESCE(d.a,0) OR s.REST<>COALESCE(d.u,0) "
                    "OR s.DATOR<>COALESCE(d.r,0) OR s.DATORI<>COALESCE(d.b,0)"),
              0);
}

TEST_F(SyntheticCommuneTest, ReceiptLinesAddUp) {
    // The total must equal the sum of its parts and be positive. The current amount is always at
    // least 5.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Chitante WHERE TOTAL <> RESTANTA + MAJOREST + DEPOZIT "
                    "+ CURENT + MAJOR - REDUCERE OR TOTAL <= 0"),
              0);
}

// Two runs give the same files; only the date of the last write in the
// header (bytes 1..3) may differ.
TEST(SyntheticCommuneDeterminism, TwoRunsWriteTheSameBytes) {
    // Two separate directories, so the second run cannot read anything the first one wrote.
    ScratchDir first, second;
    GenerateCommune(first.path(), kSize);
    GenerateCommune(second.path(), kSize);
    for (const auto& def : store::Catalogue()) {
        std::string a = ReadFileBytes(first.path() / def.file);
        std::string b = ReadFileBytes(second.path() / def.file);
        // Ensures the header bytes cleared below exist. An ASSERT stops the test at the first file
        // whose size differs.
        ASSERT_GT(a.size(), 4u) << def.file;
        ASSERT_EQ(a.size(), b.size()) << def.file;
        // Clears bytes 1 to 3 in both copies before comparing them.
        for (int i = 1; i <= 3; ++i) a[i] = b[i] = 0;
        EXPECT_TRUE(a == b) << def.file << " differs between runs";
    }
}

}  // namespace
}  // namespace velmora::testing_support
