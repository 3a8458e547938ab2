// The next refill reminder from the day filled and the interval as people
// write it; an interval that reads as no period gives none (the user is asked).
#include "medications/RefillInterval.h"

#include <QTest>

using kelvora::medications::nextRefillDate;

// Data-driven test: each row gives a fill date, the interval as typed and the expected next date,
// where an invalid QDate means no reminder is expected.
class RefillIntervalTest : public QObject {
    Q_OBJECT
private slots:
    void intervals_data() {
        QTest::addColumn<QDate>("filled");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QDate>("next"); // invalid: no period
        const QDate jan31(2026, 1, 31);
        const QDate mar1(2026, 3, 1);
        QTest::newRow("days") << mar1 << QStringLiteral("30 days") << QDate(2026, 3, 31);
        QTest::newRow("one day") << mar1 << QStringLiteral("1 day") << QDate(2026, 3, 2);
        // A bare number counts as days, so 90 from March 1 is March 31 (+30), April 30 (+60), then
        // May 30 (+90).
        QTest::newRow("bare number is days") << mar1 << QStringLiteral("90") << QDate(2026, 5, 30);
        QTest::newRow("every n weeks")
            << mar1 << QStringLiteral("every 4 weeks") << QDate(2026, 3, 29);
        QTest::newRow("capitals and blanks")
            << mar1 << QStringLiteral("  Every  2   WEEKS ") << QDate(2026, 3, 15);
        QTest::newRow("weekly") << mar1 << QStringLiteral("weekly") << QDate(2026, 3, 8);
        QTest::newRow("monthly keeps the day")
            << mar1 << QStringLiteral("monthly") << QDate(2026, 4, 1);
        // January 31 plus one month has no February 31, and 2026 is not a leap year, so the date
        // is held to February 28.
        QTest::newRow("monthly from the 31st ends the month")
            << jan31 << QStringLiteral("Monthly") << QDate(2026, 2, 28);
        // Three months count from the original day and then clamp to April's 30 days; stepping
        // month by month through February 28 would give April 28.
        QTest::newRow("3 months") << jan31 << QStringLiteral("3 months") << QDate(2026, 4, 30);
        // 2028 is a leap year, so February 1 plus 28 days is February 29, and plus 30 days is
        // March 2.
        QTest::newRow("over a leap day")
            << QDate(2028, 2, 1) << QStringLiteral("30 days") << QDate(2028, 3, 2);
        QTest::newRow("yearly") << QDate(2028, 2, 29) << QStringLiteral("yearly")
                                << QDate(2029, 2, 28);
        QTest::newRow("year end") << QDate(2026, 12, 15) << QStringLiteral("30 days")
                                  << QDate(2027, 1, 14);
        // These rows expect no date: blank or unrecognised text, a zero period, a number before an
        // adverb, two numbers, or no valid fill date.
        QTest::newRow("blank") << mar1 << QStringLiteral("") << QDate();
        QTest::newRow("as needed") << mar1 << QStringLiteral("as needed") << QDate();
        QTest::newRow("every other week") << mar1 << QStringLiteral("every other week") << QDate();
        QTest::newRow("zero") << mar1 << QStringLiteral("0 days") << QDate();
        QTest::newRow("a number with an adverb") << mar1 << QStringLiteral("2 monthly") << QDate();
        QTest::newRow("two numbers") << mar1 << QStringLiteral("30 or 60 days") << QDate();
        QTest::newRow("no date filled") << QDate() << QStringLiteral("30 days") << QDate();
    }
    void intervals() {
        QFETCH(QDate, filled);
        QFETCH(QString, interval);
        QFETCH(QDate, next);
        const std::optional<QDate> got = nextRefillDate(filled, interval);
        // An empty optional becomes an invalid QDate, so one comparison covers both the rows that
        // expect a date and the rows that expect none.
        QCOMPARE(got.value_or(QDate()), next);
    }
};

QTEST_GUILESS_MAIN(RefillIntervalTest)
#include "tst_refillinterval.moc"
