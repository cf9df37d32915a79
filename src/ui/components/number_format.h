// How the screens show numbers, one way per kind: amounts in whole lei
// without decimals, square metres with two decimals, hectares and
// quantities with four (fewer when the field holds fewer), whole counts
// without decimals. Grids, pages and dialogs show numbers only through
// these functions and right-align them.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

#include "store/value.h"

namespace velmora {

enum class NumberKind {
    Lei,           // amounts: whole lei
    SquareMetres,  // built areas, yards
    Hectares,      // land
    Quantity,      // quantities of a tax line
    Count,         // pieces, heads, years
};

// The decimals KIND is shown with.
int DecimalsOf(NumberKind kind);

// VALUE with the decimals of KIND, or FIELDDECIMALS when the field holds
// fewer; rounded half away from zero, never "-0".
QString FormatNumber(double value, NumberKind kind, std::optional<int> fieldDecimals = {});
// An amount of whole lei.
QString FormatLei(std::int64_t lei);

// A computed number of no fixed kind: whole without decimals, otherwise with
// at most four decimals, trailing zeros dropped.
QString FormatPlain(double value);

// A value of the store as a grid shows it: a number of KIND when the column
// has one; otherwise a whole number without decimals and any other number
// with at most four decimals, trailing zeros dropped; text and dates as
// they are.
QString FormatStoreNumber(const store::Value& value, std::optional<NumberKind> kind);

// Numbers stand right-aligned, everything else left-aligned.
Qt::Alignment AlignmentOf(const store::Value& value);

}  // namespace velmora
