/*
 * Checks the number-formatting helpers: FormatNumber with a kind and an optional field decimal
 * count, FormatStoreNumber for grid values with or without a kind, FormatPlain, and AlignmentOf. A
 * parameterised suite passes each FormatCase's value, kind and decimals to FormatNumber and
 * compares the text it renders. The plain tests cover store values of mixed types, including text
 * and null.
 */
#include "ui/components/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {
namespace {

// One table row: the input value, its kind, the field's decimal limit (empty means the kind's own
// count), and the text expected.
struct FormatCase {
    double value;
    NumberKind kind;
    std::optional<int> fieldDecimals;
    const char* shown;
};

class NumberFormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatCases, ShowsEachKindOneWay) {
    const FormatCase& c = GetParam();
    // The QString result is converted to std::string so gtest can compare it with the C string and
    // print both on failure.
    EXPECT_EQ(FormatNumber(c.value, c.kind, c.fieldDecimals).toStdString(), c.shown);
}

// The decimals column can only lower the kind's count. For Quantity's four places, a field of 1
// turns 12.56 into 12.6, a field of 0 turns 12.5 into 13, and a field of 6 still yields four
// places.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NumberFormatCases,
    ::testing::Values(
        // whole lei: no decimals, halves away from zero, never "-0"
        FormatCase{120, NumberKind::Lei, {}, "120"}, FormatCase{120.5, NumberKind::Lei, {}, "121"},
        FormatCase{-120.5, NumberKind::Lei, {}, "-121"}, FormatCase{-0.4, NumberKind::Lei, {}, "0"},
        FormatCase{0, NumberKind::Lei, {}, "0"},
        FormatCase{1234567, NumberKind::Lei, {}, "1234567"},
        // square metres: two decimals, a binary 2.675 still rounds up
        FormatCase{120, NumberKind::SquareMetres, {}, "120.00"},
        FormatCase{2.675, NumberKind::SquareMetres, {}, "2.68"},
        FormatCase{0.004, NumberKind::SquareMetres, {}, "0.00"},
        // hectares and quantities: four, or the field's fewer
        FormatCase{0, NumberKind::Hectares, {}, "0.0000"},
        FormatCase{1.23456, NumberKind::Hectares, {}, "1.2346"},
        FormatCase{12.5, NumberKind::Quantity, {}, "12.5000"},
        FormatCase{12.56, NumberKind::Quantity, 1, "12.6"},
        FormatCase{12.5, NumberKind::Quantity, 0, "13"},
        FormatCase{12.5, NumberKind::Quantity, 6, "12.5000"},  // never more than the kind
        // counts
        FormatCase{3, NumberKind::Count, {}, "3"}),
    // Named by position: the default name prints the case's bytes, pointer
    // included, which differ from one run to the next.
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        // info.index is the position in Values, so the sixteen cases are named Case0 to Case15.
        return "Case" + std::to_string(info.index);
    });

// The expectations fix the rule for values without a kind. Whole values print bare, so int 120 and
// 120.0 both give 120, and 1e10 gives eleven digits with no exponent. Other values round to four
// places and drop trailing zeros, so 0.5 stays 0.5 and -0.00001 becomes 0, not -0. Text passes
// through unchanged, and null prints empty.
TEST(NumberFormat, GridValuesWithoutAKindShowWholeNumbersBareAndOthersTrimmed) {
    struct Case {
        store::Value value;
        const char* shown;
    };
    const Case cases[] = {
        {std::int64_t{120}, "120"},  {120.0, "120"},      {0.5, "0.5"},
        {1.23456, "1.2346"},         {-0.00001, "0"},     {1e10, "10000000000"},
        {std::string("SAT"), "SAT"}, {store::Null{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStoreNumber(c.value, std::nullopt).toStdString(), c.shown) << c.shown;
    // A kind given with a store value takes over: SquareMetres pads 120.0 to two places, and Lei
    // keeps an integer whole.
    EXPECT_EQ(FormatStoreNumber(120.0, NumberKind::SquareMetres).toStdString(), "120.00");
    EXPECT_EQ(FormatStoreNumber(std::int64_t{7}, NumberKind::Lei).toStdString(), "7");
    // FormatPlain keeps the three decimals given and shows 260000 without an exponent or padding.
    EXPECT_EQ(FormatPlain(125.125).toStdString(), "125.125");
    EXPECT_EQ(FormatPlain(260000).toStdString(), "260000");
}

TEST(NumberFormat, NumbersStandRightAndTextLeft) {
    // AlignmentOf goes by the value's stored type, not its content, so the string "1" is still
    // aligned left.
    EXPECT_EQ(AlignmentOf(std::int64_t{1}), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(AlignmentOf(1.5), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(AlignmentOf(std::string("1")), Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace
}  // namespace velmora
