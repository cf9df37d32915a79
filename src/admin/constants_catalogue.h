// The administrator constants kept in Ini.dbf (group, name and default value,
// and how the administrator screen shows and edits each one) and the
// classification codes a new CodCL.dbf starts with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kConstantsScreenGroup = "FORM4";
inline constexpr const char* kHeavyVehiclesGroup = "FR12";
inline constexpr const char* kCombinationsGroup = "FRCOMB";

// Width of Ini.dbf VALOARE: the longest text a constant can hold.
inline constexpr int kConstantValueWidth = 40;

// The pages of the administrator screen that hold constants or lists.
enum class ConstantPage {
    General,        // the office's details and the options
    Zones,          // default zone and rank; the localities
    LandOutside,    // land outside the built-up area
    Buildings,      // buildings
    Annexes,        // annex buildings
    LandInside,     // land inside the built-up area
    Vehicles,       // means of transport
    Grazing,        // grazing
    OtherDuties,    // other duties
    HeavyVehicles,  // goods vehicles over 12 tonnes (group FR12)
    Combinations,   // vehicle combinations over 12 tonnes (group FRCOMB)
    WaterVehicles,  // means of transport on water
};

// How the screen edits a constant: free text, a number control, or a list
// whose entries are the only values it can select.
enum class ConstantKind { Text, Number, List };

struct ConstantDef {
    std::string group;         // FORMA: "FORM4", "FR12" or "FRCOMB"
    std::string name;          // NUME: the name other modules read the constant by
    std::string defaultValue;  // VALOARE of a new Ini.dbf; numbers as text, zero as "0"
    ConstantPage page = ConstantPage::General;
    // The label of the control, or of the row of a table the control stands
    // in. Captions shown on several lines have their lines joined by "\n".
    std::string caption;
    // The title of the block or table the control belongs to ("" when none);
    // lines joined by "\n".
    std::string heading;
    // The column of a table the control stands in: a zone letter, a rank, or
    // "A"/"B" in the vehicle tables; "" for a control outside a table.
    std::string column;
    std::string unit;  // "%", "lei/ha", "lei/mp", "lei", ...; "" when the caption says it
    ConstantKind kind = ConstantKind::Number;
    std::vector<std::string> entries;  // the list's entries (List only)
    int decimals = 0;                  // decimals the number control accepts (Number only)
};

// One entry of the screen's navigation list; a heading opens no page.
struct NavigationEntry {
    std::string text;
    std::optional<ConstantPage> page;
};

// The 13 entries of the navigation list in order; the third,
// "TAXE - Valori fixate", is a heading.
const std::vector<NavigationEntry>& NavigationEntries();

// Zone letters of the land rates ("A".."E") and of the building rates
// ("A".."D"), and the ranks "0", "I" ... "V" (rank index 0..5). The building
// zones and the ranks are also the entries of ComboBox2 and ComboBox3.
const std::vector<std::string>& LandZones();
const std::vector<std::string>& BuildingZones();
const std::vector<std::string>& Ranks();

// A table of constants: NAMES[row][column] is the constant (group FORM4)
// shown at ROW_CAPTIONS[row] and COLUMN_CAPTIONS[column].
struct ConstantTable {
    std::string title;
    std::string rowHeader;  // the caption over the row captions; "" when none
    std::vector<std::string> rowCaptions;
    std::vector<std::string> columnCaptions;
    std::vector<std::vector<std::string>> names;
};

// EC<n>Z<z>: the 11 land categories by zone A..E, titled
// "Nivel impozit pe zone  - lei / ha", rows under "Categoria de folosinta".
const ConstantTable& LandOutsideTable();
// ICZ, IC2Z, IA1Z, IA2Z: building zones A..D by ranks "0".."V", each titled
// with its class caption. PREFIX is one of the four; throws
// std::out_of_range for another.
const ConstantTable& BuildingRateTable(std::string_view prefix);
// IA<c><zi>: the 8 other use categories inside the built-up area by zone
// A..E, titled "Alte categorii de folosinta".
const ConstantTable& LandInsideTable();

// One mass band of the vehicle tables: column A and column B constants.
struct VehicleBand {
    std::string heading;  // "Vehicule cu doua axe", "Vehicule cu 2+1 axe", ...
    std::string caption;  // "1. Masa peste 12 tone, dar nu mai mult de 13 tone"
    std::string nameA;    // "G1A": pneumatic suspension (of the driving axle)
    std::string nameB;    // "G1B": other suspension
};

// The 15 bands of group FR12 and the 24 bands of group FRCOMB, in order.
const std::vector<VehicleBand>& HeavyVehicleBands();
const std::vector<VehicleBand>& CombinationBands();

// Every constant in the order a new Ini.dbf holds them: the administrator
// screen's own constants page by page, then the heavy-vehicle table, then the
// vehicle-combination table. Names are unique within their group.
const std::vector<ConstantDef>& ConstantDefinitions();

// The definition of NAME in GROUP (exact spelling); nullptr when none.
const ConstantDef* FindConstantDef(std::string_view group, std::string_view name);
// Index of NAME of GROUP in ConstantDefinitions(); -1 when none.
int ConstantIndex(std::string_view group, std::string_view name);
// The constants shown on PAGE, in definition order.
std::vector<const ConstantDef*> ConstantsOfPage(ConstantPage page);

struct ClassificationSeed {
    std::string group;  // GRUPA: the tax group
    char tip;           // TIP: 'I' tax, 'T' other duty
};

// The rows a new CodCL.dbf is created with, in order; their accounts start
// empty.
const std::vector<ClassificationSeed>& InitialClassificationCodes();

}  // namespace velmora
