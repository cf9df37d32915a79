/*
 * Turns a taxpayer filter into a search of Gospodar. Each filled part of the filter appends one
 * parenthesised condition, joined by AND, and pushes its bound value in the same order as its "?".
 * SearchTaxpayers adds that condition to the select and takes its ORDER BY column only from the
 * fixed column list.
 */
#include "register/taxpayer_search.h"

#include <array>

#include "admin/classification.h"
#include "core/text.h"

namespace velmora {
namespace {

// Whitelist for ordering and for IsTaxpayerSearchColumn; the names match kTaxpayerSearchColumns.
constexpr std::array<std::string_view, 7> kColumns = {"IDGOS", "SATUL",  "ROL", "NUMEP",
                                                      "CNP",   "ADRESA", "TIP"};

// TEXT with the LIKE wildcards and the escape character escaped by "\".
std::string LikeLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // "50%_" becomes "50\%\_", which the queries' ESCAPE '\' clause reads literally.
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

void Add(SearchCondition& condition, const std::string& part, store::Value value) {
    // Params must stay in step with the "?" placeholders, so each condition and its value are
    // added together.
    if (!condition.where.empty()) condition.where += " AND ";
    condition.where += part;
    condition.params.push_back(std::move(value));
}

}  // namespace

std::vector<std::string> SearchLocalities(store::Store& store) {
    std::vector<std::string> entries{kAnyLocality};
    for (std::string& satul : DistinctValues(store, "Gospodar", "SATUL"))
        entries.push_back(std::move(satul));
    return entries;
}

SearchCondition TaxpayerSearchCondition(const TaxpayerSearchFilter& filter) {
    SearchCondition condition;
    // kAnyLocality or an empty locality adds no condition; otherwise the comparison ignores case.
    if (!filter.locality.empty() && filter.locality != kAnyLocality)
        Add(condition, "(UPPER(SATUL) = UPPER(?))", filter.locality);
    const std::string name = Trim(filter.name);
    if (!name.empty())
        Add(condition, "(UPPER(NUMEP) LIKE ? ESCAPE '\\')",
            "%" + LikeLiteral(ToUpperRo(name)) + "%");
    const std::string cnp = Trim(filter.cnp);
    // CNP matches as a prefix, while ROL must match whole.
    if (!cnp.empty()) Add(condition, "(CNP LIKE ? ESCAPE '\\')", LikeLiteral(cnp) + "%");
    const std::string rol = Trim(filter.rol);
    if (!rol.empty()) Add(condition, "(ROL = ?)", rol);
    return condition;
}

bool IsTaxpayerSearchColumn(std::string_view field) {
    for (std::string_view column : kColumns)
        if (EqualsNoCase(column, field)) return true;
    return false;
}

store::ResultSet SearchTaxpayers(store::Store& store, const TaxpayerSearchFilter& filter,
                                 std::string_view orderBy) {
    const SearchCondition condition = TaxpayerSearchCondition(filter);
    std::string sql = "SELECT ";
    sql += kTaxpayerSearchColumns;
    sql += " FROM Gospodar";
    if (!condition.where.empty()) sql += " WHERE " + condition.where;
    std::string order = "NUMEP";
    for (std::string_view column : kColumns)
        if (EqualsNoCase(column, orderBy)) order = std::string(column);
    sql += " ORDER BY " + order + ", IDGOS";
    return store.query(sql, condition.params);
}

}  // namespace velmora
