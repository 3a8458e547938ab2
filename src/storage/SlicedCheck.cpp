/*
 * Checks a data file in time slices. begin() opens a read-only connection, starts one read
 * transaction and lists our tables; then walks run one at a time as (table, index) pairs, the
 * table's own rows first and each of its indexes after. The table walk compares every row's key
 * columns with its record and counts, per index, the rows that index should hold into m_expected;
 * each index walk counts its entries, which must match that count. step() drives the walks until
 * its time budget is spent, and end() drops the walk before committing and closing, whatever the
 * outcome.
 */
#include "SlicedCheck.h"

#include <sqlite3.h>

#include "KeyRepair.h"
#include "Record.h"
#include "Schema.h"

#include <QElapsedTimer>

namespace kelvora::storage {
namespace {

// Rows between two looks at the clock.
constexpr int RowsPerLook = 256;
// The check's own page cache, in kibibytes (SQLite's negative cache_size).
constexpr int CacheKiB = 2048;
// A read of the file waits this long at most for a lock (only the log's
// recovery takes one).
constexpr int LockWaitMs = 10000;

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

// The walk in progress. A table walk's columns are pos 0, rec 1, memo 2 when the table has one,
// then the key columns, then one presence column per index: with a memo and keys of 2 and 1
// components, firstKey is 3 and firstPresent is 6.
struct SlicedCheck::Walk {
    Statement rows;
    std::unique_ptr<Record> record; // a table's own walk: its rows' records
    int firstKey = 0;               // the first key column of a row
    int firstPresent = 0;           // then whether each index should hold it
    qint64 entries = 0;             // an index's walk: its entries so far
};

SlicedCheck::SlicedCheck(const QString& path, std::string_view fileName)
    : m_path(path)
    , m_fileName(fileName) {}

SlicedCheck::~SlicedCheck() {
    end(m_state, m_status);
}

// The COMMIT only ends the read transaction; its result is ignored, as nothing was written.
void SlicedCheck::end(State state, const Status& status) {
    m_walk.reset(); // finalized before the connection closes
    if (m_db.isOpen()) {
        static_cast<void>(m_db.exec("COMMIT"));
        m_db.close();
    }
    m_state = state;
    m_status = status;
}

Status SlicedCheck::begin() {
    Status s = m_db.open(m_path, true);
    if (!s)
        return s;
    sqlite3_busy_timeout(m_db.handle(), LockWaitMs);
    s = m_db.exec(
        QByteArray("PRAGMA mmap_size=0; PRAGMA cache_size=-" + QByteArray::number(CacheKiB))
            .constData());
    // One snapshot from the first read to the last.
    if (s)
        s = m_db.exec("BEGIN");
    if (s)
        s = keys::tablesIn(m_db, m_fileName, m_tables);
    return s;
}

Status SlicedCheck::startWalk() {
    const TableDef& t = *m_tables[m_table];
    const std::vector<schema::IndexDef> indexes = schema::indexes(t);
    auto walk = std::make_unique<Walk>();
    const QByteArray table = schema::quoted(t.tableName);
    QByteArray sql;
    // Index -1 is the table's own walk. NOT INDEXED makes SQLite read the table's pages rather
    // than an index, and m_expected restarts at zero for this table's indexes, in the order
    // indexes() gives them.
    if (m_index < 0) {
        walk->record = std::make_unique<Record>(t.id);
        walk->firstKey = t.hasMemo() ? 3 : 2;
        const QByteArray keys = schema::keyColumns(t);
        sql = "SELECT pos, rec" + QByteArray(t.hasMemo() ? ", memo" : "") +
              (keys.isEmpty() ? QByteArray() : ", " + keys);
        walk->firstPresent = walk->firstKey;
        for (const KeyDef& key : t.keys)
            walk->firstPresent += key.componentCount;
        for (const schema::IndexDef& index : indexes)
            sql += ", " + (index.present.isEmpty() ? QByteArray("1") : index.present);
        sql += " FROM " + table + " NOT INDEXED";
        m_expected.assign(indexes.size(), 0);
    } else {
        const schema::IndexDef& index = indexes[std::size_t(m_index)];
        // INDEXED BY makes the read go through that index, and preparing fails if it cannot be
        // used; the WHERE repeats the index's own condition so that a partial index qualifies.
        sql = "SELECT pos FROM " + table + " INDEXED BY " + index.name +
              (index.present.isEmpty() ? QByteArray() : " WHERE " + index.present);
    }
    walk->rows = Statement(m_db.handle(), sql);
    if (!walk->rows.isValid())
        return m_db.lastError();
    m_walk = std::move(walk);
    return {};
}

Status SlicedCheck::stepWalk(bool& ended) {
    Walk& w = *m_walk;
    const TableDef& t = *m_tables[m_table];
    const int rc = w.rows.step();
    if (rc == SQLITE_ROW) {
        if (!w.record) {
            ++w.entries;
            return {};
        }
        int size = 0;
        const char* bytes = w.rows.blob(1, &size);
        w.record->load(bytes, size, t.hasMemo() ? w.rows.text(2) : QString());
        if (!keys::columnsAgree(*w.record, w.rows, w.firstKey))
            return keys::damage(QStringLiteral("the keys of record %1 of %2 disagree with it")
                                    .arg(w.rows.int64(0))
                                    .arg(text(t.tableName)));
        // Each nonzero presence column counts the row for that index.
        for (std::size_t i = 0; i < m_expected.size(); ++i)
            m_expected[i] += w.rows.int64(w.firstPresent + int(i)) != 0 ? 1 : 0;
        return {};
    }
    if (rc != SQLITE_DONE)
        return m_db.lastError();
    ended = true;
    // An index walk ends with its entry count compared to what the table walk counted; a table
    // walk ends without a comparison.
    if (!w.record && w.entries != m_expected[std::size_t(m_index)])
        return keys::damage(QStringLiteral("key %1 of %2 does not hold its records")
                                .arg(m_index)
                                .arg(text(t.tableName)));
    m_walk.reset();
    // A table with no indexes moves straight to the next table: m_index 0 is not below a size of
    // 0.
    if (++m_index >= int(schema::indexes(t).size())) {
        m_index = -1;
        ++m_table;
    }
    return {};
}

SlicedCheck::State SlicedCheck::step(int budgetMs) {
    if (m_state != State::Going)
        return m_state;
    QElapsedTimer clock;
    clock.start();
    // Damage ends the check as Damaged, any other failure as Failed.
    auto stop = [this](const Status& s) {
        end(keys::isDamage(s) ? State::Damaged : State::Failed, s);
        return m_state;
    };
    if (!m_begun) {
        m_begun = true;
        if (Status s = begin(); !s)
            return stop(s);
    }
    for (;;) {
        if (!m_walk) {
            if (m_table >= m_tables.size()) {
                end(State::Sound, {});
                return m_state;
            }
            if (Status s = startWalk(); !s)
                return stop(s);
        }
        // The clock is read only every RowsPerLook rows, so even with a budget of 0 a call does
        // 256 rows of a long walk, or a whole shorter walk.
        for (int row = 1;; ++row) {
            bool ended = false;
            if (Status s = stepWalk(ended); !s)
                return stop(s);
            if (ended)
                break;
            if (row % RowsPerLook == 0 && clock.elapsed() >= budgetMs)
                return m_state;
        }
        // The budget is checked again between walks, so a slice may end right after a short walk.
        if (clock.elapsed() >= budgetMs)
            return m_state;
    }
}

SlicedCheck::State SlicedCheck::finish() {
    // Slices of a second each until the state is Sound, Damaged or Failed.
    while (step(1000) == State::Going) {
    }
    return m_state;
}

} // namespace kelvora::storage
