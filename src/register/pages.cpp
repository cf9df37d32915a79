// Loading, saving and resetting the declaration pages over their page tables.
#include "register/pages.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/constants_catalogue.h"
#include "core/text.h"
#include "register/page_fields.h"

namespace velmora {

namespace {

// The table of page N is kPageTables[N-1]; pages 2 and 3 share Pag2, and pages 5, 8, 9 and 10
// share Pag5, so one row holds the fields of several pages.
constexpr std::array<const char*, kDeclarationPages> kPageTables{
    "Pag1", "Pag2", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag5", "Pag5", "Pag5", "Pag8"};

const char* kLockedTitle = "Modificare matricola";
const char* kLockedText = "Nu puteti modifica !\rAnuntati seful de retea sau lucrati la altceva!";
const char* kCreditAndArrears = "Nu puteti avea si sold si restanta!";

// A page number outside 1 to kDeclarationPages throws std::out_of_range.
void CheckPageNumber(int n) {
    if (n < 1 || n > kDeclarationPages)
        throw std::out_of_range("Pagina de declaratie inexistenta: " + std::to_string(n));
}

// Page N with every field zero, every box unchecked, no zone and no rank.
DeclarationPage BlankPage(int n) {
    CheckPageNumber(n);
    // The blanks are built on the first call; each call returns its own copy, so callers may
    // change their page.
    static const std::array<DeclarationPage, kDeclarationPages> blanks{
        Page1{}, Page2{}, Page3{}, Page4{},  Page5{}, Page6{},
        Page7{}, Page8{}, Page9{}, Page10{}, Page11{}};
    return blanks[static_cast<std::size_t>(n - 1)];
}

bool IsItem(const std::vector<std::string>& items, const std::string& text) {
    return std::find(items.begin(), items.end(), text) != items.end();
}

Quantity ToQuantity(const store::Value& value) {
    // Integer, real and text values each convert; any other alternative gives Quantity{}.
    if (const auto* i = std::get_if<std::int64_t>(&value)) return Quantity::Whole(*i);
    if (const auto* d = std::get_if<double>(&value)) return Quantity::FromDouble(*d);
    if (const auto* s = std::get_if<std::string>(&value)) return Quantity::Parse(*s);
    return {};
}

// A quantity as the store takes it: whole numbers as integers.
store::Value ToValue(Quantity q) {
    // For example, 12 is written as the integer 12 and 12.5 as a double.
    if (q.IsWhole()) return q.WholePart();
    return q.ToDouble();
}

// Sets every zone and rank to the administrator's defaults.
struct DefaultPlaces {
    // Only Zone and Rank act; the other visits are empty, so numbers, indexes and boxes keep their
    // blank values.
    const PageDefaults& defaults;
    void Number(const std::string&, Quantity&) {}
    void Whole(const std::string&, std::int64_t&) {}
    void Index(const std::string&, int&) {}
    void YesNo(const std::string&, bool&) {}
    void Zone(const std::string&, std::string& zone) { zone = defaults.zone; }
    void Rank(const std::string&, std::string& rank) { rank = defaults.rank; }
};

// Copies the fields from the first row of a page table's query.
struct RowReader {
    const store::ResultSet& rows;
    const PageDefaults& defaults;
    std::size_t next = 0;  // the column after the one read last

    // The fields are visited mostly in column order: the next column is
    // tried before a search.
    const store::Value& At(const std::string& column) {
        // A case-insensitive match on the expected next column avoids a lookup by name; after a
        // lookup, next moves past the column found, so the fields that follow take the fast path
        // again.
        if (next < rows.columns.size() && EqualsNoCase(rows.columns[next], column))
            return rows.rows.at(0)[next++];
        const store::Value& value = rows.at(0, column);
        next = static_cast<std::size_t>(rows.column(column)) + 1;
        return value;
    }
    // Trimming lets "DA " read as DA and " B" read as zone B.
    std::string TextAt(const std::string& column) { return Trim(store::ToText(At(column))); }

    void Number(const std::string& c, Quantity& q) { q = ToQuantity(At(c)); }
    void Whole(const std::string& c, std::int64_t& w) { w = ToQuantity(At(c)).WholePart(); }
    void Index(const std::string& c, int& i) { i = static_cast<int>(store::ToInt(At(c))); }
    // Anything but DA, including NU, an empty value or lowercase da, reads as false.
    void YesNo(const std::string& c, bool& b) { b = TextAt(c) == "DA"; }
    void Zone(const std::string& c, std::string& zone) {
        zone = TextAt(c);
        // A value not among BuildingZones() is replaced by the default zone, so it never reaches
        // the page.
        if (!IsItem(BuildingZones(), zone)) zone = defaults.zone;
    }
    void Rank(const std::string& c, std::string& rank) {
        rank = TextAt(c);
        if (!IsItem(Ranks(), rank)) rank = defaults.rank;
    }
};

// Collects the columns of the fields and their values as the store takes them.
struct ColumnValues {
    // Parallel lists: columns[i] goes with values[i], in the order the map visits the fields.
    std::vector<std::string> columns;
    store::Params values;

    void Add(const std::string& c, store::Value v) {
        columns.push_back(c);
        values.push_back(std::move(v));
    }
    void Number(const std::string& c, Quantity& q) { Add(c, ToValue(q)); }
    void Whole(const std::string& c, std::int64_t& w) { Add(c, w); }
    void Index(const std::string& c, int& i) { Add(c, std::int64_t{i}); }
    void YesNo(const std::string& c, bool& b) { Add(c, std::string(b ? "DA" : "NU")); }
    void Zone(const std::string& c, std::string& zone) { Add(c, zone); }
    void Rank(const std::string& c, std::string& rank) { Add(c, rank); }
};

// Taken by value because Visit needs a mutable page, while callers hold a const page or a
// temporary.
ColumnValues ColumnsOf(DeclarationPage page) {
    ColumnValues cv;
    page_fields::Visit(page, cv);
    return cv;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    // The separator goes only between parts, and no parts give an empty string.
    for (const std::string& part : parts) out += (out.empty() ? "" : separator) + part;
    return out;
}

}  // namespace

PageDefaults PageDefaultsOf(const Constants& constants) {
    // The texts of the constants ComboBox2 and ComboBox3, in the order of the members of
    // PageDefaults.
    return {constants.Text("ComboBox2"), constants.Text("ComboBox3")};
}

PageDefaults LoadPageDefaults(store::Store& store) {
    return PageDefaultsOf(LoadConstants(store));
}

const char* PageTable(int n) {
    CheckPageNumber(n);
    return kPageTables[static_cast<std::size_t>(n - 1)];
}

DeclarationPage ResetPage(int n, const PageDefaults& defaults) {
    DeclarationPage page = BlankPage(n);
    // Page2 numbers the dwelling index of its buildings 1, 2, 3 and so on by position; every other
    // page stays blank apart from zones and ranks.
    if (auto* buildings = std::get_if<Page2>(&page)) {
        for (std::size_t i = 0; i < buildings->buildings.size(); ++i)
            buildings->buildings[i].dwelling = static_cast<int>(i) + 1;
    }
    DefaultPlaces places{defaults};
    page_fields::Visit(page, places);
    return page;
}

DeclarationPage LoadPage(store::Store& store, std::int64_t idgos, int n,
                         const PageDefaults& defaults) {
    const std::string table = PageTable(n);
    const store::ResultSet rows =
        store.query("SELECT * FROM " + table + " WHERE IDGOS = ?", {idgos});
    // A household with no row in this table gets the default row written now, so a later SavePage,
    // which only updates, finds a row to write.
    if (rows.empty()) {
        InsertDefaultPageRow(store, table, idgos, defaults);
        return ResetPage(n, defaults);
    }
    DeclarationPage page = BlankPage(n);
    // Only the first row of the result is read.
    RowReader reader{rows, defaults};
    page_fields::Visit(page, reader);
    return page;
}

Notice PagesLockedNotice() {
    return {kLockedTitle, kLockedText, MessageKind::Informatie};
}

std::optional<Refusal> CheckPage11(const Page11& page) {
    for (std::size_t i = 0; i < page.taxes.size(); ++i) {
        const TaxArrears& row = page.taxes[i];
        // A row with a credit above zero may not also have arrears plus increases above zero; for
        // example, row 2 with credit 50, arrears 0 and increases 10 is refused at Sold2.
        if (row.credit > Quantity{} && row.arrears + row.increases > Quantity{})
            return Refusal{"Sold" + std::to_string(i + 1), kCreditAndArrears};
    }
    return std::nullopt;
}

SaveOutcome SavePage(store::Store& store, const Options& options, std::int64_t idgos,
                     const DeclarationPage& page) {
    SaveOutcome outcome;
    // Locked pages give the notice and write nothing.
    if (options.pagesLocked()) {
        outcome.notice = PagesLockedNotice();
        return outcome;
    }
    if (const auto* arrears = std::get_if<Page11>(&page)) {
        outcome.refusal = CheckPage11(*arrears);
        if (outcome.refusal) return outcome;
    }
    // Each column becomes "name = ?" and IDGOS is appended last for the WHERE mark, which keeps
    // the values aligned with the marks.
    ColumnValues cv = ColumnsOf(page);
    for (std::string& column : cv.columns) column += " = ?";
    cv.values.push_back(idgos);
    const std::string sql = "UPDATE " + std::string(PageTable(PageNumber(page))) + " SET " +
                            Joined(cv.columns, ", ") + " WHERE IDGOS = ?";
    // written is false when the table has no row for IDGOS, because the statement only updates.
    outcome.written = store.exec(sql, cv.values) > 0;
    return outcome;
}

void InsertDefaultPageRow(store::Store& store, std::string_view table, std::int64_t idgos,
                          const PageDefaults& defaults) {
    std::vector<std::string> columns{"IDGOS"};
    store::Params values{idgos};
    // Every page whose table matches, compared case-insensitively, adds its columns, so Pag2
    // gathers pages 2 and 3 and Pag5 gathers pages 5, 8, 9 and 10 into one row.
    bool known = false;
    for (int n = 1; n <= kDeclarationPages; ++n) {
        if (!EqualsNoCase(PageTable(n), table)) continue;
        known = true;
        ColumnValues cv = ColumnsOf(ResetPage(n, defaults));
        columns.insert(columns.end(), cv.columns.begin(), cv.columns.end());
        values.insert(values.end(), cv.values.begin(), cv.values.end());
    }
    // An unknown table throws before any statement runs.
    if (!known) throw std::out_of_range("Tabela de pagina inexistenta: " + std::string(table));
    const std::string marks = Joined(std::vector<std::string>(columns.size(), "?"), ", ");
    store.exec("INSERT INTO " + std::string(table) + " (" + Joined(columns, ", ") + ") VALUES (" +
                   marks + ")",
               values);
}

void InsertDefaultPages(store::Store& store, std::int64_t idgos, const PageDefaults& defaults) {
    // These seven distinct tables cover every entry of kPageTables.
    for (const char* table : {"Pag1", "Pag2", "Pag4", "Pag5", "Pag6", "Pag7", "Pag8"})
        InsertDefaultPageRow(store, table, idgos, defaults);
}

void InsertDefaultPages(store::Store& store, std::int64_t idgos) {
    // The defaults are read from the constants first.
    InsertDefaultPages(store, idgos, LoadPageDefaults(store));
}

}  // namespace velmora
