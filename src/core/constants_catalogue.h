// The administrator constants kept in Ini.dbf (group, name and default value)
// and the classification codes a new CodCL.dbf starts with.
#pragma once

#include <string>
#include <vector>

namespace velmora {

inline constexpr const char* kConstantsScreenGroup = "FORM4";
inline constexpr const char* kHeavyVehiclesGroup = "FR12";
inline constexpr const char* kCombinationsGroup = "FRCOMB";

struct ConstantDef {
    std::string group;         // FORMA: "FORM4", "FR12" or "FRCOMB"
    std::string name;          // NUME: the name other modules read the constant by
    std::string defaultValue;  // VALOARE of a new Ini.dbf; numbers as text, zero as "0"
};

// Every constant in the order a new Ini.dbf holds them: the administrator
// screen's own constants page by page, then the heavy-vehicle table, then the
// vehicle-combination table. Names are unique within their group.
const std::vector<ConstantDef>& ConstantDefinitions();

struct ClassificationSeed {
    std::string group;  // GRUPA: the tax group
    char tip;           // TIP: 'I' tax, 'T' other duty
};

// The rows a new CodCL.dbf is created with, in order; their accounts start
// empty.
const std::vector<ClassificationSeed>& InitialClassificationCodes();

}  // namespace velmora
