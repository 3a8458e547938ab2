/*
 * Copies and examines data files for backup and restore. copyConsistent() copies a live file with
 * SQLite's backup API into a new owner-only file, makes the copy a single file with no openers
 * listed, then reads its facts. inspect() opens a file read-only and refuses it unless it carries
 * our application id, passes SQLite's integrity check and holds a version in range. Both gather
 * facts through readFacts(): the schema version and, for each of our tables the file holds, its
 * record count.
 */
#include "Snapshot.h"

#include "Layout.h"
#include "Schema.h"
#include "Sqlite.h"

#include <QFile>

#include <sqlite3.h>

namespace kelvora::storage::snapshot {
namespace {

constexpr int LockWaitMs = 10000;

// Keeps the code and prefixes the text with the step that failed, as in "copying: ...".
Status fail(const char* what, const Status& why) {
    return Status::failure(why.code(),
                           QString::fromLatin1(what) + QStringLiteral(": ") + why.text());
}

// Our tables the file holds, by their label, and how many records each has.
Status readFacts(Connection& db, Facts& facts) {
    // Facts are reset first, so a failure part-way leaves only the tables counted so far.
    facts = {};
    facts.schemaVersion = int(db.scalar("PRAGMA user_version").toLongLong());
    for (const TableDef& t : allTables()) {
        const QByteArray name = QByteArray::fromStdString(std::string(t.tableName));
        Statement present(db.handle(),
                          "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
        present.bind(1, QString::fromLatin1(name));
        // A table the file lacks is skipped rather than listed with zero records.
        if (present.step() != SQLITE_ROW)
            continue;
        const QVariant count = db.scalar("SELECT count(*) FROM " + schema::quoted(t.tableName));
        if (!count.isValid())
            return fail("counting records", db.lastError());
        facts.records.append({QString::fromLatin1(QByteArray::fromStdString(std::string(t.label))),
                              count.toLongLong()});
    }
    return {};
}

} // namespace

Status copyConsistent(const QString& source, const QString& target, Facts& facts) {
    // A target left from an earlier attempt is removed, so the copy starts from an empty file.
    QFile::remove(target);
    Connection from;
    if (Status s = from.open(source, false); !s)
        return fail("opening the data file", s);
    sqlite3_busy_timeout(from.handle(), LockWaitMs);
    Connection to;
    {
        // The copy is created the way data files are: its owner's alone.
        QFile created(target);
        // The file is made empty with owner-only permissions before SQLite opens it, so SQLite
        // writes into a file that already has them.
        if (!created.open(QIODevice::WriteOnly) ||
            !created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return Status::failure(1, created.errorString());
    }
    if (Status s = to.open(target, false); !s)
        return fail("creating the copy", s);
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        return fail("starting the copy", to.lastError());
    // All pages in one step: one read transaction, one moment of the file.
    int rc = sqlite3_backup_step(b, -1);
    // A busy or locked source is tried again every 10 ms until about LockWaitMs has passed, some
    // thousand tries.
    for (int waited = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < LockWaitMs;
         waited += 10) {
        sqlite3_sleep(10);
        rc = sqlite3_backup_step(b, -1);
    }
    // Finish runs in every case to release the backup; the step's code is judged first, as it says
    // why the copy stopped.
    const int end = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return fail("copying", sqliteFailure(rc));
    if (end != SQLITE_OK)
        return fail("copying", sqliteFailure(end));
    from.close();
    // One file, and the openers of the original are not this copy's.
    if (Status s = to.exec("PRAGMA journal_mode=DELETE"); !s)
        return fail("finishing the copy", s);
    // scalar() gives an invalid value when the query has no row, which here means the table does
    // not exist.
    if (to.scalar("SELECT 1 FROM sqlite_schema WHERE name = 'kelvora_openers'").isValid())
        if (Status s = to.exec("DELETE FROM kelvora_openers"); !s)
            return fail("finishing the copy", s);
    return readFacts(to, facts);
}

Status inspect(const QString& path, Facts& facts) {
    Connection db;
    if (Status s = db.open(path, true); !s)
        return fail("opening", s);
    if (db.scalar("PRAGMA application_id").toLongLong() != schema::ApplicationId)
        return Status::failure(SQLITE_NOTADB, QStringLiteral("not a Kelvora data file"));
    // Only the first row of the check is read: "ok" when nothing is found, otherwise the first
    // problem, which goes into the message.
    const QVariant check = db.scalar("PRAGMA integrity_check");
    if (check.toString() != QStringLiteral("ok"))
        return Status::failure(
            SQLITE_CORRUPT, QStringLiteral("damaged (%1)")
                                .arg(check.isValid() ? check.toString() : db.lastError().text()));
    if (Status s = readFacts(db, facts); !s)
        return s;
    // Versions outside 1 to schema::Version are refused after the facts are read, so facts still
    // hold what was found.
    if (facts.schemaVersion < 1 || facts.schemaVersion > schema::Version)
        return Status::failure(
            SQLITE_CANTOPEN,
            QStringLiteral("written by a newer release (version %1)").arg(facts.schemaVersion));
    return {};
}

} // namespace kelvora::storage::snapshot
