#include "DataFile.h"

#include <sqlite3.h>

#include "Collation.h"
#include "KeyRepair.h"
#include "OpenRegister.h"
#include "Salvage.h"
#include "Schema.h"
#include "WorkMeter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace kelvora::storage {
namespace {

// Memory-mapped reads turn a read error into a crash (SIGBUS) instead of an
// error code: fine for a local disk, where such an error means the disk is
// failing anyway, not for a file on a network share, whose server may go.
bool onLocalDisk(const QString& path) {
#ifdef Q_OS_LINUX
    struct statfs fs {};
    if (statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    switch (quint32(fs.f_type)) {
    case 0x6969u:     // NFS
    case 0x517bu:     // SMB
    case 0xff534d42u: // CIFS
    case 0xfe534d42u: // SMB2
    case 0x65735546u: // FUSE (sshfs and the like)
    case 0x00c36400u: // Ceph
    case 0x01021997u: // 9P
    case 0x5346414fu: // AFS
    case 0x73757245u: // Coda
    case 0x47504653u: // GPFS
        return false;
    default:
        return true;
    }
#else
    Q_UNUSED(path);
    return false;
#endif
}

// SQLite caps the map at its compiled limit (2 GB on Debian); the rest of a
// larger file is read as before.
constexpr const char* MapForReads = "PRAGMA mmap_size=2147418112";

// What the log beside a file may keep once its pages are back in the file.
// A large commit (an import) would otherwise leave a log of its own size
// until the last connection closes.
constexpr qint64 LogBound = 8 * 1024 * 1024;

// Writing is impossible here and now, whatever the reason: the file, its
// folder or its medium is read-only (the open itself, the log or shared
// memory that WAL needs beside the file, an upgrade), or the disk is full.
// The file is then read as it is.
bool isWriteRefused(const Status& s) {
    switch (s.primary()) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FULL:
        return true;
    case SQLITE_IOERR:
        switch (s.code()) {
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC:
        case SQLITE_IOERR_TRUNCATE:
        case SQLITE_IOERR_SHMOPEN:
        case SQLITE_IOERR_SHMSIZE:
        case SQLITE_IOERR_SHMMAP:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// A file that cannot be made: errno codes that say the folder or the disk
// will not take it (anything else, such as a missing folder, is an error).
bool isCreationRefused(int err) {
    return err == EROFS || err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT;
}

// The user hears once in a run that a file is read-only or on a full disk,
// however many windows and tables open it.
bool firstTelling(const QString& path) {
    static QSet<QString> told;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString key = canonical.isEmpty() ? path : canonical;
    if (told.contains(key))
        return false;
    told.insert(key);
    return true;
}

bool isBusy(const Status& s) { return s.primary() == SQLITE_BUSY || s.primary() == SQLITE_LOCKED; }

// A lock held elsewhere is looked at again this often while waiting.
constexpr int LockWaitStepMs = 10;
// The repair's own connections wait for locks unseen: never long.
constexpr int HelperLockWaitMs = 10000;

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const QString Suffixes[] = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

void removeDatabase(const QString& path) {
    for (const QString& suffix : Suffixes)
        QFile::remove(path + suffix);
}

// Medical data: a file of ours that others may read (made by an older
// release, or copied in) is made private again when its owner opens it.
// The -wal and -shm files take the database file's mode when SQLite makes
// them: left read-only by a read-only open, they would keep the file
// read-only after its owner made it writable again, so they follow it.
// chmod opens nothing, so SQLite's locks are safe. A link is left alone:
// what it points at is not ours to change.
void keepPrivate(const QString& path) {
    mode_t writable = 0;
    for (const QString& suffix : Suffixes) {
        const QByteArray name = QFile::encodeName(path + suffix);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (suffix.isEmpty())
            writable = st.st_mode & S_IWUSR;
        const mode_t wanted = (st.st_mode & 0700) | (suffix.isEmpty() ? 0 : writable);
        if ((st.st_mode & 0777) != wanted)
            ::chmod(name.constData(), wanted);
    }
}

// The record size the file holds for a table: 0 when the table is missing,
// -1 when it is there but not ours.
struct StoredSize {
    Status status;
    qint64 size = 0;
};
StoredSize storedRecordSize(Connection& db, const QString& name) {
    {
        // Finalized before anything else runs: a read left open would make
        // the write that may follow fail at once instead of waiting.
        Statement exists(db.handle(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        if (!exists.isValid())
            return {db.lastError()};
        exists.bind(1, name);
        if (exists.step() != SQLITE_ROW)
            return {db.lastError()};
        if (exists.int64(0) == 0)
            return {};
    }
    // A handful of rows, read without their key: a damaged key page there
    // must not make a table of ours look like another program's.
    Statement size(db.handle(),
                   QByteArray("SELECT record_size FROM ") + schema::CatalogTable + " NOT INDEXED WHERE name = ?");
    if (!size.isValid())
        return {{}, -1};
    size.bind(1, name);
    const int rc = size.step();
    if (rc == SQLITE_ROW)
        return {{}, size.int64(0)};
    if (rc == SQLITE_DONE)
        return {{}, -1};
    return {db.lastError()};
}

// Upgrade steps, oldest first: each brings a file from the version before
// it to its own. All of them run in one transaction that ends by setting
// the file's version.
struct UpgradeStep {
    int version;
    Status (*apply)(Connection& db, std::string_view fileName, WorkMeter& meter);
};
constexpr UpgradeStep Upgrades[] = {
    // Files of version 1 had their keys rebuilt from the key columns alone,
    // which could keep columns that disagree with their records.
    {2, [](Connection& db, std::string_view fileName,
           WorkMeter&) { return keys::recomputeColumns(db, fileName); }},
    // Text keys held upper-cased text, which put accented letters after Z:
    // they hold collated keys now.
    {3, [](Connection& db, std::string_view fileName,
           WorkMeter& meter) { return keys::rekey(db, fileName, &meter); }},
    // A person's readings in date order read the whole table: the access
    // paths beside the keys are made.
    {4, [](Connection& db, std::string_view fileName,
           WorkMeter& meter) { return keys::addMissingIndexes(db, fileName, &meter); }},
};
static_assert(std::size(Upgrades) == std::size_t(schema::Version - 1), "one upgrade step per version");

// One step of a backup, tried again while a lock is briefly held elsewhere
// (a reader can meet another process's checkpoint), up to the lock wait.
int backupStep(sqlite3_backup* b, int pages, int waitMs) {
    int rc = sqlite3_backup_step(b, pages);
    for (int waited = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < waitMs; waited += 10) {
        sqlite3_sleep(10);
        rc = sqlite3_backup_step(b, pages);
    }
    return rc;
}

// A connection of the repair's own beside the file's: it waits for locks
// like the file's.
Status openHelper(Connection& c, const QString& path, bool readOnly, int waitMs) {
    Status s = c.open(path, readOnly);
    if (s)
        sqlite3_busy_timeout(c.handle(), waitMs);
    return s;
}

// Copies the rest of a backup a batch of pages at a time, each batch a tick
// of the meter. Nobody writes the source meanwhile (the caller holds its
// write lock, or it is the caller's own), so the copy never starts over.
int backupRest(sqlite3_backup* b, int waitMs, WorkMeter& meter) {
    constexpr int PagesPerStep = 256;
    int rc;
    while ((rc = backupStep(b, PagesPerStep, waitMs)) == SQLITE_OK)
        meter.tick(PagesPerStep);
    return rc;
}

} // namespace

Status createPrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST)
            return {};
        return Status::failure(err, QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(" (") +
                                        QString::number(err) + QLatin1Char(')'));
    }
    ::close(fd);
    return {};
}

DataFile::DataFile(std::string_view fileName, const StorageConfig& config, Reporter& reporter)
    : m_fileName(fileName)
    , m_config(config)
    , m_reporter(reporter) {}

DataFile::~DataFile() { close(); }

QString DataFile::pathFor(std::string_view fileName, const StorageConfig& config) {
    const QString dir = config.directory.isEmpty() ? QDir::currentPath() : config.directory;
    return QDir(dir).filePath(text(fileName) + QStringLiteral(".db"));
}

QString DataFile::path() const { return pathFor(m_fileName, m_config); }

void DataFile::tellReadOnly(const TableDef& forTable, const Status& why, bool diskFull) {
    if (!firstTelling(path()))
        return;
    if (!diskFull) {
        report(msg::AccessDenied, forTable, why);
        return;
    }
    MessageValues v;
    v.file = QFileInfo(path()).fileName();
    v.errorText = why.text();
    v.errorCode = why.code();
    m_reporter.report(msg::DiskFull, v);
}

void DataFile::report(int number, const TableDef& table, const Status& why) {
    // A file another window or program kept locked is not lost: the user is
    // told, and the program goes on.
    if (isBusy(why) && (number == msg::FileAccessError || number == msg::FileCreationError))
        number = msg::FileLoadError;
    MessageValues v;
    v.file = text(table.label);
    v.errorText = why.text();
    v.errorCode = why.code();
    m_reporter.report(number, v);
}

bool DataFile::open(const TableDef& forTable) {
    if (m_db.isOpen())
        return true;
    const auto waited = qScopeGuard([this] { endLockWait(); });
    const QString p = path();
    if (QFileInfo::exists(p)) {
        keepPrivate(p);
    } else if (Status s = createPrivateFile(p); !s) {
        if (!isCreationRefused(s.code())) {
            report(msg::FileCreationError, forTable, s);
            return false;
        }
        // A folder or disk that takes no new file: the file has no records
        // yet, so every table of it reads as empty, and nothing is written.
        tellReadOnly(forTable, s, s.code() == ENOSPC || s.code() == EDQUOT);
        m_readOnly = true;
        if (s = m_db.open(QStringLiteral(":memory:"), true); !s) {
            report(msg::FileAccessError, forTable, s);
            return false;
        }
        return true;
    }
    // A file held by another program is waited for like a write. SQLite
    // does not wait by itself for every lock an open needs (a new file's
    // switch to WAL): those are tried again the same way.
    Status s;
    for (int attempt = 0;; ++attempt) {
        m_lockWaitGaveUp = false;
        s = openConnection(forTable);
        if (!isBusy(s) || m_lockWaitGaveUp || !onBusy(this, attempt))
            break;
        m_db.close();
    }
    if (!s && keys::isDamage(s) && salvageAtOpen()) {
        s = openConnection(forTable);
        if (s)
            reportSalvage();
    }
    if (!s) {
        if (isBusy(s))
            s = Status::failure(s.code(), QStringLiteral("another program kept the file locked (%1)").arg(s.code()));
        report(msg::FileAccessError, forTable, s);
        m_db.close();
        return false;
    }
    return checkKeysOnce(forTable);
}

Status DataFile::openConnection(const TableDef& forTable) {
    const QString p = path();
    m_readOnly = false;
    Status s = m_db.open(p, false);
    if (s && m_db.isReadOnly())
        s = sqliteFailure(SQLITE_READONLY);
    // Writing can be refused only once the file is read: a folder that
    // cannot hold the log beside the file, a disk with no room for the
    // shared memory, an upgrade that cannot be written.
    if (s) {
        // A held lock is waited for with a word to the user and a Cancel.
        sqlite3_busy_handler(m_db.handle(), &DataFile::onBusy, this);
        s = identify();
    }
    if (!s && isWriteRefused(s)) {
        const int err = m_db.isOpen() ? sqlite3_system_errno(m_db.handle()) : 0;
        tellReadOnly(forTable, s, s.primary() == SQLITE_FULL || err == ENOSPC || err == EDQUOT);
        m_readOnly = true;
        s = m_db.open(p, true);
        if (s) {
            sqlite3_busy_handler(m_db.handle(), &DataFile::onBusy, this);
            s = identify();
        }
    }
    if (!s && m_readOnly && isWriteRefused(s)) {
        // A read-only folder cannot hold the shared-memory file that WAL
        // readers need, nor can a full disk find room for it; nothing can
        // change the file there, so read it as immutable.
        QUrl url = QUrl::fromLocalFile(p);
        url.setQuery(QStringLiteral("mode=ro&immutable=1"));
        s = m_db.open(url.toString(QUrl::FullyEncoded), true);
        if (s) {
            sqlite3_busy_handler(m_db.handle(), &DataFile::onBusy, this);
            s = identify();
        }
    }
    // A damaged header can leave a file readable that SQLite will not
    // write: damage like any other.
    if (s && !m_readOnly && salvage::headerRefusesWrites(m_db))
        s = Status::failure(SQLITE_CORRUPT, QStringLiteral("the file's header is damaged (%1)").arg(SQLITE_CORRUPT));
    if (s)
        s = m_db.exec("PRAGMA synchronous=FULL");
    if (s && !m_readOnly)
        s = m_db.exec(
            QByteArray("PRAGMA journal_size_limit=" + QByteArray::number(LogBound)).constData());
    // Reads copy no pages out of the system's cache. Writes are unchanged:
    // SQLite writes through the journal and write() whatever the map.
    // A file that cannot be mapped is read as before.
    if (s && onLocalDisk(p))
        static_cast<void>(m_db.exec(MapForReads));
    return s;
}

// Makes sure the file is one of ours (or empty) at a version this release
// knows, and upgrades an older one; a new file is put in WAL mode. A file
// is never touched before it is known to be ours.
Status DataFile::identify() {
    qint64 appId = 0;
    qint64 version = 0;
    qint64 objects = 0;
    {
        Statement st(m_db.handle(), "SELECT (SELECT application_id FROM pragma_application_id), "
                                    "(SELECT user_version FROM pragma_user_version), "
                                    "(SELECT count(*) FROM sqlite_master)");
        if (!st.isValid() || st.step() != SQLITE_ROW)
            return m_db.lastError();
        appId = st.int64(0);
        version = st.int64(1);
        objects = st.int64(2);
    }
    // Empty: no tables and no other program's marks (a zero-length file is
    // empty). It becomes ours when its first table is made.
    const bool fresh = appId == 0 && version == 0 && objects == 0;
    if (fresh) {
        if (m_readOnly)
            return {};
        {
            Statement jm(m_db.handle(), "PRAGMA journal_mode=WAL");
            if (!jm.isValid() || jm.step() != SQLITE_ROW)
                return m_db.lastError();
        }
        // Read once through the log: a disk with no room for the shared
        // memory beside it says so now, not at the first table.
        return m_db.exec("SELECT count(*) FROM sqlite_master");
    }
    if (appId != schema::ApplicationId)
        return Status::failure(SQLITE_NOTADB,
                               QStringLiteral("this is not a Kelvora data file; it was left untouched (%1)").arg(SQLITE_NOTADB));
    if (version > schema::Version)
        return Status::failure(SQLITE_ERROR,
                               QStringLiteral("the file was written by a newer release of Kelvora (version %1)").arg(version));
    // Keys built for another language (or another version of the
    // collator) would order and find names by that language's rules while
    // this process computes the values it seeks with its own: they are built
    // anew for this one. A read-only file is read as it is.
    const QString recorded = version == schema::Version ? keys::collationOf(m_db) : QString();
    const bool otherCollation = !recorded.isEmpty() && recorded != collation::name();
    if ((version < schema::Version || otherCollation) && !m_readOnly) {
        const Status s = upgrade();
        // Damage stops an upgrade; the key check repairs it, and the next
        // open upgrades the repaired file.
        if (!s && !keys::isDamage(s))
            return s;
    }
    return {};
}

Status DataFile::upgrade() {
    if (Status s = beginWrite(); !s)
        return s;
    // Read again under the lock: another program may have upgraded it meanwhile.
    const qint64 version = m_db.scalar("PRAGMA user_version").toLongLong();
    WorkMeter meter(m_reporter, LongWork::Sort, QFileInfo(path()).fileName());
    Status s;
    for (const UpgradeStep& step : Upgrades)
        if (s && step.version > version)
            s = step.apply(m_db, m_fileName, meter);
    const QString recorded = s ? keys::collationOf(m_db) : QString();
    if (s && !recorded.isEmpty() && recorded != collation::name())
        s = keys::rekey(m_db, m_fileName, &meter);
    if (s && version < schema::Version)
        s = m_db.exec(QByteArray("PRAGMA user_version=" + QByteArray::number(schema::Version)).constData());
    if (s)
        s = commit();
    if (!s)
        rollback();
    return s;
}

// The whole check reads the whole file; it runs only when a process died with
// the file open (or the file's openers were never kept), not after clean
// shut-downs (OpenRegister). The file opens at once and is checked while it
// is in use: a crash alone cannot make keys disagree with records (commits
// are atomic), so what the check can find is damage, which reads meet and
// repair meanwhile as they would in a file closed cleanly.
bool DataFile::checkKeysOnce(const TableDef& forTable) {
    const QString p = path();
    m_entered = true;
    if (!openers::enter(m_db, p))
        return true;
    m_check = std::make_unique<SlicedCheck>(p, m_fileName);
    m_checkFor = &forTable;
    m_reporter.backgroundCheck(QFileInfo(p).fileName(), true);
    return true;
}

void DataFile::endCheck() {
    if (!m_check)
        return;
    m_check.reset();
    m_reporter.backgroundCheck(QFileInfo(path()).fileName(), false);
}

bool DataFile::continueCheck(int budgetMs) {
    if (!m_check)
        return false;
    // Never in the middle of this connection's own work (a write waiting
    // for a lock lets timers run).
    if (inTransaction() || m_lockWaitTold)
        return true;
    const QString p = path();
    // Settled meanwhile by a rebuild or a check on demand, on this context
    // or another one.
    if (!openers::checkDue(p)) {
        endCheck();
        return false;
    }
    const SlicedCheck::State state = m_check->step(budgetMs);
    if (state == SlicedCheck::State::Going)
        return true;
    const Status found = m_check->status();
    const TableDef& forTable = *m_checkFor;
    endCheck();
    switch (state) {
    case SlicedCheck::State::Going:
    case SlicedCheck::State::Sound:
        openers::checked(p);
        if (!m_readOnly)
            openers::record(m_db, p);
        break;
    case SlicedCheck::State::Failed:
        // The check could not run (an I/O error): that is not damage, and
        // nothing is rebuilt. The file stays due for a check. A read-only
        // file (one read as immutable gives the check no shared memory to
        // read it by) is read as it is: nothing could be repaired there.
        openers::dropCheck(p);
        if (!m_readOnly)
            report(msg::RecordRetrievalError, forTable, found);
        break;
    case SlicedCheck::State::Damaged:
        repairFound(forTable);
        break;
    }
    return false;
}

void DataFile::repairFound(const TableDef& forTable) {
    const QString p = path();
    report(msg::InvalidKey, forTable, {});
    Status s;
    if (m_readOnly) {
        s = Status::failure(SQLITE_READONLY, QStringLiteral("the file is read-only (%1)").arg(SQLITE_READONLY));
    } else {
        WorkMeter meter(m_reporter, LongWork::Repair, QFileInfo(p).fileName());
        meter.watch(m_db);
        s = repairKeys(meter);
        if (s)
            s = keys::check(m_db, m_fileName, true);
    }
    if (s) {
        openers::checked(p);
        openers::forgetRecord(p); // the repair wrote the file anew
        if (m_entered)
            openers::record(m_db, p);
        reportSalvage();
        return;
    }
    openers::dropCheck(p);
    report(msg::KeyNotBuilt, forTable, s);
}

// Damaged keys are rebuilt inside the file, never by putting another file
// in its place: other connections (other windows, other processes) keep
// the file open, and a write of theirs must land in the repaired file.
// Each stage is one transaction under the file's write lock, so a crash
// leaves either the old file or the repaired one.
Status DataFile::repairKeys(WorkMeter& meter) {
    if (Status s = beginWrite(); !s)
        return s;
    // The original first, before anything is written.
    if (Status s = keepDamagedCopy(); !s) {
        rollback();
        return s;
    }
    // REINDEX rebuilds each key from the key columns as stored; the columns
    // are then recomputed from the record bytes.
    Status s = m_db.exec("REINDEX");
    if (s)
        s = keys::recomputeColumns(m_db, m_fileName);
    if (s)
        s = keys::check(m_db, m_fileName, true);
    if (s)
        s = commit();
    if (s)
        return s;
    rollback();
    // A key too damaged for that (a broken page): the records are copied
    // into a new database and that is copied back over the file.
    return rebuildByCopy(meter);
}

// The file as it was, byte for byte, beside it as <name>.damaged (and its
// log as <name>.damaged-wal when that holds anything). The bytes come
// through SQLite's own handle: opening the data file with another API would
// drop SQLite's locks on it.
Status DataFile::keepDamagedCopy() {
    const QString kept = path() + QStringLiteral(".damaged");
    removeDatabase(kept);
    return salvage::keepOriginal(m_db, kept);
}

// A file SQLite reports damaged before it could be used (cut short, a broken
// header or schema page): kept as it is, then rebuilt from what can be read.
// Only a file whose header still says it is ours: another program's file is
// left untouched.
bool DataFile::salvageAtOpen() {
    if (m_readOnly || !m_db.isOpen() || !salvage::headerSaysOurs(m_db))
        return false;
    WorkMeter meter(m_reporter, LongWork::Repair, QFileInfo(path()).fileName());
    // A header SQLite cannot read refuses the write lock, and then no other
    // connection can be using the file either.
    const bool locked = bool(beginWrite());
    Status s = keepDamagedCopy();
    if (locked)
        rollback();
    if (s)
        s = rebuildByCopy(meter);
    m_db.close();
    if (!s)
        return false;
    openers::forgetRecord(path());
    if (m_salvage)
        m_salvage->damageMet = true; // the user has heard nothing of it yet
    return true;
}

// Damage met on reading a file that was not checked at open (it was closed
// cleanly): the same salvage, under the write lock, other connections
// keeping the file open.
bool DataFile::salvageAfterDamage() {
    if (!m_db.isOpen() || m_readOnly || inTransaction())
        return false;
    const QString p = path();
    {
        // Damage that survives one rebuild is not stepped over again and
        // again: the reads report it.
        static QSet<QString> salvaged;
        const QString canonical = QFileInfo(p).canonicalFilePath();
        if (salvaged.contains(canonical))
            return false;
        salvaged.insert(canonical);
    }
    WorkMeter meter(m_reporter, LongWork::Repair, QFileInfo(p).fileName());
    const bool locked = bool(beginWrite());
    Status s = keepDamagedCopy();
    if (locked)
        rollback();
    if (s)
        s = rebuildByCopy(meter);
    if (!s)
        return false;
    // Every key was built anew from the records: a check going on has
    // nothing left to find.
    endCheck();
    openers::checked(p);
    openers::forgetRecord(p);
    if (m_entered)
        openers::record(m_db, p);
    if (m_salvage)
        m_salvage->damageMet = true;
    reportSalvage();
    return true;
}

CheckOutcome DataFile::checkAndRepair(const TableDef& forTable) {
    const QString p = path();
    const QString fileName = QFileInfo(p).fileName();
    Status s;
    {
        WorkMeter meter(m_reporter, LongWork::Check, fileName);
        s = keys::check(m_db, m_fileName, true, &meter);
    }
    if (s)
        return CheckOutcome::Sound;
    // Asked for by the user: a failure here is told, never fatal.
    if (keys::isDamage(s) && m_readOnly)
        s = Status::failure(SQLITE_READONLY, QStringLiteral("the file is read-only (%1)").arg(SQLITE_READONLY));
    else if (keys::isDamage(s)) {
        WorkMeter meter(m_reporter, LongWork::Repair, fileName);
        meter.watch(m_db);
        s = repairKeys(meter);
        if (s)
            s = keys::check(m_db, m_fileName, true);
    }
    if (!s) {
        m_salvage.reset();
        report(msg::RecordRetrievalError, forTable, s);
        return CheckOutcome::Failed;
    }
    endCheck();
    openers::checked(p);
    openers::forgetRecord(p);
    if (m_entered)
        openers::record(m_db, p);
    const bool rebuilt = m_salvage && m_salvage->damageMet;
    reportSalvage();
    return rebuilt ? CheckOutcome::Rebuilt : CheckOutcome::KeysRebuilt;
}

// Only when records or tables had to be stepped over: a rebuild that found
// every record was a key repair, and message 30 has said so.
void DataFile::reportSalvage() {
    if (!m_salvage || !m_salvage->damageMet) {
        m_salvage.reset();
        return;
    }
    MessageValues v;
    v.file = QFileInfo(path()).fileName();
    v.message = salvage::describe(*m_salvage) + QStringLiteral("\nThe damaged file is kept as it was in %1.")
                                                    .arg(QDir::toNativeSeparators(path() + QStringLiteral(".damaged")));
    m_salvage.reset();
    m_reporter.report(msg::DataFileRebuilt, v);
}

Status DataFile::rebuildByCopy(WorkMeter& meter) {
    const QString scratchPath = path() + QStringLiteral(".rebuild");
    removeDatabase(scratchPath); // left by a repair that was cut short
    Status s = createPrivateFile(scratchPath);
    Connection scratch;
    Connection live;
    if (s)
        s = openHelper(scratch, scratchPath, false,
                       std::min(m_config.lockWaitMs, HelperLockWaitMs));
    if (s)
        s = openHelper(live, path(), true, std::min(m_config.lockWaitMs, HelperLockWaitMs));
    // Same page size as the file, or the copy back is refused; a scratch
    // file needs no journal.
    const QByteArray pageSize = QByteArray::number(m_db.scalar("PRAGMA page_size").toLongLong());
    if (s)
        s = scratch.exec(QByteArray("PRAGMA page_size=" + pageSize +
                                    "; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; " + schema::createCatalog())
                             .constData());
    sqlite3_backup* b = s ? sqlite3_backup_init(m_db.handle(), "main", scratch.handle(), "main") : nullptr;
    if (s && !b)
        s = m_db.lastError();
    // Copying no page yet takes the file's write lock (waiting like any
    // write) and holds it until the copy is done: from here on no other
    // connection commits, so every record read below is the latest.
    bool unreadableHeader = false;
    if (s) {
        const int rc = backupStep(b, 0, std::min(m_config.lockWaitMs, HelperLockWaitMs));
        // The file is known writable here: read-only means a header that
        // says so (versions SQLite does not know), as for every other user.
        unreadableHeader = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_READONLY;
        if (rc != SQLITE_OK && !unreadableHeader)
            s = sqliteFailure(rc);
    }
    if (s) {
        meter.watch(live);
        const salvage::Outcome copied = salvage::copyReadable(live, scratch, m_fileName);
        s = copied.status;
        m_salvage = copied;
    }
    // Other processes' rows as far as they can be read: a file this
    // damaged may have lost them.
    if (s) {
        const Status rows = openers::copyRows(live, scratch);
        if (!rows && !keys::isDamage(rows))
            s = rows;
    }
    meter.unwatch(live);
    live.close();
    // SQLite cannot write a file whose first page it cannot read: the file
    // is emptied first (everything readable is in the scratch copy now).
    if (s && unreadableHeader) {
        sqlite3_backup_finish(b);
        b = nullptr;
        sqlite3_db_config(m_db.handle(), SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
        s = m_db.exec("VACUUM");
        // A header SQLite refuses even for that (versions it does not know):
        // its fixed fields are written back, then the file is emptied.
        if (!s && salvage::mendHeader(m_db))
            s = m_db.exec("VACUUM");
        sqlite3_db_config(m_db.handle(), SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
        if (s)
            s = m_db.exec("PRAGMA journal_mode=WAL");
        if (s)
            b = sqlite3_backup_init(m_db.handle(), "main", scratch.handle(), "main");
        if (s && !b)
            s = m_db.lastError();
    }
    if (s) {
        const int rc = backupRest(b, std::min(m_config.lockWaitMs, HelperLockWaitMs), meter);
        if (rc != SQLITE_DONE)
            s = sqliteFailure(rc);
    }
    if (b) {
        const int end = sqlite3_backup_finish(b);
        if (s && end != SQLITE_OK)
            s = sqliteFailure(end);
    }
    if (!s)
        m_salvage.reset();
    scratch.close();
    removeDatabase(scratchPath);
    return s;
}

qint64 DataFile::dataVersion() {
    if (!m_db.isOpen())
        return -1;
    Statement st(m_db.handle(), "PRAGMA data_version");
    return st.isValid() && st.step() == SQLITE_ROW ? st.int64(0) : -1;
}

bool DataFile::ensureTable(const TableDef& table) {
    const auto waited = qScopeGuard([this] { endLockWait(); });
    const QString name = text(table.tableName);
    StoredSize stored = storedRecordSize(m_db, name);
    if (keys::isDamage(stored.status) && salvageAfterDamage())
        stored = storedRecordSize(m_db, name);
    if (stored.status && stored.size == 0 && !m_readOnly) {
        if (Status s = createTable(table); !s) {
            if (!isWriteRefused(s)) {
                report(msg::FileCreationError, table, s);
                return false;
            }
            const int err = sqlite3_system_errno(m_db.handle());
            tellReadOnly(table, s, s.primary() == SQLITE_FULL || err == ENOSPC || err == EDQUOT);
            return standInForMissing(table);
        }
        stored = storedRecordSize(m_db, name);
    }
    if (!stored.status) {
        report(msg::FileAccessError, table, stored.status);
        return false;
    }
    if (stored.size == 0)
        return standInForMissing(table);
    if (stored.size != table.recordSize) {
        report(msg::FileAccessError, table,
               Status::failure(SQLITE_MISMATCH,
                               QStringLiteral("the file holds a table %1 that is not laid out as this release expects (%2)")
                                   .arg(name)
                                   .arg(SQLITE_MISMATCH)));
        return false;
    }
    // A file in use from here on: this process is counted among its openers.
    if (!m_readOnly)
        openers::record(m_db, path());
    return true;
}

// A table the file does not hold and cannot be given now (the file is
// read-only, or the disk is full) reads as an empty one: a table of the
// connection's own in memory, of the same columns, that refuses every write.
bool DataFile::standInForMissing(const TableDef& table) {
    QByteArray sql = schema::createTable(table);
    sql.replace("CREATE TABLE", "CREATE TEMP TABLE");
    Status s = m_db.exec(sql.constData());
    const QByteArray name = schema::quoted(table.tableName);
    const QByteArray refusal =
        QStringLiteral(
            "the table %1 could not be created in %2: it can be read as empty but not written")
            .arg(text(table.tableName), QFileInfo(path()).fileName())
            .toUtf8()
            .replace('\'', "''");
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        if (!s)
            break;
        const QByteArray trigger =
            schema::quoted(std::string(table.tableName) + "_refuses_" + event);
        s = m_db.exec(QByteArray("CREATE TEMP TRIGGER IF NOT EXISTS " + trigger + " BEFORE " +
                                 event + " ON " + name + " BEGIN SELECT RAISE(ABORT, '" + refusal +
                                 "'); END")
                          .constData());
    }
    if (!s) {
        report(msg::FileAccessError, table, s);
        return false;
    }
    return true;
}

// Waits for the write lock like every other write; another connection that
// made the table first wins, and this one leaves it alone.
Status DataFile::createTable(const TableDef& table) {
    if (Status s = beginWrite(); !s)
        return s;
    Status s;
    if (m_db.scalar("PRAGMA application_id").toLongLong() == 0)
        s = m_db.exec(schema::header().constData());
    if (s)
        s = m_db.exec(schema::createCatalog().constData());
    // A new file's keys follow this process's language; a file that has
    // keys already was brought to it when it was opened.
    if (s && keys::collationOf(m_db).isEmpty())
        s = keys::recordCollation(m_db);
    if (s)
        s = m_db.exec(schema::createTable(table).constData());
    for (const schema::IndexDef& index : schema::indexes(table))
        if (s)
            s = m_db.exec(index.create.constData());
    if (s) {
        Statement reg(m_db.handle(),
                      QByteArray("INSERT OR IGNORE INTO ") + schema::CatalogTable + " VALUES (?, ?, ?)");
        if (!reg.isValid())
            s = m_db.lastError();
        else {
            reg.bind(1, text(table.tableName));
            reg.bind(2, text(table.label));
            reg.bind(3, qint64(table.recordSize));
            if (reg.step() != SQLITE_DONE)
                s = m_db.lastError();
        }
    }
    if (s)
        s = commit();
    if (!s)
        rollback();
    return s;
}

void DataFile::close() {
    if (m_check) {
        endCheck();
        openers::dropCheck(path()); // another connection of this process takes it on
    }
    if (m_entered)
        openers::leave(m_db, path());
    m_entered = false;
    m_db.close();
    m_readOnly = false;
}

Status DataFile::beginWrite() {
    const auto waited = qScopeGuard([this] { endLockWait(); });
    return m_db.exec("BEGIN IMMEDIATE");
}

Status DataFile::commit() {
    Status s;
    {
        const auto waited = qScopeGuard([this] { endLockWait(); });
        s = m_db.exec("COMMIT");
    }
    if (s)
        boundLog();
    // This process's row among the file's openers, when the lock kept it
    // out at open (a no-op once it is there).
    if (s && m_entered && !m_readOnly)
        openers::record(m_db, path());
    return s;
}

// After a commit that left the log larger than its bound, every page goes
// back into the file and the log is cut to nothing. Readers on an older
// state of the file hold the log: nobody waits for them, a later commit
// tries again. Done here, every writer gets it (a form, an import, a repair).
void DataFile::boundLog() {
    const QFileInfo log(path() + QStringLiteral("-wal"));
    if (m_readOnly || log.size() <= LogBound)
        return;
    sqlite3_busy_handler(m_db.handle(), nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(m_db.handle(), &DataFile::onBusy, this);
}

// SQLite calls this while another connection holds the lock it needs. The
// wait goes on unseen for a moment, then the reporter is told (it shows the
// wait and lets the user cancel it) until the lock frees, the user cancels,
// or the wait's bound is reached.
int DataFile::onBusy(void* file, int count) {
    auto* self = static_cast<DataFile*>(file);
    if (count == 0) {
        self->endLockWait(); // a wait told before has ended: the lock freed meanwhile
        self->m_lockWaitGaveUp = false;
        self->m_lockWait.start();
    }
    const qint64 waited = self->m_lockWait.elapsed();
    if (waited >= self->m_config.lockWaitMs) {
        self->m_lockWaitGaveUp = true;
        self->endLockWait();
        return 0;
    }
    if (waited >= self->m_config.lockNoticeMs) {
        if (!self->m_lockWaitTold) {
            self->m_lockWaitTold = true;
            self->m_reporter.workBegins(LongWork::Wait, QFileInfo(self->path()).fileName());
        }
        self->m_reporter.workAdvances(-1);
        if (self->m_reporter.workCancelled()) {
            self->m_lockWaitGaveUp = true;
            self->endLockWait();
            return 0;
        }
    }
    sqlite3_sleep(LockWaitStepMs);
    return 1;
}

void DataFile::endLockWait() {
    if (!m_lockWaitTold)
        return;
    m_lockWaitTold = false;
    m_reporter.workEnds();
}

void DataFile::rollback() {
    if (inTransaction())
        (void)m_db.exec("ROLLBACK");
}

bool DataFile::inTransaction() const { return m_db.isOpen() && sqlite3_get_autocommit(m_db.handle()) == 0; }

} // namespace kelvora::storage
