/*
 * Shared steps of the list sheets: choosing the output file, opening the writer with a set of
 * three fonts, writing styled cells, and laying out an amounts list. AmountsRow and GroupColumns
 * gather the amounts first; WriteAmountsList then maps each (group, column) pair to a sheet column
 * through GroupStartColumns, after the fixed ROL, TITULAR and CNP columns. The writer's active
 * font, alignment and borders are shared state, so every styled write here restores the small
 * font, no alignment and no borders afterwards.
 */
#include "lists/list_sheet.h"

#include <numeric>
#include <stdexcept>

#include "core/files.h"

namespace velmora {

namespace fs = std::filesystem;

fs::path ListOutput(const ProcessPaths& paths, std::string_view stem, const fs::path& out) {
    if (!out.empty()) return out;
    // An empty name from TempFileName means every STEM<N>.xls is taken; the run stops with an
    // exception instead of writing over a file.
    fs::path file = TempFileName(paths, stem, ".xls");
    if (file.empty())
        throw std::runtime_error("Nu exista un nume liber pentru lista in " +
                                 paths.tempDir().string() + ": fisierele " + std::string(stem) +
                                 "<N>.xls sunt deschise.");
    return file;
}

void BeginListSheet(xls::WorksheetWriter& writer, const fs::path& file) {
    // The three fonts are given in the order of SheetFont: small, medium, large.
    writer.BeginList(file, {"Arial", 9}, {"Arial", 9, true}, {"Arial", 12, true});
}

void BeginRolSheet(xls::WorksheetWriter& writer, const fs::path& file) {
    writer.BeginList(file, {"Arial", 8}, {"Arial", 10}, {"Arial", 10, true});
}

namespace {

void Style(xls::WorksheetWriter& writer, int font, xls::Alignment alignment, unsigned borders) {
    writer.SetActiveFont(font);
    writer.SetAlignment(alignment);
    writer.SetBorders(borders);
}

void ResetStyle(xls::WorksheetWriter& writer) {
    Style(writer, kSmallFont, xls::Alignment::None, 0);
}

}  // namespace

void Cell(xls::WorksheetWriter& writer, int row, int column, std::string_view text, int font,
          xls::Alignment alignment, unsigned borders) {
    // The style applies to the write that follows, and the reset after it keeps it from leaking
    // into later plain writes.
    Style(writer, font, alignment, borders);
    writer.WriteText(row, column, text);
    ResetStyle(writer);
}

void NumberCell(xls::WorksheetWriter& writer, int row, int column, double value, int font,
                unsigned borders) {
    Style(writer, font, xls::Alignment::None, borders);
    writer.WriteNumber(row, column, value);
    ResetStyle(writer);
}

// Grows both levels on demand, filling new columns with 0, and adds to what is there. For example,
// Add(2, 1, 50) on an empty row leaves three groups, the first two empty and the third {0, 50}.
void AmountsRow::Add(std::size_t group, std::size_t column, std::int64_t amount) {
    if (amounts.size() <= group) amounts.resize(group + 1);
    std::vector<std::int64_t>& columns = amounts[group];
    if (columns.size() <= column) columns.resize(column + 1, 0);
    columns[column] += amount;
}

std::int64_t AmountsRow::Total() const {
    // The uncolumned amounts count in the total though no column shows them.
    std::int64_t total = uncolumned;
    for (const auto& group : amounts) total = std::accumulate(group.begin(), group.end(), total);
    return total;
}

std::optional<std::size_t> GroupColumns::Find(std::string_view name) const {
    // Linear search by exact name; the first group with that name is returned.
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return i;
    return std::nullopt;
}

// Add does not check for an existing name, so callers look the name up with Find first; the
// returned index is the group's position for AmountsRow::Add.
std::size_t GroupColumns::Add(std::string name, std::vector<std::string> subHeadings) {
    groups_.push_back({std::move(name), std::move(subHeadings)});
    return groups_.size() - 1;
}

// For example, groups with 2, 2 and 1 sub-headings give {4, 6, 8, 9}; the last entry is the TOTAL
// column, so there is always one more entry than groups.
std::vector<int> GroupStartColumns(const GroupColumns& columns) {
    std::vector<int> starts;
    int column = 4;
    for (const ColumnGroup& group : columns.groups()) {
        starts.push_back(column);
        column += static_cast<int>(group.subHeadings.size());
    }
    starts.push_back(column);
    return starts;
}

namespace {

// Headings take rows 7 and 8; the taxpayers start at row 9.
constexpr int kHeadingRow = 7;
constexpr int kFirstDataRow = 9;
constexpr unsigned kBox =
    xls::kBorderLeft | xls::kBorderRight | xls::kBorderTop | xls::kBorderBottom;

void WriteHeadings(xls::WorksheetWriter& writer, std::string_view municipality,
                   const AmountsList& list, const std::vector<int>& starts) {
    Cell(writer, 1, 1, "Primaria " + std::string(municipality), kMediumFont);
    Cell(writer, 2, 1, "Localitatea " + list.locality, kMediumFont);
    Cell(writer, 4, 3, list.title, kLargeFont);
    Cell(writer, 5, 3, list.dateText, kMediumFont);
    const char* fixed[] = {"ROL", "TITULAR", "CNP"};
    for (int c = 1; c <= 3; ++c) {
        // The fixed headings span rows 7 and 8: a boxed blank cell is written under each so the
        // border closes around both rows.
        Cell(writer, kHeadingRow, c, fixed[c - 1], kMediumFont, xls::Alignment::Centre, kBox);
        writer.SetBorders(kBox);
        writer.WriteBlank(kHeadingRow + 1, c);
        writer.SetBorders(0);
    }
    const auto& groups = list.columns.groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int start = starts[g];
        // A group's name goes in row 7 at its first column only; its sub-headings fill row 8.
        Cell(writer, kHeadingRow, start, groups[g].name, kMediumFont, xls::Alignment::None, kBox);
        for (std::size_t c = 0; c < groups[g].subHeadings.size(); ++c)
            Cell(writer, kHeadingRow + 1, start + static_cast<int>(c), groups[g].subHeadings[c],
                 kMediumFont, xls::Alignment::Centre, kBox);
    }
    Cell(writer, kHeadingRow, starts.back(), "TOTAL", kMediumFont, xls::Alignment::Centre, kBox);
    writer.SetBorders(kBox);
    writer.WriteBlank(kHeadingRow + 1, starts.back());
    writer.SetBorders(0);
}

}  // namespace

void WriteAmountsList(xls::WorksheetWriter& writer, std::string_view municipality,
                      const AmountsList& list) {
    const std::vector<int> starts = GroupStartColumns(list.columns);
    WriteHeadings(writer, municipality, list, starts);
    const int totalColumn = starts.back();
    // The sums are indexed by sheet column, so a cell's column indexes them directly; columns 0 to
    // 3 stay unused.
    std::vector<std::int64_t> sums(static_cast<std::size_t>(totalColumn + 1), 0);
    int row = kFirstDataRow;
    for (const AmountsRow& r : list.rows) {
        Cell(writer, row, 1, r.rol, kSmallFont, xls::Alignment::Centre);
        Cell(writer, row, 2, r.name);
        Cell(writer, row, 3, r.cnp);
        // A row writes only the groups and columns it holds; a zero amount stays blank and adds
        // nothing to its column's sum.
        for (std::size_t g = 0; g < r.amounts.size(); ++g)
            for (std::size_t c = 0; c < r.amounts[g].size(); ++c) {
                const std::int64_t amount = r.amounts[g][c];
                if (amount == 0) continue;
                const int column = starts[g] + static_cast<int>(c);
                writer.WriteNumber(row, column, static_cast<double>(amount));
                sums[static_cast<std::size_t>(column)] += amount;
            }
        // The TOTAL cell uses Total(), which includes the uncolumned amounts, so it can exceed the
        // sum of the row's visible cells.
        const std::int64_t total = r.Total();
        NumberCell(writer, row, totalColumn, static_cast<double>(total), kMediumFont);
        sums[static_cast<std::size_t>(totalColumn)] += total;
        ++row;
    }
    // The TOTAL row follows the last taxpayer directly; every column from 4 to TOTAL gets a sum
    // with a top border, 0 for a column without amounts.
    Cell(writer, row, 2, "TOTAL", kMediumFont);
    for (int column = 4; column <= totalColumn; ++column)
        NumberCell(writer, row, column, static_cast<double>(sums[static_cast<std::size_t>(column)]),
                   kMediumFont, xls::kBorderTop);
}

}  // namespace velmora
