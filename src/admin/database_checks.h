// The administrator's checks of the obligation lines (Datorii) and balance
// rows (SoldCalc): both tables seen whole or for one roll number, one cell
// corrected or one row deleted in place, and the roll numbers whose lines are
// duplicated. Every entry point requires the ADMIN role.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "admin/users.h"
#include "store/store.h"

namespace velmora {

enum class CheckedTable { Datorii, SoldCalc };

// The table's SQL name: "Datorii" or "SoldCalc".
std::string CheckedTableName(CheckedTable table);

// The column of every row of ListCheckedTable holding its record number.
inline constexpr const char* kRecordColumn = "RECNO";

// Every row of TABLE in record order: its record number (kRecordColumn), then
// its fields in file order, dates as "dd.MM.yyyy". Only the rows of roll
// number ROL when ROL is not blank.
store::ResultSet ListCheckedTable(store::Store& store, const CurrentUser& user, CheckedTable table,
                                  std::string_view rol);

// Stores TEXT typed into FIELD of record RECORD: blank is NULL for numbers
// and dates, numbers are written with ".", dates as "dd.MM.yyyy". FIELD must
// be a field of the table in the catalogue. Returns the value as the grid
// shows it. Throws std::invalid_argument for an unknown field or a text that
// is not a value of the field, store::StoreError when the file refuses it.
store::Value UpdateCheckedCell(store::Store& store, const CurrentUser& user, CheckedTable table,
                               std::int64_t record, std::string_view field, std::string_view text);

// Deletes record RECORD of TABLE.
void DeleteCheckedRow(store::Store& store, const CurrentUser& user, CheckedTable table,
                      std::int64_t record);

// Roll numbers with more or fewer than one "Vapoare" line in Datorii: ROL
// and their count NR, ordered by ROL.
store::ResultSet DuplicateDebts(store::Store& store, const CurrentUser& user);

// Roll numbers with more or fewer than one "Impozit pe cladiri" balance row
// in SoldCalc: ROL and NR, ordered by ROL.
store::ResultSet DuplicateBalances(store::Store& store, const CurrentUser& user);

}  // namespace velmora
