// A date input shown and typed as "dd.MM.yyyy", with a calendar to pick from.
#pragma once

#include <QDateEdit>

#include "core/dates.h"

namespace velmora {

inline constexpr const char* kDateFormat = "dd.MM.yyyy";

class DateEdit : public QDateEdit {
    Q_OBJECT
  public:
    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date as "dd.MM.yyyy".
    QString dateText() const { return date().toString(QString::fromLatin1(kDateFormat)); }
    // Sets the date from "dd.MM.yyyy"; returns false (date unchanged) when
    // TEXT is not a valid date in that form.
    bool setDateText(const QString& text);
};

// A calendar date of the domain as a QDate, and back.
QDate ToQDate(CalendarDate date);
CalendarDate FromQDate(const QDate& date);

}  // namespace velmora
