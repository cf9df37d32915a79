// The workbook engine: an Excel 97 workbook (BIFF8 records in the "Workbook"
// stream of a compound file) opened, changed cell by cell and row by row,
// and saved in the same format.
//
// Model:
//  - The globals keep their records in order; the shared string table is
//    held as strings (with their formatting runs) and written back with its
//    CONTINUE records and a rebuilt EXTSST; sheet offsets are recomputed.
//  - A worksheet keeps the records before its cell table and those after it
//    as they were; the cell table (ROW and cell records) is held per row and
//    column and written back in row order. INDEX and DBCELL, which only hold
//    offsets, are dropped (they are optional for readers).
//  - Shared formulas are expanded into each cell on opening, so every
//    formula cell owns its tokens and row operations can adjust them.
//  - Records the engine does not understand are written back unchanged.
//
// Rows and columns are 0-based here.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xls/compound_file.h"

namespace velmora::xls {

struct BiffRecord {
    std::uint16_t id = 0;
    std::string payload;
};

// One string of the shared string table.
struct SharedString {
    std::string text;      // UTF-8
    std::string richRuns;  // 4 bytes per formatting run, as stored
    std::string extended;  // the phonetic block, as stored
};

class Workbook {
  public:
    // Opens FILE; throws XlsError naming it when it cannot be read or is not
    // an Excel 97 workbook, or is damaged.
    static Workbook Open(const std::filesystem::path& file);
    // The same from the bytes of a compound file; FILE names it in errors.
    static Workbook FromBytes(std::string_view bytes, const std::filesystem::path& file);
    // A workbook whose "Workbook" stream is STREAM (a BIFF8 record stream).
    static Workbook FromStream(std::string stream, const std::filesystem::path& file);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // The bytes of the workbook as a compound file.
    std::string ToBytes() const;
    // Writes ToBytes() to FILE (whole or not at all); throws XlsError.
    void Save(const std::filesystem::path& file) const;

    int SheetCount() const;
    std::string SheetName(int sheet) const;
    // Makes worksheet SHEET (0-based, in the order of the workbook) the one
    // the cell and row operations work on.
    void SetActiveSheet(int sheet);
    int ActiveSheet() const;

    // The last row and column holding a cell; -1 when the sheet has none.
    int LastRow() const;
    int LastColumn() const;

    // The text of a text cell; nothing for any other cell.
    std::optional<std::string> Text(int row, int column) const;
    // The value of a number cell (or a formula's cached number).
    std::optional<double> Number(int row, int column) const;
    // The formula of a formula cell as text ("SUM(D6:D9)"), for the tokens
    // the engine knows; nothing for any other cell.
    std::optional<std::string> Formula(int row, int column) const;
    // The cell's format (XF index); nothing when there is no cell.
    std::optional<unsigned> Format(int row, int column) const;
    // The row's height in twentieths of a point, when the row has a record.
    std::optional<unsigned> RowHeight(int row) const;

    // The merged areas of the sheet: first row, last row, first column,
    // last column.
    std::vector<std::array<unsigned, 4>> MergedAreas() const;

    // Write a value into a cell, keeping the cell's format (XF index).
    void SetText(int row, int column, std::string_view utf8);
    void SetNumber(int row, int column, double value);
    // Empties the cell, keeping its format.
    void SetBlank(int row, int column);
    // Makes the cell a formula of the parsed-expression tokens RGCE.
    void SetFormulaTokens(int row, int column, std::string_view rgce);
    // Sets the format of an existing cell.
    void SetFormat(int row, int column, unsigned xf);

    // Inserts COUNT copies of ROW (cells, formats, row height, merged areas
    // within the row) at ROW; ROW
    // and every row below it move down COUNT rows. Every reference to a moved
    // row follows it, and every range that spans ROW (starts above it and
    // ends at or below it) grows by COUNT. In copy j (at ROW + j) references
    // to ROW itself point at ROW + j.
    void InsertRowCopies(int row, int count = 1);
    // Removes ROW; the rows below move up one. References to the row become
    // #REF! and ranges that span it shrink.
    void DeleteRow(int row);

  private:
    struct Impl;
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Parses a BIFF record stream into records; throws XlsError naming FILE when
// a record runs past the end.
std::vector<BiffRecord> ParseRecords(std::string_view stream, const std::filesystem::path& file);

}  // namespace velmora::xls
