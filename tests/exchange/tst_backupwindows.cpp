// "Back Up" and "Restore" as a user meets them, and when the program offers
// a backup.

#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"

#include "exchange/BackupWindows.h"
#include "platform/SettingKey.h"
#include "platform/Settings.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/Now.h"
#include "ui/WindowContext.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utime.h>

using namespace kelvora;
using namespace Qt::StringLiterals;
using storage::TableId;

namespace {

// Fed to ui::now through setNowSource, so the suggested file name and the stored LastBackup date
// are known in advance.
const QDateTime Today(QDate(2025, 6, 30), QTime(10, 0));

// Finds a visible top-level window by its object name; it gives null once the window is closed or
// hidden, which is what QTRY_VERIFY polls for.
QWidget* window(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// A screenshot is saved only when KELVORA_GRAB_DIR is set, named after `name`.
void grab(QWidget* w, const QString& name) {
    if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + u".png");
}

struct Fixture {
    test::TempWorkDir dir; // the data folder, as the program works in it
    ui::AppState state;
    std::shared_ptr<test::ScriptedPresenter> presenter =
        std::make_shared<test::ScriptedPresenter>();
    QTemporaryDir elsewhere;

    Fixture() {
        state.errors().setPresenter(presenter);
        state.setSettings(std::make_unique<test::MemorySettingsStore>());
        ui::setNowSource([] { return Today; });
    }
    // Closes every top-level window and runs the deferred deletes, so the next test starts with
    // none; the empty source given to setNowSource takes the fixed clock away again.
    ~Fixture() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setNowSource({});
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Each call uses its own context, which is closed before it returns, so nothing stays open
    // over the data folder between steps.
    bool addPeople(int count) {
        ui::WindowContext c(state.errors());
        if (!c.relation(TableId::PersonsName).open())
            return false;
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            c.table(TableId::PersonsName).prime();
            c.buffer(TableId::PersonsName)
                .setText(storage::PER::PERSONSNAME, u"Person %1"_s.arg(i));
            c.buffer(TableId::PersonsName).setText(storage::PER::GENDER, u"F"_s);
            c.buffer(TableId::PersonsName).setText(storage::PER::MARITALSTATUS, u"Single"_s);
            ok = c.relation(TableId::PersonsName).insert() == storage::WriteResult::Done;
        }
        c.relation(TableId::PersonsName).close();
        return ok;
    }
    qint64 people() {
        ui::WindowContext c(state.errors());
        if (!c.relation(TableId::PersonsName).open())
            return -1;
        const qint64 n = c.table(TableId::PersonsName).count();
        c.relation(TableId::PersonsName).close();
        return n;
    }

    // The window is made active and the old text selected, so the typed text replaces it. Tab then
    // moves focus off the field, so whatever the window does when the field is left has run before
    // the test reads the window.
    static void typeInto(QWidget* w, const QString& edit, const QString& text) {
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* e = w->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

} // namespace

class TestBackupWindows final : public QObject {
    Q_OBJECT
private slots:
    void backsUpThenRestores() {
        Fixture f;
        QVERIFY(f.addPeople(3));
        const QString archive = f.elsewhere.filePath(u"family.zip"_s);

        exchange::startBackUp();
        QWidget* backUp = window(u"backUpWindow"_s);
        QVERIFY(backUp);
        // Only the last path segment is compared, so the test does not depend on the folder that
        // is suggested.
        QCOMPARE(backUp->findChild<QLineEdit*>(u"backUpFileEdit"_s)->text().section(u'/', -1),
                 u"Kelvora backup 2025-06-30.zip"_s);
        grab(backUp, u"back-up"_s);
        Fixture::typeInto(backUp, u"backUpFileEdit"_s, archive);
        QTest::mouseClick(backUp->findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!window(u"backUpWindow"_s));
        QVERIFY(QFile::exists(archive));
        // The backup records its day as an ISO date, read from the fixed clock.
        QCOMPARE(platform::read(*f.state.settings(), platform::setting::LastBackup),
                 u"2025-06-30"_s);

        QVERIFY(f.addPeople(2));
        QCOMPARE(f.people(), 5);
        std::optional<exchange::RestoreCheck> handed;
        // The callback receives the checked archive in place of a restore, and the test then calls
        // replaceData itself.
        exchange::startRestore([&handed](const exchange::RestoreCheck& check) { handed = check; });
        QWidget* restore = window(u"restoreWindow"_s);
        QVERIFY(restore);
        Fixture::typeInto(restore, u"restoreFileEdit"_s, archive);
        const QString contents = restore->findChild<QLabel*>(u"restoreContentsLabel"_s)->text();
        // The counts come from the backup, 3 people, and not from the current 5.
        QVERIFY2(contents.contains(u"3 people, 0 blood-pressure readings, 0 glucose readings"_s),
                 qPrintable(contents));
        grab(restore, u"restore"_s);
        // The answer is queued before the click, so the confirmation question is answered Yes.
        f.presenter->answerNext(ui::Answer::Yes);
        QTest::mouseClick(restore->findChild<QPushButton*>(u"restoreButton"_s), Qt::LeftButton);
        QVERIFY(handed);
        QCOMPARE(f.presenter->last().number, exchange::RestoreQuestion);
        QString error;
        QVERIFY2(exchange::replaceData(*handed, f.dir.path(), ui::now(), &error),
                 qPrintable(error));
        // The 2 people added after the backup are gone again.
        QCOMPARE(f.people(), 3);
    }

    // A damaged backup is refused before anything is touched: the button
    // stays off and the files stay as they were.
    void refusesDamagedBackup() {
        Fixture f;
        QVERIFY(f.addPeople(2));
        const QString archive = f.elsewhere.filePath(u"family.zip"_s);
        QVERIFY(exchange::writeBackup({.dataFolder = f.dir.path(),
                                       .userSettingsFiles = {},
                                       .programVersion = u"1"_s,
                                       .now = Today},
                                      archive)
                    .written);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // One byte, 3000 bytes past the database header inside the archive, is inverted.
        const qsizetype at = bytes.indexOf("SQLite format 3") + 3000;
        bytes[at] = char(~bytes[at]);
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();
        QFile support(f.dir.filePath(u"support.db"_s));
        QVERIFY(support.open(QIODevice::ReadOnly));
        const QByteArray before = support.readAll();
        support.close();

        // The test fails if the window ever hands over the damaged archive.
        exchange::startRestore(
            [](const exchange::RestoreCheck&) { QFAIL("a damaged backup was handed over"); });
        QWidget* restore = window(u"restoreWindow"_s);
        QVERIFY(restore);
        Fixture::typeInto(restore, u"restoreFileEdit"_s, archive);
        const QString contents = restore->findChild<QLabel*>(u"restoreContentsLabel"_s)->text();
        QVERIFY2(contents.startsWith(u"This backup cannot be restored."_s), qPrintable(contents));
        QVERIFY(!restore->findChild<QPushButton*>(u"restoreButton"_s)->isEnabled());
        grab(restore, u"restore-refused"_s);
        restore->close();
        // Runs the deferred deletes, so the closed window is gone before the data is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(support.open(QIODevice::ReadOnly));
        QCOMPARE(support.readAll(), before);
        // A refused restore leaves no marker behind.
        QVERIFY(!QFile::exists(f.dir.filePath(u".kelvora-restore"_s)));
        QCOMPARE(f.people(), 2);
    }

    // "Yes" or "No" for the offer, the dates stored in days before Today, and the data file's
    // modification age. Never backed up, the offer becomes due once counting has run for 30 days,
    // not 29. After a backup, it becomes due only if the data changed since, as 2 days ago does
    // and 31 does not. A 10-day-old backup is not due, and with the offer "No" even 90 days is
    // not.
    void offersBackupWhenDue_data() {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<int>("lastBackupDaysAgo"); // -1: never
        QTest::addColumn<int>("countFromDaysAgo");  // -1: not yet counting
        QTest::addColumn<int>("changedDaysAgo");    // the data file's last write
        QTest::addColumn<bool>("due");
        QTest::newRow("first look: counting starts") << u"Yes"_s << -1 << -1 << 0 << false;
        QTest::newRow("never, counting for 29 days") << u"Yes"_s << -1 << 29 << 0 << false;
        QTest::newRow("never, counting for 30 days") << u"Yes"_s << -1 << 30 << 0 << true;
        QTest::newRow("30 days, changed since") << u"Yes"_s << 30 << -1 << 2 << true;
        QTest::newRow("30 days, unchanged since") << u"Yes"_s << 30 << -1 << 31 << false;
        QTest::newRow("10 days") << u"Yes"_s << 10 << -1 << 0 << false;
        QTest::newRow("the offer is off") << u"No"_s << 90 << -1 << 0 << false;
    }
    void offersBackupWhenDue() {
        QFETCH(QString, offer);
        QFETCH(int, lastBackupDaysAgo);
        QFETCH(int, countFromDaysAgo);
        QFETCH(int, changedDaysAgo);
        QFETCH(bool, due);
        Fixture f;
        QVERIFY(f.addPeople(1));
        const QDate today = Today.date();
        platform::SettingsStore& store = *f.state.settings();
        platform::write(store, platform::setting::BackupOffer, offer);
        if (lastBackupDaysAgo >= 0)
            platform::write(store, platform::setting::LastBackup,
                            today.addDays(-lastBackupDaysAgo).toString(Qt::ISODate));
        if (countFromDaysAgo >= 0)
            platform::write(store, platform::setting::BackupCountFrom,
                            today.addDays(-countFromDaysAgo).toString(Qt::ISODate));
        // The modification time of support.db, and of its -wal file if there is one, is set to the
        // row's age, since the due check is made against the data's last write.
        const QDateTime changed = Today.addDays(-changedDaysAgo);
        for (const QString& name : {u"support.db"_s, u"support.db-wal"_s}) {
            QFile file(f.dir.filePath(name));
            if (file.exists())
                QVERIFY(file.open(QIODevice::ReadWrite) &&
                        file.setFileTime(changed, QFileDevice::FileModificationTime));
        }
        QCOMPARE(exchange::backupDue(today), due);
        // With neither date stored, the first look writes today as the day counting starts from.
        if (countFromDaysAgo < 0 && lastBackupDaysAgo < 0)
            QCOMPARE(platform::read(store, platform::setting::BackupCountFrom),
                     today.toString(Qt::ISODate));
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
