// What every list and register works on: one locality (or all) and a range
// of roll numbers, as the selection dialogs "Listare" and "Lista de incasat"
// gather them, with their refusals and the SQL conditions they add.
//
// Invariants:
//  - A roll number is compared as a number: ROLN is the trimmed ROL read as a
//    real number, NULL for an empty ROL; a taxpayer whose ROL is not a number
//    stays in every range.
//  - Every value of a condition is a bound parameter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

inline constexpr const char* kListAllLocalities = " * toate *";
inline constexpr const char* kListAnyLocality = " * indiferent *";
inline constexpr const char* kIntervalRefused = "Interval incorect!";
inline constexpr const char* kNoLocalityChosen = "Nu ati ales satul!";
inline constexpr const char* kDateInThePast = "Data aleasa nu poate fi din trecut!";
inline constexpr const char* kNoRolInRange = "Nu exista nici un ROL in intervalul specificat!";
// The fields the refusals point at.
inline constexpr const char* kLastRolField = "ROL1";
inline constexpr const char* kLocalityField = "SatulX";
inline constexpr const char* kDateField = "DataC";

struct ListSelection {
    std::string locality;  // empty: every locality
    std::int64_t rolFrom = 0;
    std::int64_t rolTo = 0;
    bool box = false;  // the dialog's check box (its meaning is the caller's)

    bool allLocalities() const { return locality.empty(); }
};

// The localities the dialogs offer after their first entry: Sate.lst, or the
// distinct localities of the households (then saved as Sate.lst).
std::vector<std::string> ListLocalities(store::Store& store);

// The locality of a dialog's chosen entry: empty for " * toate *" and for an
// entry containing "INDIFERENT".
std::string ChosenLocality(std::string_view entry);

// "Listare": a last roll number smaller than the first.
std::optional<Refusal> RangeRefusal(std::int64_t rolFrom, std::int64_t rolTo);
// "Lista de incasat": no locality chosen, or a calculation date before TODAY.
std::optional<Refusal> ToCollectRefusal(std::string_view entry, std::optional<CalendarDate> date,
                                        CalendarDate today);

// SQL text with its bound values, ANDed into a WHERE clause ("" for none).
struct SqlCondition {
    std::string text;
    store::Params params;

    void And(std::string_view more, store::Params values = {});
    // " WHERE " + the text, or "" when there is no condition.
    std::string Where() const;
};

// The roll number of ALIAS's ROL as a number ("ROL" without alias).
std::string RolNumberSql(std::string_view alias = "");

// The locality equality and the numeric roll range (when first + last is
// not 0) over the columns of ALIAS.
SqlCondition SelectionCondition(const ListSelection& selection, std::string_view alias = "");

// The taxpayers of the ROL register: the locality, the roll numbers from the
// first one on, and up to the last one when it is at least 1.
SqlCondition RolRegisterCondition(const ListSelection& selection);

}  // namespace velmora
