#pragma once
// Dates and times as windows show and take them: the system's short date
// format, always with a four-digit year, and its short time format.

#include <QString>

namespace kelvora::ui {

QString shortDateFormat();
QString shortTimeFormat();

// A date number (0: no date) as text, and back. Blank text is no date;
// text that is not a date gives -1.
QString formatDate(int dateNumber);
int parseDate(const QString& text); // -1 when the text is not a date
// A time number (0: no time) as text, and back.
QString formatTime(int timeNumber);
int parseTime(const QString& text); // -1 when the text is not a time

} // namespace kelvora::ui
