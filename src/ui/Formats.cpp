#include "Formats.h"

#include "storage/Codec.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace kelvora::ui {

QString shortDateFormat() {
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // A two-digit year would make 1925 and 2025 the same: always four.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString shortTimeFormat() {
    return QLocale::system().timeFormat(QLocale::ShortFormat);
}

QString formatDate(int dateNumber) {
    const QDate d = storage::dateFromNumber(dateNumber);
    return dateNumber && d.isValid() ? QLocale::system().toString(d, shortDateFormat()) : QString();
}

int parseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    QDate d = QLocale::system().toDate(t, shortDateFormat());
    if (!d.isValid())
        d = QLocale::system().toDate(t, QLocale::ShortFormat);
    const int n = d.isValid() ? storage::dateNumber(d) : 0;
    return n >= storage::MinDateNumber && n <= storage::MaxDateNumber ? n : -1;
}

QString formatTime(int timeNumber) {
    const QTime t = storage::timeFromNumber(timeNumber);
    return timeNumber && t.isValid() ? QLocale::system().toString(t, shortTimeFormat()) : QString();
}

int parseTime(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    QTime t = QLocale::system().toTime(s, shortTimeFormat());
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm"));
    return t.isValid() ? storage::timeNumber(t) : -1;
}

} // namespace kelvora::ui
