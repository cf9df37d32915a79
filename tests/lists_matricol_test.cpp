// The matricol registers: quantities by item, taxes from the balance rows,
// the locality of row 1, and the cumulated register aligned by taxpayer, all
// read back with xlrd.
#include "lists/matricol_register.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/list_fixture.h"

namespace velmora {
namespace {

using testing_support::CellAt;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;

// Inserts the household's Pag2 row first, because every later UPDATE matches it by IDGOS. Each
// dwelling k fills the columns C<k+1>S, C<k+1>A and C<k+1>C, and the annex fills CAS, CAA and CAC.
// The second and third values are cast to integers. For example, {80, 1990, 0} as the first
// dwelling gives C1S = 80, C1A = 1990 and C1C = 0.
void Pag2(ListDataDir& d, std::int64_t idgos, std::vector<std::array<double, 3>> dwellings,
          std::array<double, 3> annex) {
    d.store->exec("INSERT INTO Pag2 (IDGOS) VALUES (?)", {idgos});
    for (std::size_t k = 0; k < dwellings.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        d.store->exec(
            "UPDATE Pag2 SET C" + n + "S = ?, C" + n + "A = ?, C" + n + "C = ? WHERE IDGOS = ?",
            {dwellings[k][0], static_cast<std::int64_t>(dwellings[k][1]),
             static_cast<std::int64_t>(dwellings[k][2]), idgos});
    }
    // The annex columns are written even when every value is zero, as in CRISTI's {0, 0, 0}.
    d.store->exec("UPDATE Pag2 SET CAS = ?, CAA = ?, CAC = ? WHERE IDGOS = ?",
                  {annex[0], static_cast<std::int64_t>(annex[1]),
                   static_cast<std::int64_t>(annex[2]), idgos});
}

// ANA has land inside the village only, dwellings of both materials, an
// adobe annex and a car; BOGDAN only arable land outside; CRISTI a brick
// dwelling and two other vehicles.
void Commune(ListDataDir& d) {
    // All three households are in Deal, so the later selections of "Vale" find nobody and produce
    // a notice.
    d.Household(1, "Deal", "1", "ANA");
    d.Household(2, "Deal", "2", "BOGDAN");
    d.Household(3, "Deal", "3", "CRISTI");
    const char* intra = "Impozit pe teren intravilan";
    d.ObligationLine(1, {.grupa = intra, .denum = "Curti-constructii", .cant = 500});
    d.ObligationLine(1, {.grupa = intra, .denum = "Pasune", .cant = 0.5});
    d.ObligationLine(1, {.grupa = intra, .denum = "Faneata", .cant = 0.25});
    // The docjus "BD 4" makes this line a debit, and the land register expects its 9 units of vine
    // to stay out of column 7.
    d.ObligationLine(1, {.grupa = intra, .denum = "Vie", .docjus = "BD 4", .cant = 9});  // a debit
    // The balance row's suma is what the registers show as the tax: 40 in ANA's intravilan tax
    // column.
    d.BalanceRow(1, intra, {.suma = 40});
    d.ObligationLine(
        2, {.grupa = "Impozit pe teren extravilan", .denum = "Teren arabil", .cant = 1.5});
    d.BalanceRow(2, "Impozit pe teren extravilan", {.suma = 12});
    // The test expects a third value of 0 to count as brick and 1 as wood. ANA's brick dwellings
    // add up to 80 + 20 = 100 with year 2001, her wood dwelling has area 30, and the annex is wood
    // with year 1980.
    Pag2(d, 1, {{80, 1990, 0}, {20, 2001, 0}, {30, 1950, 1}}, {15, 1980, 1});
    Pag2(d, 3, {{50, 1970, 0}}, {0, 0, 0});
    d.BalanceRow(1, "Impozit pe cladiri", {.suma = 60});
    d.BalanceRow(3, "Impozit pe cladiri", {.suma = 25});
    const char* transport = "Impozit pe mijloace de transport";
    d.ObligationLine(1, {.grupa = transport, .denum = "Autoturism", .cant = 1});
    d.ObligationLine(3, {.grupa = transport, .denum = "Alte autovehicule", .cant = 2});
    d.BalanceRow(1, transport, {.suma = 100});
    d.BalanceRow(3, transport, {.suma = 30});
}

// Column 11 holds the intravilan tax, column 17 the extravilan tax, and column 18 their sum: 40 +
// 0 for ANA and 0 + 12 for BOGDAN. CRISTI has no land line, so he gets no row.
TEST(MatricolRegisters, LandRegisterShowsItemsAndBothTaxesWithZeroForAMissingGroup) {
    ListDataDir d;
    Commune(d);
    const ListResult result =
        WriteMatricolRegister(d.run(), {}, MatricolKind::Land, d.dir.path() / "land.xls");
    ASSERT_FALSE(result.notice);
    const auto cells = ReadSheetCells(result.file, d.dir.path());
    EXPECT_EQ(CellAt(cells, 1, 1), "Localitatea");
    // With no locality selected, the heading shows the commune name. With a selected locality it
    // shows that locality's name, as the "Deal" register below checks.
    EXPECT_EQ(CellAt(cells, 1, 3), "COMUNA VALEA MARE");  // " * toate *"
    EXPECT_EQ(CellAt(cells, 5, 5), "TEREN INTRAVILAN");
    EXPECT_EQ(CellAt(cells, 6, 18), "TOTAL");
    EXPECT_EQ(CellAt(cells, 7, 5), "(mp)");
    EXPECT_EQ(CellAt(cells, 8, 2), "ANA");
    EXPECT_EQ(CellAt(cells, 8, 5), "500");
    EXPECT_EQ(CellAt(cells, 8, 7), "");  // the debit's vine is not declared land
    // ANA's pasture 0.5 plus her hayfield 0.25.
    EXPECT_EQ(CellAt(cells, 8, 10), "0.75");
    EXPECT_EQ(CellAt(cells, 8, 11), "40");
    // A group the taxpayer has no balance row for is written as "0", not left empty.
    EXPECT_EQ(CellAt(cells, 8, 17), "0");
    EXPECT_EQ(CellAt(cells, 8, 18), "40");
    EXPECT_EQ(CellAt(cells, 9, 2), "BOGDAN");
    EXPECT_EQ(CellAt(cells, 9, 12), "1.5");
    EXPECT_EQ(CellAt(cells, 9, 11), "0");
    EXPECT_EQ(CellAt(cells, 9, 17), "12");
    EXPECT_EQ(CellAt(cells, 9, 18), "12");
    EXPECT_EQ(CellAt(cells, 10, 2), "");

    const ListResult deal = WriteMatricolRegister(d.run(), {"Deal", 0, 0}, MatricolKind::Land,
                                                  d.dir.path() / "deal.xls");
    EXPECT_EQ(CellAt(ReadSheetCells(deal.file, d.dir.path()), 1, 3), "Deal");
}

TEST(MatricolRegisters, DwellingsAndVehicles) {
    ListDataDir d;
    Commune(d);
    // Only households with a Pag2 row appear, which are ANA and CRISTI.
    const auto dwellings = DwellingRegisterRows(*d.store, {});
    ASSERT_EQ(dwellings.size(), 2u);
    EXPECT_EQ(dwellings[0].brickDwellings.area, 100);
    EXPECT_EQ(dwellings[0].brickDwellings.year, 2001);
    EXPECT_EQ(dwellings[0].woodDwellings.area, 30);
    EXPECT_EQ(dwellings[0].woodAnnexes.year, 1980);
    // Zero, because ANA's only annex has the wood flag.
    EXPECT_EQ(dwellings[0].brickAnnexes.area, 0);
    EXPECT_EQ(dwellings[0].tax, 60);

    const ListResult result =
        WriteMatricolRegister(d.run(), {}, MatricolKind::Vehicles, d.dir.path() / "auto.xls");
    const auto cells = ReadSheetCells(result.file, d.dir.path());
    EXPECT_EQ(CellAt(cells, 5, 4), "Mijloace de transport");
    // The vehicle cell reads "<denum> <cant> buc; ", from the obligation line of the transport
    // group.
    EXPECT_EQ(CellAt(cells, 6, 4), "Autoturism 1 buc; ");
    EXPECT_EQ(CellAt(cells, 6, 6), "100");
    EXPECT_EQ(CellAt(cells, 7, 4), "Alte autovehicule 2 buc; ");
    EXPECT_EQ(CellAt(cells, 7, 6), "30");

    const ListResult none = WriteMatricolRegister(d.run(), {"Vale", 0, 0}, MatricolKind::Dwellings);
    ASSERT_TRUE(none.notice);
    EXPECT_EQ(none.notice->title, "Listare Matricole");
}

// BOGDAN has land but no dwelling: his land tax stays on his own row and
// CRISTI's row holds only CRISTI's taxes.
TEST(MatricolRegisters, CumulatedRegisterAlignsTheBlocksByTaxpayer) {
    ListDataDir d;
    Commune(d);
    const ListResult result =
        WriteMatricolRegister(d.run(), {}, MatricolKind::Cumulated, d.dir.path() / "cumul.xls");
    ASSERT_FALSE(result.notice);
    const auto cells = ReadSheetCells(result.file, d.dir.path());
    EXPECT_EQ(CellAt(cells, 5, 4), "LOCUINTE");
    EXPECT_EQ(CellAt(cells, 5, 13), "TEREN INTRAVILAN");
    EXPECT_EQ(CellAt(cells, 5, 26), "Mij.transport");
    EXPECT_EQ(CellAt(cells, 7, 27), "general");
    struct Row {
        int row;
        const char* name;
        const char* buildings;  // column 12
        const char* intra;      // 19
        const char* extra;      // 25
        const char* vehicles;   // 26
        const char* total;      // 27
    };
    // Each row's total is the sum of its blocks' taxes: ANA 60 + 40 + 0 + 100 = 200, BOGDAN 0 + 12
    // = 12 and CRISTI 25 + 30 = 55. The land block is "0"-filled only for taxpayers that have
    // land, so CRISTI's land cells and BOGDAN's building and vehicle cells stay empty.
    const Row rows[] = {
        {8, "ANA", "60", "40", "0", "100", "200"},
        {9, "BOGDAN", "", "0", "12", "", "12"},
        {10, "CRISTI", "25", "", "", "30", "55"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CellAt(cells, r.row, 2), r.name);
        EXPECT_EQ(CellAt(cells, r.row, 12), r.buildings) << r.name;
        EXPECT_EQ(CellAt(cells, r.row, 19), r.intra) << r.name;
        EXPECT_EQ(CellAt(cells, r.row, 25), r.extra) << r.name;
        EXPECT_EQ(CellAt(cells, r.row, 26), r.vehicles) << r.name;
        EXPECT_EQ(CellAt(cells, r.row, 27), r.total) << r.name;
    }
    // Column 13 is the first intravilan item, ANA's 500 square metres. Column 20 holds BOGDAN's
    // 1.5 of arable land.
    EXPECT_EQ(CellAt(cells, 8, 13), "500");
    EXPECT_EQ(CellAt(cells, 9, 20), "1.5");
    EXPECT_EQ(CellAt(cells, 11, 2), "");
}

// Without an output name the sheet goes to the temporary folder under the
// first free "MatricT<N>.xls"; the data folder gains nothing.
TEST(MatricolRegisters, SheetGoesToTheTemporaryFolderAndTheDataFolderStaysAsItWas) {
    ListDataDir d;
    Commune(d);
    // The names are sorted, so the before-and-after comparison does not depend on the directory's
    // iteration order.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(d.paths.dataDir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const ListResult first = WriteMatricolRegister(d.run(), {}, MatricolKind::Cumulated);
    const ListResult second = WriteMatricolRegister(d.run(), {}, MatricolKind::Land);
    // Each register kind has its own file prefix: "MatricT" for the cumulated register and "MatT"
    // for the land register. Both end in 0 because neither name is taken yet.
    EXPECT_EQ(first.file, d.paths.tempDir() / "MatricT0.xls");
    EXPECT_EQ(second.file, d.paths.tempDir() / "MatT0.xls");
    EXPECT_TRUE(std::filesystem::exists(first.file));
    EXPECT_EQ(listing(), before);
}

}  // namespace
}  // namespace velmora
