/*
 * Lets the administrator inspect and correct two tables in place through SQL on the store, with
 * every public entry point first checking the ADMIN role. Listing builds its select list from the
 * fields the open file reports, while a cell update checks the field against the catalogue
 * definition. Each record is addressed by its rowid, which the listing returns as kRecordColumn
 * and the update and delete take back as RECORD. Typed text is turned into a store value according
 * to the catalogue field type, and the value is then read back from the file in the grid's format.
 */
#include "admin/database_checks.h"

#include <charconv>
#include <stdexcept>

#include "admin/classification_codes.h"
#include "admin/permissions.h"
#include "core/text.h"
#include "store/catalogue.h"

namespace velmora {
namespace {

void RequireAdmin(const CurrentUser& user) {
    Require(user, Action::Administer);
}

// Looks the table up in the store catalogue by its SQL name, so field checks use the catalogue's
// definition rather than the fields the file actually has.
const store::TableDef& Definition(CheckedTable table) {
    return store::CatalogueTable(CheckedTableName(table));
}

// Only ASCII letters, digits and underscore pass, and the empty name fails; a name that passes can
// be quoted straight into SQL.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.find_first_not_of(
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                "abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
}

// The select list: record number, then every field of the file, dates as
// dd.MM.yyyy. A field name read from a foreign file that is not a plain name
// is left out rather than written into SQL.
std::string SelectList(store::Store& store, const std::string& table) {
    // The record number comes first so that every row of the result carries the rowid that
    // UpdateCheckedCell and DeleteCheckedRow take.
    std::string list = std::string("rowid AS ") + kRecordColumn;
    for (const store::FieldDef& f : store.fields(table)) {
        // Fields are taken from the open file, not from the catalogue, so a field the catalogue
        // lacks is still listed if its name is plain.
        if (!IsPlainName(f.name)) continue;
        const std::string name = "\"" + f.name + "\"";
        list += ", ";
        // A date field keeps its own name as the column alias, so the grid sees the same column
        // names whatever the type.
        list += f.type == store::FieldType::Date ? "strftime('%d.%m.%Y', " + name + ") AS " + name
                                                 : name;
    }
    return list;
}

// The field of the catalogue named FIELD (without regard to case).
const store::FieldDef& CheckedField(CheckedTable table, std::string_view field) {
    // The comparison ignores case, and callers use f.name from the catalogue, so SQL always gets
    // the catalogue's spelling whatever case was typed.
    for (const store::FieldDef& f : Definition(table).fields)
        if (EqualsNoCase(f.name, field)) return f;
    throw std::invalid_argument("Campul " + std::string(field) + " nu exista in tabela " +
                                CheckedTableName(table) + ".");
}

[[noreturn]] void NotAValue(const store::FieldDef& f, std::string_view text) {
    throw std::invalid_argument("Valoarea \"" + std::string(text) +
                                "\" nu se potriveste campului " + f.name + ".");
}

store::Value NumberValue(const store::FieldDef& f, const std::string& text) {
    // With no decimals, only a whole number fills the text: "-7" gives -7, while "7.0" or "7 "
    // stops early and is refused because end falls short of the text's end.
    if (f.decimals == 0) {
        std::int64_t whole = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
        if (ec != std::errc{} || end != text.data() + text.size()) NotAValue(f, text);
        return whole;
    }
    double number = 0;
    // The fixed format reads no exponent, so "1e3" stops at 'e' and is refused, and "12,5" stops
    // at the comma; "12.5" gives 12.5.
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size()) NotAValue(f, text);
    return number;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "dd.MM.yyyy" as the mirror keeps dates ("yyyy-MM-dd"); the file checks the
// calendar when it is written.
store::Value DateValue(const store::FieldDef& f, const std::string& text) {
    // Only the shape is checked here; a text such as "99.99.9999" passes and is left for the file
    // to refuse.
    const bool shape = text.size() == 10 && text[2] == '.' && text[5] == '.' &&
                       AllDigits(std::string_view(text).substr(0, 2)) &&
                       AllDigits(std::string_view(text).substr(3, 2)) &&
                       AllDigits(std::string_view(text).substr(6, 4));
    if (!shape) NotAValue(f, text);
    // Swaps the day and year parts round the dashes, so "dd.MM.yyyy" becomes "yyyy-MM-dd".
    return text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2);
}

store::Value ValueOfText(const store::FieldDef& f, std::string_view typed) {
    if (f.type == store::FieldType::Char) {
        std::string text(typed);
        // When the text is all blanks, find_last_not_of returns npos and npos + 1 wraps to 0, so
        // the whole text is erased and an empty string is stored, not NULL.
        text.erase(text.find_last_not_of(' ') + 1);  // the file pads with blanks anyway
        return text;
    }
    // Numbers and dates are trimmed on both sides, so "  12 " is read as 12 and a blank cell
    // becomes NULL.
    const std::string text = Trim(typed);
    if (text.empty()) return store::Null{};
    if (f.type == store::FieldType::Date) return DateValue(f, text);
    return NumberValue(f, text);
}

// The value is bound as a parameter, not spliced into the SQL.
store::ResultSet Duplicates(store::Store& store, const char* sql, const char* value) {
    return store.query(sql, {std::string(value)});
}

}  // namespace

std::string CheckedTableName(CheckedTable table) {
    // Any value other than Datorii maps to "SoldCalc".
    return table == CheckedTable::Datorii ? "Datorii" : "SoldCalc";
}

store::ResultSet ListCheckedTable(store::Store& store, const CurrentUser& user, CheckedTable table,
                                  std::string_view rol) {
    RequireAdmin(user);
    const std::string name = CheckedTableName(table);
    // The table name comes from CheckedTableName, so only the two fixed names ever reach the SQL
    // text.
    std::string sql = "SELECT " + SelectList(store, name) + " FROM " + name;
    store::Params params;
    std::string roll(rol);
    // Trailing blanks are cut before binding, but leading blanks are kept, so " 12" matches only a
    // ROL stored with that leading blank.
    roll.erase(roll.find_last_not_of(' ') + 1);  // CHAR values compare without trailing blanks
    // An all-blank ROL has already been erased to empty, so it lists the whole table.
    if (!Trim(roll).empty()) {
        sql += " WHERE ROL = ?";
        params.emplace_back(roll);
    }
    // Rowid order is the record order the header promises, and it keeps RECNO ascending down the
    // grid.
    sql += " ORDER BY rowid";
    return store.query(sql, params);
}

store::Value UpdateCheckedCell(store::Store& store, const CurrentUser& user, CheckedTable table,
                               std::int64_t record, std::string_view field, std::string_view text) {
    RequireAdmin(user);
    // An unknown field throws std::invalid_argument here, before the text is read.
    const store::FieldDef& f = CheckedField(table, field);
    const std::string name = CheckedTableName(table);
    // A field the catalogue has but the file lacks is refused with the same message as a bad
    // value, so nothing is written to a missing column.
    if (!store.hasField(name, f.name)) NotAValue(f, text);
    // The value is converted before the write begins, so a text that fails the conversion leaves
    // the row unchanged.
    const store::Value value = ValueOfText(f, text);
    // The UPDATE runs inside store.unit; a rowid that matches no row updates nothing and raises no
    // error here.
    store.unit([&] {
        store.exec("UPDATE " + name + " SET \"" + f.name + "\" = ? WHERE rowid = ?",
                   {value, record});
    });
    // The read-back uses the same date formatting as SelectList, so the cell shows the stored
    // value as the list would show it.
    const std::string shown = f.type == store::FieldType::Date
                                  ? "strftime('%d.%m.%Y', \"" + f.name + "\")"
                                  : "\"" + f.name + "\"";
    // Returns what the file actually holds after the write, for example the CHAR text as the file
    // keeps it, rather than the typed text.
    return store.scalar("SELECT " + shown + " FROM " + name + " WHERE rowid = ?", {record});
}

void DeleteCheckedRow(store::Store& store, const CurrentUser& user, CheckedTable table,
                      std::int64_t record) {
    RequireAdmin(user);
    const std::string name = CheckedTableName(table);
    // The delete runs inside store.unit; an unknown rowid deletes nothing.
    store.unit([&] { store.exec("DELETE FROM " + name + " WHERE rowid = ?", {record}); });
}

store::ResultSet DuplicateDebts(store::Store& store, const CurrentUser& user) {
    RequireAdmin(user);
    // Every group holds at least one row, so HAVING Count(*)<>1 in practice returns only roll
    // numbers with two or more "Vapoare" lines.
    return Duplicates(store,
                      "SELECT ROL, Count(*) AS NR FROM Datorii WHERE DENUM=? GROUP BY ROL "
                      "HAVING Count(*)<>1 ORDER BY ROL",
                      "Vapoare");
}

store::ResultSet DuplicateBalances(store::Store& store, const CurrentUser& user) {
    RequireAdmin(user);
    // As above, each ROL group has at least one row, so only roll numbers with two or more
    // building-tax balance rows are returned.
    return Duplicates(store,
                      "SELECT ROL, Count(*) AS NR FROM SoldCalc WHERE GRUPA=? GROUP BY ROL "
                      "HAVING Count(*)<>1 ORDER BY ROL",
                      "Impozit pe cladiri");
}

}  // namespace velmora
