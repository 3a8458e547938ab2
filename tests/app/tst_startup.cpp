// Start-up and shut-down as a user meets them: the frame opens with its
// caption and icon, no data file is touched, the drag-full-windows setting is
// off while the program runs and back as it was after a normal exit, and the
// settings store is shut down.
#include "FakeDesktopSetting.h"
#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "app/MainFrame.h"
#include "app/Startup.h"
#include "ui/AppState.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTest>

using namespace kelvora;

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void dragSettingAndFrame_data() {
        QTest::addColumn<bool>("initiallyOn");
        QTest::addColumn<QList<bool>>("changes");
        QTest::newRow("setting on: off while running, on again after") << true << QList<bool>{false, true};
        QTest::newRow("setting off: never touched") << false << QList<bool>{};
    }
    void dragSettingAndFrame() {
        QFETCH(bool, initiallyOn);
        QFETCH(QList<bool>, changes);
        test::TempWorkDir dir;
        auto desktop = std::make_unique<test::FakeDesktopSetting>(initiallyOn);
        test::FakeDesktopSetting* fake = desktop.get();
        auto settings = std::make_unique<test::MemorySettingsStore>();
        test::MemorySettingsStore* store = settings.get();

        bool sawFrame = false;
        app::StartupParts parts;
        parts.presenter = std::make_shared<test::ScriptedPresenter>();
        parts.desktop = std::move(desktop);
        parts.settings = std::move(settings);
        parts.frameShown = [&](app::MainFrame& frame) {
            sawFrame = true;
            QCOMPARE(frame.windowTitle(), QStringLiteral("Tamberly Series:  Kelvora\u2122"));
            QVERIFY(frame.isVisible());
            QVERIFY(frame.mdiArea());
            QVERIFY(!frame.windowIcon().isNull());
            QVERIFY(!fake->on); // off while the frame runs
            QCOMPARE(ui::AppState::instance()->helpFile(), QStringLiteral("profile"));
            QCOMPARE(ui::AppState::instance()->personName(), QString());
            QCOMPARE(ui::AppState::instance()->disclaimer(), QString());
            QCOMPARE(store->shutdownCalls, 0);
            frame.close();
        };
        QCOMPARE(app::runKelvora(std::move(parts)), 0);
        QVERIFY(sawFrame);
        QCOMPARE(fake->changes, changes);
        QCOMPARE(fake->on, initiallyOn);
        QCOMPARE(store->shutdownCalls, 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{}); // no data file touched
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
