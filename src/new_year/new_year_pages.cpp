// The year's sales and purchases of taxable items carried into the copied
// declaration pages.
#include <charconv>
#include <stdexcept>

#include "core/text.h"
#include "new_year/new_year_steps.h"
#include "new_year/new_year_takeover.h"
#include "store/catalogue.h"

namespace velmora {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// TEXT as a number written with SEPARATOR as its decimal separator, the
// whole text (a sign allowed); nothing otherwise.
std::optional<double> ReadNumber(std::string text, char separator) {
    // For a separator other than '.', a text that already holds a '.' is refused, so "1.5" read
    // with ',' gives nothing. Otherwise each separator becomes '.', the only one std::from_chars
    // reads: "2,5" becomes "2.5".
    if (separator != '.') {
        if (text.find('.') != std::string::npos) return std::nullopt;
        for (char& c : text)
            if (c == separator) c = '.';
    }
    // std::from_chars does not accept a leading '+', so one is dropped. A leading '-' is kept and
    // read as a negative number.
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    double value = 0;
    const char* end = text.data() + text.size();
    // The fixed format accepts no exponent, so "1e3" stops at 'e'. An empty text fails outright.
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The whole text must be consumed: "12abc" reads 12, but ptr stops at 'a', so nothing is
    // returned and the caller keeps the value as text.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PageChange> PageChangeOfDebit(
    std::string_view categ, std::string_view fisier,
    const std::array<std::pair<std::string, std::string>, 6>& pairs, char decimalSeparator) {
    // Any category other than "Cumparare", "Vanzare" included, makes numbers subtract.
    const bool purchase = EqualsNoCase(Trim(categ), "Cumparare");
    const char other = decimalSeparator == '.' ? ',' : '.';
    PageChange change;
    const store::TableDef* def = nullptr;
    for (const auto& [camp, val] : pairs) {
        std::string value = Trim(val);
        if (value.empty() || value == "0") continue;
        // The table is looked up only at the first pair that is kept, so a debit whose values are
        // all empty or "0" returns nothing, even with an unknown FISIER.
        if (def == nullptr) {
            const std::string table = Trim(fisier);
            try {
                // A blank FISIER is looked up as the empty name rather than ".dbf". The
                // catalogue's out_of_range becomes an invalid_argument that names the table.
                def = &store::CatalogueTable(table.empty() ? std::string() : table + ".dbf");
            } catch (const std::out_of_range&) {
                throw std::invalid_argument("Tabela \"" + table + "\" a unui debit nu exista.");
            }
            change.table = def->sqlName();
        }
        // The lookup uses the upper-cased name, but the assignment takes field->name, so only the
        // catalogue's own spelling of a column reaches SQL.
        const std::string column = ToUpperRo(Trim(camp));
        const store::FieldDef* field = def->field(column);
        if (field == nullptr)
            throw std::invalid_argument("Campul \"" + Trim(camp) + "\" al unui debit nu este in " +
                                        def->file + ".");
        // Only values that start with a digit have their separators swapped. With '.' as the
        // separator, "12,5" becomes "12.5", which reads as 12.5.
        if (IsDigit(value.front()))
            for (char& c : value)
                if (c == other) c = decimalSeparator;
        PageAssignment a;
        a.column = field->name;
        if (auto number = ReadNumber(value, decimalSeparator)) {
            a.kind = purchase ? PageAssignment::Kind::Add : PageAssignment::Kind::Subtract;
            a.number = *number;
        } else {
            a.kind = PageAssignment::Kind::Set;
            a.text = value;
        }
        change.assignments.push_back(std::move(a));
    }
    if (change.assignments.empty()) return std::nullopt;
    return change;
}

namespace new_year {

int ApplySalesAndPurchases(store::Store& store, Progress& progress, char decimalSeparator) {
    const std::string old = kOldAlias;
    // Without an old Debit table nothing is shown and 0 is returned.
    if (!store.tableExists("Debit", old)) return 0;
    // Column order matters to the loop below: IDDEB 0, IDGOS 1, CATEG 2, FISIER 3, then CAMPi at
    // 4+2(i-1) and VALi at 5+2(i-1).
    std::string select = "SELECT IDDEB, IDGOS, CATEG, FISIER";
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        select += ", CAMP" + n + ", VAL" + n;
    }
    // TRIM lets padded categories match. The order by IDGOS and rowid applies one household's
    // debits in table order, so of two text values set on one column the later one stays.
    const store::ResultSet rows =
        store.query(select + " FROM " + old +
                        ".Debit WHERE TRIM(CATEG) = ? OR TRIM(CATEG) = ? ORDER BY IDGOS, rowid",
                    {std::string("Vanzare"), std::string("Cumparare")});
    ProgressShown shown(progress, "Operez debite " + std::to_string(kPreviousYear) + "...",
                        static_cast<int>(rows.size()));
    int changed = 0;
    store.unit([&] {
        for (const auto& row : rows.rows) {
            // Each row advances the progress, skipped ones too, so it reaches the row count given
            // to ProgressShown.
            progress.Step();
            std::array<std::pair<std::string, std::string>, 6> pairs;
            for (std::size_t i = 0; i < pairs.size(); ++i)
                pairs[i] = {store::ToText(row[4 + 2 * i]), store::ToText(row[5 + 2 * i])};
            std::optional<PageChange> change;
            try {
                change = PageChangeOfDebit(store::ToText(row[2]), store::ToText(row[3]), pairs,
                                           decimalSeparator);
            } catch (const std::invalid_argument& e) {
                // The message is thrown again with the debit's IDDEB added, so the failing row can
                // be found.
                throw std::invalid_argument(std::string(e.what()) + " (debitul " +
                                            store::ToText(row[0]) + ")");
            }
            if (!change) continue;
            // Schema named: old.<table> may be loaded under the same name.
            std::string sql = "UPDATE main." + change->table + " SET ";
            store::Params params;
            for (std::size_t i = 0; i < change->assignments.size(); ++i) {
                const PageAssignment& a = change->assignments[i];
                if (i > 0) sql += ", ";
                switch (a.kind) {
                    case PageAssignment::Kind::Add:
                        // IFNULL counts a NULL column as 0; without it NULL + 2.5 would stay NULL.
                        // With it, a purchase of 2.5 on NULL gives 2.5.
                        sql += a.column + " = IFNULL(" + a.column + ", 0) + ?";
                        params.emplace_back(a.number);
                        break;
                    case PageAssignment::Kind::Subtract:
                        // A sale of 3 on a column holding 10 leaves 7.
                        sql += a.column + " = IFNULL(" + a.column + ", 0) - ?";
                        params.emplace_back(a.number);
                        break;
                    case PageAssignment::Kind::Set:
                        sql += a.column + " = ?";
                        params.emplace_back(a.text);
                        break;
                }
            }
            // Every row of the page table with this IDGOS is updated. The key is bound as the
            // debit stores it.
            sql += " WHERE IDGOS = ?";
            params.push_back(row[1]);
            store.exec(sql, params);
            // Counts debits that produced an UPDATE, whatever number of rows it matched.
            ++changed;
        }
    });
    return changed;
}

}  // namespace new_year

}  // namespace velmora
