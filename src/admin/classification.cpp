/*
 * Finds a tax group's classification account in CodCL and lists the distinct non-blank values of a
 * table field in ascending order. Table and field names are accepted only when they are plain
 * ASCII identifiers and are double-quoted before they reach SQL text. Condition values travel as
 * bound parameters.
 */
#include "admin/classification.h"

#include <stdexcept>

#include "core/text.h"

namespace velmora {
namespace {

bool IsPlainIdentifier(std::string_view name) {
    // The name must not be empty and may hold only ASCII letters, digits and underscore; anything
    // else, including a space or a quote, is refused.
    if (name.empty()) return false;
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_') return false;
    }
    return true;
}

// NAME as an SQL identifier; names from outside the catalogue never reach SQL
// text unchecked.
std::string Identifier(std::string_view name) {
    if (!IsPlainIdentifier(name))
        throw std::invalid_argument("Nume de tabel sau camp invalid: \"" + std::string(name) +
                                    "\"");
    return "\"" + std::string(name) + "\"";
}

}  // namespace

std::string ClassificationAccount(store::Store& store, std::string_view group, bool naturalPerson) {
    const store::ResultSet rows =
        store.query("SELECT CODCLF, CODCLJ FROM CodCL WHERE GRUPA=? ORDER BY rowid LIMIT 1",
                    {std::string(group)});
    // With no row for the group, the result is "".
    if (rows.empty()) return "";
    return store::ToText(rows.at(0, naturalPerson ? "CODCLF" : "CODCLJ"));
}

std::vector<std::string> DistinctValues(store::Store& store, std::string_view table,
                                        std::string_view field, std::string_view condition,
                                        const store::Params& params) {
    const std::string column = Identifier(field);
    std::string sql = "SELECT DISTINCT " + column + " FROM " + Identifier(table);
    // The condition is appended as written; only the table and field names go through Identifier.
    if (!Trim(condition).empty()) sql += " WHERE " + std::string(condition);
    sql += " ORDER BY " + column;

    std::vector<std::string> values;
    store.forEach(sql, params, [&](const store::Row& row) {
        std::string value = store::ToText(row.value(0));
        // Blank values are skipped, while kept values stay untrimmed, in the query's order.
        if (!Trim(value).empty()) values.push_back(std::move(value));
    });
    return values;
}

}  // namespace velmora
