#include "OpenRegister.h"

#include <sqlite3.h>

#include "Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace kelvora::storage::openers {
namespace {

constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS kelvora_openers (slot INTEGER PRIMARY KEY)";
constexpr qint64 MaxSlot = 100000;

struct Entry {
    int fd = -1;
    qint64 slot = 0; // 0: no slot taken
    int users = 0;
    bool recorded = false;  // the slot's row is in the file
    bool unchecked = false; // a check is due and has not found the file sound yet
    bool checking = false;  // a connection of this process is checking it
};

QHash<QString, Entry> g_entries;

QString keyOf(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

flock byteLock(short type, qint64 slot) {
    flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(slot);
    fl.l_len = 1;
    return fl;
}

// False when no other process holds the slot's byte (or that cannot be told).
bool heldByAnother(int fd, qint64 slot) {
    flock fl = byteLock(F_WRLCK, slot);
    return ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool take(int fd, qint64 slot) {
    flock fl = byteLock(F_WRLCK, slot);
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

bool isOurs(Connection& db) {
    return db.scalar("PRAGMA application_id").toLongLong() == schema::ApplicationId;
}

bool hasTable(Connection& db) {
    return db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'kelvora_openers'")
               .toLongLong() > 0;
}

QList<qint64> recordedSlots(Connection& db) {
    QList<qint64> rows;
    Statement st(db.handle(), "SELECT slot FROM kelvora_openers");
    while (st.isValid() && st.step() == SQLITE_ROW)
        rows.append(st.int64(0));
    return rows;
}

// Under the write lock, once the file has been checked: drops the rows of
// processes gone, then takes a free slot and writes its row. The caller
// commits.
void sweepAndRecord(Connection& db, Entry& e, bool* recorded) {
    QSet<qint64> live;
    for (qint64 slot : recordedSlots(db)) {
        if (slot == e.slot || heldByAnother(e.fd, slot)) {
            live.insert(slot);
            continue;
        }
        Statement del(db.handle(), "DELETE FROM kelvora_openers WHERE slot = ?");
        del.bind(1, slot);
        del.step();
    }
    if (e.slot == 0) {
        for (qint64 slot = 1; slot <= MaxSlot; ++slot) {
            if (!live.contains(slot) && take(e.fd, slot)) {
                e.slot = slot;
                break;
            }
        }
    }
    *recorded = false;
    if (e.slot != 0) {
        Statement ins(db.handle(), "INSERT OR IGNORE INTO kelvora_openers VALUES (?)");
        ins.bind(1, e.slot);
        *recorded = ins.step() == SQLITE_DONE;
    }
}

} // namespace

bool enter(Connection& db, const QString& path) {
    Entry& e = g_entries[keyOf(path)];
    if (e.users++ > 0) {
        // This process holds the file already, checked when it first opened
        // it, or being checked: a check given up is taken on.
        if (!e.unchecked || e.checking)
            return false;
        e.checking = true;
        return true;
    }
    if (!isOurs(db))
        return false; // empty: nothing to check
    e.fd = ::open(QFile::encodeName(path + QStringLiteral("-open")).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    bool due = e.fd < 0 || !hasTable(db);
    if (!due)
        for (qint64 slot : recordedSlots(db))
            due = due || !heldByAnother(e.fd, slot);
    e.unchecked = e.checking = due;
    return due;
}

void checked(const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    if (found != g_entries.end())
        found->unchecked = found->checking = false;
}

bool checkDue(const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    return found != g_entries.end() && found->unchecked;
}

void dropCheck(const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    if (found != g_entries.end())
        found->checking = false;
}

void record(Connection& db, const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    if (found == g_entries.end() || found->recorded || found->unchecked)
        return;
    Entry& e = *found;
    if (e.fd < 0)
        e.fd = ::open(QFile::encodeName(path + QStringLiteral("-open")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (e.fd < 0 || !db.exec("BEGIN IMMEDIATE"))
        return;
    bool recorded = false;
    if (db.exec(CreateTable))
        sweepAndRecord(db, e, &recorded);
    if (recorded && db.exec("COMMIT"))
        e.recorded = true;
    else
        static_cast<void>(db.exec("ROLLBACK"));
}

Status copyRows(Connection& from, Connection& to) {
    if (!hasTable(from))
        return {};
    if (Status s = to.exec(CreateTable); !s)
        return s;
    Statement ins(to.handle(), "INSERT OR IGNORE INTO kelvora_openers VALUES (?)");
    if (!ins.isValid())
        return to.lastError();
    Statement rows(from.handle(), "SELECT slot FROM kelvora_openers");
    if (!rows.isValid())
        return from.lastError();
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        ins.reset();
        ins.bind(1, rows.int64(0));
        if (ins.step() != SQLITE_DONE)
            return to.lastError();
    }
    return rc == SQLITE_DONE ? Status() : from.lastError();
}

void forgetRecord(const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    if (found != g_entries.end())
        found->recorded = false;
}

void leave(Connection& db, const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    if (found == g_entries.end() || --found->users > 0)
        return;
    Entry& e = *found;
    // The row goes first, the lock after it: a crash in between leaves a
    // row with no lock, which only makes the next opener check.
    if (e.recorded && db.isOpen() && db.exec("BEGIN IMMEDIATE")) {
        Statement del(db.handle(), "DELETE FROM kelvora_openers WHERE slot = ?");
        del.bind(1, e.slot);
        const bool deleted = del.step() == SQLITE_DONE;
        del = Statement();
        if (!deleted || !db.exec("COMMIT"))
            static_cast<void>(db.exec("ROLLBACK"));
    }
    if (e.fd >= 0)
        ::close(e.fd);
    g_entries.erase(found);
}

void abandon(const QString& path) {
    const auto found = g_entries.find(keyOf(path));
    if (found == g_entries.end() || --found->users > 0)
        return;
    if (found->fd >= 0)
        ::close(found->fd);
    g_entries.erase(found);
}

} // namespace kelvora::storage::openers
