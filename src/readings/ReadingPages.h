#pragma once
// Readings on paper: a heading, the chart and the statistics below it, as
// the logs' first page and the doctor's summary print them.

#include "readings/ReadingCharts.h"
#include "ui/report/Band.h"

namespace kelvora::storage {
class TableManager;
}
namespace kelvora::ui::report {
class ReportLayout;
}

namespace kelvora::readings {

struct ReadingsSection {
    QString heading;
    ui::report::ChartItem chart;
    QList<StatisticRow> rows;
};

// A section for the person's readings of a kind within `period`
// (everything when unset: from the first reading's day to the last's).
ReadingsSection bloodPressureSection(storage::TableManager& table, const QString& person,
                                     std::optional<Period> period, const ReadingSettings& settings);
ReadingsSection glucoseSection(storage::TableManager& table, const QString& person,
                               std::optional<Period> period, const ReadingSettings& settings);

// Prints the section at `y` across `width`, the chart `chartHeight` tall;
// returns where the band goes on below it (as declared: long figures that
// wrap push what follows down when printed).
int addSection(ui::report::Band& band, int y, int width, int chartHeight,
               const ReadingsSection& section);

// The logs' first page: their title and the person, the chart and the
// statistics over the period of the readings the log prints.
void addChartPage(ui::report::ReportLayout& layout, const QString& title,
                  const ReadingsSection& section);

} // namespace kelvora::readings
