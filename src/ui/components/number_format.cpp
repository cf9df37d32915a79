/*
 * Turns numbers into display text. DecimalsOf picks the decimals per kind, FormatNumber narrows
 * them to a field's decimals, and Fixed rounds and writes. FormatPlain and FormatStoreNumber
 * handle values without a kind, dropping trailing zeros.
 */
#include "ui/components/number_format.h"

#include <cfloat>
#include <cmath>
#include <variant>

namespace velmora {

namespace {

// The most decimals shown: those of hectares and quantities, and the precision FormatPlain rounds
// to.
constexpr int kMostDecimals = 4;

bool IsNumber(const store::Value& value) {
    return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
}

// VALUE rounded half away from zero to DECIMALS, written with a point.
QString Fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // A few units in the last place keep a value stored as 2.675 (binary
    // 2.67499...) at 2.68 without moving any value that is not such a tie.
    double rounded = std::round(value * scale * (1 + 4 * DBL_EPSILON)) / scale;
    // Rounding -0.001 to two decimals gives -0.0, which would print as "-0.00".
    if (rounded == 0) rounded = 0;  // no "-0"
    return QString::number(rounded, 'f', decimals);
}

}  // namespace

int DecimalsOf(NumberKind kind) {
    switch (kind) {
        case NumberKind::SquareMetres:
            return 2;
        case NumberKind::Hectares:
        case NumberKind::Quantity:
            return kMostDecimals;
        case NumberKind::Lei:
        case NumberKind::Count:
            return 0;
    }
    // Reached only by a value outside the listed enumerators.
    return 0;
}

QString FormatNumber(double value, NumberKind kind, std::optional<int> fieldDecimals) {
    int decimals = DecimalsOf(kind);
    // Field decimals only narrow, and a negative count is ignored: Hectares with 2 field decimals
    // shows 2, with 6 still shows 4.
    if (fieldDecimals && *fieldDecimals >= 0 && *fieldDecimals < decimals)
        decimals = *fieldDecimals;
    return Fixed(value, decimals);
}

QString FormatLei(std::int64_t lei) {
    return QString::number(lei);
}

QString FormatStoreNumber(const store::Value& value, std::optional<NumberKind> kind) {
    // Text, dates and NULL are written by store::ToText, without number formatting.
    if (!IsNumber(value)) return QString::fromStdString(store::ToText(value));
    if (kind) return FormatNumber(store::ToDouble(value), *kind);
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return QString::number(*whole);
    return FormatPlain(std::get<double>(value));
}

QString FormatPlain(double value) {
    // 2.5 becomes "2.5000" and then "2.5"; 3.0 becomes "3.0000", then "3.", then "3".
    QString text = Fixed(value, kMostDecimals);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

Qt::Alignment AlignmentOf(const store::Value& value) {
    return IsNumber(value) ? (Qt::AlignRight | Qt::AlignVCenter)
                           : (Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace velmora
