#include "ui/report/Picture.h"

#include "storage/Codec.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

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

QString numberText(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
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
