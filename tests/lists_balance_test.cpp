// The lists of arrears and of overpayments: the start-of-year amounts per
// group, the column accumulator with its sixth-entry rule, the exclusion box,
// and the sheet as xlrd reads it (headings, rows, TOTAL column and row).
#include "lists/arrears_list.h"

#include <gtest/gtest.h>

#include "support/list_fixture.h"

namespace velmora {
namespace {

using testing_support::CellAt;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;

// ANA (Deal 2): buildings arrears 100 with increases 7, land overpaid 30,
// lighting arrears 15, water overpaid 20 (a fee dated before 1 January), a
// fee dated after 1 January that does not count. BOGDAN (Deal 10): nothing.
// DAN (Vale 1): land outside arrears 40 less 10 overpaid with increases 3, a
// zero guard fee and a refuse fee of 5.
void Commune(ListDataDir& d) {
    d.Household(1, "Deal", "2", "ANA");
    d.Household(2, "Deal", "10", "BOGDAN");
    d.Household(3, "Vale", "1", "DAN");
    d.BalanceRow(1, "Impozit pe cladiri", {.datori = 100, .majori = 7});
    d.BalanceRow(1, "Impozit pe teren intravilan", {.depozi = 30});
    d.ObligationLine(1, {.grupa = "Iluminat", .denum = "Iluminat", .restini = 15});
    d.ObligationLine(1, {.date = "2010-12-01", .grupa = "Apa potabila", .restini = -20});
    d.ObligationLine(1, {.date = "2011-02-01", .grupa = "PSI", .restini = 50});
    d.ObligationLine(1, {.grupa = "Impozit pe cladiri", .restini = 999});
    d.BalanceRow(3, "Impozit pe teren extravilan", {.datori = 40, .depozi = 10, .majori = 3});
    d.ObligationLine(3, {.grupa = "Paza", .restini = 0});
    d.ObligationLine(3, {.grupa = "Gunoi", .restini = 5});
}

TEST(BalanceLists, ArrearsPerGroupWithIncreasesAndTheSixthEntryRule) {
    ListDataDir d;
    Commune(d);
    const AmountsList list = BuildBalanceList(*d.store, {}, BalanceListKind::Arrears);
    std::vector<std::string> groups;
    for (const ColumnGroup& g : list.columns.groups()) groups.push_back(g.name);
    // "Paza" would be the sixth entry with a zero amount: no column.
    EXPECT_EQ(groups, (std::vector<std::string>{"Impozit pe cladiri", "Impozit pe teren intravilan",
                                                "Iluminat", "Apa potabila",
                                                "Impozit pe teren extravilan", "Gunoi"}));
    EXPECT_EQ(list.columns.groups()[0].subHeadings, (std::vector<std::string>{"Sold", "Majorare"}));
    EXPECT_EQ(list.columns.groups()[4].subHeadings, (std::vector<std::string>{"Sold"}));
    EXPECT_EQ(GroupStartColumns(list.columns), (std::vector<int>{4, 6, 8, 10, 12, 13, 14}));
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].name, "ANA");
    EXPECT_EQ(list.rows[0].Total(), 100 + 7 + 15);
    EXPECT_EQ(list.rows[1].Total(), 0);
    EXPECT_EQ(list.rows[2].Total(), 30 + 3 + 5);

    ListSelection excluding;
    excluding.box = true;
    const AmountsList withArrears = BuildBalanceList(*d.store, excluding, BalanceListKind::Arrears);
    ASSERT_EQ(withArrears.rows.size(), 2u);
    EXPECT_EQ(withArrears.rows[1].name, "DAN");
}

TEST(BalanceLists, OverpaymentsArePositiveAndNeverShowIncreases) {
    ListDataDir d;
    Commune(d);
    const AmountsList list = BuildBalanceList(*d.store, {}, BalanceListKind::Overpayments);
    for (const ColumnGroup& g : list.columns.groups())
        EXPECT_EQ(g.subHeadings, (std::vector<std::string>{"Plus"})) << g.name;
    // Extravilan is the fifth entry and still gets its column at 0; the
    // sixth-entry groups of DAN hold nothing overpaid.
    EXPECT_EQ(list.columns.size(), 5u);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].amounts[1], (std::vector<std::int64_t>{30}));
    EXPECT_EQ(list.rows[0].amounts[3], (std::vector<std::int64_t>{20}));
    EXPECT_EQ(list.rows[0].Total(), 50);
    EXPECT_EQ(list.rows[2].Total(), 0);

    // DAN's 10 lei paid ahead count as an overpayment for the box, even
    // though the group is in arrears on the whole.
    ListSelection excluding;
    excluding.box = true;
    const AmountsList overpaid =
        BuildBalanceList(*d.store, excluding, BalanceListKind::Overpayments);
    ASSERT_EQ(overpaid.rows.size(), 2u);
    EXPECT_EQ(overpaid.rows[1].name, "DAN");
}

TEST(BalanceLists, SheetReadBackHasHeadingsOneRowPerTaxpayerAndTotalsOfItsColumns) {
    ListDataDir d;
    Commune(d);
    const ListResult result = WriteBalanceList(d.run(), {}, BalanceListKind::Arrears, " * toate *",
                                               d.dir.path() / "arrears.xls");
    ASSERT_FALSE(result.notice);
    const auto cells = ReadSheetCells(result.file, d.dir.path());
    EXPECT_EQ(CellAt(cells, 1, 1), "Primaria Valea Mare");
    EXPECT_EQ(CellAt(cells, 2, 1), "Localitatea  * toate *");
    EXPECT_EQ(CellAt(cells, 4, 3), "LISTA RAMASITE 2011");
    EXPECT_EQ(CellAt(cells, 5, 3), "la data de 01.01.2011");
    EXPECT_EQ(CellAt(cells, 7, 1), "ROL");
    EXPECT_EQ(CellAt(cells, 7, 2), "TITULAR");
    EXPECT_EQ(CellAt(cells, 7, 3), "CNP");
    EXPECT_EQ(CellAt(cells, 7, 4), "Impozit pe cladiri");
    EXPECT_EQ(CellAt(cells, 8, 5), "Majorare");
    EXPECT_EQ(CellAt(cells, 7, 13), "Gunoi");
    EXPECT_EQ(CellAt(cells, 7, 14), "TOTAL");
    EXPECT_EQ(CellAt(cells, 9, 2), "ANA");
    EXPECT_EQ(CellAt(cells, 9, 4), "100");
    EXPECT_EQ(CellAt(cells, 9, 5), "7");
    EXPECT_EQ(CellAt(cells, 9, 6), "");  // zero amounts stay empty
    EXPECT_EQ(CellAt(cells, 10, 2), "BOGDAN");
    EXPECT_EQ(CellAt(cells, 11, 1), "1");
    EXPECT_EQ(CellAt(cells, 11, 12), "30");
    EXPECT_EQ(CellAt(cells, 11, 14), "38");
    EXPECT_EQ(CellAt(cells, 12, 2), "TOTAL");
    EXPECT_EQ(CellAt(cells, 13, 2), "");
    for (int column = 4; column <= 14; ++column) {
        std::int64_t sum = 0;
        for (int row = 9; row <= 11; ++row) {
            const std::string v = CellAt(cells, row, column);
            if (!v.empty()) sum += std::stoll(v);
        }
        EXPECT_EQ(CellAt(cells, 12, column), std::to_string(sum)) << column;
    }
    EXPECT_EQ(CellAt(cells, 12, 14), std::to_string(122 + 38));
}

TEST(BalanceLists, EmptySelectionWritesNothing) {
    ListDataDir d;
    Commune(d);
    const ListResult result =
        WriteBalanceList(d.run(), {"Munte", 0, 0}, BalanceListKind::Overpayments, "Munte");
    ASSERT_TRUE(result.notice);
    EXPECT_EQ(result.notice->title, "Lista cu Plusuri");
    EXPECT_EQ(result.notice->text, "Nu exista nici un ROL in intervalul specificat!");
    EXPECT_TRUE(result.file.empty());
    EXPECT_FALSE(std::filesystem::exists(d.paths.tempDir()) &&
                 !std::filesystem::is_empty(d.paths.tempDir()));
}

}  // namespace
}  // namespace velmora
