#include "collections/statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/catalogue.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::TempDir;

CalendarDate D(const char* text) {
    return *ParseDisplayDate(text);
}

struct Stored {
    std::int64_t suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
};

struct GroupCase {
    const char* what;
    Stored in;
    const char* date;
    bool noIncreases;
    bool natural;
    bool withoutReduction;
    // expected
    std::int64_t cur1, ram1, major1, red1, deplata;
};

// Every amount below is worked out by hand; an increase is 2 % per month
// boundary crossed since its start date, each reduced to whole lei on its own.
TEST(StatementGroupTest, InstalmentsArrearsDepositIncreasesAndReduction) {
    const std::vector<GroupCase> cases = {
        // 49 lei is one instalment: on 15 May all of it bears 2 x 2 % from
        // 31 March (1.96 -> 2).
        {"49 lei on 15 May", {49, 49}, "15.05.2011", false, true, true, 49, 0, 2, 0, 51},
        // 50 lei: 25 + 25; only the first 25 is overdue (2 x 2 % = 1.0).
        {"50 lei on 15 May", {50, 50}, "15.05.2011", false, true, true, 50, 0, 1, 0, 51},
        // ... and nothing more until 30 September (6 x 2 % of 25 = 3).
        {"50 lei on 30 September", {50, 50}, "30.09.2011", false, true, true, 50, 0, 3, 0, 53},
        // 101 = 50 + 51, 60 unpaid: U1 = 9 from 31 March (7 x 2 % = 1.26 -> 1),
        // U2 = 51 from 30 September (1.02 -> 1).
        {"101 with 60 unpaid on 10 October",
         {101, 60},
         "10.10.2011",
         false,
         true,
         true,
         60,
         0,
         2,
         0,
         62},
        // Deposit 30 against REST 100 (50 + 50): U1 50 - 30 = 20 bears 2 x 2 %
        // = 0.8 -> 1; the group owes 70 plus that.
        {"deposit 30 after 31 March",
         {100, 100, 0, 0, 0, 30},
         "15.05.2011",
         false,
         true,
         true,
         100,
         -30,
         1,
         0,
         71},
        // A deposit larger than the first instalment covers the second too: no
        // increase on 1 October.
        {"deposit covering both",
         {100, 100, 0, 0, 0, 120},
         "01.10.2011",
         false,
         true,
         true,
         100,
         -120,
         0,
         0,
         -20},
        // Arrears 100 from 1 January to 15 May: 4 x 2 % = 8; stored increases 5.
        {"arrears with stored increases",
         {0, 0, 0, 0, 100, 0, 5},
         "15.05.2011",
         false,
         true,
         true,
         0,
         100,
         13,
         0,
         113},
        // No increases at all: neither computed nor stored.
        {"no increases",
         {50, 50, 0, 0, 100, 0, 5},
         "15.05.2011",
         true,
         true,
         true,
         50,
         100,
         0,
         0,
         150},
        // The run goes without reduction; the list to collect grants it to a
        // natural person before 31 March, under 50 lei too, never to a legal
        // person.
        {"without reduction", {200, 200, 10}, "15.03.2011", false, true, true, 200, 0, 0, 0, 200},
        {"with reduction", {200, 200, 10}, "15.03.2011", false, true, false, 190, 0, 0, 10, 190},
        {"with reduction, under 50",
         {40, 40, 4},
         "15.03.2011",
         false,
         true,
         false,
         36,
         0,
         0,
         4,
         36},
        {"legal person", {200, 200, 10}, "15.03.2011", false, false, false, 200, 0, 0, 0, 200},
        {"reduction lost after 31 March",
         {200, 200, 10},
         "01.04.2011",
         false,
         true,
         false,
         200,
         0,
         2,
         0,
         202},
        // An exempt group owes only its arrears (50, 4 x 2 % = 4) and the
        // stored increases (5).
        {"exempt group",
         {200, 200, 10, 200, 50, 0, 5},
         "15.05.2011",
         false,
         true,
         false,
         0,
         50,
         9,
         0,
         59},
    };
    for (const auto& c : cases) {
        GroupLine g;
        g.suma = c.in.suma;
        g.rest = c.in.rest;
        g.reduc = c.in.reduc;
        g.scutire = c.in.scutire;
        g.dator = c.in.dator;
        g.depoz = c.in.depoz;
        g.major = c.in.major;
        ComputeStatementGroup(g, D(c.date), c.noIncreases, c.natural, c.withoutReduction);
        EXPECT_EQ(g.cur1, c.cur1) << c.what;
        EXPECT_EQ(g.ram1, c.ram1) << c.what;
        EXPECT_EQ(g.major1, c.major1) << c.what;
        EXPECT_EQ(g.red1, c.red1) << c.what;
        EXPECT_EQ(g.scut1, c.in.scutire) << c.what;
        EXPECT_EQ(g.deplata, c.deplata) << c.what;
    }
}

// --- over a data directory -------------------------------------------------------------

class StatementStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* t : {"Gospodar", "Datorii", "SoldCalc", "Debit"})
            store.createTable(store::CatalogueTable(t));
        // Taxpayer 1: buildings 101 with 60 unpaid, land inside with a deposit.
        AddGroup(10, 1, "Impozit pe cladiri", 101, 60, 0, 0, 0);
        AddGroup(11, 1, "Impozit pe teren intravilan", 100, 100, 0, 0, 30);
        AddGroup(12, 2, "Impozit pe cladiri", 500, 500, 0, 0, 0);            // another taxpayer
        AddLine(100, 1, "Impozit pe cladiri", "Casa", 101, 0, 0);            // through SoldCalc
        AddLine(101, 1, "IMPOZIT PE TEREN EXTRAVILAN", "Arabil", 20, 0, 0);  // any case
        AddLine(102, 1, "Taxa pe pasune", "Vaca", 30, 5, 3);
        AddLine(103, 1, "Iluminat", "Iluminat", 0, 0, 0);  // nothing open: left out
        AddLine(104, 1, "Paza", "Paza", 0, 0, 10);         // only its reduction
        AddDebit(200, 1, "Amenzi", "Cumparare", "2011-01-01", 100);
        AddDebit(201, 1, "Amenzi", "Amenda", "2011-01-01", 40);  // no increases
        AddDebit(202, 1, "Amenzi", "Taxa", "2011-01-01", 0);     // closed, still listed
    }

    void AddGroup(std::int64_t idres, std::int64_t idgos, const char* grupa, std::int64_t suma,
                  std::int64_t rest, std::int64_t reduc, std::int64_t dator, std::int64_t depoz) {
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, "
            "MAJOR, TIP) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 'A')",
            {idres, idgos, grupa, suma, rest, reduc, dator, depoz});
    }
    void AddLine(std::int64_t iddat, std::int64_t idgos, const char* grupa, const char* denum,
                 std::int64_t suma, std::int64_t rest, std::int64_t reduc) {
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, TIP, "
            "SUMA2, RESTINI, DINDATA) VALUES (?, ?, ?, ?, 'HCL 3', 0, ?, ?, ?, 'A', ?, ?, "
            "'2011-01-05')",
            {iddat, idgos, grupa, denum, suma, rest, reduc, suma, rest});
    }
    void AddDebit(std::int64_t iddeb, std::int64_t idgos, const char* grupa, const char* categ,
                  const char* pendata, std::int64_t sumac) {
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, "
            "SUMAINI, SUMAC) VALUES (?, ?, ?, 'PV 1', 0, ?, 'Lemne', ?, ?, ?, ?)",
            {iddeb, idgos, grupa, categ, pendata, pendata, sumac, sumac});
    }

    TempDir dir;
    store::Store store{dir.path()};
};

TEST_F(StatementStoreTest, ReadsTheTaxpayersRowsAndSumsEveryLine) {
    const Statement s = ComputeStatement(store, 1, true, D("10.10.2011"), false, true);

    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.groups[0].idres, 10);
    EXPECT_EQ(s.groups[0].deplata, 62);  // the 101 / 60 case
    // Deposit 30, U1 = 50 - 30 = 20 from 31 March (7 x 2 % = 2.8 -> 3), U2 = 50
    // from 30 September (1.0): -30 + 100 + 4.
    EXPECT_EQ(s.groups[1].ram1, -30);
    EXPECT_EQ(s.groups[1].major1, 4);
    EXPECT_EQ(s.groups[1].deplata, 74);

    ASSERT_EQ(s.fees.size(), 2u);
    EXPECT_EQ(s.fees[0].iddat, 102);
    EXPECT_EQ(s.fees[0].cur1, 27);  // 30 - reduction 3
    EXPECT_EQ(s.fees[0].rest1, 5);
    EXPECT_EQ(s.fees[0].deplata, 32);
    EXPECT_EQ(s.fees[0].docjus, "HCL 3");
    EXPECT_EQ(s.fees[0].dindata, "2011-01-05");
    EXPECT_EQ(s.fees[1].iddat, 104);
    EXPECT_EQ(s.fees[1].deplata, -10);

    ASSERT_EQ(s.debits.size(), 3u);
    EXPECT_EQ(s.debits[0].major, 18);  // January to October: 9 x 2 % of 100
    EXPECT_EQ(s.debits[0].deplata, 118);
    EXPECT_EQ(s.debits[1].major, 0);
    EXPECT_EQ(s.debits[1].deplata, 40);
    EXPECT_EQ(s.debits[2].deplata, 0);
    EXPECT_EQ(s.debits[0].denum, "Lemne");

    EXPECT_EQ(s.total, 62 + 74 + 32 - 10 + 118 + 40);
}

TEST_F(StatementStoreTest, NoIncreasesSparesTheGroupsButNotTheDebits) {
    const Statement s = ComputeStatement(store, 1, true, D("10.10.2011"), true, true);
    EXPECT_EQ(s.groups[0].major1, 0);
    EXPECT_EQ(s.groups[0].deplata, 60);
    EXPECT_EQ(s.groups[1].deplata, 70);
    EXPECT_EQ(s.debits[0].major, 18);
    EXPECT_EQ(s.total, 60 + 70 + 32 - 10 + 118 + 40);
}

TEST_F(StatementStoreTest, ATaxpayerWithoutRowsOwesNothing) {
    const Statement s = ComputeStatement(store, 9, true, D("10.10.2011"), false, true);
    EXPECT_TRUE(s.groups.empty());
    EXPECT_TRUE(s.fees.empty());
    EXPECT_TRUE(s.debits.empty());
    EXPECT_EQ(s.total, 0);
}

}  // namespace
}  // namespace velmora
