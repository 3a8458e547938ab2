/*
 * Wraps SQLite handles so they are released with their owners: Connection opens and closes a
 * database handle, Statement prepares, binds, steps and finalizes one statement on such a handle,
 * and both turn SQLite result codes into Status values whose text ends with the code in
 * parentheses.
 */
#include "Sqlite.h"

#include <sqlite3.h>

#include <QFile>

#include <cstring>

#include <utility>

namespace kelvora::storage {

// Without a message the code's standard SQLite text is used, so code 5 gives "database is locked
// (5)".
QString sqliteErrorText(int code, const char* message) {
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
    return text + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')');
}

Status sqliteFailure(int code) { return Status::failure(code, sqliteErrorText(code)); }

Statement::Statement(sqlite3* db, const QByteArray& sql) {
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused. On failure the
    // handle is finalized and nulled, so isValid() is false.
    const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                                      nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

// The moved-from statement holds null and finalizing null does nothing, so only one owner ever
// finalizes a handle.
Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

// Bindings are cleared too, so a parameter not bound again reads as NULL on the next step.
void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
void Statement::bind(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }

// SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the UTF-8 buffer dies when this
// returns.
void Statement::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int index, const QByteArray& blob) {
    sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int index, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        bind(index, value.toString());
        break;
    case QMetaType::Double:
        bind(index, value.toDouble());
        break;
    case QMetaType::QByteArray:
        bind(index, value.toByteArray());
        break;
    case QMetaType::UnknownType:
        sqlite3_bind_null(m_stmt, index);
        break;
    // Every other type, such as int, bool or qint64, binds as a 64-bit integer.
    default:
        bind(index, value.toLongLong());
        break;
    }
}

int Statement::step() { return sqlite3_step(m_stmt); }

qint64 Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::text(int column) const {
    // The text is fetched before its byte count, the order in which SQLite's count is that of the
    // UTF-8 form; a NULL column gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
}

// The pointer stays valid only until the statement steps again or is reset.
const char* Statement::blob(int column, int* size) const {
    const void* p = sqlite3_column_blob(m_stmt, column);
    *size = sqlite3_column_bytes(m_stmt, column);
    return static_cast<const char*>(p);
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return int64(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB: {
        int size = 0;
        const char* p = blob(column, &size);
        return QByteArray(p, size);
    }
    // NULL gives an invalid QVariant.
    default:
        return {};
    }
}

Connection::~Connection() { close(); }

Status Connection::open(const QString& path, bool readOnly) {
    // Opening again first closes the current handle. NOMUTEX drops SQLite's own locking of the
    // connection, so a connection must be used by one thread at a time; URI lets the path be a
    // file: URI.
    close();
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_URI;
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    // SQLite may hand back a handle even when opening fails; its message is read before the handle
    // is closed.
    if (rc != SQLITE_OK) {
        const Status failed = Status::failure(rc, sqliteErrorText(rc, m_db ? sqlite3_errmsg(m_db) : nullptr));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return failed;
    }
    // Extended codes let lastError() report SQLITE_IOERR_WRITE rather than only SQLITE_IOERR.
    sqlite3_extended_result_codes(m_db, 1);
    return {};
}

void Connection::close() {
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Connection::isReadOnly() const { return m_db && sqlite3_db_readonly(m_db, "main") == 1; }

Status Connection::exec(const char* sql) {
    if (!m_db)
        return sqliteFailure(SQLITE_MISUSE);
    // sqlite3_exec runs each statement of a semicolon-separated list in turn and stops at the
    // first that fails.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return lastError();
    return {};
}

Status Connection::lastError() const {
    if (!m_db)
        return sqliteFailure(SQLITE_MISUSE);
    const int code = sqlite3_extended_errcode(m_db);
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // An I/O error says what the system said: "No space left on device"
    // tells the user more than "disk I/O error".
    const int primary = code & 0xff;
    const int system = sqlite3_system_errno(m_db);
    if (system != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        message += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(system));
    // A code of OK becomes SQLITE_ERROR, so lastError() never returns success, even after a call
    // that did not fail.
    return Status::failure(code == SQLITE_OK ? SQLITE_ERROR : code, sqliteErrorText(code, message.toUtf8().constData()));
}

QVariant Connection::scalar(const QByteArray& sql) {
    // Prepared anew on each call. The result is also invalid when the first value is NULL, so a
    // NULL and no row look alike.
    Statement st(m_db, sql);
    if (!st.isValid() || st.step() != SQLITE_ROW)
        return {};
    return st.value(0);
}

} // namespace kelvora::storage
