// The catalogue of the persistent tables of the data directory: every table's
// file name and its fields in order, with type, width and decimals. Start-up
// creates missing tables from these definitions and the schema checks compare
// existing files against them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/table_def.h"

namespace velmora::store {

// Every persistent table, each once, with its fields in file order.
const std::vector<TableDef>& Catalogue();

// The table whose SQL name ("Gospodar") or file name ("Gospodar.dbf") is
// NAME, without regard to case. Throws std::out_of_range naming NAME when the
// catalogue has no such table.
const TableDef& CatalogueTable(std::string_view name);

// The differences between a table's fields as found (ACTUAL) and as the
// catalogue defines them (EXPECTED), one short text each: missing fields,
// fields the catalogue does not know, fields of another type, width or
// decimals, and fields in another order. Names are compared without regard to
// case. Empty when the table matches.
std::vector<std::string> CheckTable(const TableDef& expected, const std::vector<FieldDef>& actual);

// File names of the persistent tables in the order start-up creates the
// missing ones: the constants and the classification codes first, because
// they are created with their first rows.
std::vector<std::string> CreationOrder();

}  // namespace velmora::store
