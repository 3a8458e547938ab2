/*
 * Turns blood pressure and glucose readings, a period and the user's reading settings into report
 * charts and rows of statistics. Each chart is a ChartItem spanning the period's days. It has one
 * or more panels of grey category bands, horizontal rules and point series, placed by day times
 * MinutesPerDay plus the minute of the day. The statistics rows only format values computed
 * elsewhere, following the chosen pressure scheme and glucose unit.
 */
#include "readings/ReadingCharts.h"

#include <QLocale>

#include <cmath>

namespace kelvora::readings {
namespace {

using ui::report::ChartBand;
using ui::report::ChartItem;
using ui::report::ChartPanel;
using ui::report::ChartRule;
using ui::report::ChartSeries;

// Light to dark: the higher the category, the darker its band, and every
// band carries its name, so grey print reads like the screen.
constexpr int Greys[] = {252, 238, 224, 210, 196, 182, 168};

// Day 2 at 07:30 gives 2 × MinutesPerDay + 450, so points order by day and then by time.
int minuteOf(int day, const std::optional<int>& minute) {
    // A reading without a time stands at noon.
    return day * ChartItem::MinutesPerDay + minute.value_or(12 * 60);
}

QString number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString percent(double share) {
    return number(share * 100, 0) + QStringLiteral(" %");
}

// The high end is one past the band's last value, as the labels show: Stage 2 runs 140 to 181 for
// "140-180".
struct SystolicBand {
    BpCategory category;
    int low;
    int high;
    const char* label;
};

// The categories along the systolic axis; the diastolic limits are rules.
constexpr SystolicBand AccAhaBands[] = {
    {BpCategory::Normal, 0, 120, "Normal: below 120"},
    {BpCategory::Elevated, 120, 130, "Elevated: 120-129"},
    {BpCategory::Stage1, 130, 140, "Stage 1: 130-139"},
    {BpCategory::Stage2, 140, 181, "Stage 2: 140-180"},
    {BpCategory::Crisis, 181, 400, "Crisis: above 180"},
};
// Six bands, against seven entries in Greys, so either scheme's bands all get a grey.
constexpr SystolicBand EscEshBands[] = {
    {BpCategory::Optimal, 0, 120, "Optimal: below 120"},
    {BpCategory::EscNormal, 120, 130, "Normal: 120-129"},
    {BpCategory::HighNormal, 130, 140, "High normal: 130-139"},
    {BpCategory::Grade1, 140, 160, "Grade 1: 140-159"},
    {BpCategory::Grade2, 160, 180, "Grade 2: 160-179"},
    {BpCategory::Grade3, 180, 400, "Grade 3: 180 and above"},
};

} // namespace

ChartItem bloodPressureChart(std::span<const BpReading> readings, Period period,
                             const ReadingSettings& settings) {
    ChartItem chart;
    chart.firstDay = period.first;
    chart.lastDay = period.last;
    chart.emptyText = QStringLiteral("No blood pressure readings in this period");

    ChartPanel pressure{.title = QStringLiteral("Blood pressure (mmHg), bands by systolic, ") +
                                 schemeName(settings.scheme),
                        .weight = 3,
                        .decimals = 0,
                        .low = 60,
                        .high = 160};
    const bool esc = settings.scheme == BpScheme::EscEsh2018;
    // Greys are handed out in band order, so the lowest band gets 252 and each higher band a
    // darker grey.
    int grey = 0;
    for (const SystolicBand& b : esc ? std::span<const SystolicBand>(EscEshBands)
                                     : std::span<const SystolicBand>(AccAhaBands))
        pressure.bands.push_back({.low = b.low,
                                  .high = b.high,
                                  .label = QString::fromLatin1(b.label),
                                  .grey = Greys[grey++]});
    // The chosen scheme's diastolic limits are drawn as lines across the pressure panel, not as
    // bands.
    if (esc)
        pressure.rules = {{.value = 85, .label = QStringLiteral("diastolic 85: high normal")},
                          {.value = 90, .label = QStringLiteral("diastolic 90: grade 1")}};
    else
        pressure.rules = {{.value = 80, .label = QStringLiteral("diastolic 80: stage 1")},
                          {.value = 90, .label = QStringLiteral("diastolic 90: stage 2")}};
    // Diastolic is dashed with squares and pulse uses triangles, so the series stay apart in grey
    // print.
    ChartSeries systolic{.label = QStringLiteral("Systolic"), .marker = ChartSeries::Dot};
    ChartSeries diastolic{
        .label = QStringLiteral("Diastolic"), .marker = ChartSeries::Square, .dashed = true};
    ChartSeries pulse{.label = QStringLiteral("Pulse"), .marker = ChartSeries::Triangle};
    systolic.points.reserve(readings.size());
    diastolic.points.reserve(readings.size());
    pulse.points.reserve(readings.size());
    // Each reading gives one x for all three values, so the systolic, diastolic and pulse of one
    // reading line up.
    for (const BpReading& r : readings) {
        const int x = minuteOf(r.day, r.minute);
        // A value left blank was not taken: no point at zero.
        if (r.systolic != 0)
            systolic.points.emplace_back(x, r.systolic);
        if (r.diastolic != 0)
            diastolic.points.emplace_back(x, r.diastolic);
        if (r.pulse != 0)
            pulse.points.emplace_back(x, r.pulse);
    }
    // Pulse gets its own panel, with weight 1 against the pressure panel's 3 and a range of 60 to
    // 90.
    pressure.series = {std::move(systolic), std::move(diastolic)};
    ChartPanel pulsePanel{.title = QStringLiteral("Pulse (beats a minute)"),
                          .weight = 1,
                          .decimals = 0,
                          .low = 60,
                          .high = 90,
                          .bands = {},
                          .rules = {},
                          .series = {std::move(pulse)}};
    chart.panels = {std::move(pressure), std::move(pulsePanel)};
    return chart;
}

ChartItem glucoseChart(std::span<const GlucoseReading> readings, Period period,
                       const ReadingSettings& settings) {
    const bool mmol = settings.unit == GlucoseUnit::MmolPerL;
    // In mmol/L the chart counts tenths.
    auto scaled = [mmol](int mgPerDl) {
        // mmol values are kept as integer tenths: with 180 mg/dL shown as 10.0 mmol/L, the point
        // is stored as 100, and decimals is set to 1 alongside.
        return mmol ? int(std::lround(mmolFromMgPerDl(mgPerDl) * 10)) : mgPerDl;
    };
    auto text = [&settings](int mgPerDl) { return glucoseText(mgPerDl, settings.unit); };
    ChartItem chart;
    chart.firstDay = period.first;
    chart.lastDay = period.last;
    chart.emptyText = QStringLiteral("No blood glucose readings in this period");
    ChartPanel panel{.title = QStringLiteral("Blood glucose (") + unitName(settings.unit) +
                              QStringLiteral(")"),
                     .weight = 1,
                     .decimals = mmol ? 1 : 0,
                     .low = scaled(50),
                     .high = scaled(260)};
    // The +1 puts the band's high end one past targetHigh, as the pressure bands do, so the band
    // covers the whole "low-high" range of its label.
    panel.bands.push_back({.low = scaled(settings.targetLow),
                           .high = scaled(settings.targetHigh) + 1,
                           .label = QStringLiteral("Target: %1-%2")
                                        .arg(text(settings.targetLow), text(settings.targetHigh)),
                           .grey = 228});
    // The limits are fixed in mg/dL and converted like the points, so the rules follow the chosen
    // unit.
    panel.rules = {{.value = scaled(54), .label = text(54) + QStringLiteral(": very low")},
                   {.value = scaled(250), .label = text(250) + QStringLiteral(": very high")}};
    ChartSeries series{.label = QStringLiteral("Glucose"), .marker = ChartSeries::Dot};
    series.points.reserve(readings.size());
    for (const GlucoseReading& r : readings)
        series.points.emplace_back(minuteOf(r.day, r.minute), scaled(r.mgPerDl));
    panel.series = {std::move(series)};
    chart.panels = {std::move(panel)};
    return chart;
}

QList<StatisticRow> bloodPressureRows(const BpStatistics& s, const ReadingSettings& settings) {
    QList<StatisticRow> rows;
    // The count always comes first: 14 readings at 0.96 a day read "14 (1.0 a day)".
    rows.append({QStringLiteral("Readings"),
                 QStringLiteral("%1 (%2 a day)").arg(s.count).arg(number(s.perDay, 1))});
    // With no readings, only that row is returned.
    if (s.count == 0)
        return rows;
    // A mean of 128.43, SD 9.2, lowest 112 and highest 151 reads "mean 128.4, SD 9.2, lowest 112,
    // highest 151"; the SD part is left out when there is none.
    auto spread = [](const Spread& v) -> QString {
        if (v.count == 0)
            return QStringLiteral("not taken");
        QString out = QStringLiteral("mean ") + number(v.mean, 1);
        if (v.sd)
            out += QStringLiteral(", SD ") + number(*v.sd, 1);
        return out + QStringLiteral(", lowest ") + number(v.minimum, 0) +
               QStringLiteral(", highest ") + number(v.maximum, 0);
    };
    rows.append({QStringLiteral("Systolic"), spread(s.systolic)});
    rows.append({QStringLiteral("Diastolic"), spread(s.diastolic)});
    rows.append({QStringLiteral("Pulse"), spread(s.pulse)});
    if (s.meanCategory)
        rows.append({QStringLiteral("Category of the mean"),
                     categoryName(*s.meanCategory) + QStringLiteral(" (") +
                         schemeName(settings.scheme) + QStringLiteral(")")});
    QStringList shares;
    const std::span<const BpCategory> categories = categoriesOf(settings.scheme);
    // Shares are matched to categories by position, so categoryShares must follow the order of
    // categoriesOf for the scheme.
    for (std::size_t i = 0; i < categories.size(); ++i)
        shares << categoryName(categories[i]) + QStringLiteral(" ") +
                      percent(s.categoryShares.at(i));
    rows.append({QStringLiteral("Share of readings"), shares.join(QStringLiteral(", "))});
    auto pair = [](const BpStatistics::Pair& p) -> QString {
        if (p.count == 0)
            return QStringLiteral("no readings");
        // The first arg fills %1 and %2 with the two rounded means, and the second fills %3 with
        // the count: 128.4 and 81.6 over 12 readings give "128/82 (12 readings)".
        return QStringLiteral("%1/%2 (%3 readings)")
            .arg(number(p.systolic, 0), number(p.diastolic, 0))
            .arg(p.count);
    };
    rows.append({QStringLiteral("Morning (04:00-11:59)"), pair(s.morning)});
    rows.append({QStringLiteral("Evening (18:00-23:59)"), pair(s.evening)});
    // Until enough readings exist, the row shows how many more are needed instead of an average.
    rows.append({QStringLiteral("Home average (last 7 days, first left out)"),
                 s.homeComplete ? pair(s.home)
                                : QStringLiteral("%1 more readings needed").arg(s.homeMissing)});
    return rows;
}

QList<StatisticRow> glucoseRows(const GlucoseStatistics& s, const ReadingSettings& settings) {
    const bool mmol = settings.unit == GlucoseUnit::MmolPerL;
    const QString unit = unitName(settings.unit);
    auto value = [mmol](double mgPerDl) -> QString {
        // Statistics stay in mg/dL and are converted only for display, with one decimal in mmol/L.
        return mmol ? number(mgPerDl / mgPerDlInMmolPerL, 1) : number(mgPerDl, 0);
    };
    QList<StatisticRow> rows;
    rows.append({QStringLiteral("Readings"), QString::number(s.count)});
    if (s.count == 0)
        return rows;
    QString mean = QStringLiteral("mean ") + value(s.value.mean) + QLatin1Char(' ') + unit;
    if (s.value.sd)
        mean += QStringLiteral(", SD ") + value(*s.value.sd);
    mean += QStringLiteral(", lowest ") + value(s.value.minimum) + QStringLiteral(", highest ") +
            value(s.value.maximum);
    rows.append({QStringLiteral("Glucose"), mean});
    // A cv of 0.384 with cvHigh set reads "38.4 %, above 36 %"; without a cv, the row says two
    // readings are needed.
    rows.append({QStringLiteral("Coefficient of variation"),
                 !s.cv      ? QStringLiteral("needs two readings")
                 : s.cvHigh ? number(*s.cv * 100, 1) + QStringLiteral(" %, above 36 %")
                            : number(*s.cv * 100, 1) + QStringLiteral(" %")});
    rows.append({QStringLiteral("Glucose management indicator"),
                 s.gmi ? number(*s.gmi, 1) + QStringLiteral(" %")
                       : QStringLiteral("needs readings over 14 days")});
    // These names label s.shares by position: five ranges from very low to very high, in the
    // chosen unit.
    const QStringList names =
        mmol ? QStringList{QStringLiteral("below 3.0"), QStringLiteral("3.0-3.8"),
                           QStringLiteral("3.9-10.0"), QStringLiteral("10.1-13.9"),
                           QStringLiteral("above 13.9")}
             : QStringList{QStringLiteral("below 54"), QStringLiteral("54-69"),
                           QStringLiteral("70-180"), QStringLiteral("181-250"),
                           QStringLiteral("above 250")};
    QStringList shares;
    for (std::size_t i = 0; i < s.shares.size(); ++i)
        shares << names[qsizetype(i)] + QStringLiteral(": ") + percent(s.shares[i]);
    rows.append({QStringLiteral("Share of readings (") + unit + QStringLiteral(")"),
                 shares.join(QStringLiteral(", "))});
    return rows;
}

} // namespace kelvora::readings
