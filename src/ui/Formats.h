#pragma once
// Dates and times as windows show and take them: the short date format of
// the default locale (QLocale(), which follows the system unless the
// program or a test chose another), always with a four-digit year, and its
// short time format.

#include <QFont>
#include <QString>

class QFontMetrics;

namespace kelvora::ui {

QString shortDateFormat();
QString shortTimeFormat();

// A date number (0: no date) as text, and back. Blank text is no date;
// text that is not a date gives -1. Besides the short format, a date is
// taken as yyyy-mm-dd and as day, month and four-digit year separated by
// "/", "-" or "." in the order the short format puts them.
QString formatDate(int dateNumber);
int parseDate(const QString& text); // -1 when the text is not a date
// A time number (0: no time) as text, and back. Besides the short format,
// a time is taken as H:mm or H:mm:ss (24 hours) and as h:mm or h:mm:ss
// followed by AM or PM.
QString formatTime(int timeNumber);
int parseTime(const QString& text); // -1 when the text is not a time

// What a refused text is told to look like: today's date (or the time now)
// as the entries show it, and in the form that every locale takes.
QString dateExamples();
QString timeExamples();

// The widest text formatDate (formatTime) gives in `font`, for sizing
// entries and columns: every month, a two-digit day (hour) in each. Worked
// out once for each font, language and format: a form holds many entries.
QString widestDateText(const QFont& font);
QString widestTimeText(const QFont& font);

} // namespace kelvora::ui
