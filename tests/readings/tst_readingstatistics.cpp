// The doctor's figures against cases worked out by hand. Readings are
// written as a person would note them: "2024-12-30 08:00 120/80/70",
// "2025-01-02 -- 130/85/0" (no time), "2025-01-02 07:30 99" (glucose).
#include "readings/ReadingStatistics.h"

#include "storage/Codec.h"

#include <QTest>

using namespace kelvora::readings;
using kelvora::storage::dateNumber;

namespace {

// Turns an ISO date such as "2024-12-30" into the day number that the statistics functions take,
// using the storage codec. The expected per-day and GMI figures below count whole calendar days
// between these numbers, inclusive at both ends.
int day(const QString& iso) {
    return dateNumber(QDate::fromString(iso, Qt::ISODate));
}

// "--" marks a reading with no time and gives an empty optional. Any other text is read as HH:mm
// and becomes minutes after midnight, so "07:30" gives 450.
std::optional<int> minuteOf(const QString& text) {
    if (text == u"--")
        return std::nullopt;
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm"));
    return t.hour() * 60 + t.minute();
}

// Items are split on ';' and trimmed, so "; " separators work. Qt::SkipEmptyParts makes an empty
// string or a trailing ';' add no reading. Each item needs a date, a time or "--", and three
// slash-separated values, or the indexing below runs past the lists.
std::vector<BpReading> bp(const QString& list) {
    std::vector<BpReading> out;
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(u' ');
        const QStringList values = parts[2].split(u'/');
        // toInt gives 0 for text that is not a number. A pulse of 0 stands for a pulse that was
        // not taken, and the "every category" row expects those to be left out of the pulse mean.
        out.push_back({.day = day(parts[0]),
                       .minute = minuteOf(parts[1]),
                       .systolic = values[0].toInt(),
                       .diastolic = values[1].toInt(),
                       .pulse = values[2].toInt()});
    }
    return out;
}

std::vector<GlucoseReading> glucose(const QString& list) {
    std::vector<GlucoseReading> out;
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts)) {
        // Same item format as bp, but the third part is a single mg/dL value rather than a
        // systolic/diastolic/pulse triple.
        const QStringList parts = item.trimmed().split(u' ');
        out.push_back(
            {.day = day(parts[0]), .minute = minuteOf(parts[1]), .mgPerDl = parts[2].toInt()});
    }
    return out;
}

// "n readings a day over days first..last", two a day at 07:00 and 19:00.
QString twiceADay(const QString& first, int days, int systolic) {
    QString out;
    const QDate start = QDate::fromString(first, Qt::ISODate);
    for (int i = 0; i < days; ++i) {
        const QString d = start.addDays(i).toString(Qt::ISODate);
        // Both %1 take the date, so each day gives a 07:00 and a 19:00 reading with systolic + i.
        // For example, ("2024-12-28", 7, 120) gives 14 readings, 120 to 126, each twice, with a
        // mean of 123. The trailing ';' is dropped by bp.
        out += QStringLiteral("%1 07:00 %2/80/60;%1 19:00 %2/80/60;").arg(d).arg(systolic + i);
    }
    return out;
}

// Absolute tolerance for most double comparisons. The SD and CV checks use 1e-4 and 1e-5 because
// those expected values are written with fewer digits, and the GMI check uses 1e-9.
constexpr double Tolerance = 1e-6;

} // namespace

// Each *_data slot fills a table, and Qt Test runs the slot of the same name once per row,
// fetching columns by name through QFETCH and QTEST.
class ReadingStatisticsTest final : public QObject {
    Q_OBJECT
private slots:
    // Each pair on and either side of the guidelines' boundaries.
    void categories_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<double>("systolic");
        QTest::addColumn<double>("diastolic");
        QTest::addColumn<QString>("category");
        // The scheme column is an int, so the enum is stored as an int here and cast back with
        // BpScheme(scheme) in categories().
        const int acc = int(BpScheme::AccAha2017), esc = int(BpScheme::EscEsh2018);
        QTest::newRow("acc normal") << acc << 119.0 << 79.0 << "Normal";
        QTest::newRow("acc elevated from 120") << acc << 120.0 << 79.0 << "Elevated";
        QTest::newRow("acc elevated to 129") << acc << 129.0 << 79.0 << "Elevated";
        QTest::newRow("acc stage 1 on 130") << acc << 130.0 << 70.0 << "Stage 1";
        QTest::newRow("acc stage 1 by diastolic 80") << acc << 110.0 << 80.0 << "Stage 1";
        QTest::newRow("acc stage 2 on 140") << acc << 140.0 << 70.0 << "Stage 2";
        QTest::newRow("acc stage 2 by diastolic 90") << acc << 118.0 << 90.0 << "Stage 2";
        // 180/120 stays Stage 2, because the rows that follow expect a crisis only above 180
        // systolic or above 120 diastolic.
        QTest::newRow("acc 180/120 is stage 2") << acc << 180.0 << 120.0 << "Stage 2";
        QTest::newRow("acc crisis above 180") << acc << 181.0 << 80.0 << "Crisis";
        QTest::newRow("acc crisis above 120 diastolic") << acc << 150.0 << 121.0 << "Crisis";
        // Means are doubles and are not rounded. 129.99/79.99 is below both 130 and 80, so it must
        // stay Elevated.
        QTest::newRow("acc mean between boundaries") << acc << 129.99 << 79.99 << "Elevated";
        QTest::newRow("esc optimal") << esc << 119.0 << 79.0 << "Optimal";
        QTest::newRow("esc normal by diastolic") << esc << 110.0 << 80.0 << "Normal";
        QTest::newRow("esc high normal 85") << esc << 125.0 << 85.0 << "High normal";
        QTest::newRow("esc grade 1 by diastolic") << esc << 130.0 << 90.0 << "Grade 1";
        QTest::newRow("esc grade 2 by diastolic") << esc << 150.0 << 100.0 << "Grade 2";
        QTest::newRow("esc grade 3 by diastolic") << esc << 150.0 << 110.0 << "Grade 3";
        // Under ESC, a diastolic below 90 with a systolic of 140 or more is expected as isolated
        // systolic at any systolic height. At 185 it only becomes Grade 3 once the diastolic
        // reaches 90.
        QTest::newRow("esc isolated systolic") << esc << 140.0 << 89.0 << "Isolated systolic";
        QTest::newRow("esc isolated even at 185") << esc << 185.0 << 85.0 << "Isolated systolic";
        QTest::newRow("esc grade 3 with 90") << esc << 185.0 << 90.0 << "Grade 3";
    }
    void categories() {
        QFETCH(int, scheme);
        QFETCH(double, systolic);
        QFETCH(double, diastolic);
        QFETCH(QString, category);
        QCOMPARE(categoryName(categoryOf(BpScheme(scheme), systolic, diastolic)), category);
    }

    void bloodPressure_data() {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("perDay");
        QTest::addColumn<double>("meanSystolic");
        // SD is expected to be absent for the empty and single-reading rows.
        QTest::addColumn<double>("sdSystolic"); // -1: none
        QTest::addColumn<double>("meanPulse");
        QTest::addColumn<QString>("meanCategory");
        // Five shares in the order Normal, Elevated, Stage 1, Stage 2, Crisis.
        QTest::addColumn<QList<double>>("shares"); // ACC/AHA, normal to crisis
        QTest::addColumn<int>("morning");
        QTest::addColumn<double>("morningSystolic");
        QTest::addColumn<int>("evening");
        // In every row this is 12 less the reading count, floored at zero. For example, 7 readings
        // give 5 and 14 give 0.
        QTest::addColumn<int>("homeMissing");

        QTest::newRow("empty period") << ""
                                      << "2024-03-01"
                                      << "2024-03-14" << 0 << 0.0 << 0.0 << -1.0 << 0.0 << ""
                                      << QList<double>{0, 0, 0, 0, 0} << 0 << 0.0 << 0 << 12;
        // Over 10 days, one reading gives 0.1 a day. 120/80 is Stage 1 because the diastolic
        // reaches 80.
        QTest::newRow("one reading")
            << "2024-03-05 08:00 120/80/70"
            << "2024-03-01"
            << "2024-03-10" << 1 << 0.1 << 120.0 << -1.0 << 70.0 << "Stage 1"
            << QList<double>{0, 0, 1, 0, 0} << 1 << 120.0 << 0 << 11;
        // 120/70 and 140/90: a mean of exactly 130/80, on the stage 1 boundary.
        QTest::newRow("mean on a boundary")
            << "2024-03-05 06:00 120/70/60; 2024-03-06 20:00 140/90/80"
            << "2024-03-05"
            << "2024-03-06" << 2 << 1.0 << 130.0 << 14.142135623730951 << 70.0 << "Stage 1"
            << QList<double>{0, 0.5, 0, 0.5, 0} << 1 << 120.0 << 1 << 10;
        // Times: 03:59 and 12:00 are neither morning nor evening, 04:00,
        // 11:59 are morning, 18:00 and 23:59 evening; no time is neither.
        QTest::newRow("readings without a time and at the edges of the day")
            << "2024-03-05 03:59 110/70/0; 2024-03-05 04:00 112/70/0; 2024-03-05 11:59 "
               "114/70/0; 2024-03-05 12:00 116/70/0; 2024-03-05 18:00 200/70/0; 2024-03-05 "
               "23:59 202/70/0; 2024-03-05 -- 300/70/0"
            << "2024-03-05"
            << "2024-03-05" << 7 << 7.0 << 1154.0 / 7 << 72.63476800960765 << 0.0 << "Stage 2"
            << QList<double>{4.0 / 7, 0, 0, 0, 3.0 / 7} << 2 << 113.0 << 2 << 5;
        // Every category once, pulses of 0 (not taken) left out of the pulse.
        QTest::newRow("every category")
            << "2024-03-01 09:00 110/70/0; 2024-03-02 09:00 125/75/60; 2024-03-03 09:00 "
               "135/75/0; 2024-03-04 09:00 150/85/80; 2024-03-05 09:00 190/100/0"
            << "2024-03-01"
            << "2024-03-10" << 5 << 0.5 << 142.0 << 30.53686296920494 << 70.0 << "Stage 2"
            << QList<double>{0.2, 0.2, 0.2, 0.2, 0.2} << 5 << 142.0 << 0 << 7;
        // 30 December to 2 January: four days across the new year.
        QTest::newRow("period across a year")
            << "2024-12-30 07:00 120/70/60; 2025-01-02 07:00 124/74/64"
            << "2024-12-30"
            << "2025-01-02" << 2 << 0.5 << 122.0 << 2.8284271247461903 << 62.0 << "Elevated"
            << QList<double>{0, 1, 0, 0, 0} << 2 << 122.0 << 0 << 10;
        // Seven days, two a day: the first day's two are left out, 12 count.
        QTest::newRow("home average complete")
            << twiceADay(QStringLiteral("2024-12-28"), 7, 120) << "2024-12-28"
            << "2025-01-03" << 14 << 2.0 << 123.0 << 2.0754980 << 60.0 << "Stage 1"
            << QList<double>{0, 0, 1, 0, 0} << 7 << 123.0 << 7 << 0;
    }
    void bloodPressure() {
        QFETCH(QString, readings);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const std::vector<BpReading> list = bp(readings);
        // The period is the inclusive pair of day numbers. Scoring under ACC/AHA makes the shares
        // and the mean category use that scheme's five categories.
        const BpStatistics s =
            bloodPressureStatistics(list, {day(first), day(last)}, BpScheme::AccAha2017);
        QTEST(s.count, "count");
        QFETCH(double, perDay);
        QCOMPARE_LE(std::abs(s.perDay - perDay), Tolerance);
        QFETCH(double, meanSystolic);
        QCOMPARE_LE(std::abs(s.systolic.mean - meanSystolic), Tolerance);
        QFETCH(double, sdSystolic);
        // A negative expected value means the optional SD must be empty. Otherwise it is
        // dereferenced and compared.
        if (sdSystolic < 0)
            QVERIFY(!s.systolic.sd);
        else
            QCOMPARE_LE(std::abs(*s.systolic.sd - sdSystolic), 1e-4);
        QFETCH(double, meanPulse);
        QCOMPARE_LE(std::abs(s.pulse.mean - meanPulse), Tolerance);
        QFETCH(QString, meanCategory);
        // With no mean category an empty QString is compared, which matches the "" in the
        // empty-period row.
        QCOMPARE(s.meanCategory ? categoryName(*s.meanCategory) : QString(), meanCategory);
        QFETCH(QList<double>, shares);
        QCOMPARE(s.categoryShares.size(), std::size_t(shares.size()));
        for (qsizetype i = 0; i < shares.size(); ++i)
            QCOMPARE_LE(std::abs(s.categoryShares[std::size_t(i)] - shares[i]), Tolerance);
        QTEST(s.morning.count, "morning");
        QFETCH(double, morningSystolic);
        QCOMPARE_LE(std::abs(s.morning.systolic - morningSystolic), Tolerance);
        QTEST(s.evening.count, "evening");
        QTEST(s.homeMissing, "homeMissing");
        // homeComplete is not a table column. It is checked against its rule: true just when
        // nothing is missing and at least one reading exists.
        QCOMPARE(s.homeComplete, s.homeMissing == 0 && s.count > 0);
    }

    // The home average is over the six days after the first.
    void homeAverageLeavesOutTheFirstDay() {
        const std::vector<BpReading> list = bp(twiceADay(QStringLiteral("2024-12-28"), 7, 120));
        // The period opens weeks before the readings, yet 12 of the 14 readings are expected in
        // the home figures. Only the first reading day's two are dropped.
        const BpStatistics s = bloodPressureStatistics(
            list, {day(QStringLiteral("2024-12-01")), day(QStringLiteral("2025-01-03"))},
            BpScheme::AccAha2017);
        QVERIFY(s.homeComplete);
        QCOMPARE(s.home.count, 12);
        // Days 2 to 7 carry systolics 121 to 126: a mean of 123.5.
        QCOMPARE(s.home.systolic, 123.5);
        // Every reading made by twiceADay has a diastolic of 80.
        QCOMPARE(s.home.diastolic, 80.0);
    }

    void glucose_data() {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("mean");
        // A negative value means the CV must be absent, as for the empty and single-reading rows.
        QTest::addColumn<double>("cv"); // -1: none
        QTest::addColumn<bool>("cvHigh");
        // A negative value means the GMI must be absent. The two year-crossing rows show that 14
        // days produce one and 13 do not.
        QTest::addColumn<double>("gmi"); // -1: not shown
        // Band shares from lowest to highest, split at the edges listed in the ties row.
        QTest::addColumn<QList<double>>("shares");

        QTest::newRow("empty period")
            << "" << 0 << 0.0 << -1.0 << false << -1.0 << QList<double>{0, 0, 0, 0, 0};
        QTest::newRow("one reading") << "2024-03-05 08:00 99" << 1 << 99.0 << -1.0 << false << -1.0
                                     << QList<double>{0, 0, 1, 0, 0};
        // 100, 110, 120: SD 10, CV 10/110.
        QTest::newRow("all in range")
            << "2024-03-05 08:00 100; 2024-03-06 -- 110; 2024-03-07 20:00 120" << 3 << 110.0
            << 10.0 / 110 << false << -1.0 << QList<double>{0, 0, 1, 0, 0};
        // 40, 60, 100, 200, 300: mean 140, SD sqrt(47200 / 4) = 108.6278.
        QTest::newRow("every band")
            << "2024-03-01 08:00 40; 2024-03-02 08:00 60; 2024-03-03 08:00 100; 2024-03-04 "
               "08:00 200; 2024-03-05 08:00 300"
            << 5 << 140.0 << 108.62780491200216 / 140 << true << -1.0
            << QList<double>{0.2, 0.2, 0.2, 0.2, 0.2};
        // The edges of the ranges: 53 | 54 69 | 70 180 | 181 250 | 251.
        QTest::newRow("ties on the range edges")
            << "2024-03-01 08:00 53; 2024-03-01 09:00 54; 2024-03-01 10:00 69; 2024-03-01 "
               "11:00 70; 2024-03-01 12:00 180; 2024-03-01 13:00 181; 2024-03-01 14:00 250; "
               "2024-03-01 15:00 251"
            << 8 << 138.5 << 0.6258248327898978 << true << -1.0
            << QList<double>{0.125, 0.25, 0.25, 0.25, 0.125};
        // 20 December to 2 January is 14 days: the GMI shows, 3.31 + 0.02392 x 150.
        QTest::newRow("fourteen days across a year")
            << "2024-12-20 08:00 140; 2025-01-02 08:00 160" << 2 << 150.0 << 0.0942809 << false
            << 6.898 << QList<double>{0, 0, 1, 0, 0};
        // From 21 December to 2 January is 13 inclusive days.
        QTest::newRow("thirteen days: no GMI")
            << "2024-12-21 08:00 140; 2025-01-02 08:00 160" << 2 << 150.0 << 0.0942809 << false
            << -1.0 << QList<double>{0, 0, 1, 0, 0};
    }
    void glucose() {
        QFETCH(QString, readings);
        // The leading :: reaches the helper in the anonymous namespace, which the slot named
        // glucose would otherwise hide inside the class.
        const std::vector<GlucoseReading> list = ::glucose(readings);
        const GlucoseStatistics s = glucoseStatistics(list);
        QTEST(s.count, "count");
        QFETCH(double, mean);
        QCOMPARE_LE(std::abs(s.value.mean - mean), Tolerance);
        QFETCH(double, cv);
        if (cv < 0)
            QVERIFY(!s.cv);
        else
            QCOMPARE_LE(std::abs(*s.cv - cv), 1e-5);
        QTEST(s.cvHigh, "cvHigh");
        QFETCH(double, gmi);
        if (gmi < 0)
            QVERIFY(!s.gmi);
        else
            QCOMPARE_LE(std::abs(*s.gmi - gmi), 1e-9);
        QFETCH(QList<double>, shares);
        // The loop bound is the size of s.shares, so the table row must have at least that many
        // entries.
        for (std::size_t i = 0; i < s.shares.size(); ++i)
            QCOMPARE_LE(std::abs(s.shares[i] - shares[qsizetype(i)]), Tolerance);
    }
};

// Supplies main without a GUI application. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(ReadingStatisticsTest)
#include "tst_readingstatistics.moc"
