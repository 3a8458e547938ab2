/*
 * Builds printed readings sections: each one reads the person's readings of one kind, narrows them
 * to a period and turns them into a heading, a chart and statistics rows, which addSection lays
 * out down a report band. When no period is given it becomes the span of the readings, or today
 * when there are none, and the heading states it. addChartPage puts one such section under a title
 * line on a report's first page.
 */
#include "readings/ReadingPages.h"

#include "readings/ReadingSource.h"

#include "storage/Codec.h"
#include "ui/AppState.h"
#include "ui/report/ReportLayout.h"
#include "ui/report/TextMetrics.h"

#include <memory>

namespace kelvora::readings {
namespace {

using namespace ui::report;

const ReportFont Heading = ReportFont::boldFont(10);
const ReportFont RowHeading = ReportFont::boldFont(8);
const ReportFont Figures = ReportFont::regular(8);

constexpr int FiguresX = 2700;
constexpr int RowGap = 40;

// `period` is both input and output: an unset period is filled in here, which is why callers can
// dereference it afterwards.
template <class Reading>
std::span<const Reading> chosen(const std::vector<Reading>& all, std::optional<Period>& period) {
    const std::span<const Reading> whole(all.data(), all.size());
    if (!period)
        period = spanOf(whole, storage::dateNumber(QDate::currentDate()));
    return within(whole, *period);
}

QString periodText(Period period) {
    return QStringLiteral("From %1 to %2")
        .arg(longDateText(storage::dateFromNumber(period.first)),
             longDateText(storage::dateFromNumber(period.last)));
}

} // namespace

ReadingsSection bloodPressureSection(storage::TableManager& table, const QString& person,
                                     std::optional<Period> period,
                                     const ReadingSettings& settings) {
    const std::vector<BpReading> all = readBloodPressure(table, person);
    const std::span<const BpReading> readings = chosen(all, period);
    ReadingsSection section;
    section.heading = QStringLiteral("Blood Pressure, ") + periodText(*period);
    section.chart = bloodPressureChart(readings, *period, settings);
    // With no readings in the period the chart is still built, but no statistics rows follow it.
    if (!readings.empty())
        section.rows = bloodPressureRows(
            bloodPressureStatistics(readings, *period, settings.scheme), settings);
    return section;
}

ReadingsSection glucoseSection(storage::TableManager& table, const QString& person,
                               std::optional<Period> period, const ReadingSettings& settings) {
    const std::vector<GlucoseReading> all = readGlucose(table, person);
    const std::span<const GlucoseReading> readings = chosen(all, period);
    ReadingsSection section;
    section.heading = QStringLiteral("Blood Glucose, ") + periodText(*period);
    section.chart = glucoseChart(readings, *period, settings);
    if (!readings.empty())
        section.rows = glucoseRows(glucoseStatistics(readings), settings);
    return section;
}

int addSection(Band& band, int y, int width, int chartHeight, const ReadingsSection& section) {
    band.text({0, y, width, 0}, section.heading).setFont(Heading);
    y += TextMetrics::lineHeight(Heading) + RowGap * 2;
    // The chart is copied into a shared pointer held by the callback, so the band can still draw
    // it after the section passed in is gone.
    auto chart = std::make_shared<const ChartItem>(section.chart);
    band.chart({0, y, width, chartHeight}, [chart] { return *chart; });
    y += chartHeight + RowGap * 3;
    const int line = TextMetrics::lineHeight(Figures);
    for (const StatisticRow& row : section.rows) {
        // Row headings get the left column, ending 100 units short of the figures column, and
        // shrink rather than spill into it.
        band.text({0, y, FiguresX - 100, 0}, row.heading).setFont(RowHeading).setShrinkToFit();
        band.area({FiguresX, y, width - FiguresX, line},
                  [text = row.figures] { return QVariant(text); })
            .setFont(Figures);
        y += line + RowGap;
    }
    return y;
}

void addChartPage(ReportLayout& layout, const QString& title, const ReadingsSection& section) {
    Band& page = layout.firstPage({250, 250, 8000, 10250});
    const QString person =
        ui::AppState::instance() ? ui::AppState::instance()->personName() : QString();
    // The person's name follows the title directly, so the title must supply any separator.
    page.text({0, 0, 8000, 0}, title + person).setFont(ReportFont::boldFont(12));
    addSection(page, 500, 8000, 5200, section);
}

} // namespace kelvora::readings
