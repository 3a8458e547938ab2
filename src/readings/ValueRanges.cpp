/*
 * Converts glucose between stored whole mg/dL and one-decimal mmol/L, formats it in either unit,
 * and turns the ranges from rangeOf into refusal messages. bloodPressureRefusal builds on refusal,
 * checking one value at a time and returning the first message that applies.
 */
#include "ValueRanges.h"

#include <cmath>

namespace kelvora::readings {

int mgPerDlFromMmol(double mmolPerL) {
    // Rounds to the nearest whole mg/dL: 5.5 mmol/L is 99.088, stored as 99.
    return int(std::lround(mmolPerL * mgPerDlInMmolPerL));
}

// Worked: 99 mg/dL gives 990 / 18.016 = 54.95, rounded to 55 tenths, so 5.5.
double mmolFromMgPerDl(int mgPerDl) {
    // Tenths as a whole number first, so that a tie rounds away from zero
    // however the quotient lands in binary.
    return double(std::lround(mgPerDl * 10.0 / mgPerDlInMmolPerL)) / 10.0;
}

QString glucoseText(int mgPerDl, GlucoseUnit unit) {
    if (unit == GlucoseUnit::MgPerDl)
        return QString::number(mgPerDl);
    // Always one decimal, so 90 mg/dL (50 tenths) shows as 5.0, not 5.
    return QString::number(mmolFromMgPerDl(mgPerDl), 'f', 1);
}

QString unitName(GlucoseUnit unit) {
    return unit == GlucoseUnit::MgPerDl ? QStringLiteral("mg/dL") : QStringLiteral("mmol/L");
}

QString refusal(Measure measure, int storedValue, GlucoseUnit unit) {
    const ValueRange& range = rangeOf(measure);
    if (storedValue >= range.low && storedValue <= range.high)
        return {};
    const QString name = QString::fromUtf16(range.name);
    if (measure == Measure::Glucose && unit == GlucoseUnit::MmolPerL)
        return QStringLiteral("%1 must be between %2 and %3 mmol/L.")
            .arg(name, glucoseText(range.low, unit), glucoseText(range.high, unit));
    // Only glucose carries a unit here; pressure and pulse bounds print as bare numbers.
    const QString suffix = measure == Measure::Glucose ? QStringLiteral(" mg/dL") : QString();
    return QStringLiteral("%1 must be between %2 and %3%4.")
        .arg(name)
        .arg(range.low)
        .arg(range.high)
        .arg(suffix);
}

QString bloodPressureRefusal(int systolic, int diastolic, int pulse) {
    for (const auto& [measure, value] :
         {std::pair{Measure::Systolic, systolic}, std::pair{Measure::Diastolic, diastolic}})
        if (QString why = refusal(measure, value); !why.isEmpty())
            return why;
    // Reached only when both values are in range, so 120 over 130 gets this message rather than a
    // range one.
    if (diastolic >= systolic)
        return QStringLiteral("Diastolic must be below the systolic.");
    if (pulse != 0)
        return refusal(Measure::Pulse, pulse);
    return {};
}

} // namespace kelvora::readings
