// How much a timer tick of a report run reads: the records-per-cycle count
// doubles on a short cycle, a very short one runs another cycle within the
// same tick, and a long one halves the count (never below 1). Each record
// here costs a set number of hundredths on a fake clock.
#include "FakeClock.h"
#include "ui/report/CycleSlicer.h"

#include <QTest>

using kelvora::ui::report::CycleSlicer;

class CycleSlicerTest : public QObject {
    Q_OBJECT
private slots:
    void ticks_data() {
        // One row per run: the cost of a record during each tick, and after
        // each tick the records read, the cycles run and the new count.
        QTest::addColumn<QList<int>>("costs");
        QTest::addColumn<QList<int>>("read");
        QTest::addColumn<QList<int>>("cycles");
        QTest::addColumn<QList<int>>("perCycle");
        // 10 a record: 1 (10), 2 (20), 4 (40) run on, 8 take 80: no doubling.
        QTest::newRow("doubles and runs on within a tick")
            << QList<int>{10} << QList<int>{8} << QList<int>{4} << QList<int>{8};
        // 30: 1 record (30) doubles and runs on; 2 (60) doubles but ends the tick.
        QTest::newRow("one extra cycle")
            << QList<int>{30} << QList<int>{2} << QList<int>{2} << QList<int>{4};
        // 60: doubles without running on; then 2 records (120) keep the count.
        QTest::newRow("doubles across ticks")
            << QList<int>{60, 60} << QList<int>{1, 2} << QList<int>{1, 1} << QList<int>{2, 2};
        // 8 records at 20 take 160: over 150 halves the count.
        QTest::newRow("halves a slow tick") << QList<int>{10, 20, 20} << QList<int>{8, 8, 4}
                                            << QList<int>{4, 1, 1} << QList<int>{8, 4, 4};
        QTest::newRow("never below one")
            << QList<int>{200, 200} << QList<int>{1, 1} << QList<int>{1, 1} << QList<int>{1, 1};
    }
    void ticks() {
        QFETCH(QList<int>, costs);
        QFETCH(QList<int>, read);
        QFETCH(QList<int>, cycles);
        QFETCH(QList<int>, perCycle);
        kelvora::test::FakeClock clock;
        CycleSlicer slicer(clock);
        for (qsizetype i = 0; i < costs.size(); ++i) {
            QVERIFY(slicer.tick([&] {
                clock.advance(costs[i]);
                return true;
            }));
            QCOMPARE(slicer.processedLastTick(), read[i]);
            QCOMPARE(slicer.cyclesLastTick(), cycles[i]);
            QCOMPARE(slicer.recordsPerCycle(), perCycle[i]);
        }
    }

    void theEndOfTheRecordsEndsTheWalk() {
        kelvora::test::FakeClock clock;
        CycleSlicer slicer(clock);
        int left = 5;
        // Free records: the tick keeps doubling until the records run out.
        QVERIFY(!slicer.tick([&] { return left-- > 0; }));
        QCOMPARE(slicer.processedLastTick(), 5);
    }
};

QTEST_GUILESS_MAIN(CycleSlicerTest)
#include "tst_cycleslicer.moc"
