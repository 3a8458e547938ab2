#include "Age.h"

namespace kelvora::people {

Age ageOn(QDate birth, QDate today) {
    if (!birth.isValid() || !today.isValid())
        return {QStringLiteral("***"), 0};
    // A birth date after today was typed with the wrong century: it counts
    // a hundred years earlier (the stored date stays as it is).
    if (birth > today) {
        const QDate earlier(birth.year() - 100, birth.month(), birth.day());
        if (!earlier.isValid() || earlier > today)
            return {QStringLiteral("***"), 0};
        birth = earlier;
    }
    const qint64 days = birth.daysTo(today);
    if (days <= 60)
        return {QString::number(days) + QStringLiteral(" DAYS"), double(days)};
    int years = today.year() - birth.year();
    int months = 12 * years;
    if (years <= 2) {
        months += today.month() - birth.month();
        if (today.day() < birth.day())
            --months;
    }
    if (months <= 24)
        return {QString::number(months) + QStringLiteral(" MOS"), double(months)};
    if (today.month() < birth.month() ||
        (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return {QString::number(years) + QStringLiteral(" YRS"), double(years)};
}

} // namespace kelvora::people
