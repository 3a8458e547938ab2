#include "RefillInterval.h"

#include <QRegularExpression>

namespace kelvora::medications {

std::optional<QDate> nextRefillDate(const QDate& filled, const QString& interval) {
    if (!filled.isValid())
        return std::nullopt;
    // "every 4 weeks", "4 wks", "4weeks", "weekly", "90", "q30 days" is not
    // taken: only what reads one way.
    static const QRegularExpression form(
        QStringLiteral("^(?:every\\s+)?(\\d{1,4})?\\s*"
                       "(d|days?|w|wks?|weeks?|m|mos?|months?|y|yrs?|years?|"
                       "daily|weekly|monthly|yearly|annually)?\\.?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = interval.simplified();
    const QRegularExpressionMatch m = form.match(text);
    if (text.isEmpty() || !m.hasMatch())
        return std::nullopt;
    const QString digits = m.captured(1);
    const QString unit = m.captured(2).toLower();
    if (digits.isEmpty() == unit.isEmpty() && digits.isEmpty())
        return std::nullopt;
    // A bare number counts days; a unit word alone ("monthly") means one.
    const bool adverb = unit.endsWith(QLatin1String("ly"));
    if (adverb && !digits.isEmpty())
        return std::nullopt; // "2 monthly" says nothing sure
    const int n = digits.isEmpty() ? 1 : digits.toInt();
    if (n <= 0)
        return std::nullopt;
    const QChar u = unit.isEmpty() ? QLatin1Char('d') : unit.at(0);
    if (unit == QLatin1String("annually") || u == QLatin1Char('y'))
        return filled.addYears(n);
    if (u == QLatin1Char('m'))
        return filled.addMonths(n); // the same day of the month, or its last day
    if (u == QLatin1Char('w'))
        return filled.addDays(7 * qint64(n));
    return filled.addDays(n);
}

} // namespace kelvora::medications
