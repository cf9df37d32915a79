/*
 * Implements the cash desk's money arithmetic in ten-thousandths of a leu. It covers parsing of
 * typed amounts, the split of a yearly amount over two instalments, and late-payment increases.
 * DivideHalfEven is the single rounding step behind RoundToLei, RatioUnits and so ApplyRatio.
 */
#include "collections/increases.h"

#include <charconv>
#include <stdexcept>

#include "core/text.h"
#include "register/assessment.h"

namespace velmora {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;

// NUM / DEN rounded to the nearest whole number, exact halves to the even
// neighbour (DEN > 0).
std::int64_t DivideHalfEven(std::int64_t num, std::int64_t den) {
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    // C++ division truncates toward zero, so -5000 / 10000 gives q 0, r -5000. The adjustment
    // turns this into q -1, r 5000.
    if (r < 0) {  // floor division
        r += den;
        --q;
    }
    const std::int64_t twice = 2 * r;
    // With 15000 / 10000, q is 1 and r is 5000, an exact half with odd q, so q becomes 2. With
    // -5000, q is -1 (odd), so it becomes 0.
    if (twice > den || (twice == den && (q % 2 != 0))) ++q;
    return q;
}

CalendarDate Make(int y, unsigned m, unsigned d) {
    return CalendarDate{year{y}, month{m}, day{d}};
}

int MonthIndex(CalendarDate d) {
    // The difference of two indexes counts month boundaries crossed: July to September 2010 gives
    // 2.
    return static_cast<int>(d.year()) * 12 + static_cast<int>(static_cast<unsigned>(d.month()));
}

}  // namespace

std::optional<std::int64_t> ParseTypedAmount(std::string_view text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return 0;
    std::int64_t value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    // Rejects trailing text such as "12a", values that overflow, and a leading '+', which
    // from_chars does not accept.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    if (value > kLargestTypedAmount || value < kSmallestTypedAmount) return std::nullopt;
    return value;
}

Instalments SplitInstalments(std::int64_t suma, std::int64_t rest) {
    // Example: SUMA 101 gives a second instalment of 51. REST 80 splits as {29, 51}; REST 40
    // splits as {0, 40}.
    if (suma < kInstalmentThreshold) return {rest, 0};
    const std::int64_t second = suma - suma / 2;
    if (rest > second) return {rest - second, second};
    return {0, rest};
}

std::int64_t RoundToLei(std::int64_t units) {
    return DivideHalfEven(units, kMoneyScale);
}

std::int64_t RatioUnits(std::int64_t num, std::int64_t den) {
    if (den == 0) throw std::invalid_argument("Impartire la zero");
    // Moves the sign onto NUM, since DivideHalfEven needs a positive divisor. 1 / 2 gives 10000 /
    // 2 = 5000.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return DivideHalfEven(num * kMoneyScale, den);
}

std::int64_t ApplyRatio(std::int64_t ratio, std::int64_t amount) {
    // A ratio of 5000 times 3 lei is 15000 units, which rounds to 2 lei.
    return RoundToLei(ratio * amount);
}

CalendarDate DailyRateCutOver() {
    return Make(2010, 7, 1);
}

std::int64_t CalcMajorari(bool noIncreases, CalendarDate start, CalendarDate calc,
                          std::int64_t amount) {
    if (noIncreases || amount <= 0 || sys_days{calc} <= sys_days{start}) return 0;
    const CalendarDate cutOver = DailyRateCutOver();
    std::int64_t days = 0;
    CalendarDate base = start;
    // For START 21 June 2010, CALC 15 September 2010 and AMOUNT 100, there are 10 days to the
    // cut-over plus 2 months. That gives 10000 + 40000 units, or 5 lei.
    if (sys_days{start} <= sys_days{cutOver}) {
        days = (sys_days{cutOver} - sys_days{start}).count();
        base = cutOver;
    }
    const std::int64_t months = MonthIndex(calc) - MonthIndex(base);
    // A x D x 0.001 and A x M x 0.02 in ten-thousandths: 0.001 is 10 units,
    // 0.02 is 200 units.
    const std::int64_t units = amount * days * 10 + amount * months * 200;
    return RoundToLei(units);
}

}  // namespace velmora
