// The ranges a reading's values must lie in, and glucose in two units.
#include "readings/ValueRanges.h"

#include <QTest>

using namespace kelvora::readings;
using namespace Qt::StringLiterals;

class ValueRangesTest final : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a systolic, a diastolic and a pulse, with the refusal text expected for them.
    // An empty string means the reading is accepted. The rows together show the inclusive ranges:
    // systolic 50 to 300, diastolic 20 to 200 and pulse 20 to 250.
    void bloodPressure_data() {
        QTest::addColumn<int>("systolic");
        QTest::addColumn<int>("diastolic");
        QTest::addColumn<int>("pulse");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ordinary") << 120 << 80 << 70 << QString();
        QTest::newRow("every edge inside") << 300 << 20 << 250 << QString();
        QTest::newRow("lowest edges") << 50 << 20 << 20 << QString();
        // A pulse of 0 passes, although 0 lies outside 20 to 250, because it stands for no pulse
        // taken.
        QTest::newRow("no pulse taken") << 120 << 80 << 0 << QString();
        QTest::newRow("systolic below")
            << 49 << 30 << 70 << u"Systolic must be between 50 and 300."_s;
        QTest::newRow("systolic above")
            << 301 << 80 << 70 << u"Systolic must be between 50 and 300."_s;
        QTest::newRow("diastolic below")
            << 120 << 19 << 70 << u"Diastolic must be between 20 and 200."_s;
        // Equal values are refused, so the diastolic must be strictly below the systolic.
        QTest::newRow("diastolic equal to systolic")
            << 90 << 90 << 70 << u"Diastolic must be below the systolic."_s;
        QTest::newRow("values swapped")
            << 80 << 120 << 70 << u"Diastolic must be below the systolic."_s;
        QTest::newRow("pulse above") << 120 << 80 << 251 << u"Pulse must be between 20 and 250."_s;
        QTest::newRow("pulse below") << 120 << 80 << 19 << u"Pulse must be between 20 and 250."_s;
    }
    void bloodPressure() {
        QFETCH(int, systolic);
        QFETCH(int, diastolic);
        QFETCH(int, pulse);
        QFETCH(QString, refusal);
        QCOMPARE(bloodPressureRefusal(systolic, diastolic, pulse), refusal);
    }

    // The value is always passed in whole mg/dL, whatever the unit. The unit only changes the
    // wording of the refusal: 901 mg/dL with mmol/L is refused by quoting the range 0.6 to 50.0
    // mmol/L.
    void glucose_data() {
        QTest::addColumn<int>("mgPerDl");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("refusal");
        // The unit travels through the table as an int column and is cast back to GlucoseUnit in
        // glucose().
        const int mg = int(GlucoseUnit::MgPerDl), mmol = int(GlucoseUnit::MmolPerL);
        QTest::newRow("low edge") << 10 << mg << QString();
        QTest::newRow("high edge") << 900 << mg << QString();
        QTest::newRow("below, mg/dL") << 9 << mg << u"Glucose must be between 10 and 900 mg/dL."_s;
        QTest::newRow("above, mmol/L")
            << 901 << mmol << u"Glucose must be between 0.6 and 50.0 mmol/L."_s;
    }
    void glucose() {
        QFETCH(int, mgPerDl);
        QFETCH(int, unit);
        QFETCH(QString, refusal);
        // The function is named in full because the local QString called refusal hides it.
        QCOMPARE(kelvora::readings::refusal(Measure::Glucose, mgPerDl, GlucoseUnit(unit)), refusal);
    }

    // What a person types in mmol/L is stored in whole mg/dL; shown again it
    // must read as typed, for every value the range allows.
    void mmolReadsBackAsTyped() {
        for (int tenths = 6; tenths <= 500; ++tenths) {
            const QString typed = QString::number(tenths / 10.0, 'f', 1);
            const int stored = mgPerDlFromMmol(typed.toDouble());
            QCOMPARE(glucoseText(stored, GlucoseUnit::MmolPerL), typed);
        }
        // For example, 5.5 mmol/L is stored as 99 mg/dL, and shown in mg/dL it is plain integer
        // text.
        QCOMPARE(mgPerDlFromMmol(5.5), 99);
        QCOMPARE(glucoseText(99, GlucoseUnit::MgPerDl), u"99"_s);
    }
};

QTEST_GUILESS_MAIN(ValueRangesTest)
#include "tst_valueranges.moc"
