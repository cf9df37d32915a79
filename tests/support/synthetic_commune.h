// A deterministic synthetic commune: a data directory with every table of the
// catalogue, filled with households, their declaration pages, obligation
// lines, balances and receipts. The same size always gives the same rows in
// the same record order, so benchmarks and tests can rely on what they find.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing_support {

struct CommuneSize {
    int households = 5000;
    int linesPerHousehold = 147;
    int localities = 6;
};

// The tax groups of the obligation lines; the first four are the property
// taxes, which also get one balance row per household.
const std::vector<std::string>& SyntheticTaxGroups();

// Creates every catalogue table in DATA_DIR (created when missing; it must
// hold none of the catalogue's tables) and fills:
//  - DefZone: the localities, IDs 1..localities;
//  - Gospodar: households with IDGOS 1..households, each locality a block of
//    consecutive IDGOS with ROL "1", "2", ... within it;
//  - Pag1, Pag2, Pag4..Pag8: one row per household;
//  - Datorii: exactly linesPerHousehold lines per household, IDDAT
//    1..households*linesPerHousehold in record order, DENUM distinct within
//    (IDGOS, GRUPA);
//  - SoldCalc: one row per household and property-tax group, summing that
//    group's Datorii lines (SUMA = SUMA2, REST = SUMA, DATOR = REST,
//    DATORI = RESTINI);
//  - Chitante: one receipt (IDCHIT = IDGOS) of one to three lines per
//    household.
// The other tables are created empty. Throws velmora::store::StoreError
// when a table cannot be created or written.
void GenerateCommune(const std::filesystem::path& dataDir, const CommuneSize& size);

}  // namespace velmora::testing_support
