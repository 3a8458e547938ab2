/*
 * Turns the readings of a period into summary figures. For blood pressure these are means,
 * spreads, category shares, morning and evening means and a home series; for glucose they are the
 * spread, variation, GMI and range shares. Both functions walk the readings once, using
 * Accumulator for running mean, M2, minimum and maximum, and PairSum for paired means. Categories
 * come from one of two threshold schemes, and categoriesOf gives the order in which their shares
 * are reported.
 */
#include "readings/ReadingStatistics.h"

#include <algorithm>
#include <cmath>

namespace kelvora::readings {
namespace {

// These orders set the order of BpStatistics::categoryShares. Every category that accAha or escEsh
// returns is in its scheme's array, so the find in bloodPressureStatistics always succeeds.
constexpr BpCategory AccAha[] = {BpCategory::Normal, BpCategory::Elevated, BpCategory::Stage1,
                                 BpCategory::Stage2, BpCategory::Crisis};
constexpr BpCategory EscEsh[] = {
    BpCategory::Optimal, BpCategory::EscNormal, BpCategory::HighNormal,      BpCategory::Grade1,
    BpCategory::Grade2,  BpCategory::Grade3,    BpCategory::IsolatedSystolic};

// Mean and sample SD by Welford's method: no sum of squares to lose
// precision over a hundred thousand readings.
class Accumulator final {
public:
    void add(double x) {
        ++m_n;
        // Example: adding 120 gives mean 120 and M2 0; adding 130 then gives delta 10, mean 125
        // and M2 10 × 5 = 50, so sd = √(50 / 1) ≈ 7.07.
        const double delta = x - m_mean;
        m_mean += delta / m_n;
        m_m2 += delta * (x - m_mean);
        m_min = m_n == 1 ? x : std::min(m_min, x);
        m_max = m_n == 1 ? x : std::max(m_max, x);
    }
    Spread spread() const {
        Spread s;
        s.count = m_n;
        if (m_n == 0)
            return s;
        s.mean = m_mean;
        s.minimum = m_min;
        s.maximum = m_max;
        // With a single value there is a mean but no sample SD, so sd stays empty.
        if (m_n > 1)
            s.sd = std::sqrt(m_m2 / (m_n - 1));
        return s;
    }

private:
    int m_n = 0;
    double m_mean = 0;
    double m_m2 = 0;
    double m_min = 0;
    double m_max = 0;
};

struct PairSum {
    int count = 0;
    double systolic = 0;
    double diastolic = 0;
    void add(const BpReading& r) {
        ++count;
        systolic += r.systolic;
        diastolic += r.diastolic;
    }
    BpStatistics::Pair mean() const {
        if (count == 0)
            return {};
        return {.count = count, .systolic = systolic / count, .diastolic = diastolic / count};
    }
};

// A reading without a time falls in no window.
bool within(const std::optional<int>& minute, int first, int last) {
    return minute && *minute >= first && *minute <= last;
}

// Tested from the most severe down, so the first threshold met wins: 135/95 is Stage 2 because of
// its diastolic.
BpCategory accAha(double s, double d) {
    if (s > 180 || d > 120)
        return BpCategory::Crisis;
    if (s >= 140 || d >= 90)
        return BpCategory::Stage2;
    if (s >= 130 || d >= 80)
        return BpCategory::Stage1;
    if (s >= 120)
        return BpCategory::Elevated;
    return BpCategory::Normal;
}

BpCategory escEsh(double s, double d) {
    // Tested before the grades, so 185/85 is isolated systolic rather than Grade 3. Past this
    // point, a systolic of 140 or more only occurs with a diastolic of 90 or more.
    if (s >= 140 && d < 90)
        return BpCategory::IsolatedSystolic;
    if (s >= 180 || d >= 110)
        return BpCategory::Grade3;
    if (s >= 160 || d >= 100)
        return BpCategory::Grade2;
    if (s >= 140 || d >= 90)
        return BpCategory::Grade1;
    if (s >= 130 || d >= 85)
        return BpCategory::HighNormal;
    if (s >= 120 || d >= 80)
        return BpCategory::EscNormal;
    return BpCategory::Optimal;
}

} // namespace

std::span<const BpCategory> categoriesOf(BpScheme scheme) {
    if (scheme == BpScheme::EscEsh2018)
        return EscEsh;
    return AccAha;
}

QString categoryName(BpCategory category) {
    switch (category) {
    case BpCategory::Normal:
        return QStringLiteral("Normal");
    case BpCategory::Elevated:
        return QStringLiteral("Elevated");
    case BpCategory::Stage1:
        return QStringLiteral("Stage 1");
    case BpCategory::Stage2:
        return QStringLiteral("Stage 2");
    case BpCategory::Crisis:
        return QStringLiteral("Crisis");
    case BpCategory::Optimal:
        return QStringLiteral("Optimal");
    case BpCategory::EscNormal:
        return QStringLiteral("Normal");
    case BpCategory::HighNormal:
        return QStringLiteral("High normal");
    case BpCategory::Grade1:
        return QStringLiteral("Grade 1");
    case BpCategory::Grade2:
        return QStringLiteral("Grade 2");
    case BpCategory::Grade3:
        return QStringLiteral("Grade 3");
    case BpCategory::IsolatedSystolic:
        return QStringLiteral("Isolated systolic");
    }
    return {};
}

BpCategory categoryOf(BpScheme scheme, double systolic, double diastolic) {
    return scheme == BpScheme::EscEsh2018 ? escEsh(systolic, diastolic)
                                          : accAha(systolic, diastolic);
}

BpStatistics bloodPressureStatistics(std::span<const BpReading> readings, Period period,
                                     BpScheme scheme) {
    BpStatistics stats;
    const std::span<const BpCategory> categories = categoriesOf(scheme);
    stats.categoryShares.assign(categories.size(), 0.0);
    // Starts with every home reading missing, so an empty period reports the whole home series as
    // missing.
    stats.homeMissing = HomeReadings;
    stats.count = int(readings.size());
    if (readings.empty())
        return stats;
    // A period of zero or fewer days gives 0 readings per day instead of dividing by it.
    stats.perDay = period.days() > 0 ? double(stats.count) / period.days() : 0.0;

    Accumulator systolic, diastolic, pulse;
    PairSum morning, evening;
    std::vector<int> inCategory(categories.size(), 0);
    int lastDay = readings.front().day;
    for (const BpReading& r : readings) {
        systolic.add(r.systolic);
        diastolic.add(r.diastolic);
        // A pulse of 0 is left out of the pulse spread rather than counted as a value.
        if (r.pulse != 0)
            pulse.add(r.pulse);
        const BpCategory c = categoryOf(scheme, r.systolic, r.diastolic);
        const auto found = std::find(categories.begin(), categories.end(), c);
        ++inCategory[std::size_t(found - categories.begin())];
        // Morning is tested first, so a time that falls in both windows counts as morning.
        if (within(r.minute, MorningFirst, MorningLast))
            morning.add(r);
        else if (within(r.minute, EveningFirst, EveningLast))
            evening.add(r);
        lastDay = std::max(lastDay, r.day);
    }
    stats.systolic = systolic.spread();
    stats.diastolic = diastolic.spread();
    stats.pulse = pulse.spread();
    // This is the category of the mean pressure, which can differ from the most frequent category.
    stats.meanCategory = categoryOf(scheme, stats.systolic.mean, stats.diastolic.mean);
    for (std::size_t i = 0; i < inCategory.size(); ++i)
        stats.categoryShares[i] = double(inCategory[i]) / stats.count;
    stats.morning = morning.mean();
    stats.evening = evening.mean();

    // Seven days ending on the latest reading's day; the first is left out.
    PairSum home;
    // With lastDay 100, the counted days run from 102 − HomeDays through 100, which is HomeDays −
    // 1 days.
    const int firstCounted = lastDay - HomeDays + 2;
    for (const BpReading& r : readings)
        if (r.day >= firstCounted && r.day <= lastDay)
            home.add(r);
    stats.home = home.mean();
    // The series is complete with at least HomeReadings readings in those days; any surplus still
    // leaves 0 missing.
    stats.homeComplete = home.count >= HomeReadings;
    stats.homeMissing = std::max(0, HomeReadings - home.count);
    return stats;
}

GlucoseStatistics glucoseStatistics(std::span<const GlucoseReading> readings) {
    GlucoseStatistics stats;
    stats.count = int(readings.size());
    if (readings.empty())
        return stats;
    Accumulator value;
    std::array<int, 5> inRange{};
    int first = readings.front().day;
    int last = first;
    for (const GlucoseReading& r : readings) {
        value.add(r.mgPerDl);
        const int v = r.mgPerDl;
        // Fixed cuts in mg/dL, independent of the settings' targets: 53 falls in range 0, 54–69 in
        // 1, 70–180 in 2, 181–250 in 3 and anything above 250 in 4.
        const std::size_t range = v < 54 ? 0 : v < 70 ? 1 : v <= 180 ? 2 : v <= 250 ? 3 : 4;
        ++inRange[range];
        first = std::min(first, r.day);
        last = std::max(last, r.day);
    }
    stats.value = value.spread();
    // CV needs an SD (two or more readings) and a positive mean; cvHigh is set only when CV
    // exceeds CvLimit.
    if (stats.value.sd && stats.value.mean > 0) {
        stats.cv = *stats.value.sd / stats.value.mean;
        stats.cvHigh = *stats.cv > GlucoseStatistics::CvLimit;
    }
    // GMI needs the readings to span at least GmiDays calendar days, counting both ends; a mean of
    // 150 mg/dL gives 3.31 + 3.588 = 6.898.
    if (last - first + 1 >= GlucoseStatistics::GmiDays)
        stats.gmi = 3.31 + 0.02392 * stats.value.mean;
    for (std::size_t i = 0; i < inRange.size(); ++i)
        stats.shares[i] = double(inRange[i]) / stats.count;
    return stats;
}

} // namespace kelvora::readings
