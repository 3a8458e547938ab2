/*
 * Reads and writes one table's records through its data file. open() borrows the file from the
 * owning set; reads fill m_buffer and remember the row's position and its record as read
 * (m_asRead); writes run the buffer through the field checks, then an INSERT, UPDATE or DELETE
 * inside transact(). Updates and deletes first compare the stored row with the snapshot the caller
 * read, so a row another writer changed comes back as a conflict. Prepared statements are kept per
 * kind in m_statements and dropped before the file is handed back; a WriteBatch holds one
 * transaction that each write joins instead of committing alone.
 */
#include "TableManager.h"

#include <sqlite3.h>

#include "FieldChecks.h"
#include "KeyReader.h"
#include "KeyRepair.h"
#include "Schema.h"
#include "TableSet.h"

#include <cstring>
#include <functional>

namespace kelvora::storage {
namespace {

// Keys of m_statements, one per kind of prepared statement.
enum : quint32 { InsertSql = 1, UpdateSql, DeleteSql, ByPositionSql, CountSql };

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

// m_asRead starts as an empty record of this table.
TableManager::TableManager(TableId table, Record& buffer, TableSet& owner, Reporter& reporter)
    : m_def(storage::table(table))
    , m_buffer(buffer)
    , m_owner(owner)
    , m_reporter(reporter)
    , m_asRead(table) {}

TableManager::~TableManager() {
    if (m_file)
        close();
}

bool TableManager::open() {
    // Opening an open table does nothing.
    if (m_file)
        return true;
    // Everything else a table needs (keys, create-when-missing, the lock
    // wait) comes from its layout and the context's storage settings, read
    // here on its first open.
    DataFile* f = m_owner.acquireFile(m_def);
    if (!f)
        return false;
    // When the table cannot be made ready the file is handed back, so a failed open holds nothing.
    if (!f->ensureTable(m_def)) {
        m_owner.releaseFile(f);
        return false;
    }
    m_file = f;
    return true;
}

void TableManager::close() {
    if (!m_file)
        return;
    m_statements.clear(); // finalized before the connection may close
    DataFile* f = std::exchange(m_file, nullptr);
    m_owner.releaseFile(f);
    // A position of 0 stands for no stored row.
    m_position = 0;
}

bool TableManager::isReadOnly() const { return m_file && m_file->isReadOnly(); }

// The slot is filled on first use. The Prepared lives in its own heap block, so the returned
// reference stays good as other kinds are added to m_statements.
TableManager::Prepared& TableManager::statement(quint32 cacheKey) {
    auto& slot = m_statements[cacheKey];
    if (!slot)
        slot = std::make_shared<Prepared>();
    return *slot;
}

void TableManager::prime() {
    m_buffer.clear();
    // A new Prescripts record starts with field 19 set to "Y"; every other table starts blank, and
    // the blank record is also taken as the one read.
    if (m_def.id == TableId::Prescripts)
        m_buffer.setText(Field{TableId::Prescripts, 19}, QStringLiteral("Y")); // PRE:ACTIVE
    m_position = 0;
    m_asRead = m_buffer;
}

void TableManager::loadRow(qint64 position, const char* bytes, int size, const QString& memo) {
    m_buffer.load(bytes, size, memo);
    m_position = position;
    // Loaded rather than assigned: sharing the buffer's bytes would make the
    // next row's load copy them into new memory, for every row read.
    m_asRead.load(bytes, size, memo);
}

bool TableManager::reportRead(const Status& why) {
    // True only when damage was met and the file was rebuilt, telling the caller to read again;
    // otherwise the failure is reported and false returned.
    if (keys::isDamage(why) && m_file && m_file->salvageAfterDamage())
        return true;
    MessageValues v;
    v.file = text(m_def.label);
    v.errorText = why.text();
    v.errorCode = why.code();
    m_reporter.report(msg::RecordRetrievalError, v);
    return false;
}

bool TableManager::fetch(Key key) {
    if (!m_file)
        return false;
    // The wanted key values, the position and the as-read record are saved so that a miss can
    // restore all three.
    const Record wanted = m_buffer;
    const qint64 oldPosition = m_position;
    const Record oldAsRead = m_asRead;
    KeyReader reader(*this, key);
    reader.setFrom(wanted);
    if (reader.next()) {
        // A row counts as found only when every component of the key equals the wanted value; any
        // other row the reader gives is a miss.
        bool equal = true;
        for (const KeyComponent& c : key.def().parts())
            equal = equal && m_buffer.keyValue(c) == wanted.keyValue(c);
        if (equal)
            return true;
    }
    // On a miss the buffer goes back to what the caller set, not the row the reader passed.
    m_buffer = wanted;
    m_position = oldPosition;
    m_asRead = oldAsRead;
    return false;
}

Statement& TableManager::byPosition() {
    // Prepared on first use and reset on every call, so each caller starts with no row pending and
    // no bindings.
    Statement& st = statement(ByPositionSql).statement;
    if (!st.isValid())
        st = Statement(m_file->db().handle(), "SELECT rec" + QByteArray(m_def.hasMemo() ? ", memo" : "") + " FROM " +
                                                  schema::quoted(m_def.tableName) + " WHERE pos = ?");
    st.reset();
    return st;
}

bool TableManager::fetchPosition(qint64 position) {
    if (!m_file)
        return false;
    for (int attempt = 0;; ++attempt) {
        Statement& st = byPosition();
        st.bind(1, position);
        const int rc = st.step();
        if (rc == SQLITE_ROW) {
            int size = 0;
            const char* bytes = st.blob(0, &size);
            loadRow(position, bytes, size, m_def.hasMemo() ? st.text(1) : QString());
            st.reset();
            return true;
        }
        // SQLITE_DONE gives a success Status here: the row is simply not there, and that is not
        // reported.
        const Status why = rc == SQLITE_DONE ? Status() : m_file->db().lastError();
        st.reset();
        if (why)
            return false; // no such record
        // A damaged file is rebuilt once, then read again.
        if (attempt > 0 || !reportRead(why))
            return false;
    }
}

qint64 TableManager::count() {
    if (!m_file)
        return 0;
    // A failed query gives an invalid value, which counts as 0.
    return m_file->db().scalar("SELECT count(*) FROM " + schema::quoted(m_def.tableName)).toLongLong();
}

// Returns -1 when every check passes, otherwise the index of the first field that fails; with
// show, that field's failure is reported through validateField().
int TableManager::validateRecord(bool show) {
    const FieldCheck* failed = firstFailure(m_buffer);
    if (!failed)
        return -1;
    if (show)
        validateField(failed->field.index, true);
    return failed->field.index;
}

bool TableManager::validateField(int field, bool show) {
    const FieldCheck* check = fieldCheck(Field{m_def.id, field});
    // A field with no check passes.
    if (!check || passes(*check, m_buffer))
        return true;
    if (show) {
        MessageValues v;
        v.file = text(m_def.label);
        v.field = text(m_def.field(field).label);
        v.message = text(check->listText);
        m_reporter.report(msg::ValueError, v);
    }
    return false;
}

void TableManager::reportWrite(int number, const Status& why) {
    // A write that meets damage: the file is rebuilt (once, the user is
    // told), and the write, refused as before, can be tried again.
    if (keys::isDamage(why) && m_file)
        m_file->salvageAfterDamage();
    MessageValues v;
    v.file = text(m_def.label);
    v.errorText = why.text();
    v.errorCode = why.code();
    m_reporter.report(number, v);
}

// A write that cannot start: the table is not open, or no stored record
// was named.
bool TableManager::refuseWrite(int number, qint64 position) {
    // Insert passes -1, so it is refused only when the table is not open; update and remove are
    // refused also for position 0, a record never read, reporting "no stored record was read"
    // followed by SQLITE_MISUSE's code.
    if (m_file && position != 0)
        return false;
    const QString why = m_file ? QStringLiteral("no stored record was read") : QStringLiteral("the table is not open");
    reportWrite(number, Status::failure(SQLITE_MISUSE, why + QStringLiteral(" (%1)").arg(SQLITE_MISUSE)));
    return true;
}

// Runs one write in its own transaction unless a WriteBatch holds one.
template <typename Body>
static WriteResult transact(DataFile* file, Body body, const std::function<void(const Status&)>& onError) {
    // own is false when a WriteBatch or another caller already began a transaction; the write then
    // joins it, and this call neither commits nor rolls back.
    const bool own = !file->inTransaction();
    if (own) {
        if (Status s = file->beginWrite(); !s) {
            onError(s);
            return WriteResult::Failed;
        }
    }
    const WriteResult r = body();
    Status outcome;
    // Only Done is committed. Conflict and CheckFailed leave outcome a success, so they are not
    // reported, and an own transaction is rolled back.
    if (r == WriteResult::Done && own)
        outcome = file->commit();
    else if (r == WriteResult::Failed)
        outcome = file->db().lastError(); // read before the rollback clears it
    // Runs for every transaction this call began, whatever the body returned.
    if (own)
        file->rollback();
    // A failed commit lands here as well: a body that returned Done whose commit meets a busy file
    // is reported and becomes Failed.
    if (!outcome) {
        onError(outcome);
        return WriteResult::Failed;
    }
    return r;
}

WriteResult TableManager::insert() {
    if (refuseWrite(msg::RecordInsertError, -1))
        return WriteResult::Failed;
    // Field checks run before any transaction begins; a failure reports the field and writes
    // nothing.
    if (validateRecord(true) >= 0)
        return WriteResult::CheckFailed;
    qint64 position = 0;
    const WriteResult r = transact(
        m_file,
        [&] {
            Statement& st = statement(InsertSql).statement;
            if (!st.isValid())
                st = Statement(m_file->db().handle(), schema::insertRow(m_def, false));
            if (!st.isValid())
                return WriteResult::Failed;
            st.reset();
            schema::bindRow(st, m_buffer, 1);
            const int rc = st.step();
            st.reset();
            if (rc != SQLITE_DONE)
                return WriteResult::Failed;
            // Read inside the transaction, right after the step, while this row is the
            // connection's last insert.
            position = sqlite3_last_insert_rowid(m_file->db().handle());
            return WriteResult::Done;
        },
        [&](const Status& why) { reportWrite(msg::RecordInsertError, why); });
    // Position and as-read record follow the buffer only when the body and any commit succeeded.
    if (r == WriteResult::Done) {
        m_position = position;
        m_asRead = m_buffer;
    }
    return r;
}

// The stored record is compared as it would be read, so that a damaged
// record (cut short, too long, a memo over its limit) is not a conflict: it
// reads padded or cut, and saving it repairs it.
TableManager::Stored TableManager::compareStored(const RowSnapshot& asRead) {
    Statement& st = byPosition();
    st.bind(1, asRead.position);
    const int rc = st.step();
    // No row means another writer deleted it; any other code is a read failure.
    Stored result = rc == SQLITE_DONE ? Stored::Gone : Stored::Failed;
    if (rc == SQLITE_ROW) {
        int size = 0;
        const char* bytes = st.blob(0, &size);
        Record stored(m_def.id);
        stored.load(bytes, size, m_def.hasMemo() ? st.text(1) : QString());
        result = stored == asRead.record ? Stored::Same : Stored::Changed;
    }
    st.reset();
    return result;
}

WriteResult TableManager::update(const RowSnapshot& asRead) {
    if (refuseWrite(msg::RecordNotUpdated, asRead.position))
        return WriteResult::Failed;
    if (validateRecord(true) >= 0)
        return WriteResult::CheckFailed;
    const WriteResult r = transact(
        m_file,
        [&] {
            // The stored row must still equal what the caller read; a changed or vanished row is a
            // conflict and nothing is written.
            switch (compareStored(asRead)) {
            case Stored::Same:
                break;
            case Stored::Changed:
            case Stored::Gone:
                return WriteResult::Conflict;
            case Stored::Failed:
                return WriteResult::Failed;
            }
            // Each kind of statement is prepared once and kept in m_statements while the table is
            // open.
            Statement& st = statement(UpdateSql).statement;
            if (!st.isValid())
                st = Statement(m_file->db().handle(), schema::updateRow(m_def));
            if (!st.isValid())
                return WriteResult::Failed;
            st.reset();
            // bindRow returns the next free parameter index, which takes the position for the
            // WHERE.
            const int next = schema::bindRow(st, m_buffer, 1);
            st.bind(next, asRead.position);
            const int rc = st.step();
            st.reset();
            return rc == SQLITE_DONE ? WriteResult::Done : WriteResult::Failed;
        },
        [&](const Status& why) { reportWrite(msg::RecordNotUpdated, why); });
    if (r == WriteResult::Done) {
        m_position = asRead.position;
        m_asRead = m_buffer;
    }
    return r;
}

WriteResult TableManager::remove(const RowSnapshot& asRead) {
    if (refuseWrite(msg::RecordNotDeleted, asRead.position))
        return WriteResult::Failed;
    const WriteResult r = transact(
        m_file,
        [&] {
            switch (compareStored(asRead)) {
            case Stored::Same:
                break;
            case Stored::Gone:
                return WriteResult::Done; // someone else deleted it: what was asked holds
            case Stored::Changed:
                return WriteResult::Conflict;
            case Stored::Failed:
                return WriteResult::Failed;
            }
            Statement& st = statement(DeleteSql).statement;
            if (!st.isValid())
                st = Statement(m_file->db().handle(),
                               "DELETE FROM " + schema::quoted(m_def.tableName) + " WHERE pos = ?");
            if (!st.isValid())
                return WriteResult::Failed;
            st.reset();
            st.bind(1, asRead.position);
            const int rc = st.step();
            st.reset();
            return rc == SQLITE_DONE ? WriteResult::Done : WriteResult::Failed;
        },
        [&](const Status& why) { reportWrite(msg::RecordNotDeleted, why); });
    // The manager forgets its position only when it pointed at the removed row.
    if (r == WriteResult::Done && m_position == asRead.position)
        m_position = 0;
    return r;
}

WriteBatch::WriteBatch(TableManager& table)
    : m_file(table.file()) {
    // A batch is active only when it began the transaction itself; inside another one it stays
    // inactive and its commit() returns false.
    m_active = m_file && !m_file->inTransaction() && m_file->beginWrite().ok();
}

WriteBatch::~WriteBatch() {
    // A batch never committed rolls back every write made in it.
    if (m_active)
        m_file->rollback();
}

bool WriteBatch::commit() {
    if (!m_active)
        return false;
    // Cleared first, so the destructor does not roll back after a commit attempt; a commit that
    // fails is rolled back here.
    m_active = false;
    if (m_file->commit())
        return true;
    m_file->rollback();
    return false;
}

} // namespace kelvora::storage
