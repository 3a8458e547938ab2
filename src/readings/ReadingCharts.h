#pragma once
// The readings as the trends window, the logs' first page and the doctor's
// summary show them: a chart item of the report engine and the statistics
// as rows of a heading and its figures. One source for screen and paper.

#include "readings/ReadingSettings.h"
#include "readings/ReadingStatistics.h"
#include "ui/report/DisplayItems.h"

#include <QList>
#include <QString>

#include <span>

namespace kelvora::readings {

struct StatisticRow {
    QString heading;
    QString figures;
};

// The readings of a period: the part of a list in day order that falls in it.
template <class Reading>
std::span<const Reading> within(std::span<const Reading> sorted, Period period) {
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), period.first,
                                        [](const Reading& r, int day) { return r.day < day; });
    const auto last = std::upper_bound(first, sorted.end(), period.last,
                                       [](int day, const Reading& r) { return day < r.day; });
    return {first, last};
}

// From the first reading's day to the last's; today alone when there are none.
template <class Reading> Period spanOf(std::span<const Reading> sorted, int today) {
    if (sorted.empty())
        return {today, today};
    return {sorted.front().day, sorted.back().day};
}

ui::report::ChartItem bloodPressureChart(std::span<const BpReading> readings, Period period,
                                         const ReadingSettings& settings);
ui::report::ChartItem glucoseChart(std::span<const GlucoseReading> readings, Period period,
                                   const ReadingSettings& settings);

QList<StatisticRow> bloodPressureRows(const BpStatistics& stats, const ReadingSettings& settings);
QList<StatisticRow> glucoseRows(const GlucoseStatistics& stats, const ReadingSettings& settings);

} // namespace kelvora::readings
