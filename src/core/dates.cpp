/*
 * Converts between CalendarDate and two fixed-width text forms: display "dd.MM.yyyy" and store
 * "YYYY-MM-DD". Both parsers trim blanks and tabs, check the length and separator positions, and
 * read each field with ParseDigits. Valid then does the range and calendar checks. Both formatters
 * write zero-padded fields with snprintf. ShownStoreDate chains the store parser to the display
 * formatter.
 */
#include "core/dates.h"

#include <charconv>
#include <cstdio>

namespace velmora {

namespace {

// Non-digits are refused first because from_chars alone would accept a leading '-', so "-1" fails
// here.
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
    // Ranges are checked before the unsigned casts below, and the year limit keeps it to four
    // digits.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999) return std::nullopt;
    const CalendarDate date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                            std::chrono::day{static_cast<unsigned>(d)}};
    // ok() rejects days past the month's end, such as 31.04.2024 or 29.02.2023.
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

std::optional<CalendarDate> ParseDisplayDate(std::string_view text) {
    text = TrimBlanks(text);
    // In "05.03.2024" the dots sit at 2 and 5, giving d=5, m=3, y=2024.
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

std::string ShownStoreDate(std::string_view stored) {
    const std::optional<CalendarDate> date = ParseStoreDate(stored);
    // Text that is not a valid store date, such as "" or "2024-02-30", is returned unchanged.
    return date ? FormatDisplayDate(*date) : std::string(stored);
}

}  // namespace velmora
