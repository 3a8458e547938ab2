// Back up and restore without the windows: the archive holds a consistent
// copy of each data file while another window writes, a damaged or foreign
// archive is refused before anything is touched, and a sound one replaces
// every file at once, keeping the replaced ones beside the new.

#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"

#include "exchange/Backup.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "ui/AppState.h"
#include "ui/WindowContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <sqlite3.h>

using namespace kelvora;
using namespace Qt::StringLiterals;
using storage::TableId;

namespace {

// A data folder with its own AppState, a scripted presenter for errors and a window context over
// it; tests reset `context` to close the tables before a restore and build a new one to read the
// result.
struct Household {
    test::TempWorkDir dir;
    ui::AppState state;
    std::shared_ptr<test::ScriptedPresenter> presenter =
        std::make_shared<test::ScriptedPresenter>();
    std::unique_ptr<ui::WindowContext> context;

    // The presenter and the settings store are set first, because the context is built on
    // state.errors().
    Household() {
        state.errors().setPresenter(presenter);
        state.setSettings(std::make_unique<test::MemorySettingsStore>());
        context = std::make_unique<ui::WindowContext>(state.errors());
    }

    // Inserts `readings` glucose rows for `person`, on `on` if given and otherwise on the
    // household's own context, and stops at the first insert that is not Done. The relation is
    // closed either way. Values cycle from 80 to 179; for example, i = 105 gives 85.
    bool add(int readings, const QString& person, ui::WindowContext* on = nullptr) {
        ui::WindowContext& c = on ? *on : *context;
        if (!c.relation(TableId::Glucose).open())
            return false;
        bool ok = true;
        for (int i = 0; i < readings && ok; ++i) {
            c.table(TableId::Glucose).prime();
            c.buffer(TableId::Glucose).setNumber(storage::GLU::READING, 80 + i % 100);
            c.buffer(TableId::Glucose).setText(storage::GLU::PERSONNAME, person);
            ok = c.relation(TableId::Glucose).insert() == storage::WriteResult::Done;
        }
        c.relation(TableId::Glucose).close();
        return ok;
    }

    // Opens the table, counts it and closes it again; -1 means the table could not be opened.
    qint64 count(TableId t) {
        if (!context->relation(t).open())
            return -1;
        const qint64 n = context->table(t).count();
        context->relation(t).close();
        return n;
    }

    // Every file of the folder with its checksum: what "untouched" means.
    QMap<QString, QByteArray> files() const {
        // Hidden entries are listed too, so a leftover marker such as .kelvora-restore shows up as
        // a change; a subfolder cannot be read, so it gets "folder" in place of a checksum.
        QMap<QString, QByteArray> out;
        for (const QFileInfo& f :
             QDir(dir.path())
                 .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile file(f.filePath());
            out.insert(f.fileName(),
                       file.open(QIODevice::ReadOnly)
                           ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                           : QByteArray("folder"));
        }
        return out;
    }

    // The program version and the time are fixed, so tests can compare the manifest's fields
    // exactly.
    exchange::BackupOutcome backup(const QString& archive) {
        return exchange::writeBackup({.dataFolder = dir.path(),
                                      .userSettingsFiles = {},
                                      .programVersion = u"9.9"_s,
                                      .now = QDateTime(QDate(2025, 3, 9), QTime(14, 30))},
                                     archive);
    }
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive of our own making around `support` (with its manifest), for
// files the program itself would never write.
bool handMadeArchive(const QString& path, const QString& support, int schemaVersion) {
    const QByteArray db = readFile(support);
    // The manifest lists only data/support.db, with its real SHA-256 and size and a record count
    // of 3. The archive therefore passes the checksum comparison, and only the schema version or
    // the database's own state can refuse it.
    const QJsonObject manifest{
        {u"program"_s, u"Kelvora"_s},
        {u"programVersion"_s, u"99"_s},
        {u"created"_s, u"2030-01-01T00:00:00"_s},
        {u"files"_s,
         QJsonArray{QJsonObject{
             {u"member"_s, u"data/support.db"_s},
             {u"sha256"_s, QString::fromLatin1(
                               QCryptographicHash::hash(db, QCryptographicHash::Sha256).toHex())},
             {u"size"_s, db.size()},
             {u"schemaVersion"_s, schemaVersion},
             {u"records"_s, QJsonObject{{u"Glucose"_s, 3}}}}}}};
    const QByteArray json = QJsonDocument(manifest).toJson();
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    bool ok = archive_write_open_filename(a, qPrintable(path)) == ARCHIVE_OK;
    // The manifest is written first, then the database.
    for (const auto& [name, bytes] :
         {std::pair{"manifest.json", json}, std::pair{"data/support.db", db}}) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name);
        archive_entry_set_size(e, bytes.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0600);
        // Once any step fails, `ok` stays false and later data is not written; the entry is still
        // freed, and the archive is still closed.
        ok = ok && archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        archive_entry_free(e);
    }
    ok = ok && archive_write_close(a) == ARCHIVE_OK;
    archive_write_free(a);
    return ok;
}

} // namespace

class TestBackup final : public QObject {
    Q_OBJECT
private slots:
    // Another window has written half of its transaction when the backup is
    // taken: the copy holds what was committed, whole.
    void copiesConsistentlyWhileAnotherWrites() {
        Household h;
        QVERIFY(h.add(50, u"Ann"_s));
        QVERIFY(writeFile(h.dir.filePath(u"Formats.ini"_s), "[BrowsePerson]\nSortOrder1=AAAA\n"));
        ui::WindowContext writer(h.state.errors());
        QVERIFY(writer.relation(TableId::Glucose).open());
        {
            storage::WriteBatch batch(writer.table(TableId::Glucose));
            QVERIFY(batch.isActive());
            for (int i = 0; i < 20; ++i) {
                writer.table(TableId::Glucose).prime();
                writer.buffer(TableId::Glucose).setText(storage::GLU::PERSONNAME, u"Bob"_s);
                QCOMPARE(writer.table(TableId::Glucose).insert(), storage::WriteResult::Done);
            }
            QTemporaryDir out;
            const QString archive = out.filePath(u"backup.zip"_s);
            // The backup runs while the batch is still open.
            const exchange::BackupOutcome done = h.backup(archive);
            QVERIFY2(done.written, qPrintable(done.error));
            QVERIFY(batch.commit());
            // 50 counts only the committed rows; the 20 rows in the open batch are left out.
            QCOMPARE(done.manifest.records(u"Glucose"_s), 50);
            QCOMPARE(done.manifest.programVersion, u"9.9"_s);

            // What the archive holds checks whole and says the same.
            Household other;
            // The check and the replace run into a separate, fresh household, which shows that the
            // archive alone carries the data.
            const exchange::RestoreCheck check = exchange::checkArchive(archive, other.dir.path());
            QVERIFY2(check.sound, qPrintable(check.error));
            QCOMPARE(check.manifest.records(u"Glucose"_s), 50);
            QCOMPARE(check.manifest.created, QDateTime(QDate(2025, 3, 9), QTime(14, 30)));
            QString error;
            QVERIFY2(exchange::replaceData(check, other.dir.path(),
                                           QDateTime(QDate(2025, 3, 10), QTime(9, 0)), &error),
                     qPrintable(error));
            QCOMPARE(other.count(TableId::Glucose), 50);
            QCOMPARE(readFile(other.dir.filePath(u"Formats.ini"_s)),
                     QByteArray("[BrowsePerson]\nSortOrder1=AAAA\n"));
        }
        writer.relation(TableId::Glucose).close();
        // 70 is the 50 rows plus the 20 committed after the backup; the source household is left
        // whole.
        QCOMPARE(h.count(TableId::Glucose), 70);
    }

    // Each row names a kind of damage and a piece of text the refusal's error must contain.
    void refusesDamagedArchives_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a byte of a data file changed") << u"flip"_s << u"damaged"_s;
        QTest::newRow("cut short") << u"cut"_s << u"damaged"_s;
        QTest::newRow("not a backup at all") << u"csv"_s << u"not a backup"_s;
        QTest::newRow("a newer release's file") << u"newer"_s << u"newer release"_s;
        QTest::newRow("a file that fails its integrity check") << u"corrupt"_s << u"damaged"_s;
    }
    void refusesDamagedArchives() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir out;
        const QString archive = out.filePath(u"backup.zip"_s);
        {
            Household source;
            QVERIFY(source.add(3, u"Ann"_s));
            source.context.reset();
            QVERIFY(source.backup(archive).written);
            if (damage == u"newer" || damage == u"corrupt") {
                const QString copy = out.filePath(u"copy.db"_s);
                QVERIFY(QFile::copy(source.dir.filePath(u"support.db"_s), copy));
                sqlite3* db = nullptr;
                QCOMPARE(sqlite3_open(qPrintable(copy), &db), SQLITE_OK);
                const int version = damage == u"newer" ? 99 : 3;
                const QByteArray sql = "PRAGMA journal_mode=DELETE; PRAGMA user_version=" +
                                       QByteArray::number(version);
                QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
                if (damage == u"corrupt") {
                    // The second page overwritten: the file still opens.
                    QByteArray bytes = readFile(copy);
                    QVERIFY(bytes.size() > 3 * 4096);
                    // With 4096-byte pages, this overwrites bytes 4104 to 8183 and leaves 8 bytes
                    // at each end of the second page; the size check just above makes sure the
                    // page is there.
                    for (int i = 4096 + 8; i < 2 * 4096 - 8; ++i)
                        bytes[i] = char(0x5a);
                    QVERIFY(writeFile(copy, bytes));
                }
                QVERIFY(handMadeArchive(archive, copy, version));
            }
        }
        QByteArray bytes = readFile(archive);
        if (damage == u"flip") {
            // The damage is found by searching the archive bytes for the SQLite header; one bit is
            // then flipped 5000 bytes past it.
            const qsizetype at = bytes.indexOf("SQLite format 3");
            QVERIFY(at > 0);
            bytes[at + 5000] = char(bytes[at + 5000] ^ 0x10);
        } else if (damage == u"cut") {
            // Only the first half of the archive is kept.
            bytes.truncate(bytes.size() / 2);
        } else if (damage == u"csv") {
            // The archive's bytes are replaced by a plain two-line CSV text.
            bytes = "Date,Glucose\n2025-01-01,99\n";
        }
        QVERIFY(writeFile(archive, bytes));

        Household target;
        QVERIFY(target.add(7, u"Bob"_s));
        target.context.reset(); // closed, as a restore finds them
        // Snapshot of every entry in the folder, hidden ones included, taken before the check.
        const QMap<QString, QByteArray> before = target.files();
        const exchange::RestoreCheck check = exchange::checkArchive(archive, target.dir.path());
        QVERIFY(!check.sound);
        QVERIFY2(check.error.contains(reason), qPrintable(check.error));
        QString error;
        // replaceData must refuse a check that is not sound, not just the check itself.
        QVERIFY(
            !exchange::replaceData(check, target.dir.path(), QDateTime::currentDateTime(), &error));
        // Nothing was added, removed or changed in the folder.
        QCOMPARE(target.files(), before);
    }

    // Every file is replaced; what it replaced is kept beside it, and a
    // file the backup does not have is moved aside too.
    void replacesEveryFileKeepingTheOld() {
        QTemporaryDir out;
        const QString archive = out.filePath(u"backup.zip"_s);
        Household h;
        QVERIFY(h.add(5, u"Ann"_s));
        QVERIFY(h.backup(archive).written);
        QVERIFY(h.add(9, u"Ann"_s));
        QVERIFY(writeFile(h.dir.filePath(u"Formats.ini"_s), "later\n"));
        // The tables are closed before the restore, and a new context is made after it to read the
        // result.
        h.context.reset();
        const QByteArray oldSupport = readFile(h.dir.filePath(u"support.db"_s));
        const exchange::RestoreCheck check = exchange::checkArchive(archive, h.dir.path());
        QVERIFY2(check.sound, qPrintable(check.error));
        const QDateTime when(QDate(2025, 4, 1), QTime(8, 15, 2));
        QString error;
        QVERIFY2(exchange::replaceData(check, h.dir.path(), when, &error), qPrintable(error));
        h.context = std::make_unique<ui::WindowContext>(h.state.errors());
        QCOMPARE(h.count(TableId::Glucose), 5);
        QVERIFY(!QFile::exists(h.dir.filePath(u"Formats.ini"_s)));
        // The set-aside name is the base name, " before restore ", then the restore time as
        // yyyy-MM-dd HHmmss, then the old extension; here 08:15:02 becomes 081502.
        QCOMPARE(readFile(h.dir.filePath(u"Formats before restore 2025-04-01 081502.ini"_s)),
                 QByteArray("later\n"));
        QCOMPARE(readFile(h.dir.filePath(u"support before restore 2025-04-01 081502.db"_s)),
                 oldSupport);
        // A finished restore leaves neither its marker nor its journal behind.
        QVERIFY(!QFile::exists(h.dir.filePath(u".kelvora-restore"_s)));
        QVERIFY(!QFile::exists(h.dir.filePath(u"kelvora-restore.journal"_s)));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
