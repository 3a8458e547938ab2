/*
 * Converts the program's date and time numbers to and from the text windows show, using the
 * default locale's short formats with the year forced to four digits. Reading text tries the
 * locale format first, then numeric fallbacks: a date as yyyy-m-d or as day, month and year in the
 * locale's order, a time as a 24-hour or AM/PM clock. Blank text gives 0 and unreadable text gives
 * -1. The widest-text helpers measure every candidate once and keep the result in a static cache
 * keyed by font, locale name and format.
 */
#include "Formats.h"

#include "Now.h"

#include "storage/Codec.h"

#include <QDate>
#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace kelvora::ui {
namespace {

enum class Order { DayMonth, MonthDay, YearFirst };

// Where the short format puts the day, the month and the year.
Order dateOrder() {
    // The first position of each letter decides: "M/d/yy" puts the month at 0 and the day at 2, so
    // MonthDay; "yyyy-MM-dd" is YearFirst; a format lacking 'd' or 'M' falls back to DayMonth.
    const QString f = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = f.indexOf(QLatin1Char('d'));
    const qsizetype month = f.indexOf(QLatin1Char('M'));
    const qsizetype year = f.indexOf(QLatin1Char('y'));
    if (year >= 0 && year < day && year < month)
        return Order::YearFirst;
    return month >= 0 && day >= 0 && month < day ? Order::MonthDay : Order::DayMonth;
}

QDate numericDate(const QString& t) {
    // A four-digit year only: "3/15/80" could be 1880, 1980 or 2080 for a
    // birth date, and a guessed century would be stored without a word.
    static const QRegularExpression yearLast(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    static const QRegularExpression yearFirst(
        QStringLiteral("^(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    // Year-first is tried first; the backreference makes both separators the same, so "2024/3-5"
    // matches neither pattern.
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (const QRegularExpressionMatch m = yearLast.match(t); m.hasMatch()) {
        const int first = m.captured(1).toInt();
        const int second = m.captured(3).toInt();
        const int year = m.captured(4).toInt();
        // "3/15/1980" is 15 March under MonthDay; under DayMonth (a YearFirst locale included) it
        // becomes QDate(1980, 15, 3), which is invalid and ends as -1 in parseDate.
        return dateOrder() == Order::MonthDay ? QDate(year, first, second)
                                              : QDate(year, second, first);
    }
    return {};
}

QTime numericTime(const QString& s) {
    static const QRegularExpression clock(QStringLiteral(
        "^(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?\\s*(?:([AaPp])\\.?\\s*[Mm]?\\.?)?$"));
    const QRegularExpressionMatch m = clock.match(s);
    if (!m.hasMatch())
        return {};
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toUpper();
    // "12:30 AM" gives 12 % 12 + 0 = 0 and "12:30 PM" gives 0 + 12 = 12, while "1:05 p.m." gives
    // 13; an hour of 0 or 13 with a marker is refused.
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (half == QLatin1String("P") ? 12 : 0);
    }
    // Without a marker the hour is not checked here: "25:00" makes an invalid QTime, which
    // parseTime turns into -1.
    return QTime(hour, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

} // namespace

QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year would make 1925 and 2025 the same: always four.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString shortTimeFormat() {
    return QLocale().timeFormat(QLocale::ShortFormat);
}

QString formatDate(int dateNumber) {
    const QDate d = storage::dateFromNumber(dateNumber);
    // A zero or unconvertible number gives empty text, never a placeholder date.
    return dateNumber && d.isValid() ? QLocale().toString(d, shortDateFormat()) : QString();
}

int parseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    QDate d = QLocale().toDate(t, shortDateFormat());
    if (!d.isValid())
        d = numericDate(t);
    const int n = d.isValid() ? storage::dateNumber(d) : 0;
    // Only numbers within MinDateNumber..MaxDateNumber are returned; every other result gives -1.
    return n >= storage::MinDateNumber && n <= storage::MaxDateNumber ? n : -1;
}

QString formatTime(int timeNumber) {
    const QTime t = storage::timeFromNumber(timeNumber);
    return timeNumber && t.isValid() ? QLocale().toString(t, shortTimeFormat()) : QString();
}

int parseTime(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    QTime t = QLocale().toTime(s, shortTimeFormat());
    if (!t.isValid())
        t = numericTime(s);
    // Unlike dates, a readable time is not range-checked here.
    return t.isValid() ? storage::timeNumber(t) : -1;
}

QString dateExamples() {
    const QDate today = now().date();
    return QStringLiteral("%1 or %2")
        .arg(QLocale().toString(today, shortDateFormat()), today.toString(Qt::ISODate));
}

QString timeExamples() {
    const QTime t = now().time();
    // "H:mm" is the 24-hour form numericTime accepts.
    return QStringLiteral("%1 or %2")
        .arg(QLocale().toString(t, shortTimeFormat()), t.toString(QStringLiteral("H:mm")));
}

namespace {

// The widest of the texts `candidates` gives in `font`, remembered by font,
// language and format (the texts follow from the last two).
QString widestOf(const QFont& font, const QString& format,
                 QStringList (*candidates)(const QString& format)) {
    // Filled once per key and never cleared, so a later change of locale or format makes a new key
    // rather than reusing an old width.
    static QHash<QString, QString> known;
    const QString key = font.key() + u'|' + QLocale().name() + u'|' + format;
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    const QFontMetrics metrics(font);
    QString widest;
    // The first candidate always beats the empty start; on equal widths the earlier text is kept.
    for (const QString& text : candidates(format))
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    known.insert(key, widest);
    return widest;
}

} // namespace

QString widestDateText(const QFont& font) {
    return widestOf(font, shortDateFormat(), [](const QString& format) {
        QStringList texts;
        for (int month = 1; month <= 12; ++month)
            for (int day = 10; day <= 28; ++day)
                texts << QLocale().toString(QDate(2088, month, day), format);
        return texts;
    });
}

QString widestTimeText(const QFont& font) {
    return widestOf(font, shortTimeFormat(), [](const QString& format) {
        QStringList texts;
        for (int hour = 0; hour < 24; ++hour)
            texts << QLocale().toString(QTime(hour, 58, 58), format);
        return texts;
    });
}

} // namespace kelvora::ui
