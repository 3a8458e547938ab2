#pragma once
// Thin RAII over the SQLite C API: a connection and prepared statements.
// Nothing here knows about tables or records.

#include "Status.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

// SQLite's own header stays inside storage: what uses its API includes it.
struct sqlite3;
struct sqlite3_stmt;

namespace kelvora::storage {

// The driver's error text followed by its code in parentheses, as messages
// show it in %ErrorText.
QString sqliteErrorText(int code, const char* message = nullptr);
// A failure from a bare SQLite code.
Status sqliteFailure(int code);

class Statement final {
public:
    Statement() = default;
    Statement(sqlite3* db, const QByteArray& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    void reset();
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const QString& value);
    void bind(int index, const QByteArray& blob);
    void bind(int index, const QVariant& value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    const char* blob(int column, int* size) const;
    QVariant value(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection final {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // On failure the connection stays closed.
    Status open(const QString& path, bool readOnly);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    bool isReadOnly() const;

    // Runs statements without results.
    Status exec(const char* sql);
    // The failure the connection reports for its last call.
    Status lastError() const;

    // First column of the first row of a query, or an invalid QVariant.
    QVariant scalar(const QByteArray& sql);

private:
    sqlite3* m_db = nullptr;
};

} // namespace kelvora::storage
