/*
 * Makes every date field show and accept "dd.MM.yyyy" with a calendar popup, and converts between
 * QDate and the domain's CalendarDate field by field.
 */
#include "ui/components/date_edit.h"

namespace velmora {

DateEdit::DateEdit(QWidget* parent) : DateEdit(QDate::currentDate(), parent) {}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QString::fromLatin1(kDateFormat));
    setCalendarPopup(true);
    // Dates before 1 January 1900 cannot be picked in the calendar.
    setMinimumDate(QDate(1900, 1, 1));
}

// Example: " 07.03.2024 " is trimmed and sets 7 March 2024, while "31.02.2024" does not parse, so
// the result is false and the date is left as it was.
bool DateEdit::setDateText(const QString& text) {
    const QDate parsed = QDate::fromString(text.trimmed(), QString::fromLatin1(kDateFormat));
    if (!parsed.isValid()) return false;
    setDate(parsed);
    return true;
}

QDate ToQDate(CalendarDate date) {
    return QDate(static_cast<int>(date.year()),
                 static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

CalendarDate FromQDate(const QDate& date) {
    return CalendarDate{std::chrono::year{date.year()},
                        std::chrono::month{static_cast<unsigned>(date.month())},
                        std::chrono::day{static_cast<unsigned>(date.day())}};
}

}  // namespace velmora
