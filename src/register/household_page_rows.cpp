/*
 * Fills the declaration-page tables of a new household with one row each. InsertEmptyPageRows
 * reads the administrator's default zone and rank once from the constants. InsertRow then builds
 * an INSERT for each table from its catalogue definition, binding IDGOS to the household, Pag2
 * fields to BuildingDefault's values and every other field to 0.
 */
#include "register/household_page_rows.h"

#include <string>

#include "core/constants.h"
#include "store/catalogue.h"

namespace velmora {
namespace {

// The default zone and rank of the administrator ("Zona implicita", "Rangul
// implicit").
struct PageDefaults {
    std::string zone;
    std::string rank;
};

// The default value of a field of Pag2: class "3,4 SAU 5" (index 1), the
// building's own dwelling number, the default zone and rank, "NU", else 0.
store::Value BuildingDefault(const std::string& field, const PageDefaults& defaults) {
    // Building fields begin with C and a digit from 1 to 4 and name their kind by everything after
    // those two characters. Annex fields begin with CA and use only the third character. So a
    // field named C2Z takes the default zone.
    const bool building =
        field.size() >= 2 && field[0] == 'C' && field[1] >= '1' && field[1] <= '4';
    const bool annex = field.rfind("CA", 0) == 0;
    if ((building || annex) && field.size() >= 3) {
        const std::string kind = annex ? field.substr(2, 1) : field.substr(2);
        if (kind == "C") return std::int64_t{1};
        if (kind == "Z") return defaults.zone;
        if (kind == "R") return defaults.rank;
    }
    // The dwelling number is the field's last digit, so NR3 gives 3.
    if (field.rfind("NR", 0) == 0) return std::int64_t{field.back() - '0'};
    if (field.rfind("AM", 0) == 0 || field.rfind("INV", 0) == 0) return std::string("NU");
    return std::int64_t{0};
}

void InsertRow(store::Store& store, const std::string& table, std::int64_t idgos,
               const PageDefaults& defaults) {
    const store::TableDef& def = store::CatalogueTable(table);
    std::string columns;
    std::string marks;
    store::Params params;
    for (const store::FieldDef& field : def.fields) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += field.name;
        marks += "?";
        if (field.name == "IDGOS")
            params.emplace_back(idgos);
        else if (table == "Pag2")
            params.push_back(BuildingDefault(field.name, defaults));
        else
            params.emplace_back(std::int64_t{0});
    }
    store.exec("INSERT INTO " + def.sqlName() + " (" + columns + ") VALUES (" + marks + ")",
               params);
}

}  // namespace

void InsertEmptyPageRows(store::Store& store, std::int64_t idgos) {
    const Constants constants = LoadConstants(store);
    const PageDefaults defaults{constants.Text("ComboBox2"), constants.Text("ComboBox3")};
    for (const char* table : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
        InsertRow(store, table, idgos, defaults);
}

}  // namespace velmora
