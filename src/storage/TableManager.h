#pragma once
// The table manager: one per table per window context. Everything a window
// does with a table goes through it (usually by way of its relation
// manager): open and close, prime, fetch, read in key order, insert, update,
// delete, field checks. Failures are shown through the reporter; results say
// only whether the operation happened.

#include "DataFile.h"
#include "Record.h"
#include "Reporter.h"

#include <QHash>

#include <memory>

namespace kelvora::storage {

class TableSet;

enum class WriteResult {
    Done,
    CheckFailed, // a field check refused the record ("Value Error" shown)
    Conflict,    // update, delete: the stored record changed since it was read (nothing shown; the
                 // form says so)
    Failed,      // the driver refused the write (its message shown)
};

// A record as it was read: where it is stored and what it held then. A
// window that writes a record back keeps its own snapshot and names it in
// the write, so that other reads on its context (a list refilling under a
// form) can never change which record is written or what it is compared with.
struct RowSnapshot {
    qint64 position = 0; // 0: not stored (a new record)
    Record record;
};

class TableManager final {
public:
    TableManager(TableId table, Record& buffer, TableSet& owner, Reporter& reporter);
    ~TableManager();
    TableManager(const TableManager&) = delete;
    TableManager& operator=(const TableManager&) = delete;

    const TableDef& def() const { return m_def; }
    Record& buffer() { return m_buffer; }
    Reporter& reporter() { return m_reporter; }

    bool open();
    void close();
    bool isOpen() const { return m_file != nullptr; }
    bool isReadOnly() const;

    // A new record: every field blank or zero, memo empty, then the table's
    // defaults. Forgets the record last read.
    void prime();

    // The first record (in key order) whose key equals the key value in the
    // buffer. On failure the buffer is left as it was.
    bool fetch(Key key);
    // The record at a position (a list row keeps its record's position).
    bool fetchPosition(qint64 position);
    // Position of the record last read or written; 0 when there is none.
    qint64 position() const { return m_position; }
    // The record last read or written (or primed) and its position.
    RowSnapshot snapshot() const { return {m_position, m_asRead}; }
    qint64 count();

    WriteResult insert();
    // Writes the buffer in place of the record read as `asRead`, at its
    // position; refused (Conflict) when the stored record is no longer that.
    WriteResult update(const RowSnapshot& asRead);
    // Deletes the record read as `asRead`; refused (Conflict) when the stored
    // record changed since.
    WriteResult remove(const RowSnapshot& asRead);

    // Field checks on the buffer. Returns the index of the first failing
    // field, or -1; with show, its message is shown.
    int validateRecord(bool show);
    bool validateField(int field, bool show);

    // Used by KeyReader and WriteBatch.
    DataFile* file() { return m_file; }
    struct Prepared;
    Prepared& statement(quint32 cacheKey);
    // Loads the buffer and remembers the row as read.
    void loadRow(qint64 position, const char* bytes, int size, const QString& memo);
    // True when the failure was damage that a rebuild of the file got
    // past: the read can be tried again, and the user has been told.
    bool reportRead(const Status& why);

private:
    void reportWrite(int number, const Status& why);
    bool refuseWrite(int number, qint64 position);
    Statement& byPosition();
    enum class Stored { Same, Changed, Gone, Failed };
    Stored compareStored(const RowSnapshot& asRead);

    const TableDef& m_def;
    Record& m_buffer;
    TableSet& m_owner;
    Reporter& m_reporter;
    DataFile* m_file = nullptr;
    // The record as it was last read or written, to refuse updates over a
    // record that someone else changed meanwhile.
    qint64 m_position = 0;
    Record m_asRead;
    QHash<quint32, std::shared_ptr<Prepared>> m_statements;
};

struct TableManager::Prepared {
    Statement statement;
};

// Several writes in one transaction (imports, benchmarks): the writes of the
// table managers on the same file join it instead of committing each.
class WriteBatch final {
public:
    explicit WriteBatch(TableManager& table);
    ~WriteBatch(); // rolls back unless committed
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    bool isActive() const { return m_active; }
    bool commit();

private:
    DataFile* m_file;
    bool m_active = false;
};

} // namespace kelvora::storage
