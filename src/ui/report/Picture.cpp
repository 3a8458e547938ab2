#include "ui/report/Picture.h"

#include "storage/Codec.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kelvora::ui::report {
namespace {

QDate toDate(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    return storage::dateFromNumber(value.toInt());
}

QTime toTime(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QTime)
        return value.toTime();
    return storage::timeFromNumber(value.toInt());
}

// Rounds the number as it reads in decimal, half away from zero: the
// shortest decimal form that reads back as the same double is rounded
// digit by digit. Scaling the double instead sent 138.825 (49977/360, just
// below the tie in binary) down and 125.125 (exact) up.
double decimalRound(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::fixed);
    if (error != std::errc())
        return value;
    std::string digits(buffer, end);
    const std::size_t point = digits.find('.');
    if (point == std::string::npos || digits.size() - point - 1 <= std::size_t(decimals))
        return value;
    const bool up = digits[point + 1 + std::size_t(decimals)] >= '5';
    digits.resize(point + 1 + std::size_t(decimals));
    if (up) {
        // Add one in the last kept place, carrying leftwards past the point.
        std::size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.')
                continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
        }
    }
    const double magnitude = std::strtod(digits.c_str(), nullptr);
    return value < 0 ? -magnitude : magnitude;
}

QString numberText(double value, int decimals) {
    double rounded = decimalRound(value, decimals);
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(rounded, 'f', decimals);
}

} // namespace

QString longDateText(QDate date) {
    if (!date.isValid())
        return {};
    // Reports print the month name, the day and the year; the weekday that
    // some locales put in front is left out.
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[^A-Za-z']*"));
    format.remove(weekday);
    return QLocale().toString(date, format.trimmed());
}

QString shortDateText(QDate date) {
    if (!date.isValid())
        return {};
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return QLocale().toString(date, format);
}

QString shortTimeText(QTime time) {
    if (!time.isValid())
        return {};
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString Picture::format(const QVariant& value) const {
    switch (m_kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Number:
        return numberText(value.toDouble(), m_decimals);
    case Kind::LongDate:
        return longDateText(toDate(value));
    case Kind::ShortDate:
        return shortDateText(toDate(value));
    case Kind::ShortTime:
        return shortTimeText(toTime(value));
    }
    return {};
}

} // namespace kelvora::ui::report
