// The matricol registers ("Registrul Matricol"): land, dwellings and annexes,
// vehicles, and the cumulated register that puts the three side by side.
//
// Invariants:
//  - Each register has one row per taxpayer, in the order of its query
//    (locality, roll number as a number, IDGOS).
//  - In the cumulated register the blocks are aligned by taxpayer: a row
//    belongs to one taxpayer, holds that taxpayer's amounts of every block,
//    and its "TOTAL general" is the sum of that taxpayer's taxes. A taxpayer
//    missing from one block leaves that block's cells of its row empty.
//  - Zero quantities and zero years leave their cells empty; taxes are
//    always written.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lists/list_selection.h"
#include "lists/list_sheet.h"

namespace velmora {

enum class MatricolKind { Land, Dwellings, Vehicles, Cumulated };

// Who a register row belongs to, and its place in the order.
struct RegisterTaxpayer {
    std::int64_t idgos = 0;
    std::string satul, rol, numep;
    std::optional<double> rolNumber;  // nothing for a ROL that is not a number

    bool operator<(const RegisterTaxpayer& other) const;
};

// Land quantities by sheet column 5..16 (index 0 is column 5; column 11 is
// the intravilan tax and stays 0 here).
struct LandRow {
    RegisterTaxpayer taxpayer;
    std::array<double, 12> quantities{};
    std::int64_t intravilanTax = 0;
    std::int64_t extravilanTax = 0;
};

struct BuildingPart {
    double area = 0;
    std::int64_t year = 0;  // the latest year of the parts added into AREA
};

struct DwellingRow {
    RegisterTaxpayer taxpayer;
    BuildingPart brickDwellings, woodDwellings;  // concrete or brick; wood or adobe
    BuildingPart brickAnnexes, woodAnnexes;
    std::int64_t tax = 0;
};

struct VehicleRow {
    RegisterTaxpayer taxpayer;
    std::string vehicles;  // "DENUM CANT buc; " per line
    std::int64_t tax = 0;
};

// The rows of each register for SELECTION; SELECTION.box ("Inclusiv
// gospodariile fara patrimoniu") keeps lines without a quantity.
std::vector<LandRow> LandRegisterRows(store::Store& store, const ListSelection& selection);
std::vector<DwellingRow> DwellingRegisterRows(store::Store& store, const ListSelection& selection);
std::vector<VehicleRow> VehicleRegisterRows(store::Store& store, const ListSelection& selection);

// Writes the register of KIND to OUT (or to "MatT", "MatricT" or "MijT"<N>.xls
// of the temporary folder; the cumulated register goes under "MatricT"). An
// empty register writes nothing and gives its message.
ListResult WriteMatricolRegister(const ListRun& run, const ListSelection& selection,
                                 MatricolKind kind, const std::filesystem::path& out = {});

}  // namespace velmora
