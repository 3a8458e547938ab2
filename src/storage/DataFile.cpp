#include "DataFile.h"

#include "Record.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelvora::storage {
namespace {

// Files whose keys this process has already checked.
QMutex g_checkedMutex;
QSet<QString> g_checked;

bool claimFirstCheck(const QString& path) {
    const QMutexLocker lock(&g_checkedMutex);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (g_checked.contains(canonical))
        return false;
    g_checked.insert(canonical);
    return true;
}

bool isOpenRefused(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

const TableDef* findTable(std::string_view fileName, const QString& tableName) {
    for (const TableDef& t : allTables())
        if (t.fileName == fileName && QString::fromUtf8(t.tableName.data(), qsizetype(t.tableName.size())) == tableName)
            return &t;
    return nullptr;
}

QString label(const TableDef& t) { return QString::fromUtf8(t.label.data(), qsizetype(t.label.size())); }

bool quickCheckPasses(Connection& db) {
    Statement st(db.handle(), "PRAGMA quick_check");
    if (!st.isValid())
        return false;
    int rows = 0;
    bool ok = false;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        ++rows;
        ok = st.text(0) == QStringLiteral("ok");
    }
    return rc == SQLITE_DONE && rows == 1 && ok;
}

// quick_check does not compare keys with their records; counting each key's
// entries against the records it should hold catches entries gone missing
// (or left over) without the cost of a full integrity check.
bool keysMatchRecords(Connection& db, std::string_view fileName) {
    Statement cat(db.handle(), QByteArray("SELECT name, record_size FROM ") + schema::CatalogTable);
    if (!cat.isValid())
        return true; // a new file has no keys yet
    while (cat.step() == SQLITE_ROW) {
        const TableDef* t = findTable(fileName, cat.text(0));
        if (!t || cat.int64(1) != t->recordSize)
            continue; // not ours to judge: opening that table refuses it
        for (int k = 0; k < int(t->keys.size()); ++k) {
            const QByteArray where = schema::keyPresent(*t, k);
            const QByteArray cond = where.isEmpty() ? QByteArray() : " WHERE " + where;
            const QByteArray table = schema::quoted(t->tableName);
            const QVariant viaKey =
                db.scalar("SELECT count(*) FROM " + table + " INDEXED BY " + schema::indexName(*t, k) + cond);
            const QVariant viaRecords = db.scalar("SELECT count(*) FROM " + table + " NOT INDEXED" + cond);
            if (!viaKey.isValid() || viaKey != viaRecords)
                return false;
        }
    }
    return true;
}

bool keysAreSound(Connection& db, std::string_view fileName) {
    return quickCheckPasses(db) && keysMatchRecords(db, fileName);
}

} // namespace

QString createPrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST)
            return {};
        return QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(" (") + QString::number(err) +
               QLatin1Char(')');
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
    return QDir(dir).filePath(QString::fromUtf8(fileName.data(), qsizetype(fileName.size())) +
                              QStringLiteral(".db"));
}

QString DataFile::path() const { return pathFor(m_fileName, m_config); }

void DataFile::report(int number, const TableDef& table, const QString& errorText, int code) {
    MessageValues v;
    v.file = label(table);
    v.errorText = errorText;
    v.errorCode = code;
    m_reporter.report(number, v);
}

bool DataFile::open(const TableDef& forTable) {
    if (m_db.isOpen())
        return true;
    const QString p = path();
    if (!QFileInfo::exists(p)) {
        const QString error = createPrivateFile(p);
        if (!error.isEmpty()) {
            report(msg::FileCreationError, forTable, error);
            return false;
        }
    }
    // A file held by another program gets the lock wait, then one more try.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        rc = openConnection(forTable);
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            break;
        m_db.close();
    }
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        report(msg::FileAccessError, forTable,
               QStringLiteral("another program kept the file locked (%1)").arg(rc), rc);
    if (rc != SQLITE_OK) {
        m_db.close();
        return false; // the message has been shown
    }
    return checkKeysOnce(forTable);
}

// Returns SQLITE_OK, SQLITE_BUSY (to be tried again) or another code after
// its message was shown.
int DataFile::openConnection(const TableDef& forTable) {
    const QString p = path();
    m_readOnly = false;
    int rc = m_db.open(p, false);
    if (rc == SQLITE_OK && m_db.isReadOnly())
        rc = SQLITE_READONLY;
    if (isOpenRefused(rc)) {
        report(msg::AccessDenied, forTable, sqliteErrorText(rc));
        m_readOnly = true;
        rc = m_db.open(p, true);
    }
    if (rc != SQLITE_OK) {
        report(msg::FileAccessError, forTable, sqliteErrorText(rc), rc);
        return rc;
    }
    sqlite3_busy_timeout(m_db.handle(), m_config.lockWaitMs);

    QString problem;
    rc = identify(&problem);
    if (rc != SQLITE_OK && m_readOnly && (rc & 0xff) == SQLITE_CANTOPEN) {
        // A read-only folder cannot hold the shared-memory file that WAL
        // readers need; nothing can change the file there, so read it as
        // immutable.
        QUrl url = QUrl::fromLocalFile(p);
        url.setQuery(QStringLiteral("mode=ro&immutable=1"));
        rc = m_db.open(url.toString(QUrl::FullyEncoded), true);
        if (rc == SQLITE_OK)
            rc = identify(&problem);
    }
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return rc;
    if (rc != SQLITE_OK) {
        report(msg::FileAccessError, forTable, problem, rc);
        return rc;
    }
    m_db.exec("PRAGMA synchronous=FULL");
    return SQLITE_OK;
}

// Makes sure the file is one of ours (or empty) at a version this release
// knows; a new file is put in WAL mode.
int DataFile::identify(QString* problem) {
    Statement st(m_db.handle(), "SELECT (SELECT application_id FROM pragma_application_id), "
                                "(SELECT user_version FROM pragma_user_version), "
                                "(SELECT count(*) FROM sqlite_master)");
    int rc = st.isValid() ? st.step() : st.prepareCode();
    if (rc != SQLITE_ROW) {
        *problem = m_db.lastErrorText();
        return rc == SQLITE_OK || rc == SQLITE_DONE ? SQLITE_ERROR : m_db.lastErrorCode();
    }
    const qint64 appId = st.int64(0);
    const qint64 version = st.int64(1);
    const qint64 objects = st.int64(2);
    st = Statement();
    const bool fresh = appId == 0 && objects == 0;
    if (fresh) {
        // A new, empty file: it becomes ours when its first table is made.
    } else if (appId != schema::ApplicationId) {
        *problem = QStringLiteral("this is not a Kelvora data file; it was left untouched (%1)").arg(SQLITE_NOTADB);
        return SQLITE_NOTADB;
    } else if (version > schema::Version) {
        *problem = QStringLiteral("the file was written by a newer release of Kelvora (version %1)").arg(version);
        return SQLITE_ERROR;
    }
    // Upgrade steps from older versions go here, oldest first, each in one
    // transaction that ends by setting user_version.
    // Our files are made in WAL mode and stay so; a file is never touched
    // before it is known to be ours.
    if (fresh && !m_readOnly) {
        Statement jm(m_db.handle(), "PRAGMA journal_mode=WAL");
        rc = jm.isValid() ? jm.step() : jm.prepareCode();
        if (rc != SQLITE_ROW) {
            *problem = m_db.lastErrorText();
            return m_db.lastErrorCode();
        }
    }
    return SQLITE_OK;
}

bool DataFile::checkKeysOnce(const TableDef& forTable) {
    if (!claimFirstCheck(path()) || keysAreSound(m_db, m_fileName))
        return true;
    report(msg::InvalidKey, forTable, {});
    QString error;
    if (m_readOnly) {
        error = QStringLiteral("the file is read-only (%1)").arg(SQLITE_READONLY);
    } else if (m_db.exec("REINDEX") == SQLITE_OK && keysAreSound(m_db, m_fileName)) {
        return true;
    } else if (rebuildByCopy(&error)) {
        if (openConnection(forTable) == SQLITE_OK && keysAreSound(m_db, m_fileName))
            return true;
        error = m_db.isOpen() ? m_db.lastErrorText() : error;
    }
    report(msg::KeyNotBuilt, forTable, error);
    m_db.close();
    return false;
}

// A key too damaged for REINDEX: copy every record into a fresh file, keys
// computed anew from the record bytes, and put it in place of the damaged
// one, which is kept beside it as <name>.damaged.
bool DataFile::rebuildByCopy(QString* error) {
    const QString p = path();
    const QString fresh = p + QStringLiteral(".rebuild");
    m_db.close();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(fresh + suffix);
    if (QString e = createPrivateFile(fresh); !e.isEmpty()) {
        *error = e;
        return false;
    }
    bool ok = false;
    {
        Connection src;
        Connection dst;
        auto fail = [&](Connection& c) {
            *error = c.lastErrorText();
            return false;
        };
        ok = [&]() {
            if (src.open(p, true) != SQLITE_OK)
                return fail(src);
            if (dst.open(fresh, false) != SQLITE_OK)
                return fail(dst);
            const QByteArray header = "PRAGMA application_id=" + QByteArray::number(schema::ApplicationId) +
                                      "; PRAGMA user_version=" + QByteArray::number(schema::Version);
            if (dst.exec(header.constData()) != SQLITE_OK || dst.exec("BEGIN") != SQLITE_OK ||
                dst.exec(schema::createCatalog().constData()) != SQLITE_OK)
                return fail(dst);
            Statement cat(src.handle(), QByteArray("SELECT name, record_size FROM ") + schema::CatalogTable);
            if (!cat.isValid())
                return fail(src);
            int rc;
            while ((rc = cat.step()) == SQLITE_ROW) {
                const TableDef* t = findTable(m_fileName, cat.text(0));
                if (!t || cat.int64(1) != t->recordSize) {
                    *error = QStringLiteral("the file holds a table %1 this release cannot read").arg(cat.text(0));
                    return false;
                }
                if (dst.exec(schema::createTable(*t).constData()) != SQLITE_OK)
                    return fail(dst);
                for (int k = 0; k < int(t->keys.size()); ++k)
                    if (dst.exec(schema::createIndex(*t, k).constData()) != SQLITE_OK)
                        return fail(dst);
                Statement reg(dst.handle(), QByteArray("INSERT INTO ") + schema::CatalogTable + " VALUES (?, ?, ?)");
                reg.bind(1, cat.text(0));
                reg.bind(2, label(*t));
                reg.bind(3, qint64(t->recordSize));
                if (reg.step() != SQLITE_DONE)
                    return fail(dst);
                const QByteArray select = "SELECT pos, rec" + QByteArray(t->hasMemo() ? ", memo" : "") + " FROM " +
                                          schema::quoted(t->tableName) + " NOT INDEXED";
                Statement rows(src.handle(), select);
                Statement ins(dst.handle(), schema::insertRow(*t, true));
                if (!rows.isValid())
                    return fail(src);
                if (!ins.isValid())
                    return fail(dst);
                Record r(t->id);
                int rrc;
                while ((rrc = rows.step()) == SQLITE_ROW) {
                    int size = 0;
                    const char* bytes = rows.blob(1, &size);
                    r.clear();
                    std::memcpy(r.data(), bytes, std::size_t(std::min(size, t->recordSize)));
                    if (t->hasMemo())
                        r.setMemo(rows.text(2));
                    ins.reset();
                    const int next = schema::bindRow(ins, r, 1);
                    ins.bind(next, rows.int64(0));
                    if (ins.step() != SQLITE_DONE)
                        return fail(dst);
                }
                if (rrc != SQLITE_DONE)
                    return fail(src);
            }
            if (rc != SQLITE_DONE)
                return fail(src);
            if (dst.exec("COMMIT") != SQLITE_OK || dst.exec("PRAGMA journal_mode=WAL") != SQLITE_OK)
                return fail(dst);
            return true;
        }();
    }
    if (!ok) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(fresh + suffix);
        return false;
    }
    const QString kept = p + QStringLiteral(".damaged");
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(kept + suffix);
        if (QFileInfo::exists(p + suffix))
            QFile::rename(p + suffix, kept + suffix);
    }
    QFile::remove(fresh + QStringLiteral("-shm"));
    if (QFileInfo::exists(fresh + QStringLiteral("-wal")))
        QFile::rename(fresh + QStringLiteral("-wal"), p + QStringLiteral("-wal"));
    if (!QFile::rename(fresh, p)) {
        *error = QStringLiteral("the rebuilt file could not be put in place");
        QFile::rename(kept, p);
        return false;
    }
    return true;
}

bool DataFile::ensureTable(const TableDef& table) {
    const QString name = QString::fromUtf8(table.tableName.data(), qsizetype(table.tableName.size()));
    Statement exists(m_db.handle(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.bind(1, name);
    if (exists.step() != SQLITE_ROW) {
        report(msg::FileAccessError, table, m_db.lastErrorText(), m_db.lastErrorCode());
        return false;
    }
    if (exists.int64(0) > 0) {
        Statement size(m_db.handle(), QByteArray("SELECT record_size FROM ") + schema::CatalogTable + " WHERE name = ?");
        if (size.isValid())
            size.bind(1, name);
        if (!size.isValid() || size.step() != SQLITE_ROW || size.int64(0) != table.recordSize) {
            report(msg::FileAccessError, table,
                   QStringLiteral("the file holds a table %1 that is not laid out as this release expects (%2)")
                       .arg(name)
                       .arg(SQLITE_MISMATCH),
                   SQLITE_MISMATCH);
            return false;
        }
        return true;
    }
    if (m_readOnly) {
        report(msg::FileCreationError, table, sqliteErrorText(SQLITE_READONLY), SQLITE_READONLY);
        return false;
    }
    auto failed = [&] {
        const QString error = m_db.lastErrorText();
        const int code = m_db.lastErrorCode();
        rollback();
        report(msg::FileCreationError, table, error, code);
        return false;
    };
    if (beginWrite() != SQLITE_OK)
        return failed();
    const QByteArray header = "PRAGMA application_id=" + QByteArray::number(schema::ApplicationId) +
                              "; PRAGMA user_version=" + QByteArray::number(schema::Version);
    if (m_db.exec(header.constData()) != SQLITE_OK || m_db.exec(schema::createCatalog().constData()) != SQLITE_OK ||
        m_db.exec(schema::createTable(table).constData()) != SQLITE_OK)
        return failed();
    for (int k = 0; k < int(table.keys.size()); ++k)
        if (m_db.exec(schema::createIndex(table, k).constData()) != SQLITE_OK)
            return failed();
    Statement reg(m_db.handle(), QByteArray("INSERT INTO ") + schema::CatalogTable + " VALUES (?, ?, ?)");
    reg.bind(1, name);
    reg.bind(2, label(table));
    reg.bind(3, qint64(table.recordSize));
    if (reg.step() != SQLITE_DONE)
        return failed();
    reg = Statement();
    if (commit() != SQLITE_OK)
        return failed();
    return true;
}

void DataFile::close() {
    m_db.close();
    m_readOnly = false;
}

int DataFile::beginWrite() { return m_db.exec("BEGIN IMMEDIATE"); }

int DataFile::commit() { return m_db.exec("COMMIT"); }

void DataFile::rollback() {
    if (inTransaction())
        m_db.exec("ROLLBACK");
}

bool DataFile::inTransaction() const { return m_db.isOpen() && sqlite3_get_autocommit(m_db.handle()) == 0; }

} // namespace kelvora::storage
