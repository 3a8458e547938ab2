/*
 * Reads dates and times from imported text. parseWhen tries plainWhen's hand-read common forms
 * first, then a 12 to 14 digit millisecond count, then splits a trailing time off with timePattern
 * and hands the rest to parseDate, which accepts numeric or month-name dates. parseTime uses the
 * same fast-path-then-pattern approach. A DateOrder settles ambiguous numeric dates, and
 * guessDateOrder picks one from sample values. Two-digit years become 20xx.
 */
#include "exchange/WhenParser.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace kelvora::exchange {
namespace {

// The first time in a text and what follows it (seconds, a fraction, AM or
// PM, an offset).
const QRegularExpression& timePattern() {
    // Anchored at the end, so the time must close the text, and the hour must follow the start, a
    // space, a T or a comma. timeFromMatch reads groups 1 to 4 (hour, minute, second, the a/p
    // letter).
    static const QRegularExpression re(
        QStringLiteral("(?:^|[\\sT,])(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?"
                       "\\s*(?:([AaPp])\\.?[Mm]\\.?)?\\s*(Z|[+-]\\d{2}:?\\d{2}|UTC|GMT)?\\s*$"));
    return re;
}

// Matches on the first three letters, ignoring case: "September" gives 9. An unknown or shorter
// name gives indexOf's -1 plus 1, which is 0.
int monthFromName(QStringView name) {
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    if (name.size() < 3)
        return 0;
    const QString head = name.left(3).toString().toLower();
    return int(months.indexOf(head)) + 1;
}

// Any one- or two-digit year lands in 2000 to 2099: "25" gives 2025 and "99" gives 2099.
int fullYear(int year, qsizetype digits) {
    return digits <= 2 ? 2000 + year : year;
}

// A numeric date's three parts (and how many digits each had) in the order given.
std::optional<QDate> dateFromParts(int a, qsizetype aDigits, int b, int c, qsizetype cDigits,
                                   DateOrder order) {
    int y = 0, mo = 0, d = 0;
    // A four-digit first part means year-first whatever the order. With YearFirst and "12.01.2025"
    // the last part has four digits, so this branch is skipped and the day-first branch reads 12
    // January 2025.
    if (aDigits == 4 || (order == DateOrder::YearFirst && cDigits != 4)) {
        y = fullYear(a, aDigits);
        mo = b;
        d = c;
    } else if (order == DateOrder::MonthFirst) {
        mo = a;
        d = b;
        y = fullYear(c, cDigits);
    } else {
        d = a;
        mo = b;
        y = fullYear(c, cDigits);
    }
    // Impossible parts such as month 13 or 30 February give no date.
    const QDate date(y, mo, d);
    if (date.isValid())
        return date;
    return std::nullopt;
}

// Reads up to `most` digits from s at i; how many it read.
qsizetype digits(QStringView s, qsizetype& i, qsizetype most, int& value) {
    value = 0;
    qsizetype n = 0;
    // Only ASCII digits are read, and at most `most` of them.
    while (i < s.size() && n < most && s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10 + (s[i].unicode() - u'0');
        ++i;
        ++n;
    }
    return n;
}

// The forms most files use, read without a pattern: "2025-01-12",
// "12.01.2025", and either with " 08:30" or "T08:30:15" after it. Anything
// else is left to the patterns.
std::optional<When> plainWhen(QStringView s, DateOrder order) {
    qsizetype i = 0;
    int a = 0, b = 0, c = 0;
    // A bare number or a text not starting with a digit leaves plainWhen, so the patterns and the
    // epoch check get it.
    const qsizetype na = digits(s, i, 4, a);
    if (na == 0 || i >= s.size())
        return std::nullopt;
    const QChar sep = s[i];
    if (sep != u'-' && sep != u'.' && sep != u'/')
        return std::nullopt;
    ++i;
    // The second separator must repeat the first: "2025-01/12" is rejected here.
    if (digits(s, i, 2, b) == 0 || i >= s.size() || s[i] != sep)
        return std::nullopt;
    ++i;
    const qsizetype nc = digits(s, i, 4, c);
    if (nc == 0)
        return std::nullopt;
    When when;
    // After the date only " " or "T" followed by H:MM or H:MM:SS ending the text is accepted. An
    // AM/PM marker, a fraction or an offset makes plainWhen fail, and parseWhen then tries the
    // patterns.
    if (i < s.size()) {
        if (s[i] != u' ' && s[i] != u'T')
            return std::nullopt;
        ++i;
        int h = 0, m = 0, sec = 0;
        if (digits(s, i, 2, h) == 0 || i >= s.size() || s[i] != u':')
            return std::nullopt;
        ++i;
        if (digits(s, i, 2, m) != 2)
            return std::nullopt;
        if (i < s.size() && s[i] == u':') {
            ++i;
            if (digits(s, i, 2, sec) != 2)
                return std::nullopt;
        }
        if (i != s.size())
            return std::nullopt;
        when.time = QTime(h, m, sec);
        if (!when.time.isValid())
            return std::nullopt;
    }
    // The date is checked after the time, so "2025-02-30 08:00" fails as a whole.
    const std::optional<QDate> date = dateFromParts(a, na, b, c, nc, order);
    if (!date)
        return std::nullopt;
    when.date = *date;
    return when;
}

std::optional<QDate> parseDate(QStringView text, DateOrder order) {
    // Unlike plainWhen, mixed separators such as "12/01-2025" are accepted.
    static const QRegularExpression numeric(
        QStringLiteral("^(\\d{1,4})[-./](\\d{1,2})[-./](\\d{1,4})$"));
    // Either "Jan 12, 2025" (groups 1 to 3) or "12th January 2025" and "12-Jan-2025" (groups 4 to
    // 6). Only four-digit years are accepted.
    static const QRegularExpression named(
        QStringLiteral("^(?:([A-Za-z]+)\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?,?\\s+(\\d{4})|"
                       "(\\d{1,2})(?:st|nd|rd|th)?[\\s-]+([A-Za-z]+)\\.?,?[\\s-]+(\\d{4}))$"));
    const QString s = text.trimmed().toString();
    if (const auto m = numeric.match(s); m.hasMatch()) {
        const QString a = m.captured(1), c = m.captured(3);
        return dateFromParts(a.toInt(), a.size(), m.captured(2).toInt(), c.toInt(), c.size(),
                             order);
    }
    if (const auto m = named.match(s); m.hasMatch()) {
        // Group 1 is non-empty only when the first alternative matched.
        const bool monthFirst = !m.captured(1).isEmpty();
        const int mo = monthFromName(monthFirst ? m.captured(1) : m.captured(5));
        const int d = (monthFirst ? m.captured(2) : m.captured(4)).toInt();
        const int y = (monthFirst ? m.captured(3) : m.captured(6)).toInt();
        const QDate date(y, mo, d);
        if (mo > 0 && date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> timeFromMatch(const QRegularExpressionMatch& m) {
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int se = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString half = m.captured(4).toLower();
    // With AM/PM the hour must be 1 to 12: 12 AM gives 0, 12 PM gives 12 and 8 PM gives 20.
    if (!half.isEmpty()) {
        if (h < 1 || h > 12)
            return std::nullopt;
        h = (h % 12) + (half == u"p" ? 12 : 0);
    }
    const QTime time(h, mi, se);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace

std::optional<QTime> parseTime(QStringView text) {
    // "8:30" and "08:30:15" without a pattern; the rest by it.
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    int h = 0, m = 0, sec = 0;
    // The comma operator steps past the colon only after it has been seen.
    if (digits(t, i, 2, h) > 0 && i < t.size() && t[i] == u':' && (++i, digits(t, i, 2, m) == 2)) {
        bool plain = i == t.size();
        if (!plain && t[i] == u':') {
            ++i;
            plain = digits(t, i, 2, sec) == 2 && i == t.size();
        }
        if (plain) {
            const QTime time(h, m, sec);
            if (!time.isValid())
                return std::nullopt;
            return time;
        }
    }
    // The added space lets the pattern's leading group match at the start. Requiring the match to
    // begin at 0 means nothing precedes the time: "8:30 pm" gives 20:30.
    const auto match = timePattern().match(u' ' + t.toString());
    if (!match.hasMatch() || match.capturedStart(0) != 0)
        return std::nullopt;
    return timeFromMatch(match);
}

std::optional<When> parseWhen(QStringView text, DateOrder order) {
    if (const std::optional<When> plain = plainWhen(text.trimmed(), order))
        return plain;
    const QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    // Milliseconds since 1970 (seconds would be ten digits: 2001 onwards
    // in milliseconds is thirteen).
    static const QRegularExpression epoch(QStringLiteral("^\\d{12,14}$"));
    if (epoch.match(s).hasMatch()) {
        const QDateTime at =
            QDateTime::fromMSecsSinceEpoch(s.toLongLong(), QTimeZone::utc()).toLocalTime();
        return When{.date = at.date(), .time = at.time()};
    }
    When when;
    QString datePart = s;
    // A time that matches but cannot be read, such as "13 PM", fails the whole text rather than
    // leaving the date alone. With no time matched, the whole text is read as a date and the time
    // stays invalid.
    if (const auto m = timePattern().match(s); m.hasMatch()) {
        const std::optional<QTime> time = timeFromMatch(m);
        if (!time)
            return std::nullopt;
        when.time = *time;
        datePart = s.left(m.capturedStart(0));
        // "2025-01-12T08:30": the T was the match's first character.
        while (!datePart.isEmpty() && (datePart.back().isSpace() || datePart.back() == u','))
            datePart.chop(1);
    }
    const std::optional<QDate> date = parseDate(datePart, order);
    if (!date)
        return std::nullopt;
    when.date = *date;
    return when;
}

// Samples that do not start with a numeric date are skipped. The first sample whose parts decide
// the order returns it at once, and the others only add to the separator tally.
DateOrder guessDateOrder(const QStringList& samples) {
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*(\\d{1,4})([-./])(\\d{1,2})[-./](\\d{1,4})"));
    int slashes = 0, others = 0;
    for (const QString& sample : samples) {
        const auto m = numeric.match(sample);
        if (!m.hasMatch())
            continue;
        if (m.captured(1).size() == 4)
            return DateOrder::YearFirst;
        if (m.captured(1).toInt() > 12)
            return DateOrder::DayFirst;
        if (m.captured(3).toInt() > 12)
            return DateOrder::MonthFirst;
        (m.captured(2) == u"/" ? slashes : others)++;
    }
    // When no sample decides, slashes in most samples mean MonthFirst. Ties and an empty list give
    // DayFirst.
    return slashes > others ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

} // namespace kelvora::exchange
