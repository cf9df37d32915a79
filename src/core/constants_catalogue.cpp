// Names and defaults of the administrator constants. Families of constants
// (rates by zone and rank, by land category, numbered bands) are generated so
// their names and order follow one rule.
#include "core/constants_catalogue.h"

#include <array>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

constexpr std::string_view kLandZones = "ABCDE";
constexpr std::string_view kBuildingZones = "ABCD";
constexpr int kRanks = 6;  // rank indexes 0..5: "0", "I" ... "V"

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

class ConstantList {
  public:
    explicit ConstantList(std::vector<ConstantDef>& out) : out_(out) {}

    void group(std::string name) { group_ = std::move(name); }
    void add(std::string name, std::string value) {
        out_.push_back({group_, std::move(name), std::move(value)});
    }
    // PREFIX + i + SUFFIX for i = FIRST..LAST, all with VALUE.
    void numbered(const std::string& prefix, int first, int last, const std::string& suffix,
                  const std::string& value) {
        for (int i = first; i <= last; ++i) add(prefix + std::to_string(i) + suffix, value);
    }
    // PREFIX + zone + "R" + rank for the building zones and ranks, all "0".
    void byZoneAndRank(const std::string& prefix) {
        for (char zone : kBuildingZones) numbered(prefix + zone + "R", 0, kRanks - 1, "", "0");
    }

  private:
    std::vector<ConstantDef>& out_;
    std::string group_;
};

void AddOffice(ConstantList& c) {
    for (const char* name :
         {"PrimariaLab", "JudetulLab", "PrimarLab", "ContabilLab", "LocalitateaLab", "CUILab"})
        c.add(name, "");
    c.add("ComboBox2", "A");
    c.add("ComboBox3", "IV");
}

// ERED, then EC<category>Z<zone> category by category.
void AddLandOutside(ConstantList& c) {
    c.add("ERED", "7");
    for (std::size_t n = 0; n < kLandOutsideLevels.size(); ++n) {
        for (std::size_t z = 0; z < kLandZones.size(); ++z) {
            c.add("EC" + std::to_string(n + 1) + "Z" + kLandZones[z],
                  std::to_string(kLandOutsideLevels[n][z]));
        }
    }
}

void AddBuildings(ConstantList& c) {
    c.byZoneAndRank("ICZ");
    c.byZoneAndRank("IC2Z");
    c.add("ICRED", "7");
    c.add("NumericEdit1", "1");
    c.add("CoefPJ3", "5");
}

void AddAnnexes(ConstantList& c) {
    c.byZoneAndRank("IA1Z");
    c.byZoneAndRank("IA2Z");
    c.add("IARED", "7");
    c.add("NumericEdit2", "1");
}

// IIRED, yard land ICCA..ICCE, then IA<category><zone index> for the eight
// other use categories and zones 1..5.
void AddLandInside(ConstantList& c) {
    c.add("IIRED", "7");
    for (char zone : kLandZones) c.add(std::string("ICC") + zone, "0");
    for (int category = 1; category <= 8; ++category)
        c.numbered("IA" + std::to_string(category), 1, 5, "", "0");
}

void AddVehiclesAndDuties(ConstantList& c) {
    c.numbered("AUTO", 1, 23, "", "0");
    c.add("NumericEdit3", "7");
    c.numbered("PAS", 1, 4, "", "0");
    c.numbered("Alte", 1, 6, "", "0");
    c.numbered("APA", 1, 13, "", "0");
}

// A two-column table of bands 1..BANDS: every A band, then every B band.
void AddBandTable(ConstantList& c, const char* group, const std::string& prefix, int bands) {
    c.group(group);
    c.numbered(prefix, 1, bands, "A", "0");
    c.numbered(prefix, 1, bands, "B", "0");
}

std::vector<ConstantDef> BuildConstantDefinitions() {
    std::vector<ConstantDef> all;
    ConstantList c(all);
    c.group(kConstantsScreenGroup);
    AddOffice(c);
    AddLandOutside(c);
    AddBuildings(c);
    AddAnnexes(c);
    AddLandInside(c);
    AddVehiclesAndDuties(c);
    AddBandTable(c, kHeavyVehiclesGroup, "G", 15);
    AddBandTable(c, kCombinationsGroup, "GC", 24);
    return all;
}

}  // namespace

const std::vector<ConstantDef>& ConstantDefinitions() {
    static const std::vector<ConstantDef> definitions = BuildConstantDefinitions();
    return definitions;
}

// Row 10 repeats "Concesionari" of row 6. Both rows are kept so a new
// CodCL.dbf numbers its seeded codes 1..12 like every existing data
// directory; codes 1..12 are the ones that cannot be deleted.
const std::vector<ClassificationSeed>& InitialClassificationCodes() {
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
