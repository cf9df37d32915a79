/*
 * Fills a prepared workbook from query rows. LoadModel opens it into book_, SetMarker and FillRows
 * edit it in place, and SaveAndOpen or SaveAs write it out and close it. Every editing call goes
 * through Book(), which throws while no workbook is open, so LoadModel must succeed first.
 * FillRows finds the repeated row, decides once per column whether it takes the ordinal or a
 * field, then writes one row per record from the current one. FieldKinds and SpreadsheetDay decide
 * how each value is written.
 */
#include "lists/template_export.h"

#include <cmath>

#include "core/dates.h"
#include "core/files.h"
#include "core/text.h"
#include "xls/xls_error.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;
using store::Value;

// What a cell of the repeated row receives.
struct ColumnAction {
    int column = 0;
    int field = -1;  // -1: the record's ordinal
};

}  // namespace

// The first non-null value of a column decides between Text and Number, so a column holding only
// nulls stays Number. A name in dateFields overrides either kind.
std::vector<FieldKind> FieldKinds(const store::ResultSet& result,
                                  const std::vector<std::string>& dateFields) {
    std::vector<FieldKind> kinds(result.columns.size(), FieldKind::Number);
    for (std::size_t c = 0; c < result.columns.size(); ++c) {
        for (const auto& row : result.rows) {
            if (store::IsNull(row[c])) continue;
            if (std::holds_alternative<std::string>(row[c])) kinds[c] = FieldKind::Text;
            break;
        }
        for (const std::string& name : dateFields)
            if (EqualsNoCase(name, result.columns[c])) kinds[c] = FieldKind::Date;
    }
    return kinds;
}

// Counts days from 30.12.1899, so 1 January 1900 gives 2.
double SpreadsheetDay(std::chrono::year_month_day date) {
    using namespace std::chrono;
    return static_cast<double>((sys_days{date} - sys_days{year{1899} / December / 30}).count());
}

bool TemplateExport::LoadModel(const fs::path& templatePath) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path return false instead of throwing.
    if (!fs::is_regular_file(templatePath, ec)) return false;
    // Opening into a local first means that a throwing Open leaves any workbook already held in
    // book_ untouched.
    xls::Workbook book = xls::Workbook::Open(templatePath);
    book_ = std::move(book);
    return true;
}

xls::Workbook& TemplateExport::Book() {
    if (!book_) throw xls::XlsError("Nu este deschis niciun model de registru.");
    return *book_;
}

void TemplateExport::SetMarker(std::string_view key, std::string_view text) {
    xls::Workbook& book = Book();
    const int lastRow = book.LastRow(), lastColumn = book.LastColumn();
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastColumn; ++c)
            if (auto cell = book.Text(r, c); cell && EqualsNoCase(Trim(*cell), key))
                book.SetText(r, c, text);
}

void TemplateExport::FillRows(const QueryRows& query) {
    xls::Workbook& book = Book();
    const int lastRow = book.LastRow(), lastColumn = book.LastColumn();
    int templateRow = -1;
    // The break leaves only the column loop, so the scan goes on through every row. With several
    // "#DBF" rows, each marker cell is blanked and the last such row becomes the template.
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            auto cell = book.Text(r, c);
            if (cell && EqualsNoCase(Trim(*cell), "#DBF")) {
                book.SetBlank(r, c);
                templateRow = r;
                break;
            }
        }
    }
    if (templateRow < 0) return;

    // Every copy starts as the template row, so what each column receives is
    // decided once.
    const store::ResultSet& rs = query.result;
    std::vector<ColumnAction> actions;
    for (int c = 0; c <= lastColumn; ++c) {
        auto cell = book.Text(templateRow, c);
        if (!cell) continue;
        const std::string key = ToUpperRo(Trim(*cell));
        // The ordinal keys are tested before the field names, so a field named NRCRT is never
        // written through "#NRCRT".
        if (key == "%NRCRT" || key == "#NRCRT") {
            actions.push_back({c, -1});
            continue;
        }
        for (std::size_t f = 0; f < rs.columns.size(); ++f) {
            // A cell matching neither the ordinal nor any field gets no action and keeps the text
            // copied from the template.
            if (key == "#" + ToUpperRo(rs.columns[f])) {
                actions.push_back({c, static_cast<int>(f)});
                break;
            }
        }
    }

    // Clamping a current record past the end gives count 0: no rows are written and the template
    // row is deleted.
    const std::size_t first = std::min(query.current, rs.rows.size());
    const int count = static_cast<int>(rs.rows.size() - first);
    book.InsertRowCopies(templateRow, count);
    for (int k = 0; k < count; ++k) {
        // Records fill rows templateRow to templateRow+count-1 and the row at templateRow+count is
        // then deleted. For example, 3 records fill rows t, t+1 and t+2, and row t+3 is removed.
        const int row = templateRow + k;
        const auto& record = rs.rows[first + static_cast<std::size_t>(k)];
        for (const ColumnAction& a : actions) {
            if (a.field < 0) {
                // The ordinal counts from the first written record, so with current 5 record 5 is
                // numbered 1.
                book.SetNumber(row, a.column, k + 1);
                continue;
            }
            const Value& v = record[static_cast<std::size_t>(a.field)];
            // A field with no entry in kinds is written as text.
            const FieldKind kind = static_cast<std::size_t>(a.field) < query.kinds.size()
                                       ? query.kinds[static_cast<std::size_t>(a.field)]
                                       : FieldKind::Text;
            switch (kind) {
                case FieldKind::Text:
                    book.SetText(row, a.column, store::ToText(v));
                    break;
                case FieldKind::Number:
                    book.SetNumber(row, a.column, store::ToDouble(v));
                    break;
                case FieldKind::Date:
                    // An empty or unparseable date leaves the cell blank instead of writing 0.
                    if (auto date = ParseStoreDate(store::ToText(v)))
                        book.SetNumber(row, a.column, SpreadsheetDay(*date));
                    else
                        book.SetBlank(row, a.column);
                    break;
            }
        }
    }
    book.DeleteRow(templateRow + count);
}

std::optional<fs::path> TemplateExport::SaveAndOpen(const fs::path& programDir,
                                                    FileOpener& opener) {
    if (!book_) return std::nullopt;
    const fs::path file = FirstFreeNumberedName(programDir, "Rap", ".xls");
    // An empty path means no free name, and the workbook is discarded unsaved.
    if (file.empty()) {
        book_.reset();
        return std::nullopt;
    }
    // SaveAs closes the workbook, so afterwards IsOpen is false and Book throws.
    SaveAs(file);
    opener.Open(file);
    return file;
}

void TemplateExport::SaveAs(const fs::path& file) {
    if (!book_) return;
    book_->Save(file);
    // Reached only after Save returns, so a throwing Save leaves the workbook open.
    book_.reset();
}

}  // namespace velmora
