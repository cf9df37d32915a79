// The declaration pages: the page-table map, load and save round trips,
// pages sharing a row, default rows, zone and rank fallbacks, the arrears
// rule and locked pages.
#include "register/pages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "admin/constants.h"
#include "admin/constants_catalogue.h"
#include "register/page_fields.h"
#include "register/quantity.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using store::Value;
using testing_support::TempDir;

// Zone "C" and rank "II" fill default rows, and stored values outside the known items load as
// these (see ZoneAndRankOutsideTheItemsLoadAsTheDefaults).
const PageDefaults kDefaults{"C", "II"};
constexpr std::int64_t kHousehold = 42;
// A second household shows that saves for kHousehold never touch another household's rows.
constexpr std::int64_t kNeighbour = 43;
// Seven tables hold the eleven pages: pages 2 and 3 share Pag2, pages 5, 8, 9 and 10 share Pag5,
// and page 11 lives in Pag8.
const std::vector<std::string> kPageTables{"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"};

// --- the quantity type ----------------------------------------------------------

TEST(Quantity, ParsesDecimalTextRoundingHalvesToEven) {
    // Quantity holds four decimal places as whole units, so "12.5" is 125000. "1.23455" lies
    // exactly halfway between 12345 and 12346 and rounds to the even 12346, "1.23445" rounds to
    // 12344, and "1.234451" is past half and gives 12345. Text that does not parse (letters,
    // empty, two points, a comma, a lone sign) gives 0 rather than an error.
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"12.5", 125000},    {" 3 ", 30000},     {"-0.5", -5000},
        {".25", 2500},       {"1.23455", 12346}, {"1.23445", 12344},
        {"1.234451", 12345}, {"abc", 0},         {"", 0},
        {"1.2.3", 0},        {"1,5", 0},         {"-", 0}};
    for (const auto& [text, units] : cases)
        EXPECT_EQ(Quantity::Parse(text).units(), units) << '"' << text << '"';
}

TEST(Quantity, WritesPlainDecimalText) {
    // Text drops trailing zeros and keeps the leading zero: 50 units print as "0.005", -10001 as
    // "-1.0001", and zero as plain "0".
    EXPECT_EQ(Quantity::FromUnits(125000).Text(), "12.5");
    EXPECT_EQ(Quantity::FromUnits(-10001).Text(), "-1.0001");
    EXPECT_EQ(Quantity::FromUnits(0).Text(), "0");
    EXPECT_EQ(Quantity::FromUnits(50).Text(), "0.005");
    EXPECT_EQ(Quantity::FromDouble(12.3456).units(), 123456);
}

// --- fixtures -----------------------------------------------------------------------

// Collects the columns a page maps to.
struct ColumnNames {
    std::vector<std::string> names;
    // page_fields::Visit calls one of these six members for each field, according to its kind,
    // with the column name and a reference to the value. Here only the names are recorded, in
    // visiting order.
    void Number(const std::string& c, Quantity&) { names.push_back(c); }
    void Whole(const std::string& c, std::int64_t&) { names.push_back(c); }
    void Index(const std::string& c, int&) { names.push_back(c); }
    void Zone(const std::string& c, std::string&) { names.push_back(c); }
    void Rank(const std::string& c, std::string&) { names.push_back(c); }
    void YesNo(const std::string& c, bool&) { names.push_back(c); }
};

// A reset page is visited, so the list depends only on the page number and not on any stored
// values.
std::vector<std::string> ColumnsOfPage(int n) {
    DeclarationPage page = ResetPage(n, kDefaults);
    ColumnNames names;
    page_fields::Visit(page, names);
    return names.names;
}

// Gives every field a value of its own that fits its column: SEED makes the
// values of different calls differ.
struct DistinctValues {
    // The catalogue definition of the page's table, read for each column's decimals so every value
    // fits its column.
    const store::TableDef& table;
    int seed;
    int k = 0;

    // k counts calls, so fields within one page differ. seed shifts the whole sequence, so pages
    // built with different seeds differ in every field.
    int Next() { return ++k + seed; }
    void Number(const std::string& c, Quantity& q) {
        const int v = Next();
        const int decimals = table.field(c)->decimals;
        std::int64_t fraction = 0;
        // Example with v=5: four decimals give 5*10000+5 units, that is 5.0005. Two decimals give
        // (5%99+1)*100=600 units, that is 5.06. The fraction stays between .01 and .99, never zero
        // and never carrying into the whole part. Any other decimal count gets a whole number.
        if (decimals == 4) fraction = v;                   // v.000v
        if (decimals == 2) fraction = (v % 99 + 1) * 100;  // v.xx
        q = Quantity::FromUnits(v * Quantity::kScale + fraction);
    }
    void Whole(const std::string&, std::int64_t& w) { w = 1000 + Next(); }
    void Index(const std::string& c, int& i) {
        const int v = Next();
        // Columns starting with NR get 0 to 4 and other index columns 0 or 1.
        i = c.starts_with("NR") ? v % 5 : v % 2;
    }
    // The modulo picks among the first four zones, and the rank member below among the first six
    // ranks.
    void Zone(const std::string&, std::string& z) { z = BuildingZones()[Next() % 4]; }
    void Rank(const std::string&, std::string& r) { r = Ranks()[Next() % 6]; }
    void YesNo(const std::string&, bool& b) { b = Next() % 2 == 1; }
};

// The page is a function of n and seed alone, so tests rebuild it to compare with what LoadPage
// returns instead of keeping the saved copy.
DeclarationPage DistinctPage(int n, int seed) {
    DeclarationPage page = ResetPage(n, kDefaults);
    DistinctValues values{store::CatalogueTable(PageTable(n)), seed};
    page_fields::Visit(page, values);
    // A row may hold a credit or arrears, not both: the rows of one parity
    // keep the credit, the others the arrears and increases.
    if (auto* arrears = std::get_if<Page11>(&page)) {
        for (std::size_t i = 0; i < arrears->taxes.size(); ++i) {
            TaxArrears& row = arrears->taxes[i];
            // Adding the seed flips the parity, so seeds 0 and 1 keep the credit on opposite rows,
            // and together they give a value to every page-11 field.
            if ((i + static_cast<std::size_t>(seed)) % 2 == 0)
                row.arrears = row.increases = Quantity{};
            else
                row.credit = Quantity{};
        }
    }
    return page;
}

class PagesTest : public testing::Test {
  protected:
    // Tables are created empty. Tests either call InsertDefaultPages or rely on LoadPage
    // recreating a missing row.
    PagesTest() : store_(dir_.path()) {
        for (const std::string& table : kPageTables)
            store_.createTable(store::CatalogueTable(table));
    }

    // Every value of household ID's row of TABLE, by column.
    std::map<std::string, Value> Row(const std::string& table, std::int64_t id) {
        const store::ResultSet rs =
            store_.query("SELECT * FROM " + table + " WHERE IDGOS = ?", {id});
        // EXPECT rather than ASSERT, so a missing row is reported and an empty map is returned for
        // the caller's checks to fail on.
        EXPECT_EQ(rs.size(), 1u) << table;
        std::map<std::string, Value> row;
        if (rs.empty()) return row;
        for (std::size_t c = 0; c < rs.columns.size(); ++c) row[rs.columns[c]] = rs.rows[0][c];
        return row;
    }

    std::int64_t RowCount(const std::string& table, std::int64_t id) {
        return store::ToInt(
            store_.scalar("SELECT COUNT(*) FROM " + table + " WHERE IDGOS = ?", {id}));
    }

    void Save(const DeclarationPage& page) {
        // Default Options do not lock saving; LockedPagesAreNotSaved locks it with adminBlocat
        // "da". Any refusal or notice here fails the calling test.
        const SaveOutcome outcome = SavePage(store_, Options{}, kHousehold, page);
        ASSERT_FALSE(outcome.refusal);
        ASSERT_FALSE(outcome.notice);
        ASSERT_TRUE(outcome.written);
    }

    DeclarationPage Load(int n) { return LoadPage(store_, kHousehold, n, kDefaults); }

    TempDir dir_;
    store::Store store_;
};

// --- the page-table map -----------------------------------------------------------

TEST(PageTableMap, PagesOfATableCoverEachOfItsColumnsExactlyOnce) {
    // A multiset makes a column visited twice show up as a duplicate and fail the comparison.
    // IDGOS is left out because it is the row key, not a page field.
    std::map<std::string, std::multiset<std::string>> mapped;
    for (int n = 1; n <= kDeclarationPages; ++n)
        for (const std::string& c : ColumnsOfPage(n)) mapped[PageTable(n)].insert(c);
    // Each of the seven tables holds some page, and no page names another table.
    ASSERT_EQ(mapped.size(), kPageTables.size());
    for (const std::string& table : kPageTables) {
        std::multiset<std::string> expected;
        for (const store::FieldDef& f : store::CatalogueTable(table).fields)
            if (f.name != "IDGOS") expected.insert(f.name);
        EXPECT_EQ(mapped[table], expected) << table;
    }
}

TEST(PageTableMap, PagesLiveInTheirTables) {
    const std::vector<std::string> tables{"Pag1", "Pag2", "Pag2", "Pag4", "Pag5", "Pag6",
                                          "Pag7", "Pag5", "Pag5", "Pag5", "Pag8"};
    for (int n = 1; n <= kDeclarationPages; ++n) EXPECT_EQ(PageTable(n), tables[n - 1]) << n;
    // Pages are numbered from 1 to kDeclarationPages; 0 and 12 throw std::out_of_range.
    EXPECT_THROW(PageTable(0), std::out_of_range);
    EXPECT_THROW(PageTable(12), std::out_of_range);
}

TEST(PageTableMap, NamedFieldsSitInTheirColumns) {
    Page5 vehicles;
    vehicles.carsUpTo200 = Quantity::Whole(1);
    vehicles.cars1001To1200 = Quantity::Whole(2);
    vehicles.cars1201To3000[0] = Quantity::Whole(3);
    vehicles.carsOver3000 = Quantity::Whole(4);
    vehicles.otherVehiclesCapacity = Quantity::Whole(5);
    Page11 arrears;
    arrears.taxes[2].credit = Quantity::Whole(6);
    arrears.taxes[3].increases = Quantity::Whole(7);
    arrears.slowVehicles = Quantity::Whole(8);
    arrears.guarding = Quantity::Whole(9);

    std::map<std::string, std::int64_t> seen;
    struct Collect {
        std::map<std::string, std::int64_t>& seen;
        void Number(const std::string& c, Quantity& q) {
            // Only nonzero numbers are recorded, so exactly the nine members set above appear,
            // each under its column, for example cars1201To3000[0] under AUTO1 and taxes[2].credit
            // under SOLD3.
            if (q.units() != 0) seen[c] = q.WholePart();
        }
        void Whole(const std::string&, std::int64_t&) {}
        void Index(const std::string&, int&) {}
        void Zone(const std::string&, std::string&) {}
        void Rank(const std::string&, std::string&) {}
        void YesNo(const std::string&, bool&) {}
    } collect{seen};
    page_fields::Visit(vehicles, collect);
    page_fields::Visit(arrears, collect);
    const std::map<std::string, std::int64_t> expected{{"AUTO16", 1}, {"AUTO11", 2}, {"AUTO1", 3},
                                                       {"AUTO10", 4}, {"ALTE", 5},   {"SOLD3", 6},
                                                       {"PEN4", 7},   {"LIN5", 8},   {"LIN11", 9}};
    EXPECT_EQ(seen, expected);
}

// --- load and save ---------------------------------------------------------------------

TEST_F(PagesTest, EveryPageRoundTripsEveryField) {
    InsertDefaultPages(store_, kHousehold, kDefaults);
    for (int n = 1; n <= kDeclarationPages; ++n) {
        const DeclarationPage page = DistinctPage(n, 0);
        ASSERT_NE(page, ResetPage(n, kDefaults)) << n;
        Save(page);
        EXPECT_EQ(Load(n), page) << "page " << n;
    }
    // The other half of the page-11 fields.
    Save(DistinctPage(11, 1));
    EXPECT_EQ(Load(11), DistinctPage(11, 1));
    // The file holds what was saved, not only the mirror.
    store_.forget("Pag5");
    store_.forget("Pag2");
    for (int n : {2, 3, 5, 8, 9, 10}) EXPECT_EQ(Load(n), DistinctPage(n, 0)) << "page " << n;
}

TEST_F(PagesTest, SavingAPageChangesNoOtherPageAndNoOtherHousehold) {
    InsertDefaultPages(store_, kHousehold, kDefaults);
    InsertDefaultPages(store_, kNeighbour, kDefaults);
    for (int n = 1; n <= kDeclarationPages; ++n)
        ASSERT_TRUE(SavePage(store_, Options{}, kNeighbour, DistinctPage(n, 7)).written) << n;
    for (int saved = 1; saved <= kDeclarationPages; ++saved) {
        // Each round resets all pages to seed 0 and then gives one page seed 3, so a save that
        // leaked into a page sharing its row would show up there as seed-3 values.
        for (int n = 1; n <= kDeclarationPages; ++n) Save(DistinctPage(n, 0));
        Save(DistinctPage(saved, 3));
        for (int n = 1; n <= kDeclarationPages; ++n) {
            EXPECT_EQ(Load(n), DistinctPage(n, n == saved ? 3 : 0))
                << "page " << n << " after saving page " << saved;
            EXPECT_EQ(LoadPage(store_, kNeighbour, n, kDefaults), DistinctPage(n, 7));
        }
    }
}

TEST_F(PagesTest, SavingPage8LeavesPages5And9And10OfTheRowUnchanged) {
    InsertDefaultPages(store_, kHousehold, kDefaults);
    for (int n : {5, 9, 10}) Save(DistinctPage(n, 0));
    const std::map<std::string, Value> before = Row("Pag5", kHousehold);
    Page8 goods;
    goods.pneumaticSuspension[0] = Quantity::Whole(11);
    goods.otherSuspension[14] = Quantity::Whole(12);
    Save(goods);
    std::map<std::string, Value> after = Row("Pag5", kHousehold);
    EXPECT_EQ(after["G1A"], Value{std::int64_t{11}});
    EXPECT_EQ(after["G15B"], Value{std::int64_t{12}});
    // G1B was never set and is written as 0, because saving page 8 writes all of that page's
    // columns.
    EXPECT_EQ(after["G1B"], Value{std::int64_t{0}});
    for (const auto& [column, value] : before) {
        // This check treats columns starting with G but not GC as page 8's. Every other column of
        // the shared row, belonging to pages 5, 9 and 10, must keep its earlier value.
        if (!(column.starts_with("G") && !column.starts_with("GC"))) {
            EXPECT_EQ(after[column], value) << column;
        }
    }
}

// --- defaults ----------------------------------------------------------------------

TEST_F(PagesTest, DefaultRowsHoldZerosAndThePag2Defaults) {
    InsertDefaultPages(store_, kHousehold, kDefaults);
    for (const char* table : {"Pag1", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"}) {
        const std::map<std::string, Value> row = Row(table, kHousehold);
        // Row size equals the catalogue field count, so every column is present, and every column
        // but IDGOS reads as numeric zero.
        EXPECT_EQ(row.size(), store::CatalogueTable(table).fields.size()) << table;
        for (const auto& [column, value] : row) {
            if (column != "IDGOS") {
                EXPECT_EQ(store::ToDouble(value), 0.0) << table << column;
            }
        }
    }
    // IDGOS, then four buildings, two annexes, two annex value blocks.
    std::vector<Value> expected{std::int64_t{kHousehold}};
    // Each building block carries the default zone "C" and rank "II" and ends with its number, 1
    // to 4, matching the dwelling numbers ResetPage gives.
    for (std::int64_t k = 1; k <= 4; ++k) {
        expected.insert(expected.end(), {0.0, std::int64_t{0}, std::int64_t{1}, "C", "II",
                                         std::int64_t{0}, "NU", "NU", k});
    }
    for (int annex = 0; annex < 2; ++annex)
        expected.insert(expected.end(), {0.0, std::int64_t{0}, std::int64_t{1}, "C", "II"});
    for (int annex = 0; annex < 2; ++annex)
        expected.insert(expected.end(), {std::int64_t{0}, "NU", "NU"});
    const store::ResultSet rs = store_.query("SELECT * FROM Pag2");
    ASSERT_EQ(rs.size(), 1u);
    ASSERT_EQ(rs.rows[0].size(), expected.size());
    for (std::size_t c = 0; c < expected.size(); ++c) {
        if (std::holds_alternative<std::string>(expected[c]))
            EXPECT_EQ(rs.rows[0][c], expected[c]) << rs.columns[c];
        else
            EXPECT_EQ(store::ToDouble(rs.rows[0][c]), store::ToDouble(expected[c]))
                << rs.columns[c];
    }
}

TEST_F(PagesTest, DefaultRowsTakeTheZoneAndRankIniHolds) {
    CreateConstantsTable(store_);
    Constants constants;
    constants.Set("ComboBox2", "B");
    constants.Set("ComboBox3", "0");
    SaveConstants(store_, constants);
    // Without explicit defaults, zone and rank come from the saved constants ComboBox2 and
    // ComboBox3, here "B" and "0", for all four buildings and both annexes.
    InsertDefaultPages(store_, kHousehold);
    std::map<std::string, Value> row = Row("Pag2", kHousehold);
    for (const char* zone : {"C1Z", "C4Z", "CAZ", "CAZ2"})
        EXPECT_EQ(row[zone], Value{std::string("B")}) << zone;
    for (const char* rank : {"C1R", "C4R", "CAR", "CAR2"})
        EXPECT_EQ(row[rank], Value{std::string("0")}) << rank;
    // Inserting the defaults leaves exactly one row per table for the household, even for tables
    // that several pages share.
    for (const std::string& table : kPageTables) EXPECT_EQ(RowCount(table, kHousehold), 1);
}

TEST_F(PagesTest, ResetPagesHoldTheDefaults) {
    const Page2 buildings = std::get<Page2>(ResetPage(2, kDefaults));
    for (std::size_t i = 0; i < 4; ++i) {
        const Building& b = buildings.buildings[i];
        // Buildings are numbered 1 to 4, have construction class kClassThreeFourFive, take zone
        // and rank from the defaults, and start with both flags false.
        EXPECT_EQ(b.dwelling, static_cast<int>(i) + 1);
        EXPECT_EQ(b.constructionClass, kClassThreeFourFive);
        EXPECT_EQ(b.zone, "C");
        EXPECT_EQ(b.rank, "II");
        EXPECT_FALSE(b.depreciated || b.notReevaluated);
    }
    const Page3 annexes = std::get<Page3>(ResetPage(3, kDefaults));
    for (const Annex& a : annexes.annexes) {
        EXPECT_EQ(a.constructionClass, kClassThreeFourFive);
        EXPECT_EQ(a.zone, "C");
        EXPECT_EQ(a.rank, "II");
    }
    EXPECT_EQ(std::get<Page11>(ResetPage(11, kDefaults)), Page11{});
    EXPECT_THROW(ResetPage(0, kDefaults), std::out_of_range);
}

TEST_F(PagesTest, LoadingAPageWithoutARowRecreatesTheDefaultRow) {
    for (int n = 1; n <= kDeclarationPages; ++n) {
        const std::string table = PageTable(n);
        // Loading after the delete returns the reset page and inserts the row again. In the shared
        // tables this happens once per page, and the counts below show each still ends with a
        // single row.
        store_.exec("DELETE FROM " + table + " WHERE IDGOS = ?", {kHousehold});
        EXPECT_EQ(Load(n), ResetPage(n, kDefaults)) << "page " << n;
        ASSERT_EQ(RowCount(table, kHousehold), 1) << "page " << n;
        // A later save updates the recreated row.
        Save(DistinctPage(n, 0));
        EXPECT_EQ(Load(n), DistinctPage(n, 0)) << "page " << n;
    }
    EXPECT_EQ(RowCount("Pag2", kHousehold), 1);
    EXPECT_EQ(RowCount("Pag5", kHousehold), 1);
}

TEST_F(PagesTest, ZoneAndRankOutsideTheItemsLoadAsTheDefaults) {
    struct Case {
        std::string storedZone, storedRank, zone, rank;
    };
    // Zone and rank fall back to their defaults independently: "E" becomes "C" while "IV" is kept,
    // and "VI" becomes "II". Empty values fall back too. Lowercase "a" and "iv" also fall back, so
    // matching is case-sensitive. "D", "0", "A" and "V" are valid items and load unchanged.
    const std::vector<Case> cases{{"E", "IV", "C", "IV"}, {"B", "VI", "B", "II"},
                                  {"", "", "C", "II"},    {"D", "0", "D", "0"},
                                  {"a", "iv", "C", "II"}, {"A", "V", "A", "V"}};
    InsertDefaultPages(store_, kHousehold, kDefaults);
    for (const Case& c : cases) {
        store_.exec("UPDATE Pag2 SET C3Z = ?, C3R = ?, CAZ2 = ?, CAR2 = ? WHERE IDGOS = ?",
                    {c.storedZone, c.storedRank, c.storedZone, c.storedRank, kHousehold});
        const Building building = LoadPage<Page2>(store_, kHousehold, kDefaults).buildings[2];
        const Annex annex = LoadPage<Page3>(store_, kHousehold, kDefaults).annexes[1];
        EXPECT_EQ(building.zone, c.zone) << c.storedZone;
        EXPECT_EQ(building.rank, c.rank) << c.storedRank;
        EXPECT_EQ(annex.zone, c.zone) << c.storedZone;
        EXPECT_EQ(annex.rank, c.rank) << c.storedRank;
    }
}

// --- refusals -----------------------------------------------------------------------

TEST_F(PagesTest, CreditAndArrearsOnOneRowAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int, int>> rows;  // row, credit, arrears, increases
        std::optional<std::string> field;
    };
    // A row may hold a credit, or arrears with increases, but not both. A refusal names the row's
    // Sold field, for example row 0 gives "Sold1". In the last case rows 3 and 1 both break the
    // rule, and row 1 is named as "Sold2", listed second, so the lowest-numbered row wins.
    const std::vector<Case> cases{
        {"credit alone", {{0, 100, 0, 0}}, std::nullopt},
        {"credit with increases", {{0, 100, 0, 5}}, "Sold1"},
        {"credit with arrears", {{2, 1, 1, 0}}, "Sold3"},
        {"credit and arrears on other rows", {{1, 100, 0, 0}, {2, 0, 30, 4}}, std::nullopt},
        {"arrears alone", {{3, 0, 10, 10}}, std::nullopt},
        {"first refused row named", {{3, 5, 5, 0}, {1, 5, 0, 1}}, "Sold2"},
    };
    InsertDefaultPages(store_, kHousehold, kDefaults);
    for (const Case& c : cases) {
        // Page 11 is emptied before each case, so a refused save can be shown to leave the empty
        // page in place.
        Save(Page11{});
        Page11 page;
        page.lighting = Quantity::Whole(77);
        for (const auto& [row, credit, arrears, increases] : c.rows)
            page.taxes[static_cast<std::size_t>(row)] = {
                Quantity::Whole(credit), Quantity::Whole(arrears), Quantity::Whole(increases)};
        const SaveOutcome outcome = SavePage(store_, Options{}, kHousehold, page);
        if (c.field) {
            ASSERT_TRUE(outcome.refusal) << c.what;
            EXPECT_EQ(*outcome.refusal, (Refusal{*c.field, "Nu puteti avea si sold si restanta!"}))
                << c.what;
            EXPECT_FALSE(outcome.written);
            // A refused page is not written at all, not even its valid lighting value of 77.
            EXPECT_EQ(Load(11), DeclarationPage{Page11{}}) << c.what;
        } else {
            EXPECT_FALSE(outcome.refusal) << c.what;
            EXPECT_TRUE(outcome.written);
            EXPECT_EQ(Load(11), DeclarationPage{page}) << c.what;
        }
    }
}

TEST_F(PagesTest, LockedPagesAreNotSaved) {
    InsertDefaultPages(store_, kHousehold, kDefaults);
    Options locked;
    // With adminBlocat "da", every page returns an Informatie notice titled "Modificare
    // matricola", nothing is written, and loads still return the reset page.
    locked.adminBlocat = "da";
    for (int n = 1; n <= kDeclarationPages; ++n) {
        const SaveOutcome outcome = SavePage(store_, locked, kHousehold, DistinctPage(n, 0));
        ASSERT_TRUE(outcome.notice) << n;
        EXPECT_EQ(outcome.notice->title, "Modificare matricola");
        EXPECT_EQ(outcome.notice->text,
                  "Nu puteti modifica !\rAnuntati seful de retea sau lucrati la altceva!");
        EXPECT_EQ(outcome.notice->kind, MessageKind::Informatie);
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(Load(n), ResetPage(n, kDefaults)) << "page " << n;
    }
}

}  // namespace
}  // namespace velmora
