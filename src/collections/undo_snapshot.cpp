/*
 * Copies the amounts of chosen SoldCalc, Datorii and Debit rows into their snapshot tables under
 * an IDANUL, and writes them back later. Each layout pairs a changed table with its snapshot table
 * and key, and lists the copied columns, read from the snapshot table's catalogue entry.
 * SaveSnapshot appends copies, RestoreSnapshot writes back the newest copy of each kept row, and
 * DropSnapshots clears an IDANUL from all three snapshot tables.
 */
#include "collections/undo_snapshot.h"

#include <stdexcept>

#include "store/catalogue.h"

namespace velmora {

namespace {

// IDANUL and the key are left out of the columns because the SQL below names them itself.
SnapshotLayout Layout(std::string table, std::string snapshot, std::string key) {
    SnapshotLayout layout{std::move(table), std::move(snapshot), std::move(key), {}};
    for (const store::FieldDef& f : store::CatalogueTable(layout.snapshot).fields)
        if (f.name != "IDANUL" && f.name != layout.key) layout.columns.push_back(f.name);
    return layout;
}

std::string Joined(const std::vector<std::string>& names, std::string_view prefix) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += std::string(prefix) + name;
    }
    return out;
}

}  // namespace

const std::vector<SnapshotLayout>& SnapshotLayouts() {
    static const std::vector<SnapshotLayout> layouts{
        Layout("SoldCalc", "UndelSold", "IDRES"),
        Layout("Datorii", "UndelDat", "IDDAT"),
        Layout("Debit", "UndelDebit", "IDDEB"),
    };
    return layouts;
}

const SnapshotLayout& SnapshotLayoutOf(std::string_view table) {
    for (const SnapshotLayout& layout : SnapshotLayouts())
        if (layout.table == table) return layout;
    throw std::out_of_range("no undo snapshot of table " + std::string(table));
}

// Parameters follow the placeholders in order: IDANUL as the selected constant, then IDGOS, then
// the keys. For example, keys {7, 9} give "?, ?" and bind {idanul, idgos, 7, 9}.
void SaveSnapshot(store::Store& store, const SnapshotLayout& layout, std::int64_t idanul,
                  std::int64_t idgos, const std::vector<std::int64_t>& keys) {
    if (keys.empty()) return;
    store::Params params{idanul, idgos};
    std::string placeholders;
    for (std::int64_t key : keys) {
        placeholders += placeholders.empty() ? "?" : ", ?";
        params.emplace_back(key);
    }
    const std::string columns = Joined(layout.columns, "");
    store.exec("INSERT INTO " + layout.snapshot + " (IDANUL, " + layout.key + ", " + columns +
                   ") SELECT ?, " + layout.key + ", " + columns + " FROM " + layout.table +
                   " WHERE IDGOS = ? AND " + layout.key + " IN (" + placeholders +
                   ") ORDER BY rowid",
               params);
}

// Binds IDANUL, then WHERE_PARAMS, then IDANUL again, matching placeholder order. The IN test
// keeps rows without a copy out of the update; for those rows the subquery would give NULL and
// blank the columns.
void RestoreSnapshot(store::Store& store, const SnapshotLayout& layout, std::int64_t idanul,
                     const std::string& where, const store::Params& whereParams) {
    store::Params params{idanul};
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    params.emplace_back(idanul);
    store.exec("UPDATE " + layout.table + " SET (" + Joined(layout.columns, "") + ") = (SELECT " +
                   Joined(layout.columns, "s.") + " FROM " + layout.snapshot +
                   " s WHERE s.IDANUL = ? AND s." + layout.key + " = " + layout.table + "." +
                   layout.key + " ORDER BY s.rowid DESC LIMIT 1) WHERE " + where + " AND " +
                   layout.key + " IN (SELECT " + layout.key + " FROM " + layout.snapshot +
                   " WHERE IDANUL = ?)",
               params);
}

void DropSnapshots(store::Store& store, std::int64_t idanul) {
    for (const SnapshotLayout& layout : SnapshotLayouts())
        store.exec("DELETE FROM " + layout.snapshot + " WHERE IDANUL = ?", {idanul});
}

}  // namespace velmora
