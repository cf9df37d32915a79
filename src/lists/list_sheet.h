// What the lists share: the run's context, the output file, the fonts of the
// sheets, and the amounts list (arrears, overpayments, to collect) with its
// column accumulator, TOTAL column and TOTAL row.
//
// Invariants of an amounts list:
//  - The columns follow the groups in the order they were met; a group's
//    columns never move once it exists.
//  - A row's total is the sum of its amounts; the TOTAL row holds each
//    column's sum and the sum of the totals.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/constants.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/refusal.h"
#include "store/store.h"
#include "xls/worksheet_writer.h"

namespace velmora {

// Everything a list run uses besides its selection.
struct ListRun {
    store::Store& store;
    const ProcessPaths& paths;
    const Constants& constants;
    Progress& progress;
};

// What a run left: the written sheet, or the message that nothing was
// written.
struct ListResult {
    std::filesystem::path file;
    std::optional<Notice> notice;
};

// The sheet's fonts as indexes of the writer.
enum SheetFont { kSmallFont = 0, kMediumFont = 1, kLargeFont = 2 };

// The output file: OUT when given, else the first free STEM<N>.xls of the
// temporary folder. Throws when no name is free.
std::filesystem::path ListOutput(const ProcessPaths& paths, std::string_view stem,
                                 const std::filesystem::path& out);

// Begin with the lists' fonts (Arial 9, Arial 9 bold, Arial 12 bold).
void BeginListSheet(xls::WorksheetWriter& writer, const std::filesystem::path& file);
// Begin with the ROL register's fonts (Arial 8, Arial 10, Arial 10 bold).
void BeginRolSheet(xls::WorksheetWriter& writer, const std::filesystem::path& file);

// Writes TEXT at (ROW, COLUMN) in FONT with ALIGNMENT and BORDERS, which are
// then reset (small font, no alignment, no borders).
void Cell(xls::WorksheetWriter& writer, int row, int column, std::string_view text,
          int font = kSmallFont, xls::Alignment alignment = xls::Alignment::None,
          unsigned borders = 0);
void NumberCell(xls::WorksheetWriter& writer, int row, int column, double value,
                int font = kSmallFont, unsigned borders = 0);

// One group of columns of an amounts list.
struct ColumnGroup {
    std::string name;
    std::vector<std::string> subHeadings;  // one per column
};

// One taxpayer's row: its amounts per group and column (missing ones 0);
// its total is their sum plus the amounts that have no column.
struct AmountsRow {
    std::int64_t idgos = 0;
    std::string rol, name, cnp;
    std::vector<std::vector<std::int64_t>> amounts;
    std::int64_t uncolumned = 0;  // counted in the total only

    void Add(std::size_t group, std::size_t column, std::int64_t amount);
    std::int64_t Total() const;
};

// The column accumulator: the groups in the order they were met.
class GroupColumns {
  public:
    // The index of NAME; nothing when it has no columns yet.
    std::optional<std::size_t> Find(std::string_view name) const;
    std::size_t Add(std::string name, std::vector<std::string> subHeadings);
    std::size_t size() const { return groups_.size(); }
    const std::vector<ColumnGroup>& groups() const { return groups_; }

  private:
    std::vector<ColumnGroup> groups_;
};

struct AmountsList {
    std::string title;     // "LISTA RAMASITE 2011"
    std::string dateText;  // "la data de 01.01.2011"
    std::string locality;  // the chosen locality as the dialog shows it
    GroupColumns columns;
    std::vector<AmountsRow> rows;
};

// The first sheet column of each group (groups start at column 4), and the
// TOTAL column after the last one.
std::vector<int> GroupStartColumns(const GroupColumns& columns);

// Writes LIST from row 1: the title cells, the headings of rows 7 and 8, one
// row per taxpayer from row 9, the TOTAL column and the TOTAL row.
void WriteAmountsList(xls::WorksheetWriter& writer, std::string_view municipality,
                      const AmountsList& list);

}  // namespace velmora
