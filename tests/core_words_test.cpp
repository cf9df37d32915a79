/*
 * Checks NumberInWords and AmountInWords against tables of expected spellings. Each case struct
 * feeds a value-parameterized suite, and CaseName builds the test name from the case index and its
 * input. The spellings are written as one word with no spaces: each group of three digits is
 * spelled and then followed by its scale word. The last test checks that input which is not digits
 * is refused with std::invalid_argument.
 */
#include "core/words.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/case_names.h"

#include "support/case_names.h"

namespace velmora {
namespace {

// One spelling case: the digit string given and the words expected. PrintTo makes a failing case
// show its input in quotes rather than the raw struct.
struct WordsCase {
    const char* input;
    const char* words;
    friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class NumberInWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(NumberInWordsTest, WritesTheNumberOut) {
    EXPECT_EQ(NumberInWords(GetParam().input), GetParam().words);
}

// Worked example, "1345": the group 1 gives "unamii", then 345 gives "treisute" and
// "patruzecisicinci". The same pattern gives "douamiidoi" for 2002, where the zero hundreds add
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberInWordsTest,
    testing::Values(
        WordsCase{"0", "zero"}, WordsCase{"1", "unu"}, WordsCase{"2", "doi"},
        WordsCase{"7", "sapte"}, WordsCase{"11", "unsprezece"}, WordsCase{"12", "doisprezece"},
        WordsCase{"14", "patrusprezece"}, WordsCase{"16", "sasesprezece"},
        WordsCase{"19", "nouasprezece"}, WordsCase{"21", "douazecisiunu"},
        WordsCase{"22", "douazecisidoi"}, WordsCase{"90", "nouazeci"}, WordsCase{"100", "unasuta"},
        WordsCase{"101", "unasutaunu"}, WordsCase{"102", "unasutadoi"},
        WordsCase{"200", "douasute"}, WordsCase{"250", "douasutecincizeci"},
        WordsCase{"1000", "unamii"}, WordsCase{"1001", "unamiiunu"},
        WordsCase{"2002", "douamiidoi"}, WordsCase{"1345", "unamiitreisutepatruzecisicinci"},
        WordsCase{"2000000", "douamilioane"},
        // Groups of zeros are skipped, and so is their scale word.
        WordsCase{"1000010", "unamilioanezece"}, WordsCase{"3000000000", "treimiliarde"},
        // Leading zeros and an empty string.
        WordsCase{"000", "zero"}, WordsCase{"0042", "patruzecisidoi"}, WordsCase{"", "zero"},
        // Beyond billions the groups carry no scale word.
        WordsCase{"123000000000000", "unasutadouazecisitrei"}),
    [](const auto& info) { return testing_support::CaseName(info.index, info.param.input); });

// One amount case: the amount text, which may contain thousands commas and a decimal part, and the
// words expected for its whole part.
struct AmountCase {
    const char* amount;
    const char* words;
    friend void PrintTo(const AmountCase& c, std::ostream* os) { *os << '"' << c.amount << '"'; }
};

class AmountInWordsTest : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountInWordsTest, WritesTheWholePartOut) {
    // Only the digits before the point are spelled and the commas are dropped. So "1.99" gives
    // "unu", "2,000,000.00" gives "douamilioane", and ".5", "," and "" all give "zero".
    EXPECT_EQ(AmountInWords(GetParam().amount), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Examples, AmountInWordsTest,
                         testing::Values(AmountCase{"1,345.56", "unamiitreisutepatruzecisicinci"},
                                         AmountCase{"", "zero"}, AmountCase{".5", "zero"},
                                         AmountCase{"12", "doisprezece"},
                                         AmountCase{"2,000,000.00", "douamilioane"},
                                         AmountCase{"1.99", "unu"}, AmountCase{",", "zero"}),
                         [](const auto& info) {
                             return testing_support::CaseName(info.index, info.param.amount);
                         });

// Letters and a minus sign are refused. AmountInWords accepts commas but refuses a blank used as a
// thousands separator.
TEST(NumberInWords, RefusesAnythingButDigits) {
    EXPECT_THROW(NumberInWords("12a"), std::invalid_argument);
    EXPECT_THROW(NumberInWords("-5"), std::invalid_argument);
    EXPECT_THROW(AmountInWords("1 000"), std::invalid_argument);
}

}  // namespace
}  // namespace velmora
