// Names and defaults of the administrator constants. Families of constants
// (rates by zone and rank, by land category, numbered bands) are generated so
// their names and order follow one rule.
#include "admin/constants_catalogue.h"

#include <array>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

// Used as the column count of every building table, so the names run from R0 to R5. It must agree
// with the six entries of Ranks(), which supply the column captions.
constexpr int kRanks = 6;  // rank indexes 0..5: "0", "I" ... "V"

// Decimals the number controls accept: percentages and the rates per unit
// of area or per head may be fractional, the land inside the built-up area
// is rated to four decimals, vehicle taxes are whole lei.
constexpr int kPercentDecimals = 2;
// Used for the lei/ha land levels, the building and annex rates per square metre, grazing per head
// and the other duties.
constexpr int kRateDecimals = 2;
// Set before the yard land rates. No later number() call changes it, so the lei/ha table of the
// other use categories is also rated to four decimals.
constexpr int kLandInsideDecimals = 4;

// Default levels of the land tax outside the built-up area, lei/ha, by land
// category 1..11 and zone A..E.
constexpr std::array<std::array<int, 5>, 11> kLandOutsideLevels{{
    {40, 37, 35, 30, 30},  // arable land
    {22, 20, 18, 14, 14},  // pastures and hayfields
    {44, 42, 40, 34, 34},  // vineyards in yield
    {0, 0, 0, 0, 0},       // vineyards before yield
    {44, 42, 40, 34, 34},  // orchards in yield
    {0, 0, 0, 0, 0},       // orchards before yield
    {13, 11, 9, 6, 6},     // forest
    {24, 22, 20, 16, 16},  // building land
    {0, 0, 0, 0, 0},       // unproductive land
    {0, 0, 0, 0, 0},       // water without fish farming
    {0, 0, 0, 0, 0},       // water with fish farming
}};

// One caption per row of kLandOutsideLevels, in the same order. The row count here fixes the
// EC1..EC11 names, and table() reads the defaults by the same row and column indexes, so both
// lists must keep eleven rows.
const std::vector<std::string> kLandOutsideCategories{
    "Teren arabil",
    "Pasuni - fanete",
    "Vie pe rod",
    "Vie pana la intrarea pe rod",
    "Livada pe rod",
    "Livada pana la intrarea pe rod",
    "Fond forestier sau alt teren\ncu vegetatie forestiera",
    "Teren de constructii",
    "Teren neproductiv",
    "Teren cu apa, fara amenajari piscicole",
    "Teren cu cu amenajari piscicole",
};

// Row c of the inside table is named IA<c+1><zone index>. For example "Vie", the fourth entry, in
// zone C (index 3) gives IA43.
const std::vector<std::string> kLandInsideCategories{
    "Teren arabil", "Pasune", "Faneata", "Vie", "Livada", "Neproductiv", "Padure", "Teren cu ape",
};

constexpr const char* kLandOutsideTitle = "Nivel impozit pe zone  - lei / ha";
constexpr const char* kLandCategoryHeader = "Categoria de folosinta";
constexpr const char* kLandInsideTitle = "Alte categorii de folosinta";
// Shared caption of the four advance-payment reductions: ERED, ICRED, IARED and IIRED.
constexpr const char* kReduction = "Reducere la plata integrala in avans";
constexpr const char* kLegalPersonsRate = "Cota de impozitare pe valoare la Persoanele Juridice";

// Pairs the prefix that starts every constant name of a building table with the title shown above
// that table.
struct BuildingClass {
    const char* prefix;
    const char* caption;
};

// BuildingRateTable builds its tables by position in this array and finds them by prefix. The
// prefix starts each name, so ICZ in zone B at rank III is "ICZBR3".
const std::array<BuildingClass, 4> kBuildingClasses{{
    {"ICZ",
     "1. Cladiri cu cadre din beton armat sau cu pereti exteriori din caramida arsa sau\n"
     "materiale rezultate in urma unui tratament termic sau chimic, pana la 150 mp."},
    {"IC2Z",
     "2. Cladiri cu pereti exteriori din lemn, din piatra naturala, caramida nearsa, valatuci\n"
     "sau alte materiale nesupuse unui tratament termic sau chimic, pana la 150 mp."},
    {"IA1Z",
     "1. Cladiri anexe cu cadre din beton armat sau cu pereti exteriori din caramida arsa\n"
     "sau materiale rezultate in urma unui tratament termic si/sau chimic."},
    {"IA2Z",
     "2. Cladiri anexe cu pereti exteriori din lemn, din piatra naturala, caramida nearsa\n"
     "valatuci sau alte materiale nesupuse unui tratament termic si/sau chimic."},
}};

// Band captions: "<n>. Masa peste <lower> tone, dar nu mai mult de <upper>
// tone", or "<n>. Masa peste <lower> tone" for the open last band (upper 0).
std::string BandCaption(int number, int lower, int upper) {
    // For example, BandCaption(2, 13, 14) gives "2. Masa peste 13 tone, dar nu mai mult de 14
    // tone". BandCaption(4, 15, 0) stops after "15 tone".
    std::string text = std::to_string(number) + ". Masa peste " + std::to_string(lower) + " tone";
    if (upper > 0) text += ", dar nu mai mult de " + std::to_string(upper) + " tone";
    return text;
}

// The bands of one axle class: each limit is the lower mass of a band and
// the upper mass of the band before it; the last band is open. {12, 13, 14,
// 15} gives 12-13, 13-14, 14-15 and over 15 tonnes.
struct BandBlock {
    const char* heading;
    std::vector<int> limits;
};

// The bands of BLOCKS in order, numbered within their block for the caption
// and across all blocks for the constants' names (PREFIX + i + "A"/"B").
std::vector<VehicleBand> BuildBands(const std::vector<BandBlock>& blocks,
                                    const std::string& prefix) {
    std::vector<VehicleBand> bands;
    for (const BandBlock& block : blocks) {
        const auto& l = block.limits;
        for (std::size_t i = 0; i < l.size(); ++i) {
            // The last limit of a block has no following limit, so it gets upper 0 and becomes the
            // open band.
            const int upper = i + 1 < l.size() ? l[i + 1] : 0;
            // The name index counts bands across all blocks, while the caption number restarts per
            // block. The two-axle limits give G1..G4, and the three-axle block then starts at G5
            // with caption number 1.
            const std::string index = std::to_string(bands.size() + 1);
            bands.push_back({block.heading, BandCaption(static_cast<int>(i) + 1, l[i], upper),
                             prefix + index + "A", prefix + index + "B"});
        }
    }
    return bands;
}

// Appends constants to a list; each takes the page, heading, unit, kind and
// decimals currently set.
class ConstantList {
  public:
    // Only a reference to OUT is kept, so that vector must outlive the list. Every add appends to
    // it directly.
    explicit ConstantList(std::vector<ConstantDef>& out) : out_(out) {}

    void group(std::string name) { group_ = std::move(name); }
    // A new page clears the heading and unit. The group, kind and decimals carry over, so each
    // page function sets its own kind before adding.
    void page(ConstantPage p) {
        page_ = p;
        heading_.clear();
        unit_.clear();
    }
    void heading(std::string text) { heading_ = std::move(text); }
    void unit(std::string text) { unit_ = std::move(text); }
    void number(int decimals) {
        kind_ = ConstantKind::Number;
        decimals_ = decimals;
    }
    void text() {
        kind_ = ConstantKind::Text;
        decimals_ = 0;
    }

    void add(std::string name, std::string value, std::string caption, std::string column = "") {
        ConstantDef d;
        d.group = group_;
        d.name = std::move(name);
        d.defaultValue = std::move(value);
        d.page = page_;
        d.caption = std::move(caption);
        d.heading = heading_;
        d.column = std::move(column);
        d.unit = unit_;
        d.kind = kind_;
        // Text constants always carry 0 decimals, whatever an earlier number() call set.
        d.decimals = kind_ == ConstantKind::Number ? decimals_ : 0;
        out_.push_back(std::move(d));
    }
    // Added under the current kind and then switched to List with 0 decimals. A list therefore
    // never keeps a number's decimals and has no column caption.
    void list(std::string name, std::string value, std::string caption,
              std::vector<std::string> entries) {
        add(std::move(name), std::move(value), std::move(caption));
        out_.back().kind = ConstantKind::List;
        out_.back().decimals = 0;
        out_.back().entries = std::move(entries);
    }
    // One table from its row-major grid of names, every value "0" unless
    // VALUES gives it.
    void table(const ConstantTable& t, const std::vector<std::vector<int>>& values = {}) {
        heading(t.title);
        for (std::size_t r = 0; r < t.names.size(); ++r)
            for (std::size_t c = 0; c < t.names[r].size(); ++c)
                add(t.names[r][c], values.empty() ? "0" : std::to_string(values[r][c]),
                    t.rowCaptions[r], t.columnCaptions[c]);
    }

  private:
    std::vector<ConstantDef>& out_;
    std::string group_;
    ConstantPage page_ = ConstantPage::General;
    std::string heading_;
    std::string unit_;
    ConstantKind kind_ = ConstantKind::Number;
    int decimals_ = 0;
};

// Rows are the eleven categories and columns the five land zones. The forest row (7) in zone C
// gives "EC7ZC".
ConstantTable BuildLandOutsideTable() {
    ConstantTable t{
        kLandOutsideTitle, kLandCategoryHeader, kLandOutsideCategories, LandZones(), {}};
    for (std::size_t n = 0; n < kLandOutsideCategories.size(); ++n) {
        t.names.emplace_back();
        for (const std::string& zone : LandZones())
            t.names.back().push_back("EC" + std::to_string(n + 1) + "Z" + zone);
    }
    return t;
}

// Rows are the four building zones and columns the six ranks, so there are 24 names per class. ICZ
// in zone A at rank IV gives "ICZAR4".
ConstantTable BuildBuildingTable(const BuildingClass& cls) {
    ConstantTable t{cls.caption, "", BuildingZones(), Ranks(), {}};
    for (const std::string& zone : BuildingZones()) {
        t.names.emplace_back();
        for (int r = 0; r < kRanks; ++r)
            t.names.back().push_back(cls.prefix + zone + "R" + std::to_string(r));
    }
    return t;
}

// Unlike the outside table, the zone is written as its index 1..5 rather than its letter.
ConstantTable BuildLandInsideTable() {
    ConstantTable t{kLandInsideTitle, "", kLandInsideCategories, LandZones(), {}};
    for (std::size_t c = 0; c < kLandInsideCategories.size(); ++c) {
        t.names.emplace_back();
        for (std::size_t z = 0; z < LandZones().size(); ++z)
            t.names.back().push_back("IA" + std::to_string(c + 1) + std::to_string(z + 1));
    }
    return t;
}

// Copies the fixed array into the nested vectors that table() indexes.
std::vector<std::vector<int>> LandOutsideDefaults() {
    std::vector<std::vector<int>> v;
    for (const auto& row : kLandOutsideLevels) v.emplace_back(row.begin(), row.end());
    return v;
}

// The office fields are text with empty defaults. The two lists default to zone A and rank IV,
// with the building zones and ranks as entries. LoadConstants turns a stored value outside these
// entries into "".
void AddOffice(ConstantList& c) {
    c.page(ConstantPage::General);
    c.text();
    c.add("PrimariaLab", "", "Primaria");
    c.add("JudetulLab", "", "Judetul");
    c.add("PrimarLab", "", "Primar");
    c.add("ContabilLab", "", "Contabil");
    c.add("LocalitateaLab", "", "Localitatea");
    c.add("CUILab", "", "C.U.I.");
    c.page(ConstantPage::Zones);
    c.list("ComboBox2", "A", "Zona implicita", BuildingZones());
    c.list("ComboBox3", "IV", "Rangul implicit", Ranks());
}

// ERED, then EC<category>Z<zone> category by category.
void AddLandOutside(ConstantList& c) {
    // ERED is added before the table, so it precedes EC1ZA..EC11ZE in definition order and in the
    // Ini rows.
    c.page(ConstantPage::LandOutside);
    c.unit("%");
    c.number(kPercentDecimals);
    c.add("ERED", "7", kReduction);
    c.unit("lei/ha");
    c.number(kRateDecimals);
    c.table(LandOutsideTable(), LandOutsideDefaults());
}

// The heading is cleared so that the two percentages do not inherit the title of the last building
// table added before them. Their defaults are 7 and 1.
void AddRateAndReduction(ConstantList& c, const char* reductionName, const char* rateName) {
    c.heading("");
    c.unit("%");
    c.number(kPercentDecimals);
    c.add(reductionName, "7", kReduction);
    c.add(rateName, "1", kLegalPersonsRate);
}

// CoefPJ3 is added while the percent unit and two decimals set by AddRateAndReduction are still in
// effect. Its default "5" gives CoefPJ3Fraction 5*10000 = 50000, then 50000/100 = 500, then
// 500/10000 = 0.05.
void AddBuildings(ConstantList& c) {
    c.page(ConstantPage::Buildings);
    c.unit("lei/mp");
    c.number(kRateDecimals);
    c.table(BuildingRateTable("ICZ"));
    c.table(BuildingRateTable("IC2Z"));
    AddRateAndReduction(c, "ICRED", "NumericEdit1");
    c.add("CoefPJ3", "5", "Cota impozitare pers.juridice, cladiri neevaluate de 3 ani");
}

// Same layout as the building page: two rate tables, then the IARED reduction and the NumericEdit2
// rate.
void AddAnnexes(ConstantList& c) {
    c.page(ConstantPage::Annexes);
    c.unit("lei/mp");
    c.number(kRateDecimals);
    c.table(BuildingRateTable("IA1Z"));
    c.table(BuildingRateTable("IA2Z"));
    AddRateAndReduction(c, "IARED", "NumericEdit2");
}

// IIRED, yard land ICCA..ICCE, then IA<category><zone index> for the eight
// other use categories and zones 1..5.
void AddLandInside(ConstantList& c) {
    // The yard land rates take the zone letter as both name suffix and column, for example
    // ICCA..ICCE.
    c.page(ConstantPage::LandInside);
    c.unit("%");
    c.number(kPercentDecimals);
    c.add("IIRED", "7", kReduction);
    c.unit("lei/mp");
    c.number(kLandInsideDecimals);
    for (const std::string& zone : LandZones())
        c.add("ICC" + zone, "0", "Curti - constructii", zone);
    c.unit("lei/ha");
    // Only the unit changes here, so this table keeps the four decimals set for the yard land.
    c.table(LandInsideTable());
}

// AUTO1..AUTO23 in number order; the cars by capacity are shown from the
// smallest band (AUTO23) up.
void AddVehicles(ConstantList& c) {
    // Vehicle taxes are whole lei, so decimals are 0 for every AUTO constant.
    c.page(ConstantPage::Vehicles);
    c.number(0);
    c.heading("Autoturisme si\nmotociclete - cmc");
    c.unit("Impozit lei/200cmc");
    for (int i = 1; i <= 9; ++i) {
        // Bands of 200 cm3 from 1201: i = 1 gives "1201 - 1400" and i = 9 gives "2801 - 3000".
        // AUTO10 then covers everything above.
        const int lower = 1201 + (i - 1) * 200;
        c.add("AUTO" + std::to_string(i), "0",
              "cap. cil. " + std::to_string(lower) + " - " + std::to_string(lower + 199));
    }
    c.add("AUTO10", "0", "cap. cil. peste  3000");
    c.heading("");
    c.unit("lei/200 cmc");
    c.add("AUTO11", "0",
          "Alte autovehicule cu masa totala maxima\nautorizata de pana la 12 tone inclusiv,\n"
          "precum si autoturisme de teren din\nproductia interna");
    c.add("AUTO12", "0", "Autobuze, autocare, microbuze");
    c.add("AUTO13", "0", "Tractoare inmatriculate");
    c.heading(" Remorci, semiremorci, rulote \nMasa totala max.");
    c.unit("lei");
    c.add("AUTO14", "0", "pana la 1 tona inclusiv");
    c.add("AUTO15", "0", "peste 1 tona - pana la 3 tone");
    c.add("AUTO16", "0", "peste 3 tone - pana la 5 tone");
    c.add("AUTO17", "0", "peste 5 tone");
    // The smaller capacities come after the trailers, so their names AUTO18..AUTO23 run down from
    // 1001-1200 to under 200.
    c.heading("Autoturisme si\nmotociclete - cmc");
    c.unit("Impozit lei/200cmc");
    c.add("AUTO18", "0", "cap. cil. 1001 - 1200");
    c.add("AUTO19", "0", "cap. cil.   801 - 1000");
    c.add("AUTO20", "0", "cap. cil.   601 -   800");
    c.add("AUTO21", "0", "cap. cil.   401 -   600");
    c.add("AUTO22", "0", "cap. cil.   201 -   400");
    c.add("AUTO23", "0", "cap. cil. pana in 200");
    c.heading("");
    c.unit("%");
    // The reduction comes last and is the only fractional value on this page.
    c.number(kPercentDecimals);
    c.add("NumericEdit3", "7", "Reducere\nla plata integrala in avans");
}

// Four per-head grazing fees, all defaulting to 0.
void AddGrazing(ConstantList& c) {
    c.page(ConstantPage::Grazing);
    c.heading("Taxa pentru pasune\nTaxa / cap animal");
    c.unit("lei");
    c.number(kRateDecimals);
    c.add("PAS1", "0", "Bovine si cabaline adulte");
    c.add("PAS2", "0", "Bovine si cabaline tineret");
    c.add("PAS3", "0", "Ovine si caprine adulte");
    c.add("PAS4", "0", "Ovine si caprine tineret");
}

// No unit is set, so these constants carry the empty unit left by page(). Their units appear
// inside the captions instead.
void AddOtherDuties(ConstantList& c) {
    c.page(ConstantPage::OtherDuties);
    c.number(kRateDecimals);
    c.add("Alte1", "0", "Taxa pentru concesionari  ( lei / mp )");
    c.add("Alte2", "0", "Iluminat  ( lei / u.m.)");
    c.add("Alte3", "0", "Apa potabila  ( lei / u.m.)");
    c.add("Alte4", "0", "Taxa PSI");
    c.add("Alte5", "0", "Taxa pentru paza");
    c.add("Alte6", "0", "Taxa pe vehicule lente");
}

// Whole lei with 0 decimals. The heading changes within the list, so APA10 returns to the general
// heading between the two sub-groups.
void AddWaterVehicles(ConstantList& c) {
    c.page(ConstantPage::WaterVehicles);
    c.unit("lei");
    c.number(0);
    c.heading("Mijloace de transport pe apa");
    c.add("APA1", "0",
          "1. Luntre, barci fara motor, scutere de apa, folosite\npentru uz si agrement personal");
    c.add("APA2", "0", "2. Barci fara motor, folosite in alte scopuri");
    c.add("APA3", "0", "3. Barci cu motor");
    c.add("APA4", "0", "4. Nave de sport si agrement");
    c.add("APA5", "0", "5. Scutere de apa");
    c.heading("6. Remorchere si impingatoare");
    c.add("APA6", "0", "a) Pana la 500 CP inclusiv");
    c.add("APA7", "0", "b) Peste 500 CP, dar nu peste 2.000 CP");
    c.add("APA8", "0", "c) Peste 2.000 CP, dar nu peste 4.000 CP");
    c.add("APA9", "0", "d) Peste 4.000 CP");
    c.heading("Mijloace de transport pe apa");
    c.add("APA10", "0", "7. Vapoare - pt.fiecare tdw sau fractiune din acesta");
    c.heading("8. Ceamuri, slepuri si barje fluviale:");
    c.add("APA11", "0", "a) Cu cap.de incarcare pana la 1.500 t inclusiv");
    c.add("APA12", "0", "b) Cu cap.de incarcare peste 1.500 t, dar nu peste 3.000 t");
    c.add("APA13", "0", "c) Cu capacitate de incarcare de peste 3.000 tone");
}

// A two-column table of bands: every A band, then every B band.
void AddBandTable(ConstantList& c, const char* group, ConstantPage page,
                  const std::vector<VehicleBand>& bands) {
    // The group switched here is never reset. These two calls therefore come last in
    // BuildConstantDefinitions, which keeps everything added before them in the screen group.
    c.group(group);
    c.page(page);
    c.unit("lei");
    c.number(0);
    // Every A constant is added before any B constant. The heavy vehicles thus give G1A..G15A and
    // then G1B..G15B, each with its band's heading and caption and the column letter.
    for (const char* column : {"A", "B"}) {
        for (const VehicleBand& band : bands) {
            c.heading(band.heading);
            c.add(*column == 'A' ? band.nameA : band.nameB, "0", band.caption, column);
        }
    }
}

// The order of these calls is the definition order. That is the row order CreateConstantsTable
// inserts into Ini, and the index order used by Constants::values and SaveConstants. Moving a call
// moves every constant after it.
std::vector<ConstantDef> BuildConstantDefinitions() {
    std::vector<ConstantDef> all;
    ConstantList c(all);
    c.group(kConstantsScreenGroup);
    AddOffice(c);
    AddLandOutside(c);
    AddBuildings(c);
    AddAnnexes(c);
    AddLandInside(c);
    AddVehicles(c);
    AddGrazing(c);
    AddOtherDuties(c);
    AddWaterVehicles(c);
    AddBandTable(c, kHeavyVehiclesGroup, ConstantPage::HeavyVehicles, HeavyVehicleBands());
    AddBandTable(c, kCombinationsGroup, ConstantPage::Combinations, CombinationBands());
    return all;
}

}  // namespace

// Entries without a page are section titles that open no page. The indented entries are the pages.
const std::vector<NavigationEntry>& NavigationEntries() {
    static const std::vector<NavigationEntry> entries{
        {"   - general", ConstantPage::General},
        {"   - definirea zonelor", ConstantPage::Zones},
        {"TAXE - Valori fixate", std::nullopt},
        {"   - teren extravilan", ConstantPage::LandOutside},
        {"   - cladiri", ConstantPage::Buildings},
        {"   - cladiri anexe", ConstantPage::Annexes},
        {"   - teren intravilan", ConstantPage::LandInside},
        {"   - mijloace de transport", ConstantPage::Vehicles},
        {"   - pasune", ConstantPage::Grazing},
        {"   - alte taxe", ConstantPage::OtherDuties},
        {"   - mijloace transp. peste 12 tone", ConstantPage::HeavyVehicles},
        {"   - combinatii auto peste 12 tone", ConstantPage::Combinations},
        {"   - mijloace de transport pe apa", ConstantPage::WaterVehicles},
    };
    return entries;
}

const std::vector<std::string>& LandZones() {
    static const std::vector<std::string> zones{"A", "B", "C", "D", "E"};
    return zones;
}

const std::vector<std::string>& BuildingZones() {
    static const std::vector<std::string> zones{"A", "B", "C", "D"};
    return zones;
}

const std::vector<std::string>& Ranks() {
    static const std::vector<std::string> ranks{"0", "I", "II", "III", "IV", "V"};
    return ranks;
}

// Each table is built once, on first use. The name grid is held in a function-local static.
const ConstantTable& LandOutsideTable() {
    static const ConstantTable table = BuildLandOutsideTable();
    return table;
}

// The first call builds all four tables, whatever prefix it asks for. A prefix that names no
// building class throws std::out_of_range.
const ConstantTable& BuildingRateTable(std::string_view prefix) {
    static const std::array<ConstantTable, 4> tables{
        BuildBuildingTable(kBuildingClasses[0]), BuildBuildingTable(kBuildingClasses[1]),
        BuildBuildingTable(kBuildingClasses[2]), BuildBuildingTable(kBuildingClasses[3])};
    for (std::size_t i = 0; i < kBuildingClasses.size(); ++i)
        if (prefix == kBuildingClasses[i].prefix) return tables[i];
    throw std::out_of_range("Nu exista tabelul de cladiri " + std::string(prefix));
}

const ConstantTable& LandInsideTable() {
    static const ConstantTable table = BuildLandInsideTable();
    return table;
}

// Limits of 4, 6 and 5 give fifteen bands, G1..G15.
const std::vector<VehicleBand>& HeavyVehicleBands() {
    static const std::vector<VehicleBand> bands = BuildBands(
        {
            {"Vehicule cu doua axe", {12, 13, 14, 15}},
            {"Vehicule cu trei axe", {15, 17, 19, 21, 23, 25}},
            {"Vehicule cu patru axe", {23, 25, 27, 29, 31}},
        },
        "G");
    return bands;
}

// Limits of 8, 8, 2, 3 and 3 give twenty-four bands, GC1..GC24.
const std::vector<VehicleBand>& CombinationBands() {
    static const std::vector<VehicleBand> bands = BuildBands(
        {
            {"Vehicule cu 2+1 axe", {12, 14, 16, 18, 20, 22, 23, 25}},
            {"Vehicule cu 2+2 axe", {23, 25, 26, 28, 29, 31, 33, 36}},
            {"Vehicule cu 2+3 axe", {36, 38}},
            {"Vehicule cu 3+2 axe", {36, 38, 40}},
            {"Vehicule cu 3+3 axe", {36, 38, 40}},
        },
        "GC");
    return bands;
}

// Built once. Pointers returned by FindConstantDef and ConstantsOfPage point into this vector.
const std::vector<ConstantDef>& ConstantDefinitions() {
    static const std::vector<ConstantDef> definitions = BuildConstantDefinitions();
    return definitions;
}

// Maps each (group, name) pair to its position in ConstantDefinitions(). emplace keeps the first
// entry of a repeated pair. Every lookup builds two strings and returns -1 when the pair is
// absent.
int ConstantIndex(std::string_view group, std::string_view name) {
    static const std::map<std::pair<std::string, std::string>, int, std::less<>> index = [] {
        std::map<std::pair<std::string, std::string>, int, std::less<>> m;
        const auto& all = ConstantDefinitions();
        for (std::size_t i = 0; i < all.size(); ++i)
            m.emplace(std::pair{all[i].group, all[i].name}, static_cast<int>(i));
        return m;
    }();
    const auto it = index.find(std::pair{std::string(group), std::string(name)});
    return it == index.end() ? -1 : it->second;
}

// Returns null when the group and name are not a constant. Otherwise the pointer refers to the
// static definitions.
const ConstantDef* FindConstantDef(std::string_view group, std::string_view name) {
    const int i = ConstantIndex(group, name);
    return i < 0 ? nullptr : &ConstantDefinitions()[static_cast<std::size_t>(i)];
}

// A linear scan that returns the page's constants in definition order. A page with no constants
// gives an empty vector.
std::vector<const ConstantDef*> ConstantsOfPage(ConstantPage page) {
    std::vector<const ConstantDef*> out;
    for (const ConstantDef& d : ConstantDefinitions())
        if (d.page == page) out.push_back(&d);
    return out;
}

// Row 10 repeats "Concesionari" of row 6. Both rows are kept so a new
// CodCL.dbf numbers its seeded codes 1..12 like every existing data
// directory; codes 1..12 are the ones that cannot be deleted.
const std::vector<ClassificationSeed>& InitialClassificationCodes() {
    // The twelve entries match kLastSeededCodeId. The letter is the code's type: 'I' for the four
    // taxes, 'T' for the other duties.
    static const std::vector<ClassificationSeed> seeds{
        {"Impozit pe cladiri", 'I'},
        {"Impozit pe teren intravilan", 'I'},
        {"Impozit pe mijloace de transport", 'I'},
        {"Impozit pe teren extravilan", 'I'},
        {"Apa potabila", 'T'},
        {"Concesionari", 'T'},
        {"Iluminat", 'T'},
        {"PSI", 'T'},
        {"Paza", 'T'},
        {"Concesionari", 'T'},
        {"Taxa pe pasune", 'T'},
        {"Vehicule lente", 'T'},
    };
    return seeds;
}

}  // namespace velmora
