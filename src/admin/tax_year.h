// The fiscal year and its tax groups ("creante"): the one home of the group
// names the program computes itself, of the four property-tax groups, and of
// the dates of the year (its start and the two instalments).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace velmora {

// The fiscal year of the program.
inline constexpr int kFiscalYear = 2011;

inline constexpr const char* kGroupBuildings = "Impozit pe cladiri";
inline constexpr const char* kGroupIntravilan = "Impozit pe teren intravilan";
inline constexpr const char* kGroupExtravilan = "Impozit pe teren extravilan";
inline constexpr const char* kGroupTransport = "Impozit pe mijloace de transport";
inline constexpr const char* kGroupGrazing = "Taxa pe pasune";

// The four property-tax groups, kept in SoldCalc, in the order the registers
// list them.
inline constexpr std::array<const char*, 4> kPropertyTaxGroups = {
    kGroupBuildings, kGroupIntravilan, kGroupExtravilan, kGroupTransport};

// The rank of GROUP in registers: 1 to 4 for the property-tax groups in the
// order above (without regard to case), 5 for any other group.
int TaxGroupRank(std::string_view group);

// 1 January of the fiscal year: arrears bear increases from it, assessed
// lines run from it, and no calculation date is earlier.
CalendarDate YearStart();
// 31 March: the first instalment is due, and the last day of the reduction.
CalendarDate FirstInstalmentDue();
// 30 September: the second instalment is due.
CalendarDate SecondInstalmentDue();

// The dates of one fiscal year: its start and the two instalments.
struct YearCalendar {
    CalendarDate start;
    CalendarDate firstDue;
    CalendarDate secondDue;
};
// 1 January, 31 March and 30 September of YEAR.
YearCalendar CalendarOfYear(int year);

// "Data de calcul nu poate fi inainte de 01.01.2011" for a calculation date
// before YearStart(); nothing for any other date.
std::optional<std::string> CalculationDateRefusal(CalendarDate date);

}  // namespace velmora
