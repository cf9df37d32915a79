#include "collections/increases.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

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
    if (r < 0) {  // floor division
        r += den;
        --q;
    }
    const std::int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0))) ++q;
    return q;
}

CalendarDate Make(int y, unsigned m, unsigned d) {
    return CalendarDate{year{y}, month{m}, day{d}};
}

bool ParseDigits(std::string_view text, int& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

std::optional<CalendarDate> Valid(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999) return std::nullopt;
    CalendarDate date = Make(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    if (!date.ok()) return std::nullopt;
    return date;
}

int MonthIndex(CalendarDate d) {
    return static_cast<int>(d.year()) * 12 + static_cast<int>(static_cast<unsigned>(d.month()));
}

}  // namespace

std::int64_t RoundToLei(std::int64_t units) {
    return DivideHalfEven(units, kMoneyScale);
}

std::int64_t RatioUnits(std::int64_t num, std::int64_t den) {
    if (den == 0) throw std::invalid_argument("Impartire la zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return DivideHalfEven(num * kMoneyScale, den);
}

std::int64_t ApplyRatio(std::int64_t ratio, std::int64_t amount) {
    return RoundToLei(ratio * amount);
}

CalendarDate YearStart() {
    return Make(kFiscalYear, 1, 1);
}
CalendarDate FirstInstalmentDue() {
    return Make(kFiscalYear, 3, 31);
}
CalendarDate SecondInstalmentDue() {
    return Make(kFiscalYear, 9, 30);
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

std::optional<CalendarDate> ParseDisplayDate(std::string_view text) {
    text = TrimBlanks(text);
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    int d = 0, m = 0, y = 0;
    if (!ParseDigits(text.substr(0, 2), d) || !ParseDigits(text.substr(3, 2), m) ||
        !ParseDigits(text.substr(6, 4), y))
        return std::nullopt;
    return Valid(y, m, d);
}

std::string FormatDisplayDate(CalendarDate date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return buf;
}

std::optional<CalendarDate> ParseStoreDate(std::string_view text) {
    text = TrimBlanks(text);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int d = 0, m = 0, y = 0;
    if (!ParseDigits(text.substr(0, 4), y) || !ParseDigits(text.substr(5, 2), m) ||
        !ParseDigits(text.substr(8, 2), d))
        return std::nullopt;
    return Valid(y, m, d);
}

std::string FormatStoreDate(CalendarDate date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

}  // namespace velmora
