// The list to collect: the statement's amounts per group on the chosen date,
// the preset property-tax columns, the two boxes, and the sheet read back
// with xlrd.
#include "lists/to_collect_list.h"

#include <gtest/gtest.h>

#include "support/list_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono;
using testing_support::CellAt;
using testing_support::ListDataDir;
using testing_support::ReadSheetCells;

// On 20 March 2011 (before the first instalment, two month boundaries after
// 1 January: increases of 4 %):
//  ANA: buildings 100 current and 50 arrears (increases 2); land inside the
//       village exempted (30) with 50 arrears (increases 2); lighting 20
//       current and 5 arrears.
//  BOGDAN: buildings overpaid by 40.
//  CRISTI: nothing owed.
void Commune(ListDataDir& d) {
    // Three households in two localities. Only the first two get balance rows below, so the third
    // owes nothing.
    d.Household(1, "Deal", "1", "ANA");
    d.Household(2, "Deal", "2", "BOGDAN");
    d.Household(3, "Vale", "3", "CRISTI");
    // One SoldCalc row per group. The land row's SCUTIRE of 30 equals its whole current amount,
    // and the third row carries only DEPOZ 40 for the second household.
    d.store->exec(
        "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, "
        "MAJOR, DATORI, DEPOZI, MAJORI) VALUES (1, 1, 'Impozit pe cladiri', 100, 100, 0, 0, 50, 0, "
        "0, 50, 0, 0), (2, 1, 'Impozit pe teren intravilan', 30, 30, 0, 30, 50, 0, 0, 50, 0, 0), "
        "(3, 2, 'Impozit pe cladiri', 0, 0, 0, 0, 0, 40, 0, 0, 40, 0)");
    // The lighting group comes from a Datorii fee line, not from SoldCalc; its REST 5 and SUMA 20
    // come out as the two-column amounts {5, 20}.
    d.store->exec(
        "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, SUMA, REST, REDUC, "
        "SUMA2, RESTINI, TIP) VALUES (9, 1, '2011-01-01', 'Deal', '1', 'Iluminat', 'Iluminat', 20, "
        "5, 0, 20, 5, 'A')");
}

// Every locality on the chosen date. The two boxes keep their defaults, and the first test shows
// that these leave out overpaid and debt-free households.
ToCollectChoice On20March() {
    ToCollectChoice choice;
    choice.entry = " * indiferent *";
    choice.date = year{2011} / 3 / 20;
    return choice;
}

TEST(ToCollectList, AmountsPerGroupWithTheExemptionAsANegativeCurrentAmount) {
    ListDataDir d;
    Commune(d);
    SilentProgress progress;
    const AmountsList list = BuildToCollectList(*d.store, On20March(), progress);
    std::vector<std::string> groups;
    for (const ColumnGroup& g : list.columns.groups()) groups.push_back(g.name);
    // All five groups appear in a fixed order, including the two that have no data; only the fee
    // group has two sub-columns.
    EXPECT_EQ(groups, (std::vector<std::string>{"Impozit pe cladiri", "Impozit pe teren intravilan",
                                                "Impozit pe teren extravilan",
                                                "Impozit pe mijloace de transport", "Iluminat"}));
    EXPECT_EQ(list.columns.groups()[4].subHeadings, (std::vector<std::string>{"Ramas.", "Curent"}));
    ASSERT_EQ(list.rows.size(), 1u);  // BOGDAN's overpayment and CRISTI's nothing are left out
    const AmountsRow& ana = list.rows[0];
    // A three-column group holds arrears, current amount and increase: 50, 100 and 2, the 2 being
    // 4 % of the 50 arrears. In the land group the exemption shows as a current amount of -30.
    EXPECT_EQ(ana.amounts[0], (std::vector<std::int64_t>{50, 100, 2}));
    EXPECT_EQ(ana.amounts[1], (std::vector<std::int64_t>{50, -30, 2}));
    EXPECT_EQ(ana.amounts[4], (std::vector<std::int64_t>{5, 20}));
    // Worked total: (50 + 100 + 2) + (50 - 30 + 2) + (5 + 20) = 152 + 22 + 25 = 199.
    EXPECT_EQ(ana.Total(), 152 + 22 + 25);

    ToCollectChoice everything = On20March();
    // With both boxes on, all three households are listed. The overpayment shows as -40 arrears in
    // the buildings group, and the household that owes nothing totals zero.
    everything.withOverpaid = everything.withoutDebts = true;
    const AmountsList all = BuildToCollectList(*d.store, everything, progress);
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[1].name, "BOGDAN");
    EXPECT_EQ(all.rows[1].amounts[0], (std::vector<std::int64_t>{-40, 0, 0}));
    EXPECT_EQ(all.rows[2].Total(), 0);
}

TEST(ToCollectList, SheetReadBackHasTheTotalsOfItsColumns) {
    ListDataDir d;
    Commune(d);
    ToCollectChoice choice = On20March();
    choice.withOverpaid = true;
    const ListResult result = WriteToCollectList(d.run(), choice, d.dir.path() / "incasat.xls");
    ASSERT_FALSE(result.notice);
    // Cells are read back by (row, column). The title is in rows 4 and 5, group names in row 7,
    // sub-headings in row 8, households from row 9, and the TOTAL row follows the last household.
    const auto cells = ReadSheetCells(result.file, d.dir.path());
    EXPECT_EQ(CellAt(cells, 4, 3), "LISTA DE INCASAT");
    EXPECT_EQ(CellAt(cells, 5, 3), "la data de 20.03.2011");
    EXPECT_EQ(CellAt(cells, 7, 4), "Impozit pe cladiri");
    EXPECT_EQ(CellAt(cells, 8, 6), "Major.");
    EXPECT_EQ(CellAt(cells, 7, 16), "Iluminat");
    EXPECT_EQ(CellAt(cells, 7, 18), "TOTAL");
    EXPECT_EQ(CellAt(cells, 9, 2), "ANA");
    EXPECT_EQ(CellAt(cells, 9, 8), "-30");
    EXPECT_EQ(CellAt(cells, 10, 2), "BOGDAN");
    EXPECT_EQ(CellAt(cells, 11, 2), "TOTAL");
    // Columns 4 to 17 hold four three-column groups and the two-column fee group, and column 18
    // holds TOTAL. Each total cell must equal the sum of the two household rows, with empty cells
    // counted as zero.
    for (int column = 4; column <= 18; ++column) {
        std::int64_t sum = 0;
        for (int row = 9; row <= 10; ++row) {
            const std::string v = CellAt(cells, row, column);
            if (!v.empty()) sum += std::stoll(v);
        }
        EXPECT_EQ(CellAt(cells, 11, column), std::to_string(sum)) << column;
    }
    // The grand total nets the first household's 199 against the second's -40 overpayment: 159.
    EXPECT_EQ(CellAt(cells, 11, 18), std::to_string(199 - 40));

    // A locality without households gives a notice and no file; this call omits the output path.
    ToCollectChoice elsewhere = On20March();
    elsewhere.entry = elsewhere.locality = "Munte";
    const ListResult none = WriteToCollectList(d.run(), elsewhere);
    ASSERT_TRUE(none.notice);
    EXPECT_EQ(none.notice->text, "Nu exista nici un ROL in Munte!");
}

}  // namespace
}  // namespace velmora
