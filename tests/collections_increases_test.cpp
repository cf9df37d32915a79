/*
 * Table-driven checks for the collection arithmetic: increases on a debit (`CalcMajorari`),
 * half-to-even money rounding and four-decimal ratios, the two date text forms, typed amounts and
 * the split into two instalments. Each table row carries a label that is streamed into the failing
 * expectation, so a failure names its own case.
 */
#include "collections/increases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Throws `invalid_argument` with the bad text, so a mistyped date in a table fails the test by
// name instead of dereferencing an empty optional.
CalendarDate D(const char* text) {
    auto d = ParseDisplayDate(text);
    if (!d) throw std::invalid_argument(text);
    return *d;
}

// `noIncreases` is passed as `CalcMajorari`'s first argument; `start` and `calc` are display dates
// (dd.mm.yyyy). `amount` and `expected` are whole lei.
struct IncreaseCase {
    const char* what;
    bool noIncreases;
    const char* start;
    const char* calc;
    std::int64_t amount;
    std::int64_t expected;
};

TEST(CalcMajorariTest, DaysUpToJuly2010ThenStartedMonths) {
    const std::vector<IncreaseCase> cases = {
        // 16 days (15 June to 1 July) x 0.1 % + 6 months (July to January) x 2 %:
        // 1000 x 0.016 + 1000 x 0.12 = 16 + 120.
        {"debit of 15 June 2010 on 10 January 2011", false, "15.06.2010", "10.01.2011", 1000, 136},
        // 181 days of 2010 before July: 1000 x 0.181, no month after July.
        {"whole first half of 2010", false, "01.01.2010", "01.07.2010", 1000, 181},
        // One day: 1000 x 0.001.
        {"last day before the cut-over", false, "30.06.2010", "01.07.2010", 1000, 1},
        // Starting on the cut-over: no days, July itself is no boundary.
        {"start on 1 July, same month", false, "01.07.2010", "31.07.2010", 1000, 0},
        {"start on 1 July, one boundary", false, "01.07.2010", "01.08.2010", 1000, 20},
        // A start after July counts months from its own month: Jul->Sep = 2.
        {"start after the cut-over", false, "02.07.2010", "01.09.2010", 1000, 40},
        // The day of the month plays no part: 31 March -> 1 April is one month.
        {"month boundary crossed after one day", false, "31.03.2011", "01.04.2011", 100, 2},
        {"same month", false, "01.01.2011", "31.01.2011", 100, 0},
        {"one boundary", false, "01.01.2011", "01.02.2011", 100, 2},
        // April to October: 7 months x 2 % of 100.
        {"first instalment on 1 October", false, "31.03.2011", "01.10.2011", 100, 14},
        // 25 x 2 % = 0.5 goes to the even 0; 75 x 2 % = 1.5 to 2; 125 x 2 % = 2.5 to 2.
        {"exact half to even (down)", false, "01.01.2011", "01.02.2011", 25, 0},
        {"exact half to even (up)", false, "01.01.2011", "01.02.2011", 75, 2},
        {"exact half to even (2.5)", false, "01.01.2011", "01.02.2011", 125, 2},
        {"start after the calculation date", false, "01.05.2011", "01.04.2011", 1000, 0},
        {"start on the calculation date", false, "01.04.2011", "01.04.2011", 1000, 0},
        {"zero amount", false, "01.01.2010", "01.10.2011", 0, 0},
        {"negative amount", false, "01.01.2010", "01.10.2011", -500, 0},
        {"no-increase flag", true, "15.06.2010", "10.01.2011", 1000, 0},
    };
    // Every case runs even after one fails, because `EXPECT_EQ` does not stop the loop.
    for (const auto& c : cases)
        EXPECT_EQ(CalcMajorari(c.noIncreases, D(c.start), D(c.calc), c.amount), c.expected)
            << c.what;
}

TEST(MoneyTest, RoundsHalvesToEvenAndKeepsFourDecimalsInRatios) {
    EXPECT_EQ(RoundToLei(5000), 0);
    EXPECT_EQ(RoundToLei(15000), 2);
    EXPECT_EQ(RoundToLei(25000), 2);
    EXPECT_EQ(RoundToLei(5001), 1);
    EXPECT_EQ(RoundToLei(4999), 0);
    EXPECT_EQ(RoundToLei(-5000), 0);
    EXPECT_EQ(RoundToLei(-15000), -2);
    EXPECT_EQ(RoundToLei(-15001), -2);
    // 30 / 51 = 0.58823... -> 0.5882; 2 / 3 -> 0.6667; 1 / 20000 = 0.00005 -> 0.0000
    // (half to even); 3 / 20000 = 0.00015 -> 0.0002.
    EXPECT_EQ(RatioUnits(30, 51), 5882);
    EXPECT_EQ(RatioUnits(2, 3), 6667);
    EXPECT_EQ(RatioUnits(1, 20000), 0);
    EXPECT_EQ(RatioUnits(3, 20000), 2);
    EXPECT_EQ(RatioUnits(-1, 2), -5000);
    // A zero denominator throws rather than returning a value.
    EXPECT_THROW(RatioUnits(1, 0), std::invalid_argument);
    // 0.5882 x 1 leu = 0.5882 -> 1; 0.5 x 20 = 10; 0.5 x 5 = 2.5 -> 2.
    EXPECT_EQ(ApplyRatio(5882, 1), 1);
    EXPECT_EQ(ApplyRatio(5000, 20), 10);
    EXPECT_EQ(ApplyRatio(5000, 5), 2);
}

// Display form is dd.mm.yyyy and store form is yyyy-mm-dd. Surrounding spaces are trimmed, as "
// 01.10.2011 " shows. Single-digit fields, wrong separators, month 13 and impossible days are
// rejected; 29 February is refused because 2011 is not a leap year.
TEST(CollectionDatesTest, ReadAndWriteBothForms) {
    EXPECT_EQ(FormatDisplayDate(D("31.03.2011")), "31.03.2011");
    EXPECT_EQ(FormatStoreDate(D(" 01.10.2011 ")), "2011-10-01");
    EXPECT_EQ(ParseStoreDate("2010-06-15"), D("15.06.2010"));
    EXPECT_EQ(FormatDisplayDate(*ParseStoreDate("2011-02-28")), "28.02.2011");
    for (const char* bad : {"31.02.2011", "1.3.2011", "", "01-03-2011", "01.13.2011", "aa.bb.cccc"})
        EXPECT_FALSE(ParseDisplayDate(bad).has_value()) << bad;
    for (const char* bad : {"", "2011-02-29", "20110301", "2011-1-01"})
        EXPECT_FALSE(ParseStoreDate(bad).has_value()) << bad;
    // These fixed dates all belong to 2011, the year every test here works in.
    EXPECT_EQ(FormatDisplayDate(YearStart()), "01.01.2011");
    EXPECT_EQ(FormatDisplayDate(FirstInstalmentDue()), "31.03.2011");
    EXPECT_EQ(FormatDisplayDate(SecondInstalmentDue()), "30.09.2011");
}

// Six characters, the sign included: a negative amount has one digit fewer.
TEST(ParseTypedAmount, WholeLeiThatFitSixCharacters) {
    struct Case {
        const char* text;
        // An empty optional means the text is rejected; blank text reads as 0, not as an error.
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {" 150 ", 150},
        {"999999", 999999},
        {"-99999", -99999},
        {"1000000", std::nullopt},
        {"-100000", std::nullopt},
        {"12.5", std::nullopt},
        {"12a", std::nullopt},
        {"+5", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTypedAmount(c.text), c.value) << c.text;
}

// Judging by the cases, paid money (`suma - rest`) comes off the first instalment, and the second
// stays open until the first is cleared. Example: 101 splits 50 + 51; with rest 60, 41 is paid,
// leaving {9, 51}. A sum of 49 is not split, 50 is. A negative rest lands on the second instalment
// when split, and on the first when not.
TEST(SplitInstalments, TheSecondInstalmentIsOpenFirst) {
    struct Case {
        std::int64_t suma, rest;
        Instalments open;
    };
    const Case cases[] = {
        {100, 100, {50, 50}}, {101, 101, {50, 51}}, {101, 60, {9, 51}}, {101, 51, {0, 51}},
        {101, 20, {0, 20}},   {100, 0, {0, 0}},     {100, -7, {0, -7}}, {50, 50, {25, 25}},
        {49, 49, {49, 0}},    {49, 10, {10, 0}},    {49, -3, {-3, 0}},
    };
    for (const Case& c : cases) {
        const Instalments got = SplitInstalments(c.suma, c.rest);
        // The message prints both inputs and the pair that came back, since `Instalments` may have
        // no stream operator of its own.
        EXPECT_EQ(got, c.open) << c.suma << " " << c.rest << ": " << got.first << "+" << got.second;
    }
}

}  // namespace
}  // namespace velmora
