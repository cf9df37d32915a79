/*
 * Tests the payment workspace in two layers. The pure functions ComputeGroupLine and
 * ComputeDebitLine turn one stored row and a payment date into current amount, arrears, increases,
 * reduction and amount due, and table-driven cases trace each rule with its numbers. Workspace
 * then loads one taxpayer's open SoldCalc, Datorii and Debit rows and computes them for a date.
 * Typed payments can be set, capped, toggled and totalled until Compute or Clear resets them. The
 * last test covers the taxpayer list of a village and the village list kept in the data directory.
 */
#include "collections/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin/localities.h"
#include "store/catalogue.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing_support::TempDir;

// Tests pass only valid dd.mm.yyyy text, so the parsed optional is dereferenced unchecked.
CalendarDate D(const char* text) {
    return *ParseDisplayDate(text);
}

// --- one group row on a date -----------------------------------------------------------

struct GroupCase {
    const char* what;
    GroupLine row;  // only the stored amounts are set
    const char* date;
    // exempt drops increases, natural chooses between the natural- and legal-person reduction
    // rule, and rules holds the two reduction settings.
    bool exempt = false;
    bool natural = true;
    ReductionRules rules{};
    // expected
    std::int64_t cur1, ram1, major1, red1, deplata;
};

// Arguments follow the stored column order SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR.
GroupLine Row(std::int64_t suma, std::int64_t rest, std::int64_t reduc, std::int64_t scutire,
              std::int64_t dator, std::int64_t depoz, std::int64_t major) {
    GroupLine g;
    g.suma = suma;
    g.rest = rest;
    g.reduc = reduc;
    g.scutire = scutire;
    g.dator = dator;
    g.depoz = depoz;
    g.major = major;
    return g;
}

TEST(WorkspaceGroupLineTest, InstalmentsArrearsDepositIncreasesAndReduction) {
    // In the cases below the first flag grants the reduction to legal persons and the second to
    // amounts under 50.
    const ReductionRules under50{false, true};
    const ReductionRules legal{true, false};
    // Further traces: arrears of 100 bear nothing on 20 January and 2 % = 2 on 1 February, and an
    // exempt taxpayer loses even the stored 20 of increases. An exemption equal to SUMA leaves
    // everything zero on both dates, and a deposit alone gives RAM1 -30. A legal person keeps the
    // full 200 unless the legal setting grants the 10.
    const std::vector<GroupCase> cases = {
        // 49 lei is one instalment; the reduction needs the under-50 setting.
        {"49 lei before 31 March",
         Row(49, 49, 5, 0, 0, 0, 0),
         "15.03.2011",
         false,
         true,
         {},
         49,
         0,
         0,
         0,
         49},
        {"49 lei with the under-50 setting", Row(49, 49, 5, 0, 0, 0, 0), "15.03.2011", false, true,
         under50, 44, 0, 0, 5, 44},
        // After 31 March the whole 49 bears 2 %: 0.98 -> 1.
        {"49 lei on 1 April", Row(49, 49, 5, 0, 0, 0, 0), "01.04.2011", false, true, under50, 49, 0,
         1, 0, 50},
        // 51 lei: F1 = 25, F2 = 26; REST 30 leaves U1 = 4, U2 = 26. On 1 October
        // 4 x 7 x 2 % = 0.56 -> 1 and 26 x 2 % = 0.52 -> 1.
        {"51 lei with 30 open on 1 October",
         Row(51, 30, 0, 0, 0, 0, 0),
         "01.10.2011",
         false,
         true,
         {},
         30,
         0,
         2,
         0,
         32},
        // 31 March keeps the reduction; 1 April drops it and U1 = 100 bears 2 %.
        {"31 March",
         Row(200, 200, 10, 0, 0, 0, 0),
         "31.03.2011",
         false,
         true,
         {},
         190,
         0,
         0,
         10,
         190},
        {"1 April",
         Row(200, 200, 10, 0, 0, 0, 0),
         "01.04.2011",
         false,
         true,
         {},
         200,
         0,
         2,
         0,
         202},
        // Both instalments open on 1 October: 100 x 7 x 2 % = 14 and 100 x 2 % = 2.
        {"1 October, both instalments",
         Row(200, 200, 0, 0, 0, 0, 0),
         "01.10.2011",
         false,
         true,
         {},
         200,
         0,
         16,
         0,
         216},
        // Arrears 100 with deposit 30: RAM1 70, increase 70 x 2 % = 1.4 -> 1.
        {"arrears with deposit",
         Row(0, 0, 0, 0, 100, 30, 0),
         "15.02.2011",
         false,
         true,
         {},
         0,
         70,
         1,
         0,
         71},
        {"deposit alone",
         Row(0, 0, 0, 0, 0, 30, 0),
         "15.02.2011",
         false,
         true,
         {},
         0,
         -30,
         0,
         0,
         -30},
        // Deposit 30 lowers U1 = 500 to 470: 470 x 2 % = 9.4 -> 9; DEPLATA -30 + 1000 + 9.
        {"deposit lowers the first instalment",
         Row(1000, 1000, 0, 0, 0, 30, 0),
         "15.04.2011",
         false,
         true,
         {},
         1000,
         -30,
         9,
         0,
         979},
        // Deposit 600 covers U1 = 500 and 100 of U2 = 500: 400 x 2 % = 8.
        {"deposit over the first instalment",
         Row(1000, 1000, 0, 0, 0, 600, 0),
         "01.10.2011",
         false,
         true,
         {},
         1000,
         -600,
         8,
         0,
         408},
        {"arrears in January",
         Row(0, 0, 0, 0, 100, 0, 0),
         "20.01.2011",
         false,
         true,
         {},
         0,
         100,
         0,
         0,
         100},
        {"arrears in February",
         Row(0, 0, 0, 0, 100, 0, 0),
         "01.02.2011",
         false,
         true,
         {},
         0,
         100,
         2,
         0,
         102},
        // Stored increases 20 plus 9 months x 2 % of 100.
        {"arrears with stored increases",
         Row(0, 0, 0, 0, 100, 0, 20),
         "01.10.2011",
         false,
         true,
         {},
         0,
         100,
         38,
         0,
         138},
        {"exempt taxpayer",
         Row(0, 0, 0, 0, 100, 0, 20),
         "01.10.2011",
         true,
         true,
         {},
         0,
         100,
         0,
         0,
         100},
        {"exemption before March",
         Row(100, 100, 10, 100, 0, 0, 0),
         "15.03.2011",
         false,
         true,
         {},
         0,
         0,
         0,
         0,
         0},
        {"exemption in October",
         Row(100, 100, 10, 100, 0, 0, 0),
         "01.10.2011",
         false,
         true,
         {},
         0,
         0,
         0,
         0,
         0},
        {"legal person without the setting",
         Row(200, 200, 10, 0, 0, 0, 0),
         "15.03.2011",
         false,
         false,
         {},
         200,
         0,
         0,
         0,
         200},
        {"legal person with the setting", Row(200, 200, 10, 0, 0, 0, 0), "15.03.2011", false, false,
         legal, 190, 0, 0, 10, 190},
    };
    for (const auto& c : cases) {
        GroupLine g = c.row;
        // ACHITAT is preset to 77 to show the computation resets any typed payment to zero.
        g.achitat = 77;
        ComputeGroupLine(g, D(c.date), c.exempt, c.natural, c.rules);
        EXPECT_EQ(g.cur1, c.cur1) << c.what;
        EXPECT_EQ(g.ram1, c.ram1) << c.what;
        EXPECT_EQ(g.major1, c.major1) << c.what;
        EXPECT_EQ(g.red1, c.red1) << c.what;
        // SCUT1 mirrors the stored exemption in every case.
        EXPECT_EQ(g.scut1, c.row.scutire) << c.what;
        EXPECT_EQ(g.deplata, c.deplata) << c.what;
        EXPECT_EQ(g.achitat, 0) << c.what;
    }
}

// In these cases increases accrue on Cumparare and Taxa but not on Amenda. Nothing accrues before
// PENDATA, on a negative SUMAC or without a PENDATA, and DEPLATA is SUMAC plus MAJOR each time.
TEST(WorkspaceDebitLineTest, OnlyPurchasesAndFeesBearIncreases) {
    struct Case {
        const char* categ;
        const char* pendata;
        std::int64_t sumac;
        const char* date;
        std::int64_t major;
    };
    const std::vector<Case> cases = {
        // 16 days x 0.1 % + 6 months x 2 % of 1000 = 16 + 120.
        {"Cumparare", "2010-06-15", 1000, "10.01.2011", 136},
        {"Taxa", "2010-06-15", 1000, "10.01.2011", 136},
        {"Amenda", "2010-06-15", 1000, "10.01.2011", 0},
        {"Taxa", "2011-02-01", 1000, "10.01.2011", 0},  // before PENDATA
        {"Taxa", "2010-06-15", -50, "10.01.2011", 0},   // an overpaid debit
        {"Taxa", "", 1000, "10.01.2011", 0},            // no date to run from
    };
    for (const auto& c : cases) {
        DebitLine d;
        d.categ = c.categ;
        d.pendata = c.pendata;
        d.sumac = c.sumac;
        ComputeDebitLine(d, D(c.date));
        EXPECT_EQ(d.major, c.major) << c.categ << " " << c.pendata;
        EXPECT_EQ(d.deplata, c.sumac + c.major) << c.categ << " " << c.pendata;
    }
}

// --- the workspace over a data directory ----------------------------------------------------

class WorkspaceStoreTest : public ::testing::Test {
  protected:
    // Taxpayer 2 is a legal person and taxpayer 3, in VALE, has NOTAX 'DA'; taxpayer 1 carries
    // every row the computation tests read.
    void SetUp() override {
        for (const char* t : {"Gospodar", "Datorii", "SoldCalc", "Debit"})
            store.createTable(store::CatalogueTable(t));
        AddTaxpayer(1, "DEAL", "7", "POP ION", "FIZICA", "NU");
        AddTaxpayer(2, "DEAL", "3", "ANA MARIA", "JURIDICA", "NU");
        AddTaxpayer(3, "VALE", "1", "ZETA", "FIZICA", "DA");
        // Taxpayer 1: buildings 200 with reduction 10, land inside with arrears
        // 100 and stored increases 20.
        AddGroup(10, 1, "Impozit pe cladiri", 200, 200, 10, 0, 0, 0);
        AddGroup(11, 1, "Impozit pe teren intravilan", 0, 0, 0, 100, 0, 20);
        AddLine(100, 1, "Impozit pe cladiri", "Casa", "", 200, 0, 10);  // through SoldCalc
        AddLine(101, 1, "Taxa pe pasune", "Vaca", "Decizia 4", 30, 5, 0);
        AddLine(102, 1, "Iluminat", "Iluminat", "", 0, 0, 0);     // paid
        AddLine(103, 1, "Paza", "Paza", "", 10, 0, 10);           // only its reduction
        AddLine(104, 2, "Taxa pe pasune", "Oaie", "", 40, 0, 0);  // another taxpayer
        AddDebit(200, 1, "Amenzi", "PV 12", "Cumparare", "2011-01-01", 100);
        AddDebit(201, 1, "Amenzi", "PV 13", "Taxa", "2011-01-01", 0);  // closed
    }

    void AddTaxpayer(std::int64_t idgos, const char* satul, const char* rol, const char* numep,
                     const char* tip, const char* notax) {
        store.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX, SCTE) "
            "VALUES (?, ?, ?, ?, '1', 'Str. 1', ?, ?, 0)",
            {idgos, satul, rol, numep, tip, notax});
    }
    // SCUTIRE is 0 and TIP 'A' for every group added here.
    void AddGroup(std::int64_t idres, std::int64_t idgos, const char* grupa, std::int64_t suma,
                  std::int64_t rest, std::int64_t reduc, std::int64_t dator, std::int64_t depoz,
                  std::int64_t major) {
        store.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, "
            "MAJOR, TIP) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 'A')",
            {idres, idgos, grupa, suma, rest, reduc, dator, depoz, major});
    }
    // SUMA2 and RESTINI repeat SUMA and REST, and every line is dated 2011-01-05, the DINDATA
    // later read back from the fee.
    void AddLine(std::int64_t iddat, std::int64_t idgos, const char* grupa, const char* denum,
                 const char* docjus, std::int64_t suma, std::int64_t rest, std::int64_t reduc) {
        store.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, TIP, "
            "SUMA2, RESTINI, DINDATA) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, 'A', ?, ?, '2011-01-05')",
            {iddat, idgos, grupa, denum, docjus, suma, rest, reduc, suma, rest});
    }
    // PENDATA doubles as DINDATA and SUMAC as SUMAINI, so increases run from the debit's own date.
    void AddDebit(std::int64_t iddeb, std::int64_t idgos, const char* grupa, const char* docjus,
                  const char* categ, const char* pendata, std::int64_t sumac) {
        store.exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DOCJUS, NR, CATEG, DENUM, DINDATA, PENDATA, "
            "SUMAINI, SUMAC) VALUES (?, ?, ?, ?, 0, ?, 'x', ?, ?, ?, ?)",
            {iddeb, idgos, grupa, docjus, categ, pendata, pendata, sumac, sumac});
    }

    TempDir dir;
    store::Store store{dir.path()};
    // Options stays default-constructed in every test.
    Options options;
};

TEST_F(WorkspaceStoreTest, LoadsTheOpenLinesAndComputesTheTotalDue) {
    Workspace w(store);
    // Arguments are taxpayer 1, the date, not exempt, natural person, and the options.
    w.Compute(1, D("15.03.2011"), false, true, options);

    const auto groups = w.Groups();
    // Only taxpayer 1's two SoldCalc groups load, buildings first.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].grupa, "Impozit pe cladiri");
    EXPECT_EQ(groups[0].deplata, 190);  // 200 - reduction 10
    // 100 + stored 20 + 2 months x 2 % of 100.
    EXPECT_EQ(groups[1].major1, 24);
    // 124 = 100 arrears + 24 increases.
    EXPECT_EQ(groups[1].deplata, 124);

    const auto fees = w.Fees();
    ASSERT_EQ(fees.size(), 1u);  // the property tax line, the paid ones and taxpayer 2's stay out
    EXPECT_EQ(fees[0].iddat, 101);
    // CUR1 takes SUMA 30 and REST1 takes REST 5, and the fee's DEPLATA adds them to 35.
    EXPECT_EQ(fees[0].cur1, 30);
    EXPECT_EQ(fees[0].rest1, 5);
    EXPECT_EQ(fees[0].deplata, 35);
    EXPECT_EQ(fees[0].dindata, "2011-01-05");

    const auto debits = w.Debits();
    // Debit 201, with SUMAC 0, is not loaded.
    ASSERT_EQ(debits.size(), 1u);
    EXPECT_EQ(debits[0].major, 4);  // Jan -> Mar: 2 x 2 % of 100
    EXPECT_EQ(debits[0].deplata, 104);

    // 190 + 124 + 35 + 104.
    EXPECT_EQ(w.TotalDue(), 453);
    EXPECT_EQ(w.TotalPaid(), 0);
    EXPECT_FALSE(w.IsEmpty(WorkTable::Debite));

    // The screen's grids read the same rows.
    auto rs = store.query(SelectSql(WorkTable::Impozite));
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(store::ToInt(rs.at(1, "DEPLATA")), 124);
    EXPECT_EQ(rs.columns.back(), "ACHITAT");
}

TEST_F(WorkspaceStoreTest, AnExemptTaxpayerStillPaysIncreasesOnPurchasesAndFees) {
    Workspace w(store);
    w.Compute(1, D("15.03.2011"), true, true, options);
    const auto groups = w.Groups();
    // Exemption removes both the computed and the stored increases on the group, leaving the 100
    // of arrears, while the purchase debit still bears its 4.
    EXPECT_EQ(groups[1].major1, 0);
    EXPECT_EQ(groups[1].deplata, 100);
    EXPECT_EQ(w.Debits()[0].major, 4);
}

TEST_F(WorkspaceStoreTest, CapsApplyAfterEachEditAndTheDoubleClickToggles) {
    Workspace w(store);
    w.Compute(1, D("15.03.2011"), false, true, options);
    struct Edit {
        WorkTable table;
        std::int64_t key;
        std::int64_t typed;
        std::int64_t stored;
    };
    // Entries are typed in turn against the due amounts 35, 190 and 104 computed above. A fee is
    // capped at what is due, a group or debit payment above it is kept, and a negative entry
    // becomes the amount due in all three tables.
    const std::vector<Edit> edits = {
        {WorkTable::Taxe, 101, 50, 35},   // more than due: the amount due
        {WorkTable::Taxe, 101, -50, 35},  // size above the due amount
        {WorkTable::Taxe, 101, 20, 20},
        {WorkTable::Impozite, 10, 500, 500},  // an overpayment is kept (a deposit)
        {WorkTable::Impozite, 10, -10, 190},  // negative below the amount due
        {WorkTable::Debite, 200, -5, 104},
        {WorkTable::Debite, 200, 150, 150},
    };
    // SetPaid returns the value it stored, and later entries for the same key replace it.
    for (const auto& e : edits)
        EXPECT_EQ(w.SetPaid(e.table, e.key, e.typed), e.stored) << e.key << " " << e.typed;
    // 20 + 190 + 150.
    EXPECT_EQ(w.TotalPaid(), 360);

    // Toggling an unpaid group fills in its amount due, 124, and toggling again clears it; a
    // partly paid fee at 20 jumps to its due 35 rather than clearing.
    EXPECT_EQ(w.TogglePaid(WorkTable::Impozite, 11), 124);
    EXPECT_EQ(w.TogglePaid(WorkTable::Impozite, 11), 0);
    EXPECT_EQ(w.TogglePaid(WorkTable::Taxe, 101), 35);  // 20 -> the amount due
    EXPECT_THROW(w.SetPaid(WorkTable::Taxe, 999, 1), std::out_of_range);

    // A new computation forgets what was typed.
    w.Compute(1, D("15.03.2011"), false, true, options);
    EXPECT_EQ(w.TotalPaid(), 0);
}

TEST_F(WorkspaceStoreTest, ClearLeavesEmptyTablesAndZeroTotals) {
    Workspace w(store);
    w.Compute(1, D("15.03.2011"), false, true, options);
    w.Clear();
    EXPECT_FALSE(w.computed());
    for (WorkTable t : {WorkTable::Impozite, WorkTable::Taxe, WorkTable::Debite})
        EXPECT_TRUE(w.IsEmpty(t));
    EXPECT_EQ(w.TotalDue(), 0);
    EXPECT_EQ(w.TotalPaid(), 0);
}

TEST_F(WorkspaceStoreTest, TaxpayerListAndVillages) {
    // ANA MARIA, taxpayer 2 with ROL 3, is listed before POP ION.
    const auto deal = TaxpayersOfVillage(store, "DEAL");
    ASSERT_EQ(deal.size(), 2u);
    // The list text is the name, two spaces, then 'rol:' and the ROL. naturalPerson follows TIP
    // FIZICA and exemptFromIncreases NOTAX 'DA'.
    EXPECT_EQ(NameListText(deal[0]), "ANA MARIA  rol: 3");
    EXPECT_FALSE(deal[0].naturalPerson());
    EXPECT_EQ(deal[1].idgos, 1);
    EXPECT_TRUE(deal[1].naturalPerson());
    EXPECT_TRUE(TaxpayersOfVillage(store, "VALE")[0].exemptFromIncreases());

    // No Sate.lst: built from the households and written.
    EXPECT_EQ(WorkspaceVillages(store), (std::vector<std::string>{"DEAL", "VALE"}));
    // Building the list also wrote the file, so reading it returns the same two villages.
    EXPECT_EQ(ReadLocalityFile(dir.path()), (std::vector<std::string>{"DEAL", "VALE"}));
    // Sate.lst present: read as it is.
    RewriteLocalityFile(dir.path(), {"VALE", "MUNTE"});
    // An existing file is returned in its own order, even with a village where no taxpayer lives.
    EXPECT_EQ(WorkspaceVillages(store), (std::vector<std::string>{"VALE", "MUNTE"}));
}

}  // namespace
}  // namespace velmora
