#pragma once
// Dates and times as exports write them: 2025-01-12, 12.01.2025,
// 01/12/2025, 12-01-2025, "Jan 12 2025", "Mar 4, 2025", "12 Jan 2025",
// milliseconds since 1970; 24-hour or 12-hour times with AM or PM, with or
// without seconds, in a column of their own or after the date (with a space,
// a comma or ISO's "T"), and a time-zone offset or "Z" at the end.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace kelvora::exchange {

// Which part of a numeric date comes first when the year does not.
enum class DateOrder { DayFirst, MonthFirst, YearFirst };

struct When {
    QDate date;
    QTime time; // invalid: the cell held no time
};

// A date, a date with its time, or milliseconds since 1970 (read as the
// computer's local time). The offset at the end of a time is dropped: a
// reading is kept at the clock time the person saw when it was taken.
std::optional<When> parseWhen(QStringView text, DateOrder order);
// A time on its own.
std::optional<QTime> parseTime(QStringView text);

// The order the dates of a column use: a part above 12 settles it; else
// dots and dashes are read day first and slashes month first.
DateOrder guessDateOrder(const QStringList& samples);

} // namespace kelvora::exchange
