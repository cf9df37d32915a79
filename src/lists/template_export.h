// The template exporter (TExportXLSModel): a prepared workbook is opened,
// its marker cells replaced, its "#DBF" row repeated once per record of a
// query, and the result saved under a new name and shown.
//
// Markers are cell texts compared trimmed and without regard to case:
// "#DBF" marks the row to repeat (the cell itself is emptied); in that row
// "#NRCRT" and "%NRCRT" take the record's ordinal and "#" + a field name the
// field's value; every other key is replaced once, by SetMarker.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_opener.h"
#include "store/store.h"
#include "xls/workbook.h"

namespace velmora {

// How a field's values are written: text cells, number cells, or dates as
// the spreadsheet's day numbers (shown as dates by the template cell's
// format).
enum class FieldKind { Text, Number, Date };

// An open query as the exporter reads it: its rows, the kind of each field
// and the current record. Filling starts at the current record and leaves it
// where it was.
struct QueryRows {
    const store::ResultSet& result;
    std::vector<FieldKind> kinds;  // one per column
    std::size_t current = 0;
};

// The kinds of RESULT's columns: those named in DATE_FIELDS are dates, a
// column whose first non-empty value is text is text, every other a number.
std::vector<FieldKind> FieldKinds(const store::ResultSet& result,
                                  const std::vector<std::string>& dateFields = {});

// The day number the spreadsheet gives a date: days since 30.12.1899.
double SpreadsheetDay(std::chrono::year_month_day date);

class TemplateExport {
  public:
    // False when TEMPLATE_PATH does not exist; otherwise opens it (throws
    // xls::XlsError naming the file when it is not a usable workbook), makes
    // its first sheet active and returns true.
    bool LoadModel(const std::filesystem::path& templatePath);
    bool IsOpen() const { return book_.has_value(); }

    // Every cell of the used area whose trimmed text equals KEY without
    // regard to case gets TEXT.
    void SetMarker(std::string_view key, std::string_view text);
    // Repeats the "#DBF" row once per record from the current one to the end
    // (see the file comment); nothing when the template has no such row.
    void FillRows(const QueryRows& query);

    // Saves the workbook as PROGRAM_DIR / "Rap<N>.xls" (the first N of
    // 0..100 whose file is absent or can be deleted), closes it and shows it
    // through OPENER. Returns the file; nothing when no workbook is open or
    // no name is free (the workbook is then closed unsaved).
    std::optional<std::filesystem::path> SaveAndOpen(const std::filesystem::path& programDir,
                                                     FileOpener& opener);
    // Saves the workbook as FILE and closes it (no workbook: nothing).
    void SaveAs(const std::filesystem::path& file);

    // The open workbook (tests and callers that write further cells).
    xls::Workbook& Book();

  private:
    std::optional<xls::Workbook> book_;
};

}  // namespace velmora
