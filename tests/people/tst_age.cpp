// The age the person form computes from a birth date.
#include "people/Age.h"

#include <QTest>

using kelvora::people::ageOn;

// Checks the age text and its numeric value for birth dates measured against a fixed 15 June 2026.
class AgeTest : public QObject {
    Q_OBJECT

private slots:
    void ageByTheRules_data() {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("text");
        const QDate today(2026, 6, 15);
        QTest::newRow("30 days") << today.addDays(-30) << "30 DAYS";
        QTest::newRow("60 days is still days") << today.addDays(-60) << "60 DAYS";
        QTest::newRow("10 months") << QDate(2025, 8, 15) << "10 MOS";
        // Adding 18 months to 16 December 2024 gives 16 June 2026, so on the 15th only 17 full
        // months have passed.
        QTest::newRow("18 months, a day short") << QDate(2024, 12, 16) << "17 MOS";
        QTest::newRow("24 months") << QDate(2024, 6, 15) << "24 MOS";
        QTest::newRow("30 years and one day") << QDate(1996, 6, 14) << "30 YRS";
        QTest::newRow("birthday tomorrow") << QDate(1996, 6, 16) << "29 YRS";
        // A birth date after today is read as one century earlier: 16 June 1926 is 99, with the
        // birthday still a day away.
        QTest::newRow("tomorrow counts a century back") << today.addDays(1) << "99 YRS";
        // A century back is 29 February 2300, and 2300 is not a Gregorian leap year, so the
        // expected text is "***".
        QTest::newRow("29 February a century back does not exist") << QDate(2400, 2, 29) << "***";
        // Only one century is taken off: 1 January 2100 is still after today, so the result is
        // "***".
        QTest::newRow("still after today a century back") << QDate(2200, 1, 1) << "***";
    }
    void ageByTheRules() {
        QFETCH(QDate, birth);
        QFETCH(QString, text);
        const auto age = ageOn(birth, QDate(2026, 6, 15));
        QCOMPARE(age.text, text);
        // The expected value is the number that leads the text, such as 17.0 for "17 MOS", or 0.0
        // for "***".
        QCOMPARE(age.value, text == QLatin1String("***")
                                ? 0.0
                                : text.section(QLatin1Char(' '), 0, 0).toDouble());
    }
};

QTEST_GUILESS_MAIN(AgeTest)
#include "tst_age.moc"
