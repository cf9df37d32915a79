/*
 * Tests the takeover that copies a previous year's data folder into an empty new one, then carries
 * balances, fee lines and page changes forward. The fixture creates both folders from the full
 * catalogue under one temporary root, seeds the old one with households, SoldCalc balances,
 * Datorii fees and Debit lines, runs RunNewYearTakeover, and reads the new folder's Pag8, Datorii
 * and page tables. Further tests call the pure helpers PageChangeOfDebit and NetBalances, the
 * offer logic and the command line. Byte snapshots of whole folders show that the old folder is
 * only read and that a failed or refused run leaves the new one as it was.
 */
#include "new_year/new_year_takeover.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "collections/increases.h"
#include "core/counters.h"
#include "core/startup.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "support/cli_run.h"
#include "support/fakes.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using store::Params;
using store::Store;
using testing_support::ReadFileBytes;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Only for literal dates in day.month.year form; the parse result is dereferenced directly.
CalendarDate D(const char* text) {
    return *ParseDisplayDate(text);
}

// Creates DIR and every catalogue table in it, which gives an empty register with the full schema.
void CreateCatalogue(const fs::path& dir) {
    fs::create_directories(dir);
    Store s(dir);
    for (const store::TableDef& def : store::Catalogue()) s.createTable(def);
}

// Every file of DIR (recursively) with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    // Keys are relative to DIR and kept sorted by std::map, so two snapshots compare equal only
    // when the folders hold the same files with the same bytes.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).string()] = ReadFileBytes(e.path());
    return out;
}

// A previous year's folder and an empty new one, side by side.
class NewYearTest : public ::testing::Test {
  public:
    // Both folders get the schema. The old folder's settings file sets the IDDAT counter to 500,
    // and a carried fee line must take that id, leaving 501 as the next one.
    void SetUp() override {
        CreateCatalogue(oldDir());
        CreateCatalogue(newDir());
        WriteFileBytes(oldDir() / "Velmora.ini", "[SERVER]\r\nIDDAT=500\r\n");
    }

    // The old folder sits in a year-named folder beside the new Data folder; after any run the
    // root must hold exactly these two.
    fs::path oldDir() const { return root_.path() / "2010" / "Data"; }
    fs::path newDir() const { return root_.path() / "Data"; }

    // A household of the previous year with empty pages.
    void AddTaxpayer(std::int64_t idgos, const char* rol, const char* notax = "NU",
                     const char* tip = "FIZICA") {
        // Adds the Gospodar row and one empty row in each of the seven listed page tables, so
        // later UPDATEs and the Pag8 reads find exactly one row per household.
        Store s(oldDir());
        s.exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX) VALUES (?, ?, ?, ?, ?, ?)",
            {idgos, "SAT", rol, "NUME " + std::string(rol), tip, notax});
        for (const char* page : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
            s.exec(std::string("INSERT INTO ") + page + " (IDGOS) VALUES (?)", {idgos});
    }
    void AddBalance(std::int64_t idgos, const char* grupa, std::int64_t suma, std::int64_t rest,
                    std::int64_t dator, std::int64_t depoz, std::int64_t major = 0) {
        Store s(oldDir());
        // IDRES takes the next value of the shared ids_ counter, which AddFee and AddDebit also
        // use, so no two seeded rows share an id.
        s.exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, "
            "DATOR, DEPOZ, MAJOR, TIP) VALUES (?, ?, 'SAT', '1', ?, ?, ?, 0, 0, ?, ?, ?, 'A')",
            {++ids_, idgos, grupa, suma, rest, dator, depoz, major});
    }
    void AddFee(std::int64_t idgos, const char* grupa, std::int64_t suma, std::int64_t rest) {
        Store s(oldDir());
        // Fee lines are dated in the previous year with TIP 'M'. SUMA2 and RESTINI repeat SUMA and
        // REST, and DENUM is the group name followed by " 1".
        s.exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, DOCJUS, SUMA, "
            "REST, REDUC, TIP, SUMA2, RESTINI) VALUES (?, ?, '2010-02-01', 'SAT', '1', ?, ?, "
            "'Proces verbal', ?, ?, 0, 'M', ?, ?)",
            {++ids_, idgos, grupa, std::string(grupa) + " 1", suma, rest, suma, rest});
    }
    void AddDebit(std::int64_t idgos, const char* grupa, const char* categ, std::int64_t sumac,
                  const char* pendata, const char* fisier = "",
                  std::vector<std::pair<const char*, const char*>> pairs = {}) {
        Store s(oldDir());
        std::string sql =
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, CATEG, DINDATA, PENDATA, FISIER, SUMAINI, "
            "SUMAC";
        // The parameter order must match the column list: SUMAINI and SUMAC both take sumac. Each
        // CAMPn/VALn pair is appended after them, numbered from 1.
        Params p{++ids_, idgos, grupa, categ, "2010-03-01", pendata, fisier, sumac, sumac};
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            sql += ", CAMP" + std::to_string(i + 1) + ", VAL" + std::to_string(i + 1);
            p.emplace_back(pairs[i].first);
            p.emplace_back(pairs[i].second);
        }
        sql += ") VALUES (?";
        // The first "?" is already written with VALUES, so one more is added for each remaining
        // parameter, pairs included.
        for (std::size_t i = 1; i < p.size(); ++i) sql += ", ?";
        s.exec(sql + ")", p);
    }

    NewYearReport Run(NewYearChoice choice = {}) {
        SilentProgress progress;
        // The machine's decimal separator is given as '.', yet the debit values are written with
        // ',', so the takeover has to read both.
        return RunNewYearTakeover(oldDir(), newDir(), choice, progress, '.');
    }

    store::ResultSet Pag8(std::int64_t idgos) {
        Store s(newDir());
        return s.query("SELECT * FROM Pag8 WHERE IDGOS = ?", {idgos});
    }
    // Gives -999 when no Pag8 row exists, so a missing row shows as a wrong value rather than an
    // out-of-range read; the size expectation names the household.
    std::int64_t Pag8Value(std::int64_t idgos, const char* column) {
        const auto rs = Pag8(idgos);
        EXPECT_EQ(rs.size(), 1u) << "Pag8 rows of " << idgos;
        return rs.empty() ? -999 : store::ToInt(rs.at(0, column));
    }

    TempDir root_;
    std::int64_t ids_ = 0;
};

const char* kBuildings = "Impozit pe cladiri";

// The increase on AMOUNT of arrears over the whole previous year.
std::int64_t YearIncrease(std::int64_t amount) {
    // Runs from the first to the last day of the previous year, with false as the first flag.
    return CalcMajorari(false, D("01.01.2010"), D("31.12.2010"), amount);
}

TEST_F(NewYearTest, ArrearsAndOverpaymentsAreNettedAtTheYearEnd) {
    struct Case {
        std::int64_t dator, depoz, rest;
        std::int64_t lin2, sold2;
    };
    // Worked out by hand: DATOR - DEPOZ + what is unpaid of the year.
    const std::vector<Case> cases = {
        {100, 30, 0, 70, 0},
        {20, 30, 0, 0, 10},
        {0, 0, 40, 40, 0},
        {0, 25, 0, 0, 25},
    };
    // Household ids are the case index plus one; REST is both the year's amount and what is left
    // unpaid of it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto idgos = static_cast<std::int64_t>(i + 1);
        AddTaxpayer(idgos, std::to_string(idgos).c_str());
        AddBalance(idgos, kBuildings, cases[i].rest, cases[i].rest, cases[i].dator, cases[i].depoz);
    }
    const NewYearReport report = Run();
    EXPECT_EQ(report.taxpayers, static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto idgos = static_cast<std::int64_t>(i + 1);
        SCOPED_TRACE(idgos);
        EXPECT_EQ(Pag8Value(idgos, "LIN2"), cases[i].lin2);
        EXPECT_EQ(Pag8Value(idgos, "SOLD2"), cases[i].sold2);
        // Overpaid balances bear no increase.
        if (cases[i].sold2 > 0) {
            EXPECT_EQ(Pag8Value(idgos, "PEN2"), 0);
        }
    }
    // Arrears bear increases from 1 January of the previous year.
    EXPECT_EQ(Pag8Value(1, "PEN2"), YearIncrease(70));
    EXPECT_GT(YearIncrease(70), 0);
}

// Both households have 100 of arrears with 7 of recorded increase and a 40 debit due in mid-year,
// so LIN2 is 140 for each. The exempt one (NOTAX 'DA') keeps only the debit's increase; the other
// adds the year's increase on 100 and the recorded 7.
TEST_F(NewYearTest, ExemptTaxpayersKeepTheIncreasesOfTheirDebits) {
    AddTaxpayer(1, "1", "DA");
    AddTaxpayer(2, "2", "NU");
    for (std::int64_t idgos : {1, 2}) {
        AddBalance(idgos, kBuildings, 0, 0, 100, 0, /*major=*/7);
        AddDebit(idgos, kBuildings, "Taxa", 40, "2010-06-15");
    }
    Run();
    // The debit's increase runs from its PENDATA to the end of the previous year; it must be
    // positive for the expectations to tell the two cases apart.
    const std::int64_t debitIncrease = CalcMajorari(false, D("15.06.2010"), D("31.12.2010"), 40);
    ASSERT_GT(debitIncrease, 0);
    EXPECT_EQ(Pag8Value(1, "LIN2"), 140);
    EXPECT_EQ(Pag8Value(1, "PEN2"), debitIncrease);
    EXPECT_EQ(Pag8Value(2, "LIN2"), 140);
    EXPECT_EQ(Pag8Value(2, "PEN2"), YearIncrease(100) + 7 + debitIncrease);
}

TEST_F(NewYearTest, TheBoxesChooseWhatIsCarried) {
    AddTaxpayer(1, "1");
    // A 30 overpayment, a lighting fee with 15 left and a fine with 25 left. Pag8 is then preset
    // to LIN8 5 and SOLD2 9, which shows whether the run rewrites it.
    AddBalance(1, kBuildings, 0, 0, 0, 30);
    AddFee(1, "Iluminat", 0, 15);
    AddFee(1, "Amenda", 0, 25);
    {
        Store s(oldDir());
        s.exec("UPDATE Pag8 SET LIN8 = 5, SOLD2 = 9 WHERE IDGOS = 1");
    }
    struct Case {
        const char* what;
        NewYearChoice choice;
        std::int64_t sold2, lin8;
        std::size_t newLines;
    };
    // The choice is {balances, fees}. With either box on, Pag8 is rebuilt: SOLD2 becomes the 30
    // overpayment, and LIN8 holds the lighting fee's 15 only when fees are carried. With neither
    // box on, the copied 9 and 5 remain. Only the fine becomes a new Datorii line.
    const std::vector<Case> cases = {
        {"both", {true, true}, 30, 15, 1},
        {"balances only", {true, false}, 30, 0, 0},
        {"fees only", {false, true}, 30, 15, 1},
        {"neither: Pag8 as copied", {false, false}, 9, 5, 0},
    };
    // Both snapshots are taken after SetUp and the seeding, before any run.
    const auto before = Contents(newDir());
    const auto previous = Contents(oldDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each run starts from the same empty new folder.
        fs::remove_all(newDir());
        fs::create_directories(newDir());
        for (const auto& [name, bytes] : before) WriteFileBytes(newDir() / name, bytes);
        const NewYearReport report = Run(c.choice);
        EXPECT_EQ(Pag8Value(1, "SOLD2"), c.sold2);
        EXPECT_EQ(Pag8Value(1, "LIN8"), c.lin8);
        Store s(newDir());
        const auto lines = s.query(
            "SELECT IDDAT, GRUPA, SUMA, REST, RESTINI, TIP, UM, CANT, SATUL, ROL, DINDATA "
            "FROM Datorii");
        EXPECT_EQ(report.feeLines, static_cast<int>(c.newLines));
        ASSERT_EQ(lines.size(), c.newLines);
        if (c.newLines == 1) {
            // The carried line takes the old folder's IDDAT counter value of 500 and leaves 501 as
            // the new folder's next id. It keeps the group, locality and date, starts with SUMA 0,
            // and carries the 25 left as both REST and RESTINI.
            EXPECT_EQ(store::ToInt(lines.at(0, "IDDAT")), 500);
            EXPECT_EQ(store::ToText(lines.at(0, "GRUPA")), "Amenda");
            EXPECT_EQ(store::ToInt(lines.at(0, "SUMA")), 0);
            EXPECT_EQ(store::ToInt(lines.at(0, "REST")), 25);
            EXPECT_EQ(store::ToInt(lines.at(0, "RESTINI")), 25);
            EXPECT_EQ(store::ToText(lines.at(0, "TIP")), "M");
            EXPECT_EQ(store::ToText(lines.at(0, "UM")), "buc");
            EXPECT_EQ(store::ToText(lines.at(0, "SATUL")), "SAT");
            EXPECT_EQ(store::ToText(lines.at(0, "DINDATA")), "2010-02-01");
            EXPECT_EQ(PeekNextId(newDir(), "SERVER", "IDDAT"), 501);
        }
        // The previous year's folder is only read.
        EXPECT_EQ(Contents(oldDir()), previous);
    }
}

TEST_F(NewYearTest, SettingsRegisterAndModelsAreCopiedOver) {
    AddTaxpayer(7, "12");
    // Files outside the catalogue are copied byte for byte. A model that the old folder lacks is
    // not created, and the old Velmora.ini reappears as Velmora.set with identical bytes.
    WriteFileBytes(oldDir() / "s.mpg", std::string(100, 'U'));
    WriteFileBytes(oldDir() / "Somatie.rtf", "{\\rtf1 somatie}");
    const NewYearReport report = Run({false, false});
    EXPECT_EQ(ReadFileBytes(newDir() / "s.mpg"), std::string(100, 'U'));
    EXPECT_EQ(ReadFileBytes(newDir() / "Somatie.rtf"), "{\\rtf1 somatie}");
    EXPECT_FALSE(fs::exists(newDir() / "Executoriu.rtf"));
    EXPECT_EQ(ReadFileBytes(newDir() / "Velmora.set"), "[SERVER]\r\nIDDAT=500\r\n");
    Store s(newDir());
    EXPECT_EQ(store::ToText(s.scalar("SELECT ROL FROM Gospodar WHERE IDGOS = 7")), "12");
    // Pag5 has the single empty row that AddTaxpayer added, now copied over.
    EXPECT_EQ(store::ToInt(s.scalar("SELECT COUNT(*) FROM Pag5")), 1);
    // No working folder is left beside the new one.
    for (const auto& e : fs::directory_iterator(root_.path()))
        EXPECT_TRUE(e.path().filename() == "Data" || e.path().filename() == "2010") << e.path();
}

// Pag1 starts with L1A 2 and L1B 1. The purchase adds 0,5 to L1A (2.5) and the sale takes 0,25
// from L1B (0.75). The third debit's category changes no page, so L1C stays 0 and only two changes
// are counted.
TEST_F(NewYearTest, SalesAndPurchasesCorrectTheCopiedPages) {
    AddTaxpayer(1, "1");
    {
        Store s(oldDir());
        s.exec("UPDATE Pag1 SET L1A = 2, L1B = 1 WHERE IDGOS = 1");
    }
    AddDebit(1, "Impozit pe teren extravilan", "Cumparare", 10, "2010-04-15", "PAG1",
             {{"L1A", "0,5"}});
    AddDebit(1, "Impozit pe teren extravilan", "Vanzare", -5, "2010-04-15", "PAG1",
             {{"L1B", "0,25"}});
    // Another category does not touch the pages.
    AddDebit(1, "Impozit pe teren extravilan", "Majorare", 5, "2010-04-15", "PAG1", {{"L1C", "3"}});
    const NewYearReport report = Run({false, false});
    EXPECT_EQ(report.pageChanges, 2);
    Store s(newDir());
    const auto row = s.query("SELECT L1A, L1B, L1C FROM Pag1 WHERE IDGOS = 1");
    EXPECT_DOUBLE_EQ(store::ToDouble(row.at(0, "L1A")), 2.5);
    EXPECT_DOUBLE_EQ(store::ToDouble(row.at(0, "L1B")), 0.75);
    EXPECT_DOUBLE_EQ(store::ToDouble(row.at(0, "L1C")), 0);
}

using Pairs = std::array<std::pair<std::string, std::string>, 6>;

// Purchase adds and sale subtracts, with category and column names matched in any case and the
// table and column names uppercased or normalised as shown. Values are trimmed, and both ',' and
// '.' are read as decimal points whatever the separator argument is. Empty, blank and zero values
// are skipped without stopping later pairs. Text that is not a number becomes a Set with that
// text, and negative numbers stay Add. Unused entries of the six-pair array stay empty.
TEST(PageChangeOfDebitTest, AssignmentsOfASaleOrPurchase) {
    using Kind = PageAssignment::Kind;
    struct Case {
        const char* what;
        const char* categ;
        Pairs pairs;
        char separator;
        std::vector<PageAssignment> expected;
    };
    const std::vector<Case> cases = {
        {"purchase with the other separator",
         "Cumparare",
         {{{"L1A", "0,5"}}},
         '.',
         {{"L1A", Kind::Add, 0.5, ""}}},
        {"sale", "Vanzare", {{{"L1A", "0,5"}}}, '.', {{"L1A", Kind::Subtract, 0.5, ""}}},
        {"purchase in any case", "cumparare", {{{"l1a", " 2 "}}}, '.', {{"L1A", Kind::Add, 2, ""}}},
        {"comma machine", "Cumparare", {{{"L1A", "1.25"}}}, ',', {{"L1A", Kind::Add, 1.25, ""}}},
        {"empty first value",
         "Cumparare",
         {{{"L1A", ""}, {"L1B", "3"}}},
         '.',
         {{"L1B", Kind::Add, 3, ""}}},
        {"zero and blanks skipped",
         "Cumparare",
         {{{"L1A", "0"}, {"L1B", "  "}, {"L1C", "4"}}},
         '.',
         {{"L1C", Kind::Add, 4, ""}}},
        {"text is set",
         "Cumparare",
         {{{"L1A", "A"}, {"L1B", "-0.5"}}},
         '.',
         {{"L1A", Kind::Set, 0, "A"}, {"L1B", Kind::Add, -0.5, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto change = PageChangeOfDebit(c.categ, "PAG1", c.pairs, c.separator);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(change->table, "Pag1");
        EXPECT_EQ(change->assignments, c.expected);
    }
}

TEST(PageChangeOfDebitTest, NamesOutsideTheCatalogueAreRefused) {
    // An empty table with no pairs gives no change. A column name holding '=' or ',', a table name
    // with extra words, or pairs with an empty table throw std::invalid_argument.
    EXPECT_FALSE(PageChangeOfDebit("Cumparare", "", Pairs{}, '.').has_value());
    EXPECT_THROW(PageChangeOfDebit("Cumparare", "PAG1", Pairs{{{"L1A=0,L1B", "1"}}}, '.'),
                 std::invalid_argument);
    EXPECT_THROW(PageChangeOfDebit("Cumparare", "Pag1 WHERE", Pairs{{{"L1A", "1"}}}, '.'),
                 std::invalid_argument);
    EXPECT_THROW(PageChangeOfDebit("Cumparare", "", Pairs{{{"L1A", "1"}}}, '.'),
                 std::invalid_argument);
}

// Each of the four slots nets arrears (lin) against overpayment (sold) by the smaller amount: 5/5
// gives 0/0, 100/30 gives 70/0, and 20/30 gives 0/10. The increase stays where arrears remain
// (slot 1 keeps 4); slot 2, whose arrears are cleared, ends with 0 instead of -3.
TEST(NetBalancesTest, ArrearsAgainstOverpayments) {
    CarriedBalances b;
    b.lin = {5, 100, 20, 0};
    b.sold = {5, 30, 30, 0};
    b.pen = {0, 4, -3, 0};
    NetBalances(b);
    EXPECT_EQ((std::array<std::int64_t, 4>{b.lin[0], b.lin[1], b.lin[2], b.lin[3]}),
              (std::array<std::int64_t, 4>{0, 70, 0, 0}));
    EXPECT_EQ(b.sold, (std::array<std::int64_t, 4>{0, 0, 10, 0}));
    EXPECT_EQ(b.pen, (std::array<std::int64_t, 4>{0, 4, 0, 0}));
}

// The cases share one fixture and each spoiling step persists, so the second case runs with both
// faults. Each run must throw NewYearFailed with a message containing "au ramas cum erau", leave
// the new folder byte-identical, and leave only two entries under the root.
TEST_F(NewYearTest, AFailureLeavesTheNewFolderAsItWas) {
    struct Case {
        const char* what;
        void (*spoil)(NewYearTest&);
    };
    // The later failure first: the spoilt data stays for the next case.
    const std::vector<Case> cases = {
        {"a counter that is not a number",
         [](NewYearTest& t) {
             WriteFileBytes(t.oldDir() / "Velmora.ini", "[SERVER]\r\nIDDAT=abc\r\n");
         }},
        {"a debit naming an unknown column",
         [](NewYearTest& t) {
             t.AddDebit(1, "Impozit pe teren extravilan", "Cumparare", 1, "2010-04-15", "PAG1",
                        {{"XYZ", "1"}});
         }},
    };
    AddTaxpayer(1, "1");
    AddFee(1, "Amenda", 0, 25);
    // The new folder gets its own settings file before the snapshot, so restoring that file is
    // part of what is checked.
    WriteFileBytes(newDir() / "Velmora.set", "[SERVER]\r\nIDDAT=1\r\n");
    const auto before = Contents(newDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(*this);
        try {
            Run();
            ADD_FAILURE() << "the takeover went through";
        } catch (const NewYearFailed& e) {
            EXPECT_NE(std::string(e.what()).find("au ramas cum erau"), std::string::npos);
        }
        EXPECT_EQ(Contents(newDir()), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 2);
    }
}

// A new folder whose Gospodar already holds a household makes the run throw NewYearRefused; that
// folder is left unchanged.
TEST_F(NewYearTest, ANewRegisterWithHouseholdsIsNotOverwritten) {
    AddTaxpayer(1, "1");
    {
        Store s(newDir());
        s.exec("INSERT INTO Gospodar (IDGOS, SATUL, ROL) VALUES (9, 'NOU', '9')");
    }
    const auto before = Contents(newDir());
    EXPECT_THROW(Run(), NewYearRefused);
    EXPECT_EQ(Contents(newDir()), before);
}

TEST(NewYearOfferTest, OfferedToTheAdministratorWithAPreviousDataFolder) {
    TempDir dir;
    // VELMORA_CONFIG points at a folder inside the temporary directory before the registry is
    // written.
    ScopedEnv config("VELMORA_CONFIG", (dir.path() / "config").string());
    const Registry previous{std::string(kPreviousRegistryKey)};
    fs::create_directories(dir.path() / "with" / "Data");
    fs::create_directories(dir.path() / "without");
    struct Case {
        std::string cale;
        bool found;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"   ", false},
        {(dir.path() / "missing").string(), false},
        {(dir.path() / "without").string(), false},
        {(dir.path() / "with").string(), true},
    };
    // PreviousYearDataDir reads the stored install path and returns its Data subfolder only when
    // that subfolder exists. Empty, blank and missing paths, and paths without Data, give nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cale);
        previous.Write(kPreviousInstallValue, c.cale);
        const auto data = PreviousYearDataDir(previous);
        EXPECT_EQ(data.has_value(), c.found);
        if (data) {
            EXPECT_EQ(*data, dir.path() / "with" / "Data");
        }
    }
    // After the loop the stored path is the one that has Data. The offer needs all three of an
    // administrator, the true flag and a previous data folder.
    const auto data = PreviousYearDataDir(previous);
    CurrentUser admin{"ADMIN", "", Role::Admin, ""};
    CurrentUser cashier{"C", "", Role::Casier, ""};
    EXPECT_TRUE(NewYearOffered(admin, true, data));
    EXPECT_FALSE(NewYearOffered(cashier, true, data));
    EXPECT_FALSE(NewYearOffered(admin, false, data));
    EXPECT_FALSE(NewYearOffered(admin, true, std::nullopt));
}

TEST_F(NewYearTest, CommandLineRunsTheTakeover) {
    AddTaxpayer(1, "1");
    AddBalance(1, kBuildings, 0, 0, 100, 30);
    AddFee(1, "Iluminat", 0, 15);
    std::string out;
    // The folders are passed quoted. With --no-fees only balances are carried: 100 - 30 gives LIN2
    // 70, and LIN8 stays 0.
    const int status = testing_support::RunCli(
        "new-year '" + oldDir().string() + "' '" + newDir().string() + "' --no-fees", out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(Pag8Value(1, "LIN2"), 70);
    EXPECT_EQ(Pag8Value(1, "LIN8"), 0);
    out.clear();
    // The second run omits the flag but fails, because the new folder now holds data; its output
    // contains "nu este gol".
    EXPECT_NE(testing_support::RunCli(
                  "new-year '" + oldDir().string() + "' '" + newDir().string() + "'", out),
              0);
    EXPECT_NE(out.find("nu este gol"), std::string::npos) << out;
}

}  // namespace
}  // namespace velmora
