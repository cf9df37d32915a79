/*
 * Writes the "REGISTRUL MATRICOL" sheets: land, dwellings and annexes, vehicles, or the three side
 * by side. Each block first reads one row per taxpayer (from Datorii for land and vehicles, from
 * Pag2 for buildings) in locality and roll order, then attaches a tax summed per taxpayer from the
 * SoldCalc balance rows of the matching group rank. The writers put the title in rows 1 and 3, the
 * headings in rows 5 to 7 and one row per taxpayer below. The cumulated register merges the three
 * blocks by IDGOS and sorts them with RegisterTaxpayer's order. When the block a writer needs is
 * empty, no file is written and an informational notice is returned.
 */
#include "lists/matricol_register.h"

#include <algorithm>
#include <unordered_map>

#include "admin/tax_year.h"
#include "core/text.h"

namespace velmora {

namespace {

constexpr const char* kTitle = "REGISTRUL MATRICOL";
// The registers' data rows start under the headings of rows 5 to 7; the vehicle register has one
// heading row and starts at 6.
constexpr int kFirstRow = 8;
constexpr unsigned kBox =
    xls::kBorderLeft | xls::kBorderRight | xls::kBorderTop | xls::kBorderBottom;

// Where a land item's quantity goes: its column minus 5.
struct LandItem {
    int rank;  // 2 intravilan, 3 extravilan
    const char* denum;
    // The standalone sheet column, so the quantity index is column - 5 (5..16 give 0..11).
    // "Pasune" and "Faneata" both go to 10 and add up there; no item uses 11 (index 6), which
    // holds the intravilan tax.
    int column;
};

constexpr LandItem kLandItems[] = {
    {2, "Curti-constructii", 5},
    {2, "Teren arabil", 6},
    {2, "Vie", 7},
    {2, "Livada", 8},
    {2, "Padure", 9},
    {2, "Pasune", 10},
    {2, "Faneata", 10},
    {3, "Teren arabil", 12},
    {3, "Vie pe rod", 13},
    {3, "Livada pe rod", 14},
    {3, "Fond forestier sau alt teren", 15},
    {3, "Pasuni - fanete", 16},
};

// Only an exact rank and name pair counts; any other land item has no column and is counted
// nowhere.
std::optional<int> LandColumn(int rank, std::string_view denum) {
    for (const LandItem& item : kLandItems)
        if (item.rank == rank && denum == item.denum) return item.column;
    return std::nullopt;
}

RegisterTaxpayer TaxpayerOf(const store::Row& row, int idgos, int satul, int rol, int numep,
                            int roln) {
    // The indexes are positions in ROW; when ROLN is NULL the roll number stays unset, which sorts
    // it first.
    RegisterTaxpayer t{row.integer(idgos), row.text(satul), row.text(rol), row.text(numep), {}};
    if (!row.isNull(roln)) t.rolNumber = row.real(roln);
    return t;
}

// SUMA of the balance rows of the groups of rank RANK, per taxpayer.
std::unordered_map<std::int64_t, std::int64_t> GroupTaxes(store::Store& store, int rank) {
    std::unordered_map<std::int64_t, std::int64_t> taxes;
    // The whole table is read for every block, not limited to the selection, and filtered by rank
    // in code; a NULL SUMA adds 0.
    store.forEach("SELECT IDGOS, GRUPA, COALESCE(SUMA, 0) FROM SoldCalc ORDER BY IDGOS, GRUPA", {},
                  [&](const store::Row& row) {
                      if (TaxGroupRank(row.text(1)) == rank)
                          taxes[row.integer(0)] += row.integer(2);
                  });
    return taxes;
}

std::int64_t TaxOf(const std::unordered_map<std::int64_t, std::int64_t>& taxes,
                   std::int64_t idgos) {
    const auto found = taxes.find(idgos);
    // A taxpayer without balance rows of the rank gets a tax of 0.
    return found == taxes.end() ? 0 : found->second;
}

std::string EmptyDocjus(std::string_view alias) {
    const std::string d = std::string(alias) + ".DOCJUS";
    // True when DOCJUS is NULL or only blanks; the land and vehicle registers keep only those
    // Datorii rows.
    return d + " IS NULL OR TRIM(" + d + ") = ''";
}

}  // namespace

bool RegisterTaxpayer::operator<(const RegisterTaxpayer& other) const {
    // Locality, then roll number with an unset one first, then IDGOS: the same keys as the
    // registers' ORDER BY, so sorting merged rows keeps the registers' order.
    if (satul != other.satul) return satul < other.satul;
    if (rolNumber != other.rolNumber) return rolNumber < other.rolNumber;  // nothing first
    return idgos < other.idgos;
}

std::vector<LandRow> LandRegisterRows(store::Store& store, const ListSelection& selection) {
    SqlCondition condition;
    // Every land-tax group, matched by its name prefix; with the box unchecked only positive
    // quantities count.
    condition.And("D.GRUPA LIKE 'Impozit pe teren%'");
    condition.And(EmptyDocjus("D"));
    if (!selection.box) condition.And("D.CANT > 0");
    const SqlCondition chosen = SelectionCondition(selection, "D");
    // The selection is added as one piece over D's columns; an empty selection is skipped so no
    // empty "()" reaches the WHERE clause.
    if (!chosen.text.empty()) condition.And(chosen.text, chosen.params);

    std::vector<LandRow> rows;
    store.forEach(
        "SELECT D.IDGOS, D.SATUL, D.ROL, G.NUMEP, D.GRUPA, D.DENUM, COALESCE(D.CANT, 0), " +
            RolNumberSql("D") +
            " AS ROLN FROM Datorii D LEFT JOIN Gospodar G ON G.IDGOS = D.IDGOS" +
            condition.Where() + " ORDER BY D.SATUL, ROLN, D.IDGOS, D.GRUPA, D.DENUM",
        condition.params, [&](const store::Row& row) {
            // A new row starts whenever IDGOS differs from the previous row's, so each run of one
            // taxpayer's consecutive rows becomes one register row.
            if (rows.empty() || rows.back().taxpayer.idgos != row.integer(0))
                rows.push_back({TaxpayerOf(row, 0, 1, 2, 3, 7), {}, 0, 0});
            // The rank comes from the group's name and the item from the trimmed DENUM; the
            // quantity adds to whatever that column already holds.
            const auto column = LandColumn(TaxGroupRank(row.text(4)), Trim(row.text(5)));
            if (column)
                rows.back().quantities[static_cast<std::size_t>(*column - 5)] += row.real(6);
        });
    // The taxes are attached after all rows are read; a taxpayer with land quantities but no
    // balance row of rank 2 or 3 shows a tax of 0.
    const auto intravilan = GroupTaxes(store, 2);
    const auto extravilan = GroupTaxes(store, 3);
    for (LandRow& row : rows) {
        row.intravilanTax = TaxOf(intravilan, row.taxpayer.idgos);
        row.extravilanTax = TaxOf(extravilan, row.taxpayer.idgos);
    }
    return rows;
}

namespace {

void AddPart(BuildingPart& part, double area, std::int64_t year) {
    // A zero area is ignored with its year; otherwise areas add and the latest year is kept, so 50
    // from 1970 and 30 from 1985 give 80 and 1985.
    if (area == 0) return;
    part.area += area;
    part.year = std::max(part.year, year);
}

}  // namespace

std::vector<DwellingRow> DwellingRegisterRows(store::Store& store, const ListSelection& selection) {
    SqlCondition condition;
    // With the box unchecked, only households with some dwelling area in C1S to C4S are listed.
    if (!selection.box)
        condition.And(
            "COALESCE(P.C1S, 0) + COALESCE(P.C2S, 0) + COALESCE(P.C3S, 0) + COALESCE(P.C4S, 0) > "
            "0");
    // The locality and roll range are checked on the household's columns, not on Pag2's.
    const SqlCondition chosen = SelectionCondition(selection, "G");
    if (!chosen.text.empty()) condition.And(chosen.text, chosen.params);

    std::vector<DwellingRow> rows;
    store.forEach(
        "SELECT P.IDGOS, G.SATUL, G.ROL, G.NUMEP, " + RolNumberSql("G") +
            " AS ROLN, P.C1S, P.C1A, P.C1C, P.C2S, P.C2A, P.C2C, P.C3S, P.C3A, P.C3C, P.C4S, "
            "P.C4A, P.C4C, P.CAS, P.CAA, P.CAC FROM Pag2 P LEFT JOIN Gospodar G ON G.IDGOS = "
            "P.IDGOS" +
            condition.Where() + " ORDER BY G.SATUL, ROLN, P.IDGOS",
        condition.params, [&](const store::Row& row) {
            // Each Pag2 row gives its own register row; rows with the same IDGOS are not merged.
            DwellingRow r{TaxpayerOf(row, 0, 1, 2, 3, 4), {}, {}, {}, {}, 0};
            for (int k = 0; k < 4; ++k) {
                // Columns 5 to 16 hold four triples of area, year and material flag (C1 to C4);
                // for k = 2 the triple is C3S, C3A and C3C at 11, 12 and 13. A non-zero flag files
                // the part as wood, else as brick.
                const int at = 5 + 3 * k;
                AddPart(row.integer(at + 2) != 0 ? r.woodDwellings : r.brickDwellings, row.real(at),
                        row.integer(at + 1));
            }
            // The annexes' triple CAS, CAA and CAC sits at 17, 18 and 19 and goes through the same
            // test.
            AddPart(row.integer(19) != 0 ? r.woodAnnexes : r.brickAnnexes, row.real(17),
                    row.integer(18));
            rows.push_back(std::move(r));
        });
    const auto taxes = GroupTaxes(store, 1);
    for (DwellingRow& row : rows) row.tax = TaxOf(taxes, row.taxpayer.idgos);
    return rows;
}

std::vector<VehicleRow> VehicleRegisterRows(store::Store& store, const ListSelection& selection) {
    SqlCondition condition;
    // Only positive quantities without a justifying document, of the transport group or named
    // "Alte autovehicule", are listed.
    condition.And("D.CANT > 0");
    condition.And(EmptyDocjus("D"));
    condition.And("D.GRUPA = ? OR D.DENUM = 'Alte autovehicule'", {std::string(kGroupTransport)});
    const SqlCondition chosen = SelectionCondition(selection, "D");
    if (!chosen.text.empty()) condition.And(chosen.text, chosen.params);

    std::vector<VehicleRow> rows;
    store.forEach("SELECT D.IDGOS, D.SATUL, D.ROL, G.NUMEP, D.DENUM, D.CANT, " + RolNumberSql("D") +
                      " AS ROLN FROM Datorii D JOIN Gospodar G ON G.IDGOS = D.IDGOS" +
                      condition.Where() + " ORDER BY D.SATUL, ROLN, D.IDGOS, D.rowid",
                  condition.params, [&](const store::Row& row) {
                      if (rows.empty() || rows.back().taxpayer.idgos != row.integer(0))
                          rows.push_back({TaxpayerOf(row, 0, 1, 2, 3, 6), {}, 0});
                      // Each vehicle appends "<DENUM> <CANT> buc; " to the taxpayer's single text
                      // cell.
                      rows.back().vehicles +=
                          row.text(4) + " " + store::ToText(row.value(5)) + " buc; ";
                  });
    const auto taxes = GroupTaxes(store, 4);
    for (VehicleRow& row : rows) row.tax = TaxOf(taxes, row.taxpayer.idgos);
    return rows;
}

// --- the sheet ---------------------------------------------------------------------------

namespace {

void Header(xls::WorksheetWriter& writer, int row, int column, std::string_view text) {
    Cell(writer, row, column, text, kSmallFont, xls::Alignment::Centre, kBox);
}

void HeaderBlank(xls::WorksheetWriter& writer, int row, int column) {
    writer.SetBorders(kBox);
    writer.WriteBlank(row, column);
    writer.SetBorders(0);
}

// Writes VALUE unless it is 0.
void Quantity(xls::WorksheetWriter& writer, int row, int column, double value) {
    // Zero quantities, areas and years are left blank.
    if (value != 0) writer.WriteNumber(row, column, value);
}

void Amount(xls::WorksheetWriter& writer, int row, int column, std::int64_t value,
            int font = kSmallFont) {
    NumberCell(writer, row, column, static_cast<double>(value), font);
}

void TitleRows(xls::WorksheetWriter& writer, const std::string& locality, int titleColumn) {
    Cell(writer, 1, 1, "Localitatea", kSmallFont);
    Cell(writer, 1, 3, locality, kMediumFont);
    Cell(writer, 3, titleColumn, kTitle, kLargeFont);
}

void TaxpayerCells(xls::WorksheetWriter& writer, int row, const RegisterTaxpayer& t) {
    Cell(writer, row, 1, t.rol, kSmallFont, xls::Alignment::Centre);
    Cell(writer, row, 2, t.numep);
}

// Land with column offset C (0 alone, 8 as a block).
void LandHeader(xls::WorksheetWriter& writer, int c, bool alone) {
    if (alone) {
        for (int col : {1, 2, 3, 4}) writer.SetColWidth(col, col == 3 ? 26 : col == 1 ? 6 : 4);
        Header(writer, 6, 1, "ROL");
        Header(writer, 6, 2, "Numele si Prenumele");
    }
    // The land block spans columns 5 + C to 20 + C; with C = 8 in the cumulated register its
    // headings run from 13 to 25.
    for (int col = 5 + c; col <= 20 + c; ++col) writer.SetColWidth(col, 8);
    // Each block title is boxed over its columns by writing boxed blanks to its right.
    Header(writer, 5, 5 + c, "TEREN INTRAVILAN");
    for (int col = 6 + c; col <= 11 + c; ++col) HeaderBlank(writer, 5, col);
    const char* intra[] = {"Curti-c.", "Arabil", "Vii", "Livezi", "Padure", "Pasune", "TOTAL"};
    for (int i = 0; i < 7; ++i) {
        Header(writer, 6, 5 + c + i, intra[i]);
        // "Curti-c." is in square metres, the other items in hectares; the seventh column is the
        // intravilan tax, as column 17 + C is the extravilan tax.
        Header(writer, 7, 5 + c + i, i == 0 ? "(mp)" : i == 6 ? "impozit" : "(ha)");
    }
    Header(writer, 5, 12 + c, "TEREN EXTRAVILAN");
    for (int col = 13 + c; col <= 17 + c; ++col) HeaderBlank(writer, 5, col);
    const char* extra[] = {"Arabil", "Vii", "Livezi", "Padure", "Pasune", "TOTAL"};
    for (int i = 0; i < 6; ++i) {
        Header(writer, 6, 12 + c + i, extra[i]);
        Header(writer, 7, 12 + c + i, i == 5 ? "impozit" : "(ha)");
    }
    if (alone) {
        // The grand total at column 18 exists only in the standalone register; the cumulated one
        // has its own at 27.
        Header(writer, 6, 18, "TOTAL");
        Header(writer, 7, 18, "general");
    }
}

void LandCells(xls::WorksheetWriter& writer, int row, const LandRow& land, int c, bool alone) {
    if (alone) TaxpayerCells(writer, row, land.taxpayer);
    for (std::size_t i = 0; i < land.quantities.size(); ++i)
        if (i != 6) Quantity(writer, row, 5 + c + static_cast<int>(i), land.quantities[i]);
    Amount(writer, row, 11 + c, land.intravilanTax);
    Amount(writer, row, 17 + c, land.extravilanTax);
    if (alone) Amount(writer, row, 18, land.intravilanTax + land.extravilanTax, kMediumFont);
}

// Columns 4 to 7 hold the dwellings (brick, then wood) and 8 to 11 the annexes, each material as
// an area and year pair; column 12 holds the tax.
void DwellingHeader(xls::WorksheetWriter& writer) {
    const double widths[] = {6, 4, 28};
    for (int col = 1; col <= 3; ++col) writer.SetColWidth(col, widths[col - 1]);
    for (int col = 4; col <= 11; ++col) writer.SetColWidth(col, 8);
    writer.SetColWidth(12, 9);
    Header(writer, 6, 1, "ROL");
    Header(writer, 6, 2, "Numele si Prenumele");
    Header(writer, 5, 4, "LOCUINTE");
    for (int col = 5; col <= 7; ++col) HeaderBlank(writer, 5, col);
    Header(writer, 5, 8, "CLADIRI ANEXE");
    for (int col = 9; col <= 11; ++col) HeaderBlank(writer, 5, col);
    const char* materials[] = {"Beton,caramida", "Lemn,chirpici", "Beton,caramida",
                               "Lemn,chirpici"};
    for (int i = 0; i < 4; ++i) {
        Header(writer, 6, 4 + 2 * i, materials[i]);
        HeaderBlank(writer, 6, 5 + 2 * i);
        Header(writer, 7, 4 + 2 * i, "(mp)");
        Header(writer, 7, 5 + 2 * i, "anul");
    }
    Header(writer, 6, 12, "TOTAL");
    Header(writer, 7, 12, "impozit");
}

void PartCells(xls::WorksheetWriter& writer, int row, int column, const BuildingPart& part) {
    Quantity(writer, row, column, part.area);
    // A year of 0, from a part that had no area, stays blank.
    Quantity(writer, row, column + 1, static_cast<double>(part.year));
}

void DwellingCells(xls::WorksheetWriter& writer, int row, const DwellingRow& d) {
    TaxpayerCells(writer, row, d.taxpayer);
    PartCells(writer, row, 4, d.brickDwellings);
    PartCells(writer, row, 6, d.woodDwellings);
    PartCells(writer, row, 8, d.brickAnnexes);
    PartCells(writer, row, 10, d.woodAnnexes);
    Amount(writer, row, 12, d.tax);
}

void VehicleHeader(xls::WorksheetWriter& writer) {
    const double widths[] = {6, 4, 24, 6, 50, 9};
    for (int col = 1; col <= 6; ++col) writer.SetColWidth(col, widths[col - 1]);
    Header(writer, 5, 1, "ROL");
    Header(writer, 5, 2, "Numele si Prenumele");
    Header(writer, 5, 4, "Mijloace de transport");
    Header(writer, 5, 6, "Impozit");
}

// With every locality chosen, the sheet shows the LocalitateaLab constant instead of an empty
// name.
std::string LocalityShown(const ListRun& run, const ListSelection& selection) {
    return selection.allLocalities() ? run.constants.Text("LocalitateaLab") : selection.locality;
}

ListResult Empty(const char* title) {
    // No file path: the caller shows TITLE with the message that no ROL is in the range.
    return {{}, Notice{title, kNoRolInRange, MessageKind::Informatie}};
}

ListResult Save(xls::WorksheetWriter& writer) {
    // The sheet is finished before it is saved; the returned path is the file that was written.
    writer.Finish();
    writer.Save();
    return {writer.FileName(), std::nullopt};
}

ListResult WriteLand(const ListRun& run, const ListSelection& selection,
                     const std::filesystem::path& out) {
    // Two progress steps: after the query and after the sheet is written.
    ProgressShown shown(run.progress, "Calculez Matricole Teren...", 2);
    const std::vector<LandRow> rows = LandRegisterRows(run.store, selection);
    // The output name is only taken after this check, so an empty register uses no temporary file
    // name.
    if (rows.empty()) return Empty("Listare Matricola");
    run.progress.Step();
    xls::WorksheetWriter writer;
    BeginListSheet(writer, ListOutput(run.paths, "MatT", out));
    TitleRows(writer, LocalityShown(run, selection), 8);
    LandHeader(writer, 0, true);
    int row = kFirstRow;
    for (const LandRow& land : rows) LandCells(writer, row++, land, 0, true);
    run.progress.Step();
    return Save(writer);
}

ListResult WriteDwellings(const ListRun& run, const ListSelection& selection,
                          const std::filesystem::path& out) {
    ProgressShown shown(run.progress, "Calculez Matricole Cladiri-Anexe...", 2);
    const std::vector<DwellingRow> rows = DwellingRegisterRows(run.store, selection);
    if (rows.empty()) return Empty("Listare Matricole");
    run.progress.Step();
    xls::WorksheetWriter writer;
    BeginListSheet(writer, ListOutput(run.paths, "MatricT", out));
    TitleRows(writer, LocalityShown(run, selection), 4);
    DwellingHeader(writer);
    int row = kFirstRow;
    for (const DwellingRow& d : rows) DwellingCells(writer, row++, d);
    run.progress.Step();
    return Save(writer);
}

ListResult WriteVehicles(const ListRun& run, const ListSelection& selection,
                         const std::filesystem::path& out) {
    ProgressShown shown(run.progress, "Calculez Matricole Auto...", 2);
    const std::vector<VehicleRow> rows = VehicleRegisterRows(run.store, selection);
    if (rows.empty()) return Empty("Listare Matricole");
    run.progress.Step();
    xls::WorksheetWriter writer;
    BeginListSheet(writer, ListOutput(run.paths, "MijT", out));
    TitleRows(writer, LocalityShown(run, selection), 5);
    VehicleHeader(writer);
    // The vehicle register has one heading row, so its taxpayers start at row 6, not at kFirstRow.
    int row = 6;
    for (const VehicleRow& v : rows) {
        TaxpayerCells(writer, row, v.taxpayer);
        Cell(writer, row, 4, v.vehicles);
        Amount(writer, row, 6, v.tax);
        ++row;
    }
    run.progress.Step();
    return Save(writer);
}

// One row of the cumulated register: the taxpayer's entry in each block.
struct CumulatedRow {
    RegisterTaxpayer taxpayer;  // as the first block that has it knows it
    const DwellingRow* dwellings = nullptr;
    const LandRow* land = nullptr;
    const VehicleRow* vehicles = nullptr;
};

template <class Row>
void Align(std::unordered_map<std::int64_t, CumulatedRow>& rows, const std::vector<Row>& block,
           const Row* CumulatedRow::*slot) {
    for (const Row& r : block) {
        auto [at, added] = rows.try_emplace(r.taxpayer.idgos);
        if (added) at->second.taxpayer = r.taxpayer;
        at->second.*slot = &r;
    }
}

// Every taxpayer of the three blocks once, in the registers' order.
std::vector<CumulatedRow> AlignByTaxpayer(const std::vector<DwellingRow>& dwellings,
                                          const std::vector<LandRow>& land,
                                          const std::vector<VehicleRow>& vehicles) {
    std::unordered_map<std::int64_t, CumulatedRow> byTaxpayer;
    Align(byTaxpayer, dwellings, &CumulatedRow::dwellings);
    Align(byTaxpayer, land, &CumulatedRow::land);
    Align(byTaxpayer, vehicles, &CumulatedRow::vehicles);
    std::vector<CumulatedRow> rows;
    rows.reserve(byTaxpayer.size());
    // The map's order is arbitrary, so the rows are sorted back into the registers' order.
    for (auto& [idgos, row] : byTaxpayer) rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [](const CumulatedRow& a, const CumulatedRow& b) { return a.taxpayer < b.taxpayer; });
    return rows;
}

ListResult WriteCumulated(const ListRun& run, const ListSelection& selection,
                          const std::filesystem::path& out) {
    // Four progress steps: dwellings, land, vehicles, then the written sheet.
    ProgressShown shown(run.progress, "Calculez Matricole Cladiri-Anexe...", 4);
    const std::vector<DwellingRow> dwellings = DwellingRegisterRows(run.store, selection);
    // Only an empty dwellings block stops the register; empty land or vehicle blocks just leave
    // their columns blank.
    if (dwellings.empty()) return Empty("Listare Matricole");
    run.progress.SetCaption("Calculez Matricole Teren...");
    run.progress.Step();
    const std::vector<LandRow> land = LandRegisterRows(run.store, selection);
    run.progress.SetCaption("Calculez Matricole Auto...");
    run.progress.Step();
    const std::vector<VehicleRow> vehicles = VehicleRegisterRows(run.store, selection);
    run.progress.Step();

    const std::vector<CumulatedRow> rows = AlignByTaxpayer(dwellings, land, vehicles);

    xls::WorksheetWriter writer;
    BeginListSheet(writer, ListOutput(run.paths, "MatricT", out));
    TitleRows(writer, LocalityShown(run, selection), 4);
    DwellingHeader(writer);
    // With offset 8, land occupies 13 to 25 after the dwellings' 4 to 12; vehicles take 26 and the
    // grand total 27.
    LandHeader(writer, 8, false);
    Header(writer, 5, 26, "Mij.transport");
    Header(writer, 6, 26, "TOTAL");
    Header(writer, 7, 26, "impozit");
    Header(writer, 6, 27, "TOTAL");
    Header(writer, 7, 27, "general");
    int row = kFirstRow;
    for (const CumulatedRow& r : rows) {
        std::int64_t total = 0;
        if (r.dwellings) {
            DwellingCells(writer, row, *r.dwellings);
            total += r.dwellings->tax;
        } else {
            // A taxpayer without dwellings still gets its ROL and name from the first block that
            // had it.
            TaxpayerCells(writer, row, r.taxpayer);
        }
        if (r.land) {
            LandCells(writer, row, *r.land, 8, false);
            total += r.land->intravilanTax + r.land->extravilanTax;
        }
        if (r.vehicles) {
            Amount(writer, row, 26, r.vehicles->tax);
            total += r.vehicles->tax;
        }
        // The grand total adds the dwelling, land and vehicle taxes of the blocks the taxpayer
        // appears in.
        Amount(writer, row, 27, total, kMediumFont);
        ++row;
    }
    run.progress.Step();
    return Save(writer);
}

}  // namespace

ListResult WriteMatricolRegister(const ListRun& run, const ListSelection& selection,
                                 MatricolKind kind, const std::filesystem::path& out) {
    switch (kind) {
        case MatricolKind::Land:
            return WriteLand(run, selection, out);
        case MatricolKind::Dwellings:
            return WriteDwellings(run, selection, out);
        case MatricolKind::Vehicles:
            return WriteVehicles(run, selection, out);
        case MatricolKind::Cumulated:
            break;
    }
    // The cumulated register is also what any kind not handled in the switch gets.
    return WriteCumulated(run, selection, out);
}

}  // namespace velmora
