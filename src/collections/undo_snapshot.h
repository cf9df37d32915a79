// The undo snapshot a posting leaves and a cancellation puts back: for each
// table a posting changes, a snapshot table keeps the changed rows' amounts
// under the posting's IDANUL.
//
// Invariants:
//  - The columns kept are the snapshot table's own fields in the catalogue,
//    after IDANUL and the row's key; the changed table has a field of each
//    name, so saving and restoring copy the same columns both ways.
//  - Several snapshots of one row under one IDANUL restore the latest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/interaction.h"
#include "store/store.h"

namespace velmora {

struct SnapshotLayout {
    std::string table;                 // the changed table: "SoldCalc"
    std::string snapshot;              // its snapshot table: "UndelSold"
    std::string key;                   // the row's key in both: "IDRES"
    std::vector<std::string> columns;  // the amounts kept, in catalogue order
};

// SoldCalc (UndelSold, IDRES), Datorii (UndelDat, IDDAT), Debit (UndelDebit,
// IDDEB), in that order.
const std::vector<SnapshotLayout>& SnapshotLayouts();
// The layout of the changed table TABLE; std::out_of_range for another name.
const SnapshotLayout& SnapshotLayoutOf(std::string_view table);

// Keeps the rows of LAYOUT's table with the keys KEYS of household IDGOS
// under IDANUL, in file order. Nothing for no keys.
void SaveSnapshot(store::Store& store, const SnapshotLayout& layout, std::int64_t idanul,
                  std::int64_t idgos, const std::vector<std::int64_t>& keys);

// Puts back, for the rows that WHERE (SQL over the changed table with "?"
// bound to WHERE_PARAMS) selects, the amounts kept under IDANUL.
void RestoreSnapshot(store::Store& store, const SnapshotLayout& layout, std::int64_t idanul,
                     const std::string& where, const store::Params& whereParams);

// Forgets every snapshot row kept under IDANUL.
void DropSnapshots(store::Store& store, std::int64_t idanul);

}  // namespace velmora
