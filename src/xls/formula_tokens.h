// The parsed-expression tokens of BIFF8 formulas, as far as the row
// operations and the template generator need them: walking the token list,
// moving the rows references point at, turning a shared formula into a
// cell's own tokens, and showing simple formulas as text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::xls {

// Where references go when rows move. ONE maps a single row (nothing: the
// row is gone, the reference becomes #REF!); AREA maps a range's first and
// last row (nothing: the whole range is gone).
struct RowMap {
    std::function<std::optional<unsigned>(unsigned)> one;
    std::function<std::optional<std::pair<unsigned, unsigned>>(unsigned, unsigned)> area;
    // True when the formulas are on the sheet whose rows move, so their 2D
    // references move too.
    bool local = true;
    // Whether a 3D reference through entry XTI of the workbook's sheet list
    // points at that sheet alone; without it 3D references stay.
    std::function<bool(unsigned xti)> sameSheet;
};

// Applies MAP to every row reference in RGCE that points at the moved sheet
// (2D cell and area references and the cell a tExp/tTbl token names when
// MAP.local; 3D ones that MAP.sameSheet accepts). Tokens after one the walker does not
// know are left as they are.
void MoveRows(std::string& rgce, const RowMap& map);

// The tokens of a shared formula (relative tRefN/tAreaN) as the tokens of
// the cell at (ROW, COLUMN) with absolute tRef/tArea.
std::string ExpandShared(std::string_view rgce, unsigned row, unsigned column);

// The formula as text ("SUM(D6:D9)", "C6+D10-E10"); nothing when a token is
// not one of references, areas, numbers, + - * /, parentheses and SUM.
std::optional<std::string> FormulaText(std::string_view rgce);

// The tokens of a formula text built from cell references (A1), areas
// (A1:B2), whole numbers, + and -, parentheses and SUM(...); nothing when
// TEXT is outside that grammar.
std::optional<std::string> CompileFormula(std::string_view text);

// What a referenced cell holds, for evaluation.
struct CellContent {
    enum Kind { Empty, Number, Text, Unknown } kind = Empty;
    double number = 0;  // a number, or a text's value when it reads as one (else NaN)
};

// The value of a formula made of the tokens FormulaText knows, with AT
// telling what a cell holds; nothing when a token is beyond those or an
// operand is not a number (the reader's own calculation then decides).
std::optional<double> EvaluateFormula(
    std::string_view rgce, const std::function<CellContent(unsigned row, unsigned column)>& at,
    const std::function<std::optional<double>(unsigned firstRow, unsigned lastRow,
                                              unsigned firstColumn, unsigned lastColumn)>& sumArea);

// "A".."IV" for column 0..255.
std::string ColumnName(unsigned column);
// Parses "D10" into 0-based (row, column).
std::optional<std::pair<unsigned, unsigned>> ParseCellRef(std::string_view text);

}  // namespace velmora::xls
