/*
 * Checks that DragFullWindowsGuard turns a desktop setting that was on to off while it lives,
 * leaves a setting that was off untouched, and turns it back on only through restore(), with one
 * change even when restore() is called twice.
 */
#include "FakeDesktopSetting.h"
#include "platform/DragFullWindowsGuard.h"

#include <QTest>

using kelvora::platform::DragFullWindowsGuard;
using kelvora::test::FakeDesktopSetting;

class TestDragFullWindows : public QObject {
    Q_OBJECT

private slots:
    void offWhileRunningAndBackAfterExit_data();
    void offWhileRunningAndBackAfterExit();
    void killedProcessLeavesItOff();
};

void TestDragFullWindows::offWhileRunningAndBackAfterExit_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QList<bool>>("changesWhileRunning");
    QTest::addColumn<QList<bool>>("changesAfterExit");

    // Off at start: the guard has nothing to turn off, so neither construction nor the two restore
    // calls record any change.
    QTest::newRow("off at start: never touched") << false << QList<bool>{} << QList<bool>{};
    // On at start: one change to off while the guard lives, then exactly one change back to on
    // after both restore calls.
    QTest::newRow("on at start: off, then on again")
        << true << QList<bool>{false} << QList<bool>{false, true};
}

void TestDragFullWindows::offWhileRunningAndBackAfterExit() {
    QFETCH(bool, atStart);
    QFETCH(QList<bool>, changesWhileRunning);
    QFETCH(QList<bool>, changesAfterExit);

    FakeDesktopSetting desktop(atStart);
    DragFullWindowsGuard guard(desktop);
    QCOMPARE(desktop.on, false);
    QCOMPARE(desktop.changes, changesWhileRunning);

    guard.restore();
    guard.restore(); // shut-down paths may both ask; the user's setting changes once
    QCOMPARE(desktop.on, atStart);
    QCOMPARE(desktop.changes, changesAfterExit);
}

void TestDragFullWindows::killedProcessLeavesItOff() {
    FakeDesktopSetting desktop(true);
    { DragFullWindowsGuard guard(desktop); }
    // The guard was destroyed without restore(), as a killed process would leave it: the setting
    // stays off, changed only once.
    QCOMPARE(desktop.on, false);
    QCOMPARE(desktop.changes, QList<bool>{false});
}

QTEST_GUILESS_MAIN(TestDragFullWindows)
#include "tst_dragfullwindows.moc"
