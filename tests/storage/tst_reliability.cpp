// What a family trusts the program with: several windows writing one table,
// a file that cannot be written, damaged keys, another program holding the
// file locked, and a writer killed in the middle of its work.
#include "RecordingReporter.h"
#include "TempWorkDir.h"
#include "storage/Codec.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/KeyRepair.h"
#include "storage/Schema.h"
#include "storage/TableSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <thread>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace kelvora::storage;
using kelvora::test::RecordingReporter;
using kelvora::test::TempWorkDir;

namespace {

// A plain SQLite connection, as another program would hold one.
class RawDb {
public:
    explicit RawDb(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_busy_timeout(db, 10000);
    }
    ~RawDb() { sqlite3_close(db); }
    int exec(const QByteArray& sql) { return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); }
    QStringList column(const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

enum Damage { MissingFromKey, BrokenPage, StaleColumns };

void killNow(QProcess& p) {
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(10000);
}

// What a process that died with the file open leaves in it: its row among
// the file's openers, with no lock held on its slot. The next opener checks.
void leftOpenByAProcessThatDied(const QString& file) {
    RawDb db(file);
    // Under the write lock from the start, as another writer may be busy.
    QCOMPARE(db.exec("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS kelvora_openers (slot INTEGER PRIMARY KEY); "
                     "INSERT OR IGNORE INTO kelvora_openers VALUES (4242); COMMIT"),
             SQLITE_OK);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString personName(int i) { return QStringLiteral("Person %1").arg(i * 7919 % 10007, 5, 10, QLatin1Char('0')); }

void fillPersons(TableSet& set, int from, int to) {
    TableManager& tm = set.table(TableId::PersonsName);
    Record& r = set.buffer(TableId::PersonsName);
    WriteBatch batch(tm);
    for (int i = from; i < to; ++i) {
        tm.prime();
        r.setText(PER::PERSONSNAME, personName(i));
        r.setText(PER::GENDER, QStringLiteral("F"));
        r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
        r.setText(PER::CITY, QStringLiteral("City %1").arg(i));
        r.setMemo(QStringLiteral("memo %1").arg(i));
        QCOMPARE(tm.insert(), WriteResult::Done);
    }
    QVERIFY(batch.commit());
}

// Every person in key order, as "name|city|memo".
QStringList persons(TableSet& set) {
    TableManager& tm = set.table(TableId::PersonsName);
    KeyReader r(tm, PER::ByName);
    r.setToStart();
    QStringList out;
    while (r.next()) {
        const Record& rec = set.buffer(TableId::PersonsName);
        out << rec.text(PER::PERSONSNAME) + QLatin1Char('|') + rec.text(PER::CITY) + QLatin1Char('|') + rec.memo();
    }
    return out;
}

QStringList expectedPersons(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << personName(i) + QStringLiteral("|City %1|memo %1").arg(i);
    out.sort(); // names are unique and upper-casing does not change their order
    return out;
}


// Readings enough to fill many pages of their table, each told apart by its
// comment.
constexpr int SalvageReadings = 900;

void fillReadings(TableSet& set, int count) {
    TableManager& tm = set.table(TableId::Bloodpre);
    Record& r = set.buffer(TableId::Bloodpre);
    WriteBatch batch(tm);
    for (int i = 0; i < count; ++i) {
        tm.prime();
        r.setDate(BLO::DATE, 70000 + i);
        r.setTime(BLO::TIME, 1 + i);
        r.setNumber(BLO::SYSTOLIC, 100 + i % 50);
        r.setText(BLO::COMMENT, QStringLiteral("reading %1").arg(i));
        r.setText(BLO::PERSONNAME, personName(i % 40));
        QCOMPARE(tm.insert(), WriteResult::Done);
    }
    QVERIFY(batch.commit());
}

QStringList expectedReadings(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("reading %1").arg(i);
    return out;
}

// Every reading's comment, read through the date key, in key order.
QStringList readings(TableSet& set) {
    KeyReader r(set.table(TableId::Bloodpre), BLO::ByDate);
    r.setToStart();
    QStringList out;
    while (r.next())
        out << set.buffer(TableId::Bloodpre).text(BLO::COMMENT);
    return out;
}

enum class Harm { FlipLeaf, ZeroLeaf, ZeroRoot, FlipIndexLeaf, KeyListsARecordTwice, Header, HeaderVersions, HeaderWriteVersion, Cut };

// The page of the table's tree to harm: its root, or a leaf in the middle.
qint64 pageOf(const QString& file, const QByteArray& tree, bool root) {
    RawDb db(file);
    const QByteArray sql = root ? QByteArray("SELECT rootpage FROM sqlite_master WHERE name = '" + tree + "'")
                                : QByteArray("SELECT pageno FROM dbstat WHERE name = '" + tree +
                                             "' AND pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat WHERE name = '" + tree +
                                             "' AND pagetype = 'leaf')");
    return db.column(sql).value(0).toLongLong();
}

int cellsOn(const QString& file, qint64 page) {
    return RawDb(file).column("SELECT ncell FROM dbstat WHERE pageno = " + QByteArray::number(page)).value(0).toInt();
}

// The readings whose page lies whole within the first `bytes` of the file.
int readingsWithin(const QString& file, qint64 bytes) {
    return RawDb(file)
        .column("SELECT total(ncell) FROM dbstat WHERE name = 'Bloodpre' AND pagetype = 'leaf' AND pageno * 4096 <= " +
                QByteArray::number(bytes))
        .value(0)
        .toDouble();
}

void overwrite(const QString& file, qint64 at, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), bytes.size());
}
} // namespace

class ReliabilityTest : public QObject {
    Q_OBJECT
private slots:
    void twoContextsWriteOneTable() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet a(reporter);
        TableSet b(reporter);
        QVERIFY(a.table(TableId::Doctors).open());
        QVERIFY(b.table(TableId::Doctors).open());
        for (int i = 0; i < 50; ++i) {
            for (TableSet* s : {&a, &b}) {
                s->table(TableId::Doctors).prime();
                s->buffer(TableId::Doctors).setText(DOC::DOCTORSNAME,
                                                    QStringLiteral("Dr %1%2").arg(s == &a ? 'A' : 'B').arg(i, 3, 10, QLatin1Char('0')));
                QCOMPARE(s->table(TableId::Doctors).insert(), WriteResult::Done);
            }
        }
        QCOMPARE(a.table(TableId::Doctors).count(), 100);
        QCOMPARE(b.table(TableId::Doctors).count(), 100);
        QVERIFY(reporter.entries.isEmpty());
    }

    void aReaderCarriesOnWhileAnotherContextCommits() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet writer(reporter);
        TableSet reader(reporter);
        QVERIFY(writer.table(TableId::PersonsName).open());
        fillPersons(writer, 0, 400);
        QVERIFY(reader.table(TableId::PersonsName).open());
        KeyReader r(reader.table(TableId::PersonsName), PER::ByName);
        r.setToStart();
        QStringList seen;
        for (int i = 0; i < 10 && r.next(); ++i)
            seen << reader.buffer(TableId::PersonsName).text(PER::PERSONSNAME);
        fillPersons(writer, 400, 450); // commits while the reader is half-way
        while (r.next())
            seen << reader.buffer(TableId::PersonsName).text(PER::PERSONSNAME);
        QVERIFY(seen.size() >= 400);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
        QVERIFY(reporter.entries.isEmpty());
    }

    // Another program keeps the write lock longer than the wait: every
    // write gives up with its message, nothing hangs, nothing is lost.
    void aLockHeldLongerThanTheWait() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter, StorageConfig{dir.path(), 300});
        TableManager& tm = set.table(TableId::Doctors);
        QVERIFY(tm.open());
        tm.prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Kept"));
        QCOMPARE(tm.insert(), WriteResult::Done);

        RawDb other(dir.filePath(QStringLiteral("support.db")));
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);

        set.buffer(TableId::Doctors).setText(DOC::SPECIALTY, QStringLiteral("Dermatology"));
        const Record entered = set.buffer(TableId::Doctors);
        QCOMPARE(tm.update(tm.snapshot()), WriteResult::Failed);
        QCOMPARE(set.buffer(TableId::Doctors), entered);
        QCOMPARE(tm.remove(tm.snapshot()), WriteResult::Failed);
        tm.prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Waiting"));
        QCOMPARE(tm.insert(), WriteResult::Failed);
        QCOMPARE(reporter.numbers(), (QList<int>{28, 13, 4}));
        for (const auto& e : reporter.entries) {
            QCOMPARE(e.values.file, QStringLiteral("Doctors"));
            QVERIFY2(e.values.errorText.contains(QStringLiteral("locked")), qPrintable(e.values.errorText));
        }
        QCOMPARE(set.buffer(TableId::Doctors).text(DOC::DOCTORSNAME), QStringLiteral("Dr Waiting"));

        other.exec("ROLLBACK");
        QCOMPARE(tm.insert(), WriteResult::Done);
        QCOMPARE(other.column("SELECT count(*) FROM doctors"), QStringList{QStringLiteral("2")});
    }

    // Another program holds the write lock: after a moment the wait is told
    // (work on the file without a percentage, the user may cancel it); the
    // write goes through when the lock frees, and fails with its message,
    // never a fatal one, when the user cancels.
    void aWriteWaitsForTheLockUntilItFreesOrTheUserCancels_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("the lock frees") << false;
        QTest::newRow("the user cancels") << true;
    }
    void aWriteWaitsForTheLockUntilItFreesOrTheUserCancels() {
        QFETCH(bool, cancel);
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(
            reporter,
            StorageConfig{.directory = dir.path(), .lockWaitMs = 60000, .lockNoticeMs = 50});
        TableManager& tm = set.table(TableId::Doctors);
        QVERIFY(tm.open());
        tm.prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Kept"));
        QCOMPARE(tm.insert(), WriteResult::Done);

        RawDb other(dir.filePath(QStringLiteral("support.db")));
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        reporter.cancelled = [&] { return cancel || (other.exec("COMMIT"), false); };
        tm.prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Waiting"));
        QCOMPARE(tm.insert(), cancel ? WriteResult::Failed : WriteResult::Done);

        QCOMPARE(reporter.works.size(), 1);
        const RecordingReporter::Work& wait = reporter.works.first();
        QCOMPARE(wait.work, LongWork::Wait);
        QCOMPARE(wait.fileName, QStringLiteral("support.db"));
        QVERIFY(wait.ended);
        QVERIFY(!wait.percents.isEmpty());
        QVERIFY(
            std::all_of(wait.percents.begin(), wait.percents.end(), [](int p) { return p == -1; }));
        QCOMPARE(reporter.numbers(), cancel ? QList<int>{msg::RecordInsertError} : QList<int>{});
        if (cancel) {
            QVERIFY2(reporter.entries[0].values.errorText.contains(QStringLiteral("locked")),
                     qPrintable(reporter.entries[0].values.errorText));
            other.exec("ROLLBACK");
        }
        QCOMPARE(other.column("SELECT count(*) FROM doctors"),
                 QStringList{cancel ? QStringLiteral("1") : QStringLiteral("2")});
    }

    // A file locked by another program when the tables are opened is waited
    // for like any write. Nothing about it is fatal; this process's row among
    // the file's openers, kept out by a cancelled wait, is written once the
    // lock frees.
    void aFileLockedAtOpenIsWaitedFor_data() {
        QTest::addColumn<QByteArray>("before"); // what the other program does first
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QList<int>>("messages");
        const QByteArray made = "our file";
        QTest::newRow("our file, the lock frees") << made << false << true << QList<int>{};
        QTest::newRow("our file, the user cancels") << made << true << true << QList<int>{};
        QTest::newRow("an empty file, the user cancels")
            << QByteArray() << true << false << QList<int>{msg::FileLoadError};
        QTest::newRow("an empty file in WAL, the user cancels")
            << QByteArray("PRAGMA journal_mode=WAL") << true << false
            << QList<int>{msg::FileLoadError};
    }
    void aFileLockedAtOpenIsWaitedFor() {
        QFETCH(QByteArray, before);
        QFETCH(bool, cancel);
        QFETCH(bool, opens);
        QFETCH(QList<int>, messages);
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        if (before == "our file") {
            RecordingReporter first;
            TableSet set(first, StorageConfig{dir.path()});
            QVERIFY(set.table(TableId::Doctors).open());
            before.clear();
        }
        RawDb other(file);
        if (!before.isEmpty())
            QVERIFY(other.exec(before) == SQLITE_OK);
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        RecordingReporter reporter;
        reporter.cancelled = [&] { return cancel || (other.exec("COMMIT"), false); };
        TableSet set(
            reporter,
            StorageConfig{.directory = dir.path(), .lockWaitMs = 60000, .lockNoticeMs = 50});
        TableManager& tm = set.table(TableId::Doctors);
        QCOMPARE(tm.open(), opens);
        QCOMPARE(reporter.numbers(), messages);
        for (const auto& e : reporter.entries)
            QVERIFY2(e.values.errorText.contains(QStringLiteral("locked")),
                     qPrintable(e.values.errorText));
        QVERIFY(!reporter.works.isEmpty());
        QCOMPARE(reporter.works.first().work, LongWork::Wait);
        QVERIFY(reporter.works.last().ended);
        if (!opens)
            return;
        other.exec("ROLLBACK");
        tm.prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr After"));
        QCOMPARE(tm.insert(), WriteResult::Done);
        QCOMPARE(other.column("SELECT count(*) FROM kelvora_openers"),
                 QStringList{QStringLiteral("1")});
    }

    // Places that cannot be written, each made in a mount namespace of the
    // probe's own ($0 the data folder, $2 a writable folder holding the files
    // made beforehand): the files open read-only with one notice however
    // many windows open them, what is there reads, a table the file lacks
    // reads as empty, and every write is refused with its message.
    void aPlaceThatCannotBeWritten_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("before"); // what the probe made there beforehand
        QTest::addColumn<int>("notice");
        QTest::addColumn<int>("doctors");
        const QString readOnlyMedium =
            QStringLiteral("mount --bind \"$2\" \"$0\" && mount -o remount,ro,bind \"$0\" \"$0\"");
        // Only the folder is read-only: the files in it can still be written.
        const QString readOnlyFolder =
            readOnlyMedium +
            QStringLiteral(
                " && for f in \"$2\"/*.db; do mount --bind \"$f\" \"$0/${f##*/}\" || exit 1; done");
        const QString fullDisk = QStringLiteral(
            "mount -t tmpfs -o size=256k tmpfs \"$0\" && "
            "{ cp \"$2\"/* \"$0\"/ 2>/dev/null; dd if=/dev/zero of=\"$0/taken\" bs=4096 "
            "2>/dev/null; true; }");
        QTest::newRow("read-only folder") << readOnlyFolder << "fill" << msg::AccessDenied << 3;
        QTest::newRow("read-only medium") << readOnlyMedium << "fill" << msg::AccessDenied << 3;
        QTest::newRow("read-only medium, no file yet")
            << readOnlyMedium << "" << msg::AccessDenied << 0;
        // Checked as the file is read: nothing can be repaired there, and
        // a check that cannot read the file says nothing.
        QTest::newRow("read-only medium, left open by a process that died")
            << readOnlyMedium << "fill, crash" << msg::AccessDenied << 3;
        QTest::newRow("full disk") << fullDisk << "fill" << msg::DiskFull << 3;
        QTest::newRow("full disk, table not created yet")
            << fullDisk << "open" << msg::DiskFull << 0;
        QTest::newRow("full disk, no file yet") << fullDisk << "" << msg::DiskFull << 0;
    }

    void aPlaceThatCannotBeWritten() {
        QFETCH(QString, place);
        QFETCH(QString, before);
        QFETCH(int, notice);
        QFETCH(int, doctors);
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare is not available");
        TempWorkDir dir;
        const QString made = dir.filePath(QStringLiteral("made"));
        const QString data = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(made) && QDir().mkpath(data));
        {
            QProcess mount;
            mount.start(unshare,
                        {QStringLiteral("-m"), QStringLiteral("mount"), QStringLiteral("-t"),
                         QStringLiteral("tmpfs"), QStringLiteral("tmpfs"), data});
            if (!mount.waitForFinished(60000) || mount.exitCode() != 0)
                QSKIP(qPrintable(QStringLiteral("no mount namespace here: ") +
                                 QString::fromUtf8(mount.readAllStandardError())));
        }
        if (before.startsWith(QStringLiteral("fill")))
            QCOMPARE(QProcess::execute(QStringLiteral(KELVORA_STORAGE_PROBE),
                                       {QStringLiteral("fill"), made, QStringLiteral("3")}),
                     0);
        if (before.endsWith(QStringLiteral("crash")))
            leftOpenByAProcessThatDied(made + QStringLiteral("/support.db"));
        else if (before == QStringLiteral("open"))
            QCOMPARE(QProcess::execute(QStringLiteral(KELVORA_STORAGE_PROBE),
                                       {QStringLiteral("open"), made}),
                     0);

        QProcess p;
        p.start(unshare,
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("{ %1; } || exit 99; exec \"$1\" reader \"$0\"").arg(place), data,
                 QStringLiteral(KELVORA_STORAGE_PROBE), made});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() != 99, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString told = QStringLiteral("message %1 ").arg(notice);
        QVERIFY2(lines.value(0).startsWith(told), qPrintable(out));
        QVERIFY2(
            lines.filter(QRegularExpression(QStringLiteral("^message (2|%1) ").arg(msg::DiskFull)))
                    .size() == 1,
            qPrintable(out));
        QVERIFY2(lines.contains(QStringLiteral("readonly 1")) &&
                     lines.contains(QStringLiteral("second 1")),
                 qPrintable(out));
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^name "))).size(), doctors);
        QVERIFY2(
            lines.filter(QRegularExpression(QStringLiteral("^message (1|26|29|30) "))).isEmpty(),
            qPrintable(out));
        // update then insert, each refused with its message
        const int update = int(lines.indexOf(QStringLiteral("update %1").arg(int(WriteResult::Failed))));
        const int insert = int(lines.indexOf(QStringLiteral("insert %1").arg(int(WriteResult::Failed))));
        QVERIFY2(update > 0 && insert > update, qPrintable(out));
        QVERIFY2(lines[update - 1].startsWith(QStringLiteral("message 28 ")), qPrintable(out));
        QVERIFY2(lines[insert - 1].startsWith(QStringLiteral("message 4 ")), qPrintable(out));

        if (doctors > 0) {
            RawDb check(made + QStringLiteral("/support.db"));
            QCOMPARE(check.column("SELECT count(*) FROM doctors"),
                     QStringList{QString::number(doctors)});
        }
    }

    // Keys are damaged after the file was written; the records are the
    // truth and must all come back, in key order, after the repair.
    void damagedKeysAreRebuilt_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("rows missing from the key (REINDEX repairs)") << int(MissingFromKey);
        QTest::newRow("a broken key page (rebuilt by copying)") << int(BrokenPage);
        QTest::newRow("key columns that disagree with their records") << int(StaleColumns);
    }
    void damagedKeysAreRebuilt() {
        QFETCH(int, damage);
        const bool structural = damage == BrokenPage;
        TempWorkDir dir;
        const int count = 2000;
        const QString first = dir.filePath(QStringLiteral("first"));
        QVERIFY(QDir().mkpath(first));
        {
            RecordingReporter reporter;
            TableSet set(reporter, StorageConfig{first, 10000});
            QVERIFY(set.table(TableId::PersonsName).open());
            QVERIFY(set.table(TableId::Doctors).open());
            fillPersons(set, 0, damage == MissingFromKey ? count - 100 : count);
            set.table(TableId::Doctors).prime();
            set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Same"));
            QCOMPARE(set.table(TableId::Doctors).insert(), WriteResult::Done);
        }
        const QString file = first + QStringLiteral("/support.db");
        // Another program has the file open all along: the repair must keep
        // it known as an opener.
        QProcess holder;
        holder.start(QStringLiteral(KELVORA_STORAGE_PROBE), {QStringLiteral("hold"), first});
        QVERIFY(holder.waitForStarted());
        QByteArray said;
        while (!said.contains('\n') && holder.waitForReadyRead(10000))
            said += holder.readAllStandardOutput();
        QCOMPARE(said, QByteArray("opened 1\n"));
        const QStringList holderSlot = RawDb(file).column("SELECT slot FROM kelvora_openers");
        QCOMPARE(holderSlot.size(), 1);
        leftOpenByAProcessThatDied(file);
        const QByteArray index = schema::indexName(table(TableId::PersonsName), 0);
        const QString indexName = QString::fromUtf8(index.mid(1, index.size() - 2));
        if (damage == StaleColumns) {
            // The key agrees with its columns, the columns not with the
            // records: REINDEX alone would keep them.
            RawDb db(file);
            QCOMPARE(db.exec("UPDATE persons SET k0_0 = 'ZZ' || k0_0 WHERE pos % 7 = 0"), SQLITE_OK);
        } else if (!structural) {
            // Hide the key from SQLite, add records it does not know of,
            // then put the key back: those records are missing from it.
            RawDb db(file);
            const QStringList entry = db.column("SELECT quote(rootpage) || '|' || quote(sql) FROM sqlite_master "
                                                "WHERE name = " + QByteArray(index).replace('"', '\''));
            QCOMPARE(entry.size(), 1);
            QCOMPARE(db.exec("PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name = '" +
                             indexName.toUtf8() + "'"),
                     SQLITE_OK);
            sqlite3_close(db.db);
            sqlite3_open(QFile::encodeName(file).constData(), &db.db);
            Record r(TableId::PersonsName);
            for (int i = count - 100; i < count; ++i) {
                r.clear();
                r.setText(PER::PERSONSNAME, personName(i));
                r.setText(PER::GENDER, QStringLiteral("F"));
                r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
                r.setText(PER::CITY, QStringLiteral("City %1").arg(i));
                r.setMemo(QStringLiteral("memo %1").arg(i));
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db.db, "INSERT INTO persons(rec, memo, k0_0) VALUES (?, ?, ?)", -1, &st, nullptr);
                sqlite3_bind_blob(st, 1, r.bytes().constData(), int(r.bytes().size()), SQLITE_TRANSIENT);
                const QByteArray memo = r.memo().toUtf8();
                const QByteArray key = collation::keyOf(personName(i));
                sqlite3_bind_text(st, 2, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
                sqlite3_bind_blob(st, 3, key.constData(), int(key.size()), SQLITE_TRANSIENT);
                QCOMPARE(sqlite3_step(st), SQLITE_DONE);
                sqlite3_finalize(st);
            }
            const QStringList parts = entry[0].split(QLatin1Char('|'));
            QCOMPARE(db.exec("PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES('index', '" +
                             indexName.toUtf8() + "', 'persons', " + parts[0].toUtf8() + ", " + parts[1].toUtf8() +
                             ")"),
                     SQLITE_OK);
        } else {
            // Overwrite the key's root page with garbage, SQLite closed.
            qint64 root = 0;
            {
                RawDb db(file);
                // Into the file itself: the holder keeps the log from being
                // folded in when this connection closes.
                QCOMPARE(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
                root = db.column("SELECT rootpage FROM sqlite_master WHERE name = '" + indexName.toUtf8() + "'")
                           .value(0)
                           .toLongLong();
                QVERIFY(root > 1);
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek((root - 1) * 4096));
            f.write(QByteArray(4096, char(0xa5)));
        }
        if (damage != StaleColumns) {
            RawDb db(file);
            QVERIFY(db.column("PRAGMA integrity_check") != QStringList{QStringLiteral("ok")});
        }
        QCOMPARE(RawDb(file).exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        const QByteArray original = contents(file);
        // Opened as if by a new start of the program (another folder name:
        // the process checks each file once).
        const QString second = dir.filePath(QStringLiteral("second"));
        QVERIFY(QDir().rename(first, second));
        RecordingReporter reporter;
        TableSet set(reporter, StorageConfig{second, 10000});
        QVERIFY(set.table(TableId::PersonsName).open());
        // Open at once; the check goes on while the file is in use, and
        // finds the damage at its end.
        QCOMPARE(reporter.numbers(), QList<int>{});
        QCOMPARE(reporter.backgroundChecks, QStringList{QStringLiteral("support.db on")});
        while (set.continueChecks(50)) {
        }
        QCOMPARE(reporter.backgroundChecks,
                 QStringList({QStringLiteral("support.db on"), QStringLiteral("support.db off")}));
        QCOMPARE(reporter.numbers(), QList<int>{30});
        QCOMPARE(reporter.entries[0].values.file, QStringLiteral("PersonsName"));
        // The repair told as it went and ended; how far it has got cannot
        // be told.
        QCOMPARE(reporter.works.size(), 1);
        QCOMPARE(reporter.works[0].work, LongWork::Repair);
        QCOMPARE(reporter.works[0].fileName, QStringLiteral("support.db"));
        QVERIFY(reporter.works[0].ended);
        QVERIFY(!reporter.works[0].percents.isEmpty());
        QVERIFY(std::all_of(reporter.works[0].percents.begin(), reporter.works[0].percents.end(),
                            [](int p) { return p == -1; }));
        // The dead program's row went, the live one's stayed.
        const QStringList openers = RawDb(second + QStringLiteral("/support.db")).column("SELECT slot FROM kelvora_openers");
        QVERIFY2(openers.contains(holderSlot[0]), qPrintable(openers.join(QLatin1Char(','))));
        QVERIFY(!openers.contains(QStringLiteral("4242")));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(persons(set), expectedPersons(count));
        QVERIFY(set.table(TableId::Doctors).open());
        QCOMPARE(set.table(TableId::Doctors).count(), 1);
        QCOMPARE(reporter.numbers(), QList<int>{30});
        RawDb db(second + QStringLiteral("/support.db"));
        QCOMPARE(db.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(second + QStringLiteral("/support.db")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // The damaged file is kept beside it exactly as it was, its header's
        // counters included.
        const QByteArray kept = contents(second + QStringLiteral("/support.db.damaged"));
        QCOMPARE(kept.size(), original.size());
        QVERIFY(kept == original);
        QVERIFY(!QFile::exists(second + QStringLiteral("/support.db.rebuild")));
    }

    // A damaged data file: the program keeps the original as it was, byte
    // for byte, rebuilds the file from every record that can be read (the
    // records on the harmed pages at most are lost), says so, and goes on.
    void aDamagedFileIsSalvaged_data() {
        QTest::addColumn<int>("harm");
        QTest::addColumn<double>("cutAt"); // share of the file left, for a cut
        QTest::addColumn<bool>("crashed"); // a process died with the file open
        QTest::newRow("bytes flipped in a record page, after a crash") << int(Harm::FlipLeaf) << 0.0 << true;
        QTest::newRow("a record page zeroed, after a crash") << int(Harm::ZeroLeaf) << 0.0 << true;
        QTest::newRow("the table's root page zeroed, after a crash") << int(Harm::ZeroRoot) << 0.0 << true;
        QTest::newRow("bytes flipped in a key page, after a crash") << int(Harm::FlipIndexLeaf) << 0.0 << true;
        QTest::newRow("bytes flipped in a record page, closed cleanly") << int(Harm::FlipLeaf) << 0.0 << false;
        QTest::newRow("a record page zeroed, closed cleanly") << int(Harm::ZeroLeaf) << 0.0 << false;
        QTest::newRow("the table's root page zeroed, closed cleanly") << int(Harm::ZeroRoot) << 0.0 << false;
        QTest::newRow("bytes flipped in a key page, closed cleanly") << int(Harm::FlipIndexLeaf) << 0.0 << false;
        QTest::newRow("a key page listing a record twice, closed cleanly") << int(Harm::KeyListsARecordTwice) << 0.0 << false;
        QTest::newRow("a damaged header") << int(Harm::Header) << 0.0 << false;
        QTest::newRow("a damaged header, after a crash") << int(Harm::Header) << 0.0 << true;
        QTest::newRow("file format versions SQLite does not know") << int(Harm::HeaderVersions) << 0.0 << false;
        QTest::newRow("a write version SQLite does not know") << int(Harm::HeaderWriteVersion) << 0.0 << false;
        QTest::newRow("cut to 95%") << int(Harm::Cut) << 0.95 << false;
        QTest::newRow("cut to 70%") << int(Harm::Cut) << 0.70 << false;
        QTest::newRow("cut to 40%") << int(Harm::Cut) << 0.40 << false;
        QTest::newRow("cut to 70%, after a crash") << int(Harm::Cut) << 0.70 << true;
    }
    void aDamagedFileIsSalvaged() {
        QFETCH(int, harm);
        QFETCH(double, cutAt);
        QFETCH(bool, crashed);
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        {
            RecordingReporter reporter;
            TableSet set(reporter, StorageConfig{dir.path(), 10000});
            QVERIFY(set.table(TableId::Bloodpre).open());
            QVERIFY(set.table(TableId::PersonsName).open());
            fillPersons(set, 0, 40);
            fillReadings(set, SalvageReadings);
        }
        if (crashed)
            leftOpenByAProcessThatDied(file);
        QCOMPARE(RawDb(file).exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        // How many readings come back: all but those on the harmed page.
        int kept = SalvageReadings;
        switch (Harm(harm)) {
        case Harm::FlipLeaf: {
            const qint64 page = pageOf(file, "Bloodpre", false);
            kept -= cellsOn(file, page);
            QByteArray bytes = contents(file).mid(int((page - 1) * 4096), 64);
            for (char& c : bytes)
                c = char(~c);
            overwrite(file, (page - 1) * 4096, bytes);
            break;
        }
        case Harm::ZeroLeaf: {
            const qint64 page = pageOf(file, "Bloodpre", false);
            kept -= cellsOn(file, page);
            overwrite(file, (page - 1) * 4096, QByteArray(4096, '\0'));
            break;
        }
        case Harm::ZeroRoot:
            overwrite(file, (pageOf(file, "Bloodpre", true) - 1) * 4096, QByteArray(4096, '\0'));
            break;
        case Harm::FlipIndexLeaf: {
            const QByteArray index = schema::indexName(table(TableId::Bloodpre), 1);
            const qint64 page = pageOf(file, index.mid(1, index.size() - 2), false);
            overwrite(file, (page - 1) * 4096 + 8, QByteArray(32, char(0xff)));
            break;
        }
        case Harm::KeyListsARecordTwice: {
            // The second entry of a page of the date key points at the first
            // one's cell: SQLite reads it without complaint.
            const QByteArray index = schema::indexName(table(TableId::Bloodpre), 1);
            const qint64 page = pageOf(file, index.mid(1, index.size() - 2), false);
            overwrite(file, (page - 1) * 4096 + 10, contents(file).mid(int((page - 1) * 4096 + 8), 2));
            break;
        }
        case Harm::Header:
            overwrite(file, 0, QByteArray("SQLite formaX 3"));
            break;
        case Harm::HeaderVersions:
            overwrite(file, 18, QByteArray("\x64\xa8"));
            break;
        case Harm::HeaderWriteVersion:
            overwrite(file, 18, QByteArray("\x33"));
            break;
        case Harm::Cut: {
            const qint64 size = qint64(double(QFileInfo(file).size()) * cutAt) / 4096 * 4096 + 1000;
            kept = readingsWithin(file, size);
            QVERIFY(QFile::resize(file, size));
            break;
        }
        }
        const QByteArray original = contents(file);

        RecordingReporter reporter;
        {
            TableSet set(reporter, StorageConfig{dir.path(), 10000});
            QVERIFY(set.table(TableId::Bloodpre).open());
            QVERIFY(set.table(TableId::PersonsName).open());
            while (set.continueChecks(50)) {
            }
            const QStringList read = readings(set);
            // Nothing read twice, nothing made up, nothing lost beyond the
            // harmed pages.
            QCOMPARE(QSet<QString>(read.begin(), read.end()).size(), read.size());
            const QStringList all = expectedReadings(SalvageReadings);
            for (const QString& r : read)
                QVERIFY2(all.contains(r), qPrintable(r));
            QCOMPARE(read.size(), kept);
            if (Harm(harm) != Harm::Cut)
                QCOMPARE(persons(set).size(), 40);
            QVERIFY(!reporter.numbers().contains(msg::RecordRetrievalError));
            QVERIFY(!reporter.numbers().contains(msg::FileAccessError));
            QVERIFY(!reporter.numbers().contains(msg::KeyNotBuilt));
            QVERIFY2(reporter.numbers().contains(msg::DataFileRebuilt) || reporter.numbers().contains(msg::InvalidKey),
                     qPrintable(QString::number(reporter.numbers().size())));
            const auto told = std::find_if(reporter.entries.begin(), reporter.entries.end(),
                                           [](const RecordingReporter::Entry& e) { return e.number == msg::DataFileRebuilt; });
            if (told != reporter.entries.end()) {
                QCOMPARE(told->values.file, QStringLiteral("support.db"));
                if (!read.isEmpty())
                    QVERIFY2(told->values.message.contains(QStringLiteral("Bloodpre: %1 records recovered").arg(read.size())),
                             qPrintable(told->values.message));
                QVERIFY(told->values.message.contains(file + QStringLiteral(".damaged")));
            }
        }
        // The original is kept exactly as it was; the file itself is sound
        // and opens without a word the next time.
        QCOMPARE(contents(file + QStringLiteral(".damaged")).size(), original.size());
        QVERIFY(contents(file + QStringLiteral(".damaged")) == original);
        QCOMPARE(RawDb(file).column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        // The rebuilt keys say which language ordered them, so that another
        // language's program knows to order them anew.
        QCOMPARE(RawDb(file).column("SELECT name FROM kelvora_collation"), QStringList{collation::name()});
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file + QStringLiteral(".damaged")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        RecordingReporter again;
        TableSet set(again, StorageConfig{dir.path(), 10000});
        QVERIFY(set.table(TableId::Bloodpre).open());
        QCOMPARE(readings(set).size(), kept);
        // And it takes new records.
        set.table(TableId::Bloodpre).prime();
        set.buffer(TableId::Bloodpre).setDate(BLO::DATE, 90000);
        QCOMPARE(set.table(TableId::Bloodpre).insert(), WriteResult::Done);
        QCOMPARE(again.numbers(), QList<int>{});
    }

    // A write that meets a damaged page of a cleanly closed file: the file is
    // rebuilt and the refused write goes through when tried again.
    void aWriteThatMeetsDamageRebuildsTheFile() {
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        {
            RecordingReporter reporter;
            TableSet set(reporter, StorageConfig{dir.path(), 10000});
            QVERIFY(set.table(TableId::Bloodpre).open());
            fillReadings(set, SalvageReadings);
        }
        QCOMPARE(RawDb(file).exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        // The last page of readings, where a new one goes.
        const qint64 page = RawDb(file)
                                .column("SELECT pageno FROM dbstat WHERE name = 'Bloodpre' AND pagetype = 'leaf' "
                                        "ORDER BY path DESC LIMIT 1")
                                .value(0)
                                .toLongLong();
        QVERIFY(page > 1);
        const int lost = cellsOn(file, page);
        overwrite(file, (page - 1) * 4096, QByteArray(4096, '\0'));
        const QByteArray original = contents(file);

        RecordingReporter reporter;
        TableSet set(reporter, StorageConfig{dir.path(), 10000});
        TableManager& tm = set.table(TableId::Bloodpre);
        QVERIFY(tm.open());
        tm.prime();
        set.buffer(TableId::Bloodpre).setDate(BLO::DATE, 90000);
        set.buffer(TableId::Bloodpre).setText(BLO::COMMENT, QStringLiteral("new"));
        QCOMPARE(tm.insert(), WriteResult::Failed);
        QCOMPARE(reporter.numbers(), (QList<int>{msg::DataFileRebuilt, msg::RecordInsertError}));
        QCOMPARE(set.buffer(TableId::Bloodpre).text(BLO::COMMENT), QStringLiteral("new"));
        QCOMPARE(tm.insert(), WriteResult::Done);
        QCOMPARE(readings(set).size(), SalvageReadings - lost + 1);
        QVERIFY(contents(file + QStringLiteral(".damaged")) == original);
        QCOMPARE(reporter.numbers().size(), 2);
    }

    // Creating a missing table waits for another holder of the write lock,
    // like every write, and takes a table that holder made meanwhile as it is.
    void aMissingTableIsCreatedUnderContention_data() {
        QTest::addColumn<bool>("holderCreatesIt");
        QTest::newRow("another connection only holds the lock") << false;
        QTest::newRow("another connection creates the same table") << true;
    }
    void aMissingTableIsCreatedUnderContention() {
        QFETCH(bool, holderCreatesIt);
        TempWorkDir dir;
        {
            RecordingReporter reporter;
            TableSet set(reporter);
            QVERIFY(set.table(TableId::PersonsName).open());
        }
        RawDb other(dir.filePath(QStringLiteral("support.db")));
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        if (holderCreatesIt) {
            const TableDef& doctors = table(TableId::Doctors);
            QCOMPARE(other.exec(schema::createTable(doctors)), SQLITE_OK);
            QCOMPARE(other.exec(schema::createIndex(doctors, 0)), SQLITE_OK);
            QCOMPARE(other.exec("INSERT INTO kelvora_tables VALUES ('doctors', 'Doctors', 84)"), SQLITE_OK);
        }
        std::thread release([&] {
            QThread::msleep(300);
            other.exec("COMMIT");
        });
        RecordingReporter reporter;
        TableSet set(reporter, StorageConfig{dir.path(), 5000});
        const bool opened = set.table(TableId::Doctors).open();
        release.join();
        QVERIFY(opened);
        QVERIFY(reporter.entries.isEmpty());
        set.table(TableId::Doctors).prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Late"));
        QCOMPARE(set.table(TableId::Doctors).insert(), WriteResult::Done);
    }

    // Key columns that stop agreeing with their records while the file is
    // open (after its check): reading in key order still visits every
    // record once, forwards and backwards, and ends.
    void keyOrderReadingAlwaysMovesOn() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::PersonsName).open());
        fillPersons(set, 0, 300);
        RawDb db(dir.filePath(QStringLiteral("support.db")));
        QCOMPARE(db.exec("UPDATE persons SET k0_0 = 'ZZ' || k0_0 WHERE pos % 5 = 0"), SQLITE_OK);
        for (bool backward : {false, true}) {
            KeyReader r(set.table(TableId::PersonsName), PER::ByName);
            backward ? r.setToEnd() : r.setToStart();
            QSet<qint64> seen;
            int reads = 0;
            while (reads < 1000 && (backward ? r.previous() : r.next())) {
                ++reads;
                seen.insert(set.table(TableId::PersonsName).position());
            }
            QCOMPARE(reads, 300);
            QCOMPARE(seen.size(), 300);
        }
    }

    // A stored record that is not what its table holds (empty, cut short,
    // too long, a memo over its limit) reads padded or cut and can be saved,
    // which mends it; it is never taken for a change by another station.
    void damagedRecordsReadAndSaveAgain_data() {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("an empty record") << QByteArray("UPDATE persons SET rec = x''");
        QTest::newRow("a record cut short") << QByteArray("UPDATE persons SET rec = substr(rec, 1, 100)");
        QTest::newRow("a record too long") << QByteArray("UPDATE persons SET rec = rec || x'414243'");
        QTest::newRow("a memo over its limit")
            << QByteArray("UPDATE persons SET memo = memo || printf('%.*c', 70000, 'x')");
    }
    void damagedRecordsReadAndSaveAgain() {
        QFETCH(QByteArray, damage);
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        {
            RecordingReporter reporter;
            TableSet set(reporter);
            QVERIFY(set.table(TableId::PersonsName).open());
            fillPersons(set, 0, 1);
        }
        QCOMPARE(RawDb(file).exec(damage), SQLITE_OK);
        RecordingReporter reporter;
        TableSet set(reporter);
        TableManager& tm = set.table(TableId::PersonsName);
        QVERIFY(tm.open());
        KeyReader r(tm, PER::ByName);
        r.setToStart();
        QVERIFY(r.next());
        Record& rec = set.buffer(TableId::PersonsName);
        QVERIFY(rec.memo().size() <= table(TableId::PersonsName).memoMaxChars);
        rec.setText(PER::PERSONSNAME, personName(0));
        rec.setText(PER::GENDER, QStringLiteral("F"));
        rec.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
        rec.setText(PER::CITY, QStringLiteral("Mended"));
        QCOMPARE(tm.update(tm.snapshot()), WriteResult::Done);
        QVERIFY(reporter.entries.isEmpty());
        RawDb db(file);
        QCOMPARE(db.column("SELECT length(rec) FROM persons"),
                 QStringList{QString::number(table(TableId::PersonsName).recordSize)});
        QCOMPARE(persons(set).value(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("Mended"));
    }

    // A file written by an older release is upgraded when opened, in one
    // step to this version: version 2 files have their key columns
    // recomputed from the records; version 3 files gain the index by person
    // and date of each readings table, through which a person's readings
    // read in date order.
    void aFileOfAnOlderVersionIsUpgraded_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 2: key columns that disagree with their records") << 2;
        QTest::newRow("version 3: no index by person and date") << 3;
    }
    void aFileOfAnOlderVersionIsUpgraded() {
        QFETCH(int, version);
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        {
            RecordingReporter reporter;
            TableSet set(reporter);
            QVERIFY(set.table(TableId::PersonsName).open());
            QVERIFY(set.table(TableId::Bloodpre).open());
            QVERIFY(set.table(TableId::Glucose).open());
            fillPersons(set, 0, 50);
            fillReadings(set, 300);
        }
        const QByteArray paths = "SELECT name FROM sqlite_master WHERE type = 'index' AND name "
                                 "LIKE '%key0_key1' ORDER BY name";
        {
            RawDb db(file);
            QCOMPARE(db.column(paths), QStringList({QStringLiteral("Bloodpre_key0_key1"),
                                                    QStringLiteral("Glucose_key0_key1")}));
            QCOMPARE(db.exec("DROP INDEX Bloodpre_key0_key1; DROP INDEX Glucose_key0_key1; PRAGMA "
                             "user_version=" +
                             QByteArray::number(version)),
                     SQLITE_OK);
            // What a key rebuild of version 1 could leave behind.
            if (version == 2)
                QCOMPARE(db.exec("UPDATE persons SET k0_0 = 'ZZ' || k0_0 WHERE pos % 3 = 0"),
                         SQLITE_OK);
        }
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::PersonsName).open());
        QVERIFY(reporter.entries.isEmpty());
        QCOMPARE(persons(set), expectedPersons(50));
        QCOMPARE(RawDb(file).column("PRAGMA user_version"), QStringList{QString::number(schema::Version)});
        QCOMPARE(RawDb(file).column(paths), QStringList({QStringLiteral("Bloodpre_key0_key1"),
                                                         QStringLiteral("Glucose_key0_key1")}));
        // One person's readings in date order, by that index: every one of
        // theirs (every 40th reading), no other.
        QVERIFY(set.table(TableId::Bloodpre).open());
        Record person(TableId::Bloodpre);
        person.setText(BLO::PERSONNAME, personName(3));
        KeyReader reader(set.table(TableId::Bloodpre), BLO::ByDate);
        reader.setFilter(BLO::byperson, person.keyValue(BLO::byperson.def().components[0]));
        reader.setToStart();
        QStringList read;
        while (reader.next())
            read << set.buffer(TableId::Bloodpre).text(BLO::COMMENT);
        QStringList expected;
        for (int i = 3; i < 300; i += 40)
            expected << QStringLiteral("reading %1").arg(i);
        QCOMPARE(read, expected);
        QVERIFY(reporter.entries.isEmpty());
        // The whole check knows the new index: it holds its records.
        Connection db;
        QVERIFY(db.open(file, true));
        QVERIFY(bool(keys::check(db, "support", true)));
    }

    // The first start on a disk that fills up while the file is being made:
    // the notice says the disk is full, never that keys are damaged, and the
    // program goes on with empty tables.
    void aFullDiskAtFirstStart() {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare is not available");
        TempWorkDir dir;
        // How much of a 64 KiB disk is taken before the start, in 4 KiB blocks.
        for (int taken : {4, 8, 12, 14, 15}) {
            QProcess p;
            p.start(unshare, {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" && "
                                             "dd if=/dev/zero of=\"$0/taken\" bs=4096 count=$2 2>/dev/null; "
                                             "exec \"$1\" open \"$0\""),
                              dir.path(), QStringLiteral(KELVORA_STORAGE_PROBE), QString::number(taken)});
            QVERIFY(p.waitForFinished(60000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            if (!out.contains(QStringLiteral("opened")))
                QSKIP(qPrintable(QStringLiteral("no tmpfs mount here: ") + QString::fromUtf8(p.readAllStandardError())));
            QVERIFY2(out.contains(QStringLiteral("opened 1")), qPrintable(out));
            const QStringList told = out.split(QLatin1Char('\n'))
                                         .filter(QRegularExpression(QStringLiteral("^message ")));
            QVERIFY2(told.isEmpty() ||
                         (told.size() == 1 &&
                          told[0].startsWith(QStringLiteral("message %1 ").arg(msg::DiskFull))),
                     qPrintable(out));
        }
    }

    // Keys damaged and repaired while another process inserts: every insert
    // it reports committed is in the repaired file.
    void aRepairNeverLosesAnotherProcessesWrites() {
        TempWorkDir dir;
        const QString first = dir.filePath(QStringLiteral("first"));
        QVERIFY(QDir().mkpath(first));
        {
            RecordingReporter reporter;
            TableSet set(reporter, StorageConfig{first, 10000});
            QVERIFY(set.table(TableId::PersonsName).open());
            fillPersons(set, 0, 2000);
        }
        // A folder this process has not opened yet (it checks each file once).
        const QString second = dir.filePath(QStringLiteral("second"));
        QVERIFY(QDir().rename(first, second));
        const QString file = second + QStringLiteral("/support.db");
        QProcess p;
        p.start(QStringLiteral(KELVORA_STORAGE_PROBE), {QStringLiteral("writer"), second, QStringLiteral("1000000")});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        auto waitForCommits = [&](int n) {
            const int until = int(out.count("committed")) + n;
            while (out.count("committed") < until && p.state() == QProcess::Running) {
                p.waitForReadyRead(5000);
                out += p.readAllStandardOutput();
            }
        };
        waitForCommits(200);
        leftOpenByAProcessThatDied(file);
        // A broken page in the persons' key, which the writer of readings
        // never touches: REINDEX cannot mend it, the file is rebuilt.
        const qint64 root = RawDb(file).column("SELECT rootpage FROM sqlite_master WHERE name = 'persons_key0'")
                                .value(0)
                                .toLongLong();
        QVERIFY(root > 1);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek((root - 1) * 4096));
            f.write(QByteArray(4096, char(0xa5)));
        }
        RecordingReporter reporter;
        {
            TableSet set(reporter, StorageConfig{second, 10000});
            const bool opened = set.table(TableId::Bloodpre).open();
            if (!opened)
                killNow(p);
            QVERIFY2(opened, qPrintable(reporter.entries.value(reporter.entries.size() - 1).values.errorText));
            while (set.continueChecks(50)) {
            }
        }
        QCOMPARE(reporter.numbers(), QList<int>{30});
        waitForCommits(200);
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();

        QSet<QString> committed;
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("committed "))
                committed.insert(QStringLiteral("row ") + QString::fromLatin1(line.mid(10)));
        QVERIFY(committed.size() >= 400);
        RawDb db(file);
        const QStringList stored = db.column("SELECT trim(CAST(substr(rec, 33, 35) AS TEXT)) FROM Bloodpre");
        const QSet<QString> lost = committed - QSet<QString>(stored.begin(), stored.end());
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 committed inserts lost").arg(lost.size())));
        QCOMPARE(db.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        QCOMPARE(db.column("SELECT count(*) FROM persons"), QStringList{QStringLiteral("2000")});
    }

    // The whole check runs on the first open after a process died with the
    // file open, and not after clean shut-downs: keys damaged behind the
    // program's back are found and rebuilt in the first case only.
    // After a crash the file opens at once and is checked while in use, a
    // slice at a time: the dead process's row stays until the check has
    // found the file sound (a crash during the check leaves the file to be
    // checked at the next start), and no long-work window holds the user.
    void aFileLeftOpenIsCheckedInSlicesWhileInUse() {
        TempWorkDir dir;
        {
            RecordingReporter reporter;
            TableSet set(reporter, StorageConfig{dir.path(), 10000});
            QVERIFY(set.table(TableId::PersonsName).open());
            fillPersons(set, 0, 3000);
        }
        const QString file = dir.filePath(QStringLiteral("support.db"));
        leftOpenByAProcessThatDied(file);
        RecordingReporter reporter;
        TableSet set(reporter, StorageConfig{dir.path(), 10000});
        QVERIFY(set.table(TableId::PersonsName).open());
        QCOMPARE(reporter.backgroundChecks, QStringList{QStringLiteral("support.db on")});
        QCOMPARE(persons(set).size(), 3000); // in use before the check has read a row
        int slices = 0;
        while (set.continueChecks(0)) {
            ++slices;
            QCOMPARE(RawDb(file).column("SELECT count(*) FROM kelvora_openers WHERE slot = 4242"),
                     QStringList{QStringLiteral("1")});
        }
        QVERIFY2(slices > 3, qPrintable(QString::number(slices)));
        QCOMPARE(reporter.backgroundChecks,
                 QStringList({QStringLiteral("support.db on"), QStringLiteral("support.db off")}));
        QCOMPARE(reporter.numbers(), QList<int>{});
        QVERIFY(reporter.works.isEmpty());
        QCOMPARE(RawDb(file).column("SELECT count(*) FROM kelvora_openers WHERE slot = 4242"),
                 QStringList{QStringLiteral("0")});
        QVERIFY(!set.continueChecks(0));
    }

    void onlyAFileLeftByAKilledProcessIsChecked_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the writer killed") << true;
        QTest::newRow("the writer closed cleanly") << false;
    }
    void onlyAFileLeftByAKilledProcessIsChecked() {
        QFETCH(bool, killed);
        TempWorkDir dir;
        QProcess p;
        p.start(QStringLiteral(KELVORA_STORAGE_PROBE),
                {QStringLiteral("writer"), dir.path(), killed ? QStringLiteral("100000") : QStringLiteral("200")});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        while (out.count("committed") < 200 && p.state() == QProcess::Running) {
            p.waitForReadyRead(5000);
            out += p.readAllStandardOutput();
        }
        if (killed)
            ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);

        const QString file = dir.filePath(QStringLiteral("support.db"));
        QCOMPARE(RawDb(file).exec("UPDATE Bloodpre SET k1_0 = k1_0 + 1 WHERE pos % 7 = 0"), SQLITE_OK);
        RecordingReporter reporter;
        {
            TableSet set(reporter);
            QVERIFY(set.table(TableId::Bloodpre).open());
            while (set.continueChecks(50)) {
            }
        }
        QCOMPARE(reporter.numbers(), killed ? QList<int>{30} : QList<int>{});
        // Rebuilt after the kill; after a clean close the damage is still
        // there, unlooked for.
        Connection db;
        QVERIFY(db.open(file, true));
        QCOMPARE(bool(keys::check(db, "support")), killed);
        db.close();
        // Every process has gone cleanly now (the dead one's row went once
        // the file was sound): nothing left for the next opener to check.
        QCOMPARE(RawDb(file).column("SELECT count(*) FROM kelvora_openers"), QStringList{QStringLiteral("0")});
    }

    // A writer killed with SIGKILL mid-stream: everything it reported as
    // committed is there, and the file is sound.
    void aWriterKilledMidStream() {
        TempWorkDir dir;
        QProcess p;
        p.start(QStringLiteral(KELVORA_STORAGE_PROBE), {QStringLiteral("writer"), dir.path(), QStringLiteral("100000")});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        while (out.count("committed") < 300 && p.state() == QProcess::Running) {
            p.waitForReadyRead(5000);
            out += p.readAllStandardOutput();
        }
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        QSet<QString> committed;
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("committed "))
                committed.insert(QStringLiteral("row ") + QString::fromLatin1(line.mid(10)));
        QVERIFY(committed.size() >= 300);

        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::Bloodpre).open());
        KeyReader r(set.table(TableId::Bloodpre), BLO::ByDate);
        r.setToStart();
        QSet<QString> stored;
        while (r.next())
            stored.insert(set.buffer(TableId::Bloodpre).text(BLO::COMMENT));
        QVERIFY(stored.contains(committed));
        QVERIFY(stored.size() <= committed.size() + 1); // at most the one in flight
        QVERIFY(reporter.entries.isEmpty());
        RawDb db(dir.filePath(QStringLiteral("support.db")));
        QCOMPARE(db.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    }
};

QTEST_GUILESS_MAIN(ReliabilityTest)
#include "tst_reliability.moc"
