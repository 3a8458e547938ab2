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
    static const QRegularExpression re(
        QStringLiteral("(?:^|[\\sT,])(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,]\\d+)?)?"
                       "\\s*(?:([AaPp])\\.?[Mm]\\.?)?\\s*(Z|[+-]\\d{2}:?\\d{2}|UTC|GMT)?\\s*$"));
    return re;
}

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

int fullYear(int year, qsizetype digits) {
    return digits <= 2 ? 2000 + year : year;
}

std::optional<QDate> parseDate(QStringView text, DateOrder order) {
    static const QRegularExpression numeric(
        QStringLiteral("^(\\d{1,4})[-./](\\d{1,2})[-./](\\d{1,4})$"));
    static const QRegularExpression named(
        QStringLiteral("^(?:([A-Za-z]+)\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?,?\\s+(\\d{4})|"
                       "(\\d{1,2})(?:st|nd|rd|th)?[\\s-]+([A-Za-z]+)\\.?,?[\\s-]+(\\d{4}))$"));
    const QString s = text.trimmed().toString();
    if (const auto m = numeric.match(s); m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        int y = 0, mo = 0, d = 0;
        if (a.size() == 4 || (order == DateOrder::YearFirst && c.size() != 4)) {
            y = fullYear(a.toInt(), a.size());
            mo = b.toInt();
            d = c.toInt();
        } else if (order == DateOrder::MonthFirst) {
            mo = a.toInt();
            d = b.toInt();
            y = fullYear(c.toInt(), c.size());
        } else {
            d = a.toInt();
            mo = b.toInt();
            y = fullYear(c.toInt(), c.size());
        }
        const QDate date(y, mo, d);
        if (date.isValid())
            return date;
        return std::nullopt;
    }
    if (const auto m = named.match(s); m.hasMatch()) {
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
    const auto m = timePattern().match(u' ' + text.trimmed().toString());
    if (!m.hasMatch() || m.capturedStart(0) != 0)
        return std::nullopt;
    return timeFromMatch(m);
}

std::optional<When> parseWhen(QStringView text, DateOrder order) {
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
    return slashes > others ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

} // namespace kelvora::exchange
