// The administrator constants: how the screen shows them, their values in
// memory, Ini.dbf created, loaded and saved, and the options of the settings
// file.
#include "admin/constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "admin/constants_catalogue.h"
#include "admin/options.h"
#include "core/settings_file.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using store::Value;
using testing_support::TempDir;

// --- how the screen shows the constants -------------------------------------

TEST(ConstantScreen, NavigationListHasThirteenEntriesTheThirdAHeading) {
    // Entry 2 is the heading "TAXE - Valori fixate", which opens no page; the other twelve each
    // open a page of their own.
    const std::vector<std::string> texts{"   - general",
                                         "   - definirea zonelor",
                                         "TAXE - Valori fixate",
                                         "   - teren extravilan",
                                         "   - cladiri",
                                         "   - cladiri anexe",
                                         "   - teren intravilan",
                                         "   - mijloace de transport",
                                         "   - pasune",
                                         "   - alte taxe",
                                         "   - mijloace transp. peste 12 tone",
                                         "   - combinatii auto peste 12 tone",
                                         "   - mijloace de transport pe apa"};
    const auto& entries = NavigationEntries();
    ASSERT_EQ(entries.size(), texts.size());
    // insert(...).second is false when a page was already seen, which catches two entries opening
    // the same page.
    std::set<ConstantPage> pages;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text, texts[i]);
        EXPECT_EQ(entries[i].page.has_value(), i != 2) << texts[i];
        if (entries[i].page) {
            EXPECT_TRUE(pages.insert(*entries[i].page).second) << texts[i];
        }
    }
    // Every constant is on a page the list opens.
    for (const ConstantDef& c : ConstantDefinitions()) EXPECT_TRUE(pages.count(c.page)) << c.name;
}

// Each definition needs a caption. A List constant's default must be one of its entries, and the
// other kinds have no entries. A Number default must read the same through ConstantNumber as
// through stod, so no default may use a form that ConstantNumber turns into 0.
TEST(ConstantScreen, KindsCaptionsAndListEntries) {
    std::vector<std::string> texts;
    for (const ConstantDef& c : ConstantDefinitions()) {
        EXPECT_FALSE(c.caption.empty()) << c.name;
        if (c.kind == ConstantKind::Text) texts.push_back(c.name);
        if (c.kind == ConstantKind::List) {
            EXPECT_NE(std::find(c.entries.begin(), c.entries.end(), c.defaultValue),
                      c.entries.end())
                << c.name;
        } else {
            EXPECT_TRUE(c.entries.empty()) << c.name;
        }
        if (c.kind == ConstantKind::Number) {
            EXPECT_EQ(ConstantNumber(c.defaultValue), std::stod(c.defaultValue)) << c.name;
        }
    }
    // Exactly these six constants are free text, in definition order.
    EXPECT_EQ(texts, (std::vector<std::string>{"PrimariaLab", "JudetulLab", "PrimarLab",
                                               "ContabilLab", "LocalitateaLab", "CUILab"}));
    EXPECT_EQ(FindConstantDef("FORM4", "ComboBox2")->entries,
              (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(FindConstantDef("FORM4", "ComboBox3")->entries,
              (std::vector<std::string>{"0", "I", "II", "III", "IV", "V"}));
    // The rank list belongs to the zones page, not to the building pages where the ranks appear as
    // table columns.
    EXPECT_EQ(FindConstantDef("FORM4", "ComboBox3")->page, ConstantPage::Zones);
    // Rates may carry decimals, vehicle taxes are whole lei.
    EXPECT_GT(FindConstantDef("FORM4", "CoefPJ3")->decimals, 0);
    // ICCA is a rate as well and may take decimals; G1A below is a vehicle tax and must have none.
    EXPECT_GT(FindConstantDef("FORM4", "ICCA")->decimals, 0);
    EXPECT_EQ(FindConstantDef("FR12", "G1A")->decimals, 0);
}

// The strings must match exactly, including embedded line breaks and double spaces, because they
// are the texts shown on the screen. Empty means that field is not used.
TEST(ConstantScreen, CaptionsHeadingsAndUnits) {
    struct Case {
        const char *group, *name, *caption, *heading, *column, *unit;
    };
    const std::vector<Case> cases{
        {"FORM4", "CUILab", "C.U.I.", "", "", ""},
        {"FORM4", "ERED", "Reducere la plata integrala in avans", "", "", "%"},
        {"FORM4", "EC7ZD", "Fond forestier sau alt teren\ncu vegetatie forestiera",
         "Nivel impozit pe zone  - lei / ha", "D", "lei/ha"},
        {"FORM4", "EC11ZA", "Teren cu cu amenajari piscicole", "Nivel impozit pe zone  - lei / ha",
         "A", "lei/ha"},
        {"FORM4", "IC2ZBR3", "B",
         "2. Cladiri cu pereti exteriori din lemn, din piatra naturala, caramida nearsa, "
         "valatuci\nsau alte materiale nesupuse unui tratament termic sau chimic, pana la 150 mp.",
         "III", "lei/mp"},
        {"FORM4", "CoefPJ3", "Cota impozitare pers.juridice, cladiri neevaluate de 3 ani", "", "",
         "%"},
        {"FORM4", "NumericEdit2", "Cota de impozitare pe valoare la Persoanele Juridice", "", "",
         "%"},
        {"FORM4", "ICCE", "Curti - constructii", "", "E", "lei/mp"},
        {"FORM4", "IA85", "Teren cu ape", "Alte categorii de folosinta", "E", "lei/ha"},
        {"FORM4", "AUTO23", "cap. cil. pana in 200", "Autoturisme si\nmotociclete - cmc", "",
         "Impozit lei/200cmc"},
        {"FORM4", "AUTO22", "cap. cil.   201 -   400", "Autoturisme si\nmotociclete - cmc", "",
         "Impozit lei/200cmc"},
        {"FORM4", "AUTO1", "cap. cil. 1201 - 1400", "Autoturisme si\nmotociclete - cmc", "",
         "Impozit lei/200cmc"},
        {"FORM4", "AUTO9", "cap. cil. 2801 - 3000", "Autoturisme si\nmotociclete - cmc", "",
         "Impozit lei/200cmc"},
        {"FORM4", "AUTO10", "cap. cil. peste  3000", "Autoturisme si\nmotociclete - cmc", "",
         "Impozit lei/200cmc"},
        {"FORM4", "AUTO17", "peste 5 tone", " Remorci, semiremorci, rulote \nMasa totala max.", "",
         "lei"},
        {"FORM4", "NumericEdit3", "Reducere\nla plata integrala in avans", "", "", "%"},
        {"FORM4", "PAS2", "Bovine si cabaline tineret", "Taxa pentru pasune\nTaxa / cap animal", "",
         "lei"},
        {"FORM4", "Alte3", "Apa potabila  ( lei / u.m.)", "", "", ""},
        {"FORM4", "APA1",
         "1. Luntre, barci fara motor, scutere de apa, folosite\npentru uz si agrement personal",
         "Mijloace de transport pe apa", "", "lei"},
        {"FORM4", "APA9", "d) Peste 4.000 CP", "6. Remorchere si impingatoare", "", "lei"},
        {"FORM4", "APA12", "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t",
         "8. Ceamuri, slepuri si barje fluviale:", "", "lei"},
        {"FR12", "G1A", "1. Masa peste 12 tone, dar nu mai mult de 13 tone", "Vehicule cu doua axe",
         "A", "lei"},
        {"FR12", "G4B", "4. Masa peste 15 tone", "Vehicule cu doua axe", "B", "lei"},
        {"FR12", "G9A", "5. Masa peste 23 tone, dar nu mai mult de 25 tone", "Vehicule cu trei axe",
         "A", "lei"},
        {"FR12", "G10A", "6. Masa peste 25 tone", "Vehicule cu trei axe", "A", "lei"},
        {"FR12", "G14B", "4. Masa peste 29 tone, dar nu mai mult de 31 tone",
         "Vehicule cu patru axe", "B", "lei"},
        {"FR12", "G15A", "5. Masa peste 31 tone", "Vehicule cu patru axe", "A", "lei"},
        {"FRCOMB", "GC6A", "6. Masa peste 22 tone, dar nu mai mult de 23 tone",
         "Vehicule cu 2+1 axe", "A", "lei"},
        {"FRCOMB", "GC8B", "8. Masa peste 25 tone", "Vehicule cu 2+1 axe", "B", "lei"},
        {"FRCOMB", "GC10A", "2. Masa peste 25 tone, dar nu mai mult de 26 tone",
         "Vehicule cu 2+2 axe", "A", "lei"},
        {"FRCOMB", "GC16A", "8. Masa peste 36 tone", "Vehicule cu 2+2 axe", "A", "lei"},
        {"FRCOMB", "GC18B", "2. Masa peste 38 tone", "Vehicule cu 2+3 axe", "B", "lei"},
        {"FRCOMB", "GC21A", "3. Masa peste 40 tone", "Vehicule cu 3+2 axe", "A", "lei"},
        {"FRCOMB", "GC22B", "1. Masa peste 36 tone, dar nu mai mult de 38 tone",
         "Vehicule cu 3+3 axe", "B", "lei"},
    };
    // ASSERT stops at a missing definition, so d is never dereferenced when it is null.
    for (const Case& c : cases) {
        const ConstantDef* d = FindConstantDef(c.group, c.name);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->caption, c.caption) << c.name;
        EXPECT_EQ(d->heading, c.heading) << c.name;
        EXPECT_EQ(d->column, c.column) << c.name;
        EXPECT_EQ(d->unit, c.unit) << c.name;
    }
}

// Every cell of a table is the constant of that page shown with the row's
// caption and the column's caption.
void ExpectTableMatchesDefinitions(const ConstantTable& t, ConstantPage page, std::size_t rows,
                                   std::size_t columns) {
    // ASSERT on the sizes keeps the loops from indexing past a short vector. Each cell's constant
    // must be on FORM4 and on the given page.
    ASSERT_EQ(t.names.size(), rows) << t.title;
    ASSERT_EQ(t.rowCaptions.size(), rows);
    ASSERT_EQ(t.columnCaptions.size(), columns);
    for (std::size_t r = 0; r < rows; ++r) {
        ASSERT_EQ(t.names[r].size(), columns);
        for (std::size_t c = 0; c < columns; ++c) {
            const ConstantDef* d = FindConstantDef("FORM4", t.names[r][c]);
            ASSERT_NE(d, nullptr) << t.names[r][c];
            EXPECT_EQ(d->page, page) << d->name;
            EXPECT_EQ(d->caption, t.rowCaptions[r]) << d->name;
            EXPECT_EQ(d->column, t.columnCaptions[c]) << d->name;
            EXPECT_EQ(d->heading, t.title) << d->name;
        }
    }
}

// Land outside the town is 11 rows by 5 zone columns. The names follow row and column, from EC1ZA
// at [0][0] to EC11ZE at [10][4].
TEST(ConstantScreen, TablesNameTheirConstants) {
    const ConstantTable& land = LandOutsideTable();
    ExpectTableMatchesDefinitions(land, ConstantPage::LandOutside, 11, 5);
    EXPECT_EQ(land.names[0][0], "EC1ZA");
    EXPECT_EQ(land.names[10][4], "EC11ZE");
    EXPECT_EQ(land.rowCaptions[1], "Pasuni - fanete");
    EXPECT_EQ(land.rowCaptions[9], "Teren cu apa, fara amenajari piscicole");
    EXPECT_EQ(land.rowHeader, "Categoria de folosinta");

    for (const char* prefix : {"ICZ", "IC2Z"})
        ExpectTableMatchesDefinitions(BuildingRateTable(prefix), ConstantPage::Buildings, 4, 6);
    for (const char* prefix : {"IA1Z", "IA2Z"})
        ExpectTableMatchesDefinitions(BuildingRateTable(prefix), ConstantPage::Annexes, 4, 6);
    const ConstantTable& annex = BuildingRateTable("IA1Z");
    EXPECT_EQ(annex.names[3][5], "IA1ZDR5");
    EXPECT_EQ(annex.rowCaptions, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(annex.columnCaptions, (std::vector<std::string>{"0", "I", "II", "III", "IV", "V"}));
    EXPECT_EQ(annex.title,
              "1. Cladiri anexe cu cadre din beton armat sau cu pereti exteriori din caramida "
              "arsa\nsau materiale rezultate in urma unui tratament termic si/sau chimic.");
    EXPECT_THROW(BuildingRateTable("EC"), std::out_of_range);

    // Land inside the town is 8 by 5; for example, row 1 and column 2 is IA23.
    const ConstantTable& inside = LandInsideTable();
    ExpectTableMatchesDefinitions(inside, ConstantPage::LandInside, 8, 5);
    EXPECT_EQ(inside.names[1][2], "IA23");
    EXPECT_EQ(inside.rowCaptions[5], "Neproductiv");
}

// Each band names an A and a B constant in its own group, and both share the band's caption and
// heading. There are 15 heavy-vehicle bands and 24 combination bands. Numbering restarts under
// each heading, which is why band 16 (GC17A) is captioned "1." again.
TEST(ConstantScreen, VehicleBandsNameTheirConstantsInBothColumns) {
    const std::vector<std::pair<const std::vector<VehicleBand>*, const char*>> tables{
        {&HeavyVehicleBands(), "FR12"}, {&CombinationBands(), "FRCOMB"}};
    for (const auto& [bands, group] : tables) {
        for (const VehicleBand& band : *bands) {
            for (const std::string& name : {band.nameA, band.nameB}) {
                const ConstantDef* d = FindConstantDef(group, name);
                ASSERT_NE(d, nullptr) << name;
                EXPECT_EQ(d->caption, band.caption);
                EXPECT_EQ(d->heading, band.heading);
            }
        }
    }
    EXPECT_EQ(HeavyVehicleBands().size(), 15u);
    EXPECT_EQ(CombinationBands().size(), 24u);
    EXPECT_EQ(CombinationBands()[16].caption, "1. Masa peste 36 tone, dar nu mai mult de 38 tone");
    EXPECT_EQ(CombinationBands()[16].nameA, "GC17A");
}

// --- values in memory ---------------------------------------------------------

TEST(Constants, NumberIsTheTrimmedTextOrZero) {
    // Only a plain decimal after trimming is read. A decimal comma, an exponent, inf, nan, two
    // points or trailing letters all give 0, and so do empty and all-space text.
    const std::vector<std::pair<std::string, double>> cases{
        {"7", 7},     {" 12.5 ", 12.5}, {"-3", -3},   {"0.0001", 0.0001}, {"", 0},
        {"abc", 0},   {"1,5", 0},       {"12abc", 0}, {"inf", 0},         {"nan", 0},
        {"1.2.3", 0}, {"  ", 0},        {"1e3", 0},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(ConstantNumber(text), number) << text;

    // Text keeps the value exactly as set, with its leading space, while Number trims it. G3B is
    // found only under FR12, which kHeavyVehiclesGroup also names.
    Constants c;
    c.Set("ICRED", " 8.25");
    EXPECT_EQ(c.Text("ICRED"), " 8.25");
    EXPECT_EQ(c.Number("ICRED"), 8.25);
    c.Set("G3B", "450", "FR12");
    EXPECT_EQ(c.Number("G3B", "FR12"), 450);
    EXPECT_EQ(c.Number("G3B", kHeavyVehiclesGroup), 450);
}

// A name must match exactly within its group: G1A is not in the default group, ICRED is not in
// FR12, and "icred" differs from ICRED in case.
TEST(Constants, UnknownConstantIsAnError) {
    Constants c;
    EXPECT_THROW(c.Text("G1A"), std::out_of_range) << "G1A is of group FR12";
    EXPECT_THROW(c.Text("ICRED", "FR12"), std::out_of_range);
    EXPECT_THROW(c.Set("icred", "1"), std::out_of_range);
}

// The fraction is the percent divided by 100 and rounded to four decimals. For example, "12.3456"
// gives 0.123456, which rounds to 0.1235. The two cases ending in 5 pin the rounding the code
// really does: 1.005 gives 0.01, while 1.015 gives 0.0102. Text that is not a number gives 0.
TEST(Constants, CoefPJ3AsAFractionRoundedToFourDecimals) {
    const std::vector<std::pair<std::string, double>> cases{
        {"5", 0.05},       {"1.5", 0.015},      {"1.005", 0.01},
        {"1.015", 0.0102}, {"12.3456", 0.1235}, {"x", 0},
    };
    for (const auto& [text, fraction] : cases) {
        Constants c;
        c.Set("CoefPJ3", text);
        EXPECT_DOUBLE_EQ(c.CoefPJ3Fraction(), fraction) << text;
    }
}

// --- Ini.dbf --------------------------------------------------------------------

class IniTest : public ::testing::Test {
  protected:
    TempDir dir;
    store::Store store{dir.path()};

    // Rows and Stored read through the fixture's store; StoredOnDisk opens a new store, so it only
    // sees what reached the file.
    std::int64_t Rows() { return store::ToInt(store.scalar("SELECT COUNT(*) FROM Ini")); }
    std::string Stored(const std::string& group, const std::string& name) {
        return store::ToText(
            store.scalar("SELECT VALOARE FROM Ini WHERE FORMA = ? AND NUME = ?", {group, name}));
    }
    // The same table as a new store reads it from the file.
    std::string StoredOnDisk(const std::string& group, const std::string& name) {
        store::Store fresh(dir.path());
        return store::ToText(
            fresh.scalar("SELECT VALOARE FROM Ini WHERE FORMA = ? AND NUME = ?", {group, name}));
    }
};

// The new table holds one row per constant, 336 in all, with its default and in definition order.
// Loading it untouched therefore equals a default-built Constants.
TEST_F(IniTest, NewTableHoldsOneRowPerConstantWithItsDefault) {
    CreateConstantsTable(store);
    ASSERT_EQ(Rows(), 336);
    EXPECT_EQ(StoredOnDisk("FORM4", "EC1ZA"), "40");
    EXPECT_EQ(StoredOnDisk("FORM4", "ICRED"), "7");
    EXPECT_EQ(StoredOnDisk("FORM4", "ComboBox3"), "IV");
    EXPECT_EQ(StoredOnDisk("FRCOMB", "GC24B"), "0");
    // One row per constant, in definition order.
    const auto rows = store.query("SELECT FORMA, NUME, VALOARE FROM Ini ORDER BY rowid");
    const auto& all = ConstantDefinitions();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(store::ToText(rows.rows[i][0]), all[i].group);
        EXPECT_EQ(store::ToText(rows.rows[i][1]), all[i].name);
        EXPECT_EQ(store::ToText(rows.rows[i][2]), all[i].defaultValue);
    }
    EXPECT_EQ(LoadConstants(store), Constants());
}

// Creating the table again drops both the edited value and the duplicate row, leaving 336 rows and
// ICRED back at its default "7".
TEST_F(IniTest, CreatingReplacesAnExistingTable) {
    CreateConstantsTable(store);
    store.exec("UPDATE Ini SET VALOARE = '99' WHERE NUME = 'ICRED'");
    store.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES ('FORM4', 'ICRED', '98')");
    CreateConstantsTable(store);
    EXPECT_EQ(Rows(), 336);
    EXPECT_EQ(StoredOnDisk("FORM4", "ICRED"), "7");
}

// Distinctive values: every constant a value of its own.
Constants Distinctive() {
    Constants c;
    const auto& all = ConstantDefinitions();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ConstantDef& d = all[i];
        // Every constant gets a value unlike its default. A text at index 0 becomes "Primaria Sat
        // 0", a number at index 5 becomes "6.25", and a list at index 10 with 4 entries takes
        // entry 10 mod 4 = 2.
        switch (d.kind) {
            case ConstantKind::Text:
                c.Set(d.name, "Primaria Sat " + std::to_string(i), d.group);
                break;
            case ConstantKind::Number:
                c.Set(d.name, std::to_string(i + 1) + ".25", d.group);
                break;
            case ConstantKind::List:
                c.Set(d.name, d.entries[i % d.entries.size()], d.group);
                break;
        }
    }
    return c;
}

// The values saved come back the same from a new store, and the row count stays 336, so saving
// only changes existing rows.
TEST_F(IniTest, SavedValuesLoadBack) {
    CreateConstantsTable(store);
    const Constants saved = Distinctive();
    ASSERT_NE(saved, Constants());
    SaveConstants(store, saved);
    EXPECT_EQ(Rows(), 336);
    store::Store fresh(dir.path());
    EXPECT_EQ(LoadConstants(fresh), saved);
    EXPECT_EQ(LoadConstants(fresh).Text("PrimariaLab"), "Primaria Sat 0");
}

// Saving updates rows and never inserts them. The deleted CoefPJ3 row stays gone (335 rows), and
// on load CoefPJ3 keeps its default "5", while ICRED gets the saved "3".
TEST_F(IniTest, SavingDoesNotRecreateADeletedRow) {
    CreateConstantsTable(store);
    store.exec("DELETE FROM Ini WHERE FORMA = 'FORM4' AND NUME = 'CoefPJ3'");
    Constants c;
    c.Set("CoefPJ3", "9");
    c.Set("ICRED", "3");
    SaveConstants(store, c);
    store::Store fresh(dir.path());
    EXPECT_EQ(store::ToInt(fresh.scalar("SELECT COUNT(*) FROM Ini")), 335);
    EXPECT_EQ(store::ToInt(fresh.scalar("SELECT COUNT(*) FROM Ini WHERE NUME = 'CoefPJ3'")), 0);
    const Constants loaded = LoadConstants(fresh);
    EXPECT_EQ(loaded.Text("ICRED"), "3");
    EXPECT_EQ(loaded.Text("CoefPJ3"), "5") << "no row: the default stays";
}

// Load uses only rows whose group and name together match a definition. A known name under the
// wrong group, under an unknown group or under an empty group is ignored, and so is an unknown
// name.
TEST_F(IniTest, StrayRowsChangeNothing) {
    CreateConstantsTable(store);
    // A row of an unknown group sorts after every real row, a row of a known
    // group may name a constant of another group, or no constant at all.
    const std::vector<std::tuple<std::string, std::string, std::string>> stray{
        {"ZZZ", "GC24B", "77"},   {"FORM5", "ICRED", "66"},   {"FR12", "EC1ZA", "999"},
        {"FORM4", "G1A", "55"},   {"FORM4", "NuExista", "1"}, {"", "ERED", "44"},
        {"FRCOMB", "G15B", "33"},
    };
    for (const auto& [group, name, value] : stray)
        store.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES (?, ?, ?)", {group, name, value});
    EXPECT_EQ(LoadConstants(store), Constants());
}

// On load, numbers are trimmed but texts are kept as stored. A list value that is not one of the
// entries leaves nothing selected; the match is case-sensitive, so "b" does not select "B". A
// non-numeric value for a number is kept as typed and reads as 0.
TEST_F(IniTest, LoadTrimsNumbersKeepsTextsAndSelectsOnlyListEntries) {
    CreateConstantsTable(store);
    store.exec("UPDATE Ini SET VALOARE = '  12.5' WHERE NUME = 'ICRED'");
    store.exec("UPDATE Ini SET VALOARE = '  Sat  Nou' WHERE NUME = 'PrimariaLab'");
    store.exec("UPDATE Ini SET VALOARE = 'VI' WHERE NUME = 'ComboBox3'");
    store.exec("UPDATE Ini SET VALOARE = 'b' WHERE NUME = 'ComboBox2'");
    store.exec("UPDATE Ini SET VALOARE = 'doi' WHERE NUME = 'ERED'");
    const Constants c = LoadConstants(store);
    EXPECT_EQ(c.Text("ICRED"), "12.5");
    EXPECT_EQ(c.Text("PrimariaLab"), "  Sat  Nou");
    EXPECT_EQ(c.Text("ComboBox3"), "") << "not an entry: nothing selected";
    EXPECT_EQ(c.Text("ComboBox2"), "");
    EXPECT_EQ(c.Text("ERED"), "doi") << "kept as typed";
    EXPECT_EQ(c.Number("ERED"), 0);
}

// Rows are applied in order, so the inserted duplicate "3" overrides the created row's value.
TEST_F(IniTest, ALaterDuplicateRowWins) {
    CreateConstantsTable(store);
    store.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES ('FORM4', 'IIRED', '3')");
    EXPECT_EQ(LoadConstants(store).Text("IIRED"), "3");
}

// One value wider than kConstantValueWidth makes the whole save throw StoreError, and the ICRED
// change in the same save does not reach the file either.
TEST_F(IniTest, ATooLongValueIsRefusedAndNothingIsWritten) {
    CreateConstantsTable(store);
    Constants c;
    c.Set("ICRED", "2");
    c.Set("PrimariaLab", std::string(kConstantValueWidth + 1, 'P'));
    EXPECT_THROW(SaveConstants(store, c), store::StoreError);
    EXPECT_EQ(StoredOnDisk("FORM4", "ICRED"), "7");
}

// --- options ----------------------------------------------------------------------

TEST(Options, MissingKeysAreWrittenNoAndReadOff) {
    // Loading from an empty folder gives all options off. It writes NU for FARAMAJORARI and
    // ADMINBLOCAT into the file, but leaves PREVIEWL unwritten.
    TempDir dir;
    const Options o = LoadOptions(dir.path());
    EXPECT_EQ(o, Options());
    EXPECT_FALSE(o.previewl);
    EXPECT_FALSE(o.noIncreasesShown());
    EXPECT_FALSE(o.pagesLocked());
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "FARAMAJORARI"), "NU");
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "ADMINBLOCAT"), "NU");
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "PREVIEWL"), "") << "not written at load";
}

// The section is written here as SERVER and read elsewhere as Server, so its case does not matter.
// PREVIEWL is on only for "DA" exactly, while the other flags shown accept "DA", "Da" or "da".
// FARAMAJORARI keeps its raw text, and noIncreasesShown reads it.
TEST(Options, ValuesAreComparedAsEachOptionSays) {
    TempDir dir;
    SettingsUpdate(dir.path(), [](IniFile& f) {
        f.Write("SERVER", "PREVIEWL", "da");
        f.Write("SERVER", "BONIF50", "DA");
        f.Write("SERVER", "REDUCERE_JURIDICE", "NU");
        f.Write("SERVER", "AUTORA", "Da");
        f.Write("SERVER", "FARAMAJORARI", "da");
        f.Write("SERVER", "ADMINBLOCAT", "DA");
        f.Write("SERVER", "CALEAUTORA", "/srv/ra/DATA");
        f.Write("SERVER", "ORAAUTORA", "07:30:00");
    });
    const Options o = LoadOptions(dir.path());
    EXPECT_FALSE(o.previewl) << "PREVIEWL is on only for DA";
    EXPECT_TRUE(o.bonif50);
    EXPECT_FALSE(o.reducereJuridice);
    EXPECT_TRUE(o.autora);
    EXPECT_TRUE(o.noIncreasesShown());
    EXPECT_TRUE(o.pagesLocked());
    EXPECT_EQ(o.faraMajorari, "da") << "kept as written";
    EXPECT_EQ(o.caleAutora, "/srv/ra/DATA");
    // "07:30:00" is 7*3600 + 30*60 = 27000 seconds.
    EXPECT_EQ(o.autoraSecondOfDay(), 7 * 3600 + 30 * 60);
}

// SaveOptions writes DA or NU for the flags shown, plus the path and the time. It does not write
// FARAMAJORARI, so the "DA" already in the file stays, even though o holds "NU".
TEST(Options, SaveWritesTheScreensOptionsOnly) {
    TempDir dir;
    SettingsWrite(dir.path(), "Server", "FARAMAJORARI", "DA");
    Options o;
    o.previewl = true;
    o.reducereJuridice = true;
    o.autora = true;
    o.caleAutora = "/srv/ra/DATA";
    o.oraAutora = "18:05";
    o.faraMajorari = "NU";
    SaveOptions(dir.path(), o);
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "PREVIEWL"), "DA");
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "BONIF50"), "NU");
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "REDUCERE_JURIDICE"), "DA");
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "AUTORA"), "DA");
    EXPECT_EQ(SettingsRead(dir.path(), "Server", "FARAMAJORARI"), "DA") << "set in the file only";
    const Options back = LoadOptions(dir.path());
    EXPECT_TRUE(back.previewl);
    EXPECT_FALSE(back.bonif50);
    EXPECT_EQ(back.caleAutora, "/srv/ra/DATA");
    EXPECT_EQ(back.oraAutora, "18:05");
    EXPECT_TRUE(back.noIncreasesShown());
}

// Reads H:MM or H:MM:SS after trimming, with hours 0 to 23 and minutes and seconds 0 to 59. For
// example, "07:30:15" gives 25200 + 1800 + 15 = 27015, and "7:05" gives 25500. Any other form,
// including a three-digit hour or a trailing colon, gives 0.
TEST(Options, UnreadableTimeCountsAsMidnight) {
    const std::vector<std::pair<std::string, int>> cases{
        {"07:30:15", 27015}, {"7:05", 25500}, {" 23:59:59 ", 86399}, {"", 0},
        {"24:00", 0},        {"12", 0},       {"12:60", 0},          {"ab:cd", 0},
        {"12:30:", 0},       {"1:2:3:4", 0},  {"123:00", 0},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(SecondOfDay(text), seconds) << text;
}

}  // namespace
}  // namespace velmora
