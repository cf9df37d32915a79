// Late-payment increases ("majorari"), the collection calendar of the fiscal
// year and the money arithmetic of the cash desk.
//
// Invariants:
//  - Amounts are whole lei; intermediate values are whole counts of
//    ten-thousandths of a leu (kMoneyScale), and every reduction to whole lei
//    or to ten-thousandths sends exact halves to the even neighbour.
//  - Pure functions: nothing here reads a table or a setting.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "admin/tax_year.h"
#include "core/dates.h"

namespace velmora {

// --- money ------------------------------------------------------------------
inline constexpr std::int64_t kMoneyScale = 10000;

// A typed amount is whole lei in six characters, the sign included (the
// DECIMAL(6,0) of ACHITAT): from -99999 to 999999.
inline constexpr std::int64_t kLargestTypedAmount = 999999;
inline constexpr std::int64_t kSmallestTypedAmount = -99999;

// TEXT typed into an amount cell as whole lei (blanks around it allowed;
// blank is 0); nothing when it is not a whole number in that range.
std::optional<std::int64_t> ParseTypedAmount(std::string_view text);

// UNITS ten-thousandths of a leu as whole lei, exact halves to the even
// neighbour (5000 -> 0, 15000 -> 2, -5000 -> 0).
std::int64_t RoundToLei(std::int64_t units);

// NUM / DEN as ten-thousandths (0.5 -> 5000), exact halves to the even
// neighbour. DEN must not be 0.
std::int64_t RatioUnits(std::int64_t num, std::int64_t den);

// RATIO (ten-thousandths) times AMOUNT (lei), rounded to whole lei.
std::int64_t ApplyRatio(std::int64_t ratio, std::int64_t amount);

// --- the calendar of the fiscal year (its dates: admin/tax_year.h) ------------
// 1 July 2010: up to it increases run by the day, after it by the month.
CalendarDate DailyRateCutOver();

// Yearly amounts from this many lei are due in two instalments.
inline constexpr std::int64_t kInstalmentThreshold = 50;

// What is still open of each instalment.
struct Instalments {
    std::int64_t first = 0;
    std::int64_t second = 0;
    bool operator==(const Instalments&) const = default;
};

// REST, the open part of the yearly amount SUMA, split over the instalments.
// From kInstalmentThreshold lei the second instalment is the larger half of
// SUMA and a payment goes to the first before the second, so REST covers the
// second first; a REST not above that half (a negative one included) is all
// second. Under the threshold the whole REST is the first instalment.
Instalments SplitInstalments(std::int64_t suma, std::int64_t rest);

// --- increases ------------------------------------------------------------------
// The increase on AMOUNT from START to CALC in whole lei: 0.1 % per day from
// START up to 1 July 2010, then 2 % per calendar-month boundary crossed after
// July 2010 (or after START's month when START is later). 0 when
// NO_INCREASES is set, when CALC is not later than START or when AMOUNT is
// not above 0.
std::int64_t CalcMajorari(bool noIncreases, CalendarDate start, CalendarDate calc,
                          std::int64_t amount);

}  // namespace velmora
