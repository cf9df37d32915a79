// Adding households to payment: obligation lines kept across re-assessments,
// the arrears of page 11 on the fee lines and the group balances, the group
// totals, the run over every locality, the two bulk actions of a locality and
// a failure in the middle of a household.
#include "register/posting.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/counters.h"
#include "core/settings_file.h"
#include "core/startup.h"
#include "register/assessment.h"
#include "register/pages.h"
#include "store/store.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using store::Value;
using testing_support::RecordingMessages;
using testing_support::SilentStartupView;
using testing_support::TempDir;

// A Progress fake that records what the posting code tells its dialog. Start keeps the caption and
// maximum, and Step adds to steps. Start and Finish are counted, so a test can check that every
// opened dialog was closed again.
class StepCounter : public Progress {
  public:
    // Steps go back to zero on each Start, so after several posts they hold only the last run's
    // total, while starts keeps counting across runs.
    void Start(const std::string& text, int max) override {
        caption = text;
        maximum = max;
        steps = 0;
        ++starts;
    }
    // Ignored, so caption always holds the text given to the last Start.
    void SetCaption(const std::string&) override {}
    void Step(int by) override { steps += by; }
    void Finish() override { ++finishes; }
    std::string caption;
    int maximum = 0;
    int steps = 0;
    int starts = 0;
    int finishes = 0;
};

// One obligation line as the tests read it back.
struct Line {
    // Columns of one Datorii row. As the tests use them, suma2 is the amount assessed, suma is
    // that amount less what was already paid, and rest with restini carry the page 11 arrears on
    // fee lines.
    std::int64_t suma = 0, suma2 = 0, rest = 0, restini = 0, reduc = 0;
    std::string tip, um, dindata;
    double cant = 0;
    std::int64_t iddat = 0;
};

// Columns of one SoldCalc row. In the balance cases, dator, depoz and major are the open arrears,
// credit and increases, and datori, depozi and majori are the amounts brought from page 11.
struct Balance {
    std::int64_t suma = 0, rest = 0, dator = 0, depoz = 0, major = 0;
    std::int64_t datori = 0, depozi = 0, majori = 0;
    std::string tip;
};

// Each test gets a fresh temporary data directory and two rates. Helpers add households, change
// single page fields, post one household and read its rows back as plain structs.
class PostingTest : public testing::Test {
  protected:
    // At 100 lei per hectare, a hectare figure on page 1 times 100 gives the expected lei, for
    // example 1.2 ha gives 120.
    void SetUp() override {
        SilentStartupView view;
        PrepareLocalDataDir(db, view);
        rates.Set("EC1ZA", "100");  // extravilan arable land, zone A: 100 lei/ha
        rates.Set("Alte1", "10");   // "Concesionari": 10 lei per unit
    }

    // Identifiers come from lastId, so the first household is 1, the next 2, and so on. An empty
    // rol makes a household that posting refuses.
    std::int64_t AddHouseholdRow(const std::string& satul, const std::string& rol,
                                 const std::string& name) {
        const std::int64_t id = ++lastId;
        db.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX, SCCLAD, SCCC, SCAUTO, "
            "SCTI, SCTE) VALUES (?, ?, ?, ?, 'FIZICA', 'NU', 'NU', 'NU', 'NU', 'NU', 0)",
            {id, satul, rol, name});
        // SetPage only updates rows, so each page needs a row here, or later page changes would
        // match nothing and be silently lost.
        InsertDefaultPages(db, id, PageDefaults{});
        return id;
    }
    // Dereferences the lookup directly, so the id must belong to a household added by the test.
    Household Read(std::int64_t id) { return *ReadHousehold(db, id); }

    // Table and column are pasted into the SQL text, so only the fixed page and field names of
    // these tests go there; value and id are bound parameters.
    void SetPage(const std::string& table, const std::string& column, Value value,
                 std::int64_t id) {
        db.exec("UPDATE " + table + " SET " + column + " = ? WHERE IDGOS = ?", {value, id});
    }

    // Re-reads the household on every call, so changes the test made to Gospodar, such as TIP or
    // NOTAX, reach the assessment. Returns false when the household is refused, and may throw.
    bool Post(std::int64_t id) {
        return AssessHousehold(db, rates, options, Read(id), messages, progress);
    }

    // A count other than one fails the expectation but does not stop the test. The first row is
    // still used, and no row gives an all-zero Line, so later checks fail on values instead of
    // crashing.
    Line LineOf(std::int64_t id, const std::string& grupa, const std::string& denum) {
        const store::ResultSet rs = db.query(
            "SELECT SUMA, SUMA2, REST, RESTINI, REDUC, TIP, UM, DINDATA, CANT, IDDAT FROM Datorii "
            "WHERE IDGOS = ? AND GRUPA = ? AND DENUM = ?",
            {id, grupa, denum});
        EXPECT_EQ(rs.size(), 1u) << grupa << " / " << denum;
        Line l;
        if (rs.empty()) return l;
        const auto& r = rs.rows[0];
        l.suma = store::ToInt(r[0]);
        l.suma2 = store::ToInt(r[1]);
        l.rest = store::ToInt(r[2]);
        l.restini = store::ToInt(r[3]);
        l.reduc = store::ToInt(r[4]);
        l.tip = store::ToText(r[5]);
        l.um = store::ToText(r[6]);
        l.dindata = store::ToText(r[7]);
        l.cant = store::ToDouble(r[8]);
        l.iddat = store::ToInt(r[9]);
        return l;
    }
    // The arable line of the extravilan group, which page 1 field L1A drives in these tests.
    Line Arable(std::int64_t id) { return LineOf(id, kGroupExtravilan, "Teren arabil"); }

    // Like LineOf: expects exactly one balance row for the group and returns zeros when there is
    // none.
    Balance BalanceOf(std::int64_t id, const std::string& grupa) {
        const store::ResultSet rs = db.query(
            "SELECT SUMA, REST, DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP FROM SoldCalc "
            "WHERE IDGOS = ? AND GRUPA = ?",
            {id, grupa});
        EXPECT_EQ(rs.size(), 1u) << grupa;
        Balance b;
        if (rs.empty()) return b;
        const auto& r = rs.rows[0];
        b.suma = store::ToInt(r[0]);
        b.rest = store::ToInt(r[1]);
        b.dator = store::ToInt(r[2]);
        b.depoz = store::ToInt(r[3]);
        b.major = store::ToInt(r[4]);
        b.datori = store::ToInt(r[5]);
        b.depozi = store::ToInt(r[6]);
        b.majori = store::ToInt(r[7]);
        b.tip = store::ToText(r[8]);
        return b;
    }

    // Returns the first column of the first row as an integer, so it serves both for counts and
    // for single values such as LIN5 or IDRES.
    std::int64_t Count(const std::string& sql, const store::Params& params = {}) {
        return store::ToInt(db.scalar(sql, params));
    }

    // Every column of the household's obligation and balance rows, in record
    // order, as text.
    std::vector<std::string> Snapshot(std::int64_t id) {
        std::vector<std::string> out;
        // Ordered by rowid, so two snapshots are equal only when no row was added, removed,
        // reordered or changed in any column.
        for (const char* table : {"Datorii", "SoldCalc"}) {
            const store::ResultSet rs = db.query(
                std::string("SELECT * FROM ") + table + " WHERE IDGOS = ? ORDER BY rowid", {id});
            for (const auto& row : rs.rows) {
                std::string line = table;
                for (const Value& v : row) line += "|" + store::ToText(v);
                out.push_back(line);
            }
        }
        return out;
    }

    // Members are built in declaration order, so dir exists before db is opened on its path.
    TempDir dir;
    store::Store db{dir.path()};
    Constants rates;
    Options options;
    RecordingMessages messages;
    StepCounter progress;
    // Last identifier handed out by AddHouseholdRow; tests use lastId + 1 to give each new
    // household a distinct rol.
    std::int64_t lastId = 0;
};

// --- one household -------------------------------------------------------------

TEST_F(PostingTest, FirstRunWritesEveryLineAsAssessedFromJanuaryFirst) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag1", "L1A", 1.0, id);  // 1 ha x 100 lei = 100 lei
    // Starting the IDDAT counter at 500 lets the test check where line numbering begins and how
    // far it advances.
    SetNextId(dir.path(), "SERVER", "IDDAT", 500);

    ASSERT_TRUE(Post(id));

    const Line arable = Arable(id);
    EXPECT_EQ(arable.suma, 100);
    EXPECT_EQ(arable.suma2, 100);
    EXPECT_EQ(arable.tip, "A");
    EXPECT_EQ(arable.um, "ha");
    EXPECT_DOUBLE_EQ(arable.cant, 1.0);
    EXPECT_EQ(arable.dindata, "2011-01-01");
    // One row per line, each with its own identifier taken from IDDAT.
    const std::int64_t rows = Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {id});
    // Only one field is filled, yet more than 100 rows appear, so lines are written even when
    // their amount is zero.
    EXPECT_GT(rows, 100);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT IDDAT) FROM Datorii WHERE IDGOS = ?", {id}), rows);
    EXPECT_EQ(Count("SELECT MIN(IDDAT) FROM Datorii"), 500);
    // The counter moves on by exactly the number of rows, so each line takes one number and none
    // is skipped.
    EXPECT_EQ(PeekNextId(dir.path(), "SERVER", "IDDAT"), 500 + rows);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ? AND (SATUL <> 'DEAL' OR ROL "
                    "<> '7' OR TIP <> 'A')",
                    {id}),
              0);
    // The four balances exist, the extravilan one carrying the year's total.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoldCalc WHERE IDGOS = ?", {id}), 4);
    const Balance extravilan = BalanceOf(id, kGroupExtravilan);
    EXPECT_EQ(extravilan.tip, "M");
    EXPECT_EQ(extravilan.suma, 100);
    EXPECT_EQ(extravilan.rest, 100);
    // The progress dialog ran its eight steps.
    EXPECT_EQ(progress.caption, "Transfer la datorii...");
    // The maximum and the summed steps are both 8, so every announced step was taken in this
    // single run.
    EXPECT_EQ(progress.maximum, 8);
    EXPECT_EQ(progress.steps, 8);
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PostingTest, ReassessmentKeepsWhatWasPaid) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag1", "L1A", 1.0, id);  // 100 lei
    ASSERT_TRUE(Post(id));
    const Line first = Arable(id);
    const std::int64_t rows = Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {id});
    // 40 lei paid at the cash desk: the line and its balance are lowered.
    db.exec("UPDATE Datorii SET SUMA = 60 WHERE IDDAT = ?", {first.iddat});
    db.exec("UPDATE SoldCalc SET REST = 60 WHERE IDGOS = ? AND GRUPA = ?", {id, kGroupExtravilan});

    SetPage("Pag1", "L1A", 1.2, id);  // 1.2 ha x 100 = 120 lei
    ASSERT_TRUE(Post(id));

    const Line again = Arable(id);
    EXPECT_EQ(again.suma2, 120);
    EXPECT_EQ(again.suma, 80);  // 120 - 40 paid
    // Same identifier and same row count: the line is updated in place, not deleted and inserted
    // again.
    EXPECT_EQ(again.iddat, first.iddat);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {id}), rows);
    const Balance extravilan = BalanceOf(id, kGroupExtravilan);
    EXPECT_EQ(extravilan.suma, 80);  // SUM(SUMA) of the group's lines
    // The balance had 100 with 60 left, so 40 was paid, and the new total of 80 less those 40
    // gives 40.
    EXPECT_EQ(extravilan.rest, 40);  // 80 - (100 - 60) already paid of the balance
}

TEST_F(PostingTest, LineGoingToZeroKeepsItsRowAndThePayment) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag1", "L1A", 1.0, id);
    ASSERT_TRUE(Post(id));
    db.exec("UPDATE Datorii SET SUMA = 60 WHERE IDGOS = ? AND DENUM = 'Teren arabil'", {id});

    SetPage("Pag1", "L1A", 0.0, id);
    ASSERT_TRUE(Post(id));

    const Line arable = Arable(id);
    EXPECT_EQ(arable.suma2, 0);
    // The amount may go below zero: the row stays, and the 40 paid shows as a negative amount.
    EXPECT_EQ(arable.suma, -40);  // 0 - 40 paid
}

TEST_F(PostingTest, AmountsReachWholeLeiWithHalvesToEven) {
    struct Case {
        double hectares;
        std::int64_t assessed;
    };
    // 100 lei/ha: 0.125 ha = 12.5 lei -> 12; 0.135 ha = 13.5 -> 14; 0.1251 ha
    // = 12.51 -> 13.
    const std::vector<Case> cases{{0.125, 12}, {0.135, 14}, {0.1251, 13}};
    // Each case uses its own household, so no earlier line or payment affects the amount checked.
    for (const Case& c : cases) {
        const std::int64_t id = AddHouseholdRow("DEAL", std::to_string(lastId + 1), "X");
        SetPage("Pag1", "L1A", c.hectares, id);
        ASSERT_TRUE(Post(id));
        EXPECT_EQ(Arable(id).suma2, c.assessed) << c.hectares;
        EXPECT_EQ(Arable(id).suma, c.assessed) << c.hectares;
    }
}

TEST_F(PostingTest, PaidPartSurvivesRoundingOfTheNewAmount) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag1", "L1A", 0.1, id);  // 10 lei
    ASSERT_TRUE(Post(id));
    // 10 assessed and SUMA 7 record 3 paid.
    db.exec("UPDATE Datorii SET SUMA = 7 WHERE IDGOS = ? AND DENUM = 'Teren arabil'", {id});

    SetPage("Pag1", "L1A", 0.125, id);  // 12.5 lei -> 12
    ASSERT_TRUE(Post(id));

    // 12 - 3 paid = 9 (rounding 12.5 + 7 - 10 = 9.5 would have made it 10
    // and lost one leu of the payment).
    EXPECT_EQ(Arable(id).suma2, 12);
    EXPECT_EQ(Arable(id).suma, 9);
}

TEST_F(PostingTest, QuantityWiderThanItsDecimalsIsStoredWithFewerDecimals) {
    // A legal person's building worth 59,506 lei: the line's quantity is the
    // value, whose whole part needs the room of CANT's (N(9,4)) decimals.
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "SC ALFA SRL");
    db.exec("UPDATE Gospodar SET TIP = 'JURIDICA' WHERE IDGOS = ?", {id});
    SetPage("Pag2", "V1", 59506, id);
    // The rate is set only for this test; the value applied to the page 2 field comes from it.
    rates.Set("NumericEdit1", "1");  // 1 % of the value
    ASSERT_TRUE(Post(id));
    const Line building = LineOf(id, kGroupBuildings, "Cladiri");
    EXPECT_EQ(building.suma2, 595);  // 1 % of 59,506 = 595.06
    // The quantity keeps the whole value, not a rounded or clipped one.
    EXPECT_DOUBLE_EQ(building.cant, 59506);
}

TEST_F(PostingTest, FeeArrearsOfPage11KeepWhatWasCollected) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag8", "LIN11", 50, id);  // "Paza" arrears 50
    ASSERT_TRUE(Post(id));
    Line paza = LineOf(id, "Paza", "Paza");
    // Page 11 arrears go to both REST and RESTINI of the fee's line on the first run.
    EXPECT_EQ(paza.rest, 50);
    EXPECT_EQ(paza.restini, 50);
    EXPECT_EQ(paza.um, " -");  // " - " as the field keeps it
    EXPECT_DOUBLE_EQ(paza.cant, 1.0);

    // RESTINI stays 50 and REST drops to 30, which records 20 collected.
    db.exec("UPDATE Datorii SET REST = 30 WHERE IDDAT = ?", {paza.iddat});  // 20 collected
    SetPage("Pag8", "LIN11", 30, id);
    ASSERT_TRUE(Post(id));
    paza = LineOf(id, "Paza", "Paza");
    // RESTINI takes the new page value, and REST takes it less what was collected: 30 - (50 - 30)
    // = 10.
    EXPECT_EQ(paza.rest, 10);  // 30 - 20 collected
    EXPECT_EQ(paza.restini, 30);

    // A fee without arrears gets the unit " - " and quantity 0.
    const Line psi = LineOf(id, "PSI", "PSI");
    EXPECT_EQ(psi.um, " -");
    EXPECT_DOUBLE_EQ(psi.cant, 0.0);
    EXPECT_EQ(psi.rest, 0);
}

TEST_F(PostingTest, CurrentYearAndArrearsShareTheFeeLine) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag7", "LIN1", 3, id);   // 3 x 10 lei "Concesionari"
    SetPage("Pag8", "LIN7", 25, id);  // "Concesionari" arrears
    ASSERT_TRUE(Post(id));
    const Line line = LineOf(id, "Concesionari", "Concesionari");
    // Page 7 quantity times the unit rate gives 3 x 10 = 30 as assessed and open, while the page 8
    // arrears of 25 sit on the same row as REST and RESTINI.
    EXPECT_EQ(line.suma2, 30);
    EXPECT_EQ(line.suma, 30);
    EXPECT_EQ(line.rest, 25);
    EXPECT_EQ(line.restini, 25);
}

// Only the six dator to majori fields of stored are written, and expected is checked on tip and
// those six fields.
struct BalanceCase {
    const char* name;
    const char* tip;  // nullptr: the household has no balance row yet
    Balance stored;
    std::int64_t restanta, plus, majorari;  // page 11, extravilan row
    bool noIncreases;
    Balance expected;
};

// In each case the part already used is the opening amount less the open one. The new open amount
// is the page value less that part, and any shortfall below zero moves to the other side: overpaid
// arrears or increases become credit, and overused credit becomes arrears.
TEST_F(PostingTest, GroupBalancesFollowPage11) {
    const std::vector<BalanceCase> cases{
        // No row: created with the page values as opening and open amounts.
        {"new row", nullptr, {}, 30, 0, 5, false, {0, 0, 30, 0, 5, 30, 0, 5, "M"}},
        // 100 brought, 60 paid (40 open), page now 50: 50 - 60 = -10 ->
        // arrears 0, the 10 overpaid become credit.
        {"arrears overpaid",
         "M",
         {0, 0, 40, 0, 0, 100, 0, 0, "M"},
         50,
         0,
         0,
         false,
         {0, 0, 0, 10, 0, 50, 0, 0, "M"}},
        // Credit 80 of which 60 used (20 left), arrears 40 open, credit now 30:
        // 30 - 60 = -30 -> credit 0 and 40 + 30 = 70 arrears.
        {"credit overused",
         "M",
         {0, 0, 40, 20, 0, 40, 80, 0, "M"},
         40,
         30,
         0,
         false,
         {0, 0, 70, 0, 0, 40, 30, 0, "M"}},
        // Increases lowered below what was paid of them: 8 brought, 6 paid,
        // page now 2: 2 - 6 = -4 -> increases 0, 4 become credit.
        {"increases overpaid",
         "M",
         {0, 0, 0, 0, 2, 0, 0, 8, "M"},
         0,
         0,
         2,
         false,
         {0, 0, 0, 4, 0, 0, 0, 2, "M"}},
        // "Fara majorari": the increases count as 0 for the household.
        {"no increases",
         "M",
         {0, 0, 10, 0, 0, 10, 0, 0, "M"},
         10,
         0,
         9,
         true,
         {0, 0, 10, 0, 0, 10, 0, 0, "M"}},
        // A row made by an earlier assessment is left as it is.
        {"assessed row",
         "A",
         {0, 0, 40, 0, 0, 100, 0, 0, "A"},
         50,
         0,
         0,
         false,
         {0, 0, 40, 0, 0, 100, 0, 0, "A"}},
    };
    // SCOPED_TRACE adds the case name to every failure reported inside this iteration.
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t id = AddHouseholdRow("DEAL", std::to_string(lastId + 1), "X");
        db.exec("UPDATE Gospodar SET NOTAX = ? WHERE IDGOS = ?",
                {std::string(c.noIncreases ? "DA" : "NU"), id});
        // The option is on in every case, so only each household's NOTAX decides whether its
        // increases are dropped; in the "no increases" case page value 9 gives 0.
        options.faraMajorari = "DA";
        if (c.tip != nullptr) {
            const Balance& s = c.stored;
            // IDRES is 900 + id, so each inserted balance has its own number.
            db.exec(
                "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, TIP, SUMA, REST, REDUC, "
                "SCUTIRE, DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI) VALUES (?, ?, 'DEAL', ?, "
                "?, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?)",
                {900 + id, id, std::to_string(id), std::string(kGroupExtravilan),
                 std::string(c.tip), s.dator, s.depoz, s.major, s.datori, s.depozi, s.majori});
        }
        // Page 8 fields LIN1, SOLD1 and PEN1 give the extravilan group's arrears, credit and
        // increases.
        SetPage("Pag8", "LIN1", c.restanta, id);
        SetPage("Pag8", "SOLD1", c.plus, id);
        SetPage("Pag8", "PEN1", c.majorari, id);
        ASSERT_TRUE(Post(id));
        const Balance b = BalanceOf(id, kGroupExtravilan);
        EXPECT_EQ(b.tip, c.expected.tip);
        EXPECT_EQ(b.dator, c.expected.dator);
        EXPECT_EQ(b.depoz, c.expected.depoz);
        EXPECT_EQ(b.major, c.expected.major);
        EXPECT_EQ(b.datori, c.expected.datori);
        EXPECT_EQ(b.depozi, c.expected.depozi);
        EXPECT_EQ(b.majori, c.expected.majori);
    }
}

TEST_F(PostingTest, HouseholdWithoutRolIsRefusedAndLeavesNoRow) {
    const std::int64_t id = AddHouseholdRow("DEAL", "", "FARA ROL");
    // Refused before anything is written: one warning names the household, both tables stay empty
    // and the progress dialog is never started.
    EXPECT_FALSE(Post(id));
    EXPECT_EQ(messages.Lines(" | "),
              (std::vector<std::string>{
                  "Adaugare la plata | FARA ROL nu are trecut ROL-ul si a fost respins."}));
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Atentie);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Datorii"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoldCalc"), 0);
    EXPECT_EQ(progress.starts, 0);
}

TEST_F(PostingTest, RepeatedRunWritesNothing) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag1", "L1A", 1.0, id);
    SetPage("Pag8", "LIN11", 50, id);
    SetPage("Pag8", "LIN2", 20, id);
    ASSERT_TRUE(Post(id));
    // Uses the files' modification times, so the second run must leave the files untouched, not
    // merely write the same values again.
    const auto stampOf = [&](const char* file) {
        return std::filesystem::last_write_time(dir.path() / file);
    };
    const auto datorii = stampOf("Datorii.dbf");
    const auto soldcalc = stampOf("SoldCalc.dbf");
    const std::vector<std::string> before = Snapshot(id);
    ASSERT_TRUE(Post(id));
    EXPECT_EQ(Snapshot(id), before);
    EXPECT_EQ(stampOf("Datorii.dbf"), datorii);
    EXPECT_EQ(stampOf("SoldCalc.dbf"), soldcalc);
}

TEST_F(PostingTest, FailureInTheMiddleLeavesTheHouseholdAsItWas) {
    const std::int64_t id = AddHouseholdRow("DEAL", "7", "POP ION");
    SetPage("Pag1", "L1A", 1.0, id);
    ASSERT_TRUE(Post(id));
    // The buildings' balance is gone, so the next run must number a new one,
    // and the counter it takes the number from is unreadable.
    db.exec("DELETE FROM SoldCalc WHERE IDGOS = ? AND GRUPA = ?", {id, kGroupBuildings});
    const std::vector<std::string> before = Snapshot(id);
    SetPage("Pag1", "L1A", 2.0, id);
    SettingsWrite(dir.path(), "SERVER", "IDRES", "x");

    EXPECT_ANY_THROW(Post(id));
    // The arable line would become 200 in this run, but nothing of the run remains after the
    // throw. The dialog was still finished once for each start.
    EXPECT_EQ(Snapshot(id), before);
    EXPECT_EQ(progress.finishes, progress.starts);  // the dialog was closed

    // Once the counter is mended, a new run completes the household.
    SettingsWrite(dir.path(), "SERVER", "IDRES", "77");
    ASSERT_TRUE(Post(id));
    EXPECT_EQ(Arable(id).suma2, 200);
    EXPECT_EQ(BalanceOf(id, kGroupExtravilan).suma, 200);
    // The rebuilt buildings balance takes its number from the mended counter.
    EXPECT_EQ(
        Count("SELECT IDRES FROM SoldCalc WHERE IDGOS = ? AND GRUPA = ?", {id, kGroupBuildings}),
        77);
}

// --- the register's actions -----------------------------------------------------

TEST_F(PostingTest, AddOneHouseholdRefusalsAndMessage) {
    // An empty view is refused on the name field, a household without rol on the rol field, and a
    // blank or space-only locality on the locality field.
    RegisterView empty;
    EXPECT_EQ(AddHouseholdToPayment(db, rates, options, empty, "DEAL", messages, progress).refusal,
              (Refusal{kRegisterNameField, "Nu ati ales nici o persoana!"}));

    const std::int64_t withoutRol = AddHouseholdRow("DEAL", "", "FARA ROL");
    RegisterView view = ReopenRegister(db, RegisterFilter{"DEAL", std::nullopt}, withoutRol);
    EXPECT_EQ(AddHouseholdToPayment(db, rates, options, view, "DEAL", messages, progress).refusal,
              (Refusal{kRegisterRolField, " nu are Numar de ROL! Apasa Modifica si pune-i!"}));

    const std::int64_t id = AddHouseholdRow("DEAL", "12", "POP ION");
    view = ReopenRegister(db, RegisterFilter{"DEAL", std::nullopt}, id);
    EXPECT_EQ(AddHouseholdToPayment(db, rates, options, view, "  ", messages, progress).refusal,
              (Refusal{kRegisterLocalityField, "Nu ati ales Localitatea!"}));
    // Refusals come back as a field and text; no message is shown for them.
    EXPECT_TRUE(messages.shown.empty());

    const AddToPaymentOutcome done =
        AddHouseholdToPayment(db, rates, options, view, "DEAL", messages, progress);
    EXPECT_TRUE(done.posted);
    EXPECT_EQ(messages.Lines(" | "),
              (std::vector<std::string>{"Adaugare la plata | 12 a fost adaugat la plata."}));
    EXPECT_GT(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {id}), 0);
}

TEST_F(PostingTest, AllLocalitiesCountsPostedAndRefused) {
    const std::int64_t a = AddHouseholdRow("DEAL", "1", "ANA");
    const std::int64_t b = AddHouseholdRow("DEAL", "", "BARBU");
    const std::int64_t c = AddHouseholdRow("VALE", "1", "CRISTEA");
    // One answer is queued for the single confirmation asked at the start.
    messages.answers = {Answer::Da};
    std::vector<std::string> seen;
    PostingWatcher watcher;
    watcher.localityChosen = [&](const std::string& l) { seen.push_back("loc " + l); };
    watcher.householdReached = [&](const Household& h) { seen.push_back(h.numep); };

    // Localities are visited in the order given, VALE before DEAL. The watcher hears each locality
    // and each household reached, the refused one included.
    const PostingCounts counts = AddAllLocalities(db, rates, options, {"VALE", "DEAL"}, false,
                                                  false, messages, progress, watcher);

    // Compared as ran, two posted and one refused, matching the closing message; the refused
    // household also gets its own warning on the way.
    EXPECT_EQ(counts, (PostingCounts{true, 2, 1}));
    EXPECT_EQ(seen, (std::vector<std::string>{"loc VALE", "CRISTEA", "loc DEAL", "ANA", "BARBU"}));
    EXPECT_EQ(messages.Lines(" | "),
              (std::vector<std::string>{
                  "Adaugare localitate la plata | Doriti sa adaugati toate pozitiile la plata?",
                  "Adaugare la plata | BARBU nu are trecut ROL-ul si a fost respins.",
                  "Adaugare localitati la plata | Au fost adaugate la plata 2 ROL-uri si "
                  "respinse 1 ROL-uri."}));
    EXPECT_GT(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {a}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {b}), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {c}), 0);
}

TEST_F(PostingTest, AllLocalitiesAsksFirstUnlessUnattended) {
    AddHouseholdRow("DEAL", "1", "ANA");
    AddHouseholdRow("DEAL", "", "BARBU");

    // With the fifth argument true and the sixth false, the run reports that there is nothing to
    // add and does not run.
    EXPECT_FALSE(
        AddAllLocalities(db, rates, options, {"DEAL"}, true, false, messages, progress).ran);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Nu aveti ce adauga la plata!"}));

    messages.shown.clear();
    messages.answers = {Answer::Nu};
    EXPECT_FALSE(
        AddAllLocalities(db, rates, options, {"DEAL"}, false, false, messages, progress).ran);
    // Answering no stops after the question alone, and no line is written.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Datorii"), 0);

    // Unattended: no question, no refusal shown, no final message.
    messages.shown.clear();
    // With both flags true, the household with a rol is posted and the other is counted as
    // refused, without any message.
    const PostingCounts counts =
        AddAllLocalities(db, rates, options, {"DEAL"}, true, true, messages, progress);
    EXPECT_EQ(counts, (PostingCounts{true, 1, 1}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PostingTest, FixedQuantityChangesPage7OfTheLocalityOnly) {
    const std::int64_t a = AddHouseholdRow("DEAL", "1", "ANA");
    const std::int64_t b = AddHouseholdRow("DEAL", "", "BARBU");
    const std::int64_t c = AddHouseholdRow("VALE", "1", "CRISTEA");
    // A locality of only spaces counts as not chosen.
    EXPECT_EQ(CheckLocalityChosen(" "),
              (Refusal{kRegisterLocalityField, "Alegeti mai intai o localitate!"}));
    EXPECT_EQ(CheckLocalityChosen("DEAL"), std::nullopt);

    messages.answers = {Answer::Nu};
    // Declining the confirmation leaves every LIN5 at zero.
    EXPECT_FALSE(SetFixedQuantity(db, "DEAL", 4, 3, messages));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Pag7 WHERE LIN5 <> 0"), 0);

    messages.shown.clear();
    messages.answers = {Answer::Da};
    EXPECT_TRUE(SetFixedQuantity(db, "DEAL", 4, 3, messages));
    EXPECT_EQ(messages.Lines(" | "),
              (std::vector<std::string>{
                  "Adaugare taxa fixa | Punem la toata localitatea DEAL la taxa Paza\r cantitatea "
                  "3 ?",
                  "Adaugare taxa fixa | Taxa a fost stabilita la toata localitatea."}));
    // Every household of DEAL gets quantity 3 in LIN5, including the one without rol; VALE and the
    // other page 7 fields stay zero.
    for (std::int64_t id : {a, b})
        EXPECT_EQ(Count("SELECT LIN5 FROM Pag7 WHERE IDGOS = ?", {id}), 3);
    EXPECT_EQ(Count("SELECT LIN5 FROM Pag7 WHERE IDGOS = ?", {c}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Pag7 WHERE LIN1 + LIN2 + LIN3 + LIN4 + LIN6 <> 0"), 0);
}

TEST_F(PostingTest, TaxToAllAddsOneRowPerHouseholdEachRun) {
    const std::int64_t a = AddHouseholdRow("DEAL", "1", "ANA");
    const std::int64_t b = AddHouseholdRow("DEAL", "", "BARBU");
    const std::int64_t c = AddHouseholdRow("VALE", "1", "CRISTEA");
    // Each run asks once and then reports once, so each AddTaxToAll call uses one yes and one Ok.
    messages.answers = {Answer::Da, Answer::Ok, Answer::Da, Answer::Ok};
    // Both runs return 2: each adds one row for every DEAL household, rol or not, without looking
    // at rows added before.
    EXPECT_EQ(AddTaxToAll(db, "DEAL", "Taxa salubrizare", "12.7", messages, progress), 2);
    EXPECT_EQ(AddTaxToAll(db, "DEAL", "Taxa salubrizare", "12.7", messages, progress), 2);
    EXPECT_EQ(messages.Texts()[0],
              "Adaugam la toata localitatea DEAL taxa Taxa salubrizare\r in valoare de 12.7 lei ?");
    EXPECT_EQ(messages.Texts()[1],
              "Taxa Taxa salubrizare, in valoare de 12.7 lei\ra fost adaugata la toata "
              "localitatea DEAL.");
    for (std::int64_t id : {a, b}) {
        const store::ResultSet rs = db.query(
            "SELECT SUMA, SUMA2, REST, UM, CANT, TIP, DENUM, DINDATA FROM Datorii WHERE IDGOS = ?",
            {id});
        ASSERT_EQ(rs.size(), 2u);
        for (const auto& r : rs.rows) {
            // The typed 12.7 becomes 12 for both amounts; REST is 0 and the quantity is 1.
            EXPECT_EQ(store::ToInt(r[0]), 12);  // 12.7 truncated
            EXPECT_EQ(store::ToInt(r[1]), 12);
            EXPECT_EQ(store::ToInt(r[2]), 0);
            EXPECT_EQ(store::ToText(r[3]), "buc");
            EXPECT_EQ(store::ToInt(r[4]), 1);
            EXPECT_EQ(store::ToText(r[5]), "M");
            EXPECT_EQ(store::ToText(r[6]), "Taxa salubrizare");
            EXPECT_EQ(store::ToText(r[7]), "2011-01-01");
        }
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Datorii WHERE IDGOS = ?", {c}), 0);
    // Four rows across both runs, each with its own identifier.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT IDDAT) FROM Datorii"), 4);
}

TEST_F(PostingTest, TaxChoicesAreTheDistinctFeeGroups) {
    db.exec("DELETE FROM CodCL");
    db.exec(
        "INSERT INTO CodCL (IDCOD, GRUPA, TIP) VALUES (1, 'Taxa b', 'T'), (2, 'Taxa a', 'T'), "
        "(3, 'Taxa b', 'T'), (4, 'Amenda', 'A'), (5, '', 'T')");
    // Only TIP 'T' groups are listed, each once, sorted by name and with the empty name dropped,
    // so 'Taxa a' comes first even though it was inserted after 'Taxa b'.
    EXPECT_EQ(FixedTaxChoices(db), (std::vector<std::string>{"Taxa a", "Taxa b"}));
}

TEST(PostingNumbers, TypedNumbersAreTruncated) {
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"12.7", 12}, {" 3 ", 3}, {"0", 0}, {"", 0}, {"abc", 0}, {"99.99", 99}};
    // Surrounding spaces are accepted and the fraction is dropped; empty or non-numeric text gives
    // 0.
    for (const auto& [typed, value] : cases) EXPECT_EQ(TruncatedNumber(typed), value) << typed;
}

}  // namespace
}  // namespace velmora
