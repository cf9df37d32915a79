/*
 * Checks the mapping from each changed balance table to the snapshot table that saves its amounts.
 * For every expected case it compares the snapshot name, key column and amount columns, and uses
 * the catalogue to confirm the changed table defines each amount column and the key. A table with
 * no layout, here Chitante, must make SnapshotLayoutOf throw std::out_of_range.
 */
#include "collections/undo_snapshot.h"

#include <gtest/gtest.h>

#include "store/catalogue.h"

namespace velmora {
namespace {

// Posting and cancellation copy the same columns both ways: the snapshot
// table's amounts, each a field of the table it restores.
TEST(SnapshotLayouts, KeepTheSnapshotTablesAmountsEachAFieldOfTheChangedTable) {
    struct Case {
        const char* table;
        const char* snapshot;
        const char* key;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {"SoldCalc",
         "UndelSold",
         "IDRES",
         {"SUMA", "REST", "REDUC", "SCUTIRE", "DATOR", "DEPOZ", "MAJOR", "DATORI", "DEPOZI",
          "MAJORI"}},
        {"Datorii", "UndelDat", "IDDAT", {"SUMA", "REST", "REDUC", "SUMA2", "RESTINI"}},
        {"Debit", "UndelDebit", "IDDEB", {"SUMAINI", "SUMAC"}},
    };
    // Comparing counts first means a layout added without a case here fails the test instead of
    // going unchecked.
    ASSERT_EQ(SnapshotLayouts().size(), std::size(cases));
    for (const Case& c : cases) {
        const SnapshotLayout& layout = SnapshotLayoutOf(c.table);
        EXPECT_EQ(layout.snapshot, c.snapshot);
        EXPECT_EQ(layout.key, c.key);
        EXPECT_EQ(layout.columns, c.columns) << c.table;
        const store::TableDef& changed = store::CatalogueTable(c.table);
        for (const std::string& column : layout.columns)
            EXPECT_NE(changed.field(column), nullptr) << c.table << "." << column;
        EXPECT_NE(changed.field(c.key), nullptr) << c.table;
    }
    EXPECT_THROW(SnapshotLayoutOf("Chitante"), std::out_of_range);
}

}  // namespace
}  // namespace velmora
