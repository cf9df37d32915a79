/*
 * Derives the fixed dates of kFiscalYear or of any given year, ranks group names by their place in
 * kPropertyTaxGroups, and refuses calculation dates before the year's start.
 */
#include "admin/tax_year.h"

#include <chrono>

#include "core/text.h"

namespace velmora {

namespace {

CalendarDate Make(int y, unsigned m, unsigned d) {
    return CalendarDate{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace

int TaxGroupRank(std::string_view group) {
    for (std::size_t i = 0; i < kPropertyTaxGroups.size(); ++i) {
        // Ranks count from 1: index 0 gives 1 and index 3 gives 4.
        if (EqualsNoCase(group, kPropertyTaxGroups[i])) return static_cast<int>(i) + 1;
    }
    return 5;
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

YearCalendar CalendarOfYear(int year) {
    return {Make(year, 1, 1), Make(year, 3, 31), Make(year, 9, 30)};
}

std::optional<std::string> CalculationDateRefusal(CalendarDate date) {
    // Compared as sys_days, so 1 January itself is accepted.
    if (std::chrono::sys_days{date} >= std::chrono::sys_days{YearStart()}) return std::nullopt;
    return "Data de calcul nu poate fi inainte de " + FormatDisplayDate(YearStart());
}

}  // namespace velmora
