// Calendar dates as the program shows them ("dd.MM.yyyy") and as the store
// keeps them in date fields ("YYYY-MM-DD").
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

using CalendarDate = std::chrono::year_month_day;

// "dd.MM.yyyy" (blanks around it allowed) as a date; nothing when TEXT is not
// a valid date in that form.
std::optional<CalendarDate> ParseDisplayDate(std::string_view text);
// The date as "dd.MM.yyyy".
std::string FormatDisplayDate(CalendarDate date);
// The store's form of a date field, "YYYY-MM-DD"; nothing when it is not a
// valid date (an empty date field included).
std::optional<CalendarDate> ParseStoreDate(std::string_view text);
// The date as "YYYY-MM-DD", the form date fields take in SQL.
std::string FormatStoreDate(CalendarDate date);
// A stored date shown as "dd.MM.yyyy"; any other text (an empty date field)
// as it is.
std::string ShownStoreDate(std::string_view stored);

}  // namespace velmora
