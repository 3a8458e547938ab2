/*
 * Checks and rebuilds the indexes and stored key columns of a file's tables, treating each row's
 * record bytes as the source every key column is computed from. Each public operation starts from
 * ourTables, which reads the file's catalog and keeps only tables whose name matches a declaration
 * for this file and whose record size agrees. check runs in one transaction snapshot: SQLite's
 * quick or full integrity check, then for each index a count through it against a count of the
 * table itself, then a walk comparing each row's key columns with values computed from its record.
 * recomputeColumns, rekey and addMissingIndexes write inside the caller's transaction; a meter,
 * when given, first receives a plan of estimated steps and then one stage per phase.
 */
#include "KeyRepair.h"

#include <sqlite3.h>

#include "Collation.h"
#include "Layout.h"
#include "Record.h"
#include "Schema.h"
#include "WorkMeter.h"

#include <functional>
#include <limits>
#include <vector>

namespace kelvora::storage::keys {
namespace {

// A statement's end: its failure, or success when it ran to the end.
Status finished(Connection& db, int rc) { return rc == SQLITE_DONE ? Status() : db.lastError(); }

// Linear search over every declaration, matching both file and table name; null when none matches,
// so ourTables skips a table this program does not declare.
const TableDef* findTable(std::string_view fileName, const QString& tableName) {
    for (const TableDef& t : allTables())
        if (t.fileName == fileName && QString::fromUtf8(t.tableName.data(), qsizetype(t.tableName.size())) == tableName)
            return &t;
    return nullptr;
}

// Turns a UTF-8 table name into text for damage messages.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Our tables in the file, read before any of them is touched. Tables that
// are not laid out as this release expects are left out: opening one
// refuses it.
struct Tables {
    // On a failure part way through the catalog, list may already hold some tables, so callers
    // test status before using it.
    Status status;
    std::vector<const TableDef*> list;
};
// A file without the catalog table gives success with an empty list. A catalog row is kept only
// when its record_size equals the declaration's: a "persons" row saying 2400 instead of 2415 is
// left out.
Tables ourTables(Connection& db, std::string_view fileName) {
    Tables out;
    {
        // Asks sqlite_master first, so a new file without the catalog is not reported as a failure
        // by the SELECT below.
        Statement has(db.handle(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        if (!has.isValid())
            return {db.lastError(), {}};
        has.bind(1, QString::fromLatin1(schema::CatalogTable));
        if (has.step() != SQLITE_ROW)
            return {db.lastError(), {}};
        if (has.int64(0) == 0)
            return out; // a new file: nothing to check yet
    }
    Statement cat(db.handle(), QByteArray("SELECT name, record_size FROM ") + schema::CatalogTable);
    if (!cat.isValid())
        return {db.lastError(), {}};
    int rc;
    // The loop stops on the first code other than SQLITE_ROW; finished turns SQLITE_DONE into
    // success and anything else into the connection's last error.
    while ((rc = cat.step()) == SQLITE_ROW) {
        const TableDef* t = findTable(fileName, cat.text(0));
        if (t && cat.int64(1) == t->recordSize)
            out.list.push_back(t);
    }
    out.status = finished(db, rc);
    return out;
}

// Walks every row of a table in storage order (never through a key), with
// the record as it reads and the key columns as stored.
Status forEachRow(Connection& db, const TableDef& t,
                  const std::function<Status(qint64 position, const Record& record, const Statement& row, int firstKey)>& f) {
    // Position of the first key column in the SELECT below: pos is 0, rec 1 and memo 2 when there
    // is one, so keys start at 3 with a memo and 2 without; this must follow the column order of
    // the query.
    const int firstKey = t.hasMemo() ? 3 : 2;
    const QByteArray keys = schema::keyColumns(t);
    // NOT INDEXED makes SQLite read the table itself instead of any index, so the rows visited do
    // not depend on what the indexes hold.
    const QByteArray sql = "SELECT pos, rec" + QByteArray(t.hasMemo() ? ", memo" : "") +
                           (keys.isEmpty() ? QByteArray() : ", " + keys) + " FROM " + schema::quoted(t.tableName) +
                           " NOT INDEXED";
    Statement rows(db.handle(), sql);
    if (!rows.isValid())
        return db.lastError();
    // One Record is reloaded for every row, so a callback that keeps a record must copy it, as
    // recomputeColumns does when it stores the pair.
    Record r(t.id);
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        int size = 0;
        const char* bytes = rows.blob(1, &size);
        r.load(bytes, size, t.hasMemo() ? rows.text(2) : QString());
        // The first failure the callback returns stops the walk and is passed on unchanged.
        if (Status s = f(rows.int64(0), r, rows, firstKey); !s)
            return s;
    }
    return finished(db, rc);
}

// A sound file gives exactly one row, "ok"; otherwise one row per problem, and only the first
// message goes into the damage status. Three problem rows give rows = 3 and damage with the first.
Status integrityCheck(Connection& db, bool thorough) {
    Statement st(db.handle(), thorough ? "PRAGMA integrity_check" : "PRAGMA quick_check");
    if (!st.isValid())
        return db.lastError();
    QString first;
    int rows = 0;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        if (rows++ == 0)
            first = st.text(0);
    // A failed step is the driver's own failure, not damage.
    if (rc != SQLITE_DONE)
        return db.lastError();
    if (rows != 1 || first != QStringLiteral("ok"))
        return damage(first);
    return {};
}

struct Count {
    Status status;
    QVariant value;
};
// A statement that cannot be prepared, or gives no row, returns the connection's last error with
// no value.
Count count(Connection& db, const QByteArray& sql) {
    Statement st(db.handle(), sql);
    if (!st.isValid() || st.step() != SQLITE_ROW)
        return {db.lastError(), {}};
    return {{}, st.value(0)};
}

// Declared ahead because check, defined outside this namespace, calls it before its definition.
Status checkInTransaction(Connection& db, std::string_view fileName, bool thorough, WorkMeter* meter);

} // namespace

// Uses SQLITE_CORRUPT as the primary code so isDamage recognizes it, and appends that code to the
// message in parentheses.
Status damage(const QString& what) {
    return Status::failure(SQLITE_CORRUPT, what + QStringLiteral(" (%1)").arg(SQLITE_CORRUPT));
}

// The output list is replaced even when the status is a failure.
Status tablesIn(Connection& db, std::string_view fileName, std::vector<const TableDef*>& tables) {
    Tables found = ourTables(db, fileName);
    tables = std::move(found.list);
    return found.status;
}

// Advances one column per component across every key in declaration order, so the row must hold
// the key columns in schema::keyColumns() order. The type check makes a value stored with another
// type count as disagreement even when the values alone compare equal.
bool columnsAgree(const Record& r, const Statement& row, int column) {
    for (const KeyDef& key : r.def().keys)
        for (const KeyComponent& c : key.parts()) {
            const QVariant stored = row.value(column++);
            const QVariant computed = r.keyValue(c);
            if (stored.typeId() != computed.typeId() || stored != computed)
                return false;
        }
    return true;
}

// A file that is not a database at all (SQLITE_NOTADB) counts as damage too.
bool isDamage(const Status& status) { return status.primary() == SQLITE_CORRUPT || status.primary() == SQLITE_NOTADB; }

Status check(Connection& db, std::string_view fileName, bool thorough, WorkMeter* meter) {
    // One snapshot for every count and row: another connection committing
    // between two of them is not damage.
    if (sqlite3_get_autocommit(db.handle())) {
        // Autocommit mode means no transaction is open, so the check opens its own; the COMMIT's
        // result is ignored and the check's status returned. Inside the caller's transaction the
        // caller's snapshot is used instead.
        if (Status s = db.exec("BEGIN"); !s)
            return s;
        const Status s = checkInTransaction(db, fileName, thorough, meter);
        (void)db.exec("COMMIT");
        return s;
    }
    return checkInTransaction(db, fileName, thorough, meter);
}

namespace {
// Steps of SQLite's machine per record, as measured on our tables: each
// stage's share of the bar (a guess that only moves the bar unevenly).
constexpr qint64 IntegrityStepsPerRecord = 7;
// The full integrity check reads every index entry against its row, hence its larger share.
constexpr qint64 ThoroughStepsPerRecord = 20;
// Each index is counted twice, once through it and once through the table, hence the factor 2 in
// the plans below.
constexpr qint64 CountStepsPerRecord = 3;
// One pass reading each record and comparing its key columns.
constexpr qint64 WalkStepsPerRecord = 6;

// This is the highest position, not a count of rows; the two agree only when positions run from 1
// without gaps.
qint64 recordsOf(Connection& db, const TableDef& t) {
    return db.scalar("SELECT max(pos) FROM " + schema::quoted(t.tableName)).toLongLong();
}

// records[i] holds the size estimate of tables.list[i]; both are filled in the same loop.
Status checkInTransaction(Connection& db, std::string_view fileName, bool thorough, WorkMeter* meter) {
    const Tables tables = ourTables(db, fileName);
    if (!tables.status)
        return tables.status;
    std::vector<qint64> records;
    qint64 allRecords = 0;
    qint64 plan = 0;
    for (const TableDef* t : tables.list) {
        records.push_back(recordsOf(db, *t));
        allRecords += records.back();
        // For 1000 records and two indexes this adds 1000 × (2 × 3 × 2 + 6) = 18000 steps.
        plan += records.back() *
                (2 * CountStepsPerRecord * qint64(schema::indexes(*t).size()) + WalkStepsPerRecord);
    }
    // For 1000 records, 7000 steps for the quick check or 20000 for the thorough one.
    const qint64 integritySteps = allRecords * (thorough ? ThoroughStepsPerRecord : IntegrityStepsPerRecord);
    if (meter) {
        meter->watch(db);
        meter->plan(plan + integritySteps);
        meter->stage(integritySteps);
    }
    // A failure here ends the check before any key is compared.
    if (Status s = integrityCheck(db, thorough); !s)
        return s;
    for (std::size_t i = 0; i < tables.list.size(); ++i) {
        const TableDef* t = tables.list[i];
        const QByteArray table = schema::quoted(t->tableName);
        // quick_check does not compare keys with their records: each key
        // must hold as many entries as there are records it should hold...
        const std::vector<schema::IndexDef> indexes = schema::indexes(*t);
        for (int k = 0; k < int(indexes.size()); ++k) {
            if (meter)
                meter->stage(2 * CountStepsPerRecord * records[i]);
            // The same condition goes into both counts, so each counts only the rows the key
            // should hold; an empty condition counts every row.
            const QByteArray& where = indexes[std::size_t(k)].present;
            const QByteArray cond = where.isEmpty() ? QByteArray() : " WHERE " + where;
            // INDEXED BY makes SQLite count through that index and fail the statement if it cannot
            // use it; differing counts mean the index holds more or fewer entries than the table.
            const Count viaKey = count(db, "SELECT count(*) FROM " + table + " INDEXED BY " +
                                               indexes[std::size_t(k)].name + cond);
            if (!viaKey.status)
                return viaKey.status;
            const Count viaRecords = count(db, "SELECT count(*) FROM " + table + " NOT INDEXED" + cond);
            if (!viaRecords.status)
                return viaRecords.status;
            // The message names the index by its number in schema::indexes() and the table by its
            // name.
            if (viaKey.value != viaRecords.value)
                return damage(QStringLiteral("key %1 of %2 does not hold its records").arg(k).arg(text(t->tableName)));
        }
        // ... and each record's key columns what its bytes give.
        if (meter)
            meter->stage(WalkStepsPerRecord * records[i]);
        // Stops at the first record whose stored key columns differ from those computed from its
        // bytes.
        const Status s = forEachRow(db, *t, [&](qint64 position, const Record& r, const Statement& row, int first) {
            if (columnsAgree(r, row, first))
                return Status();
            return damage(QStringLiteral("the keys of record %1 of %2 disagree with it").arg(position).arg(text(t->tableName)));
        });
        if (!s)
            return s;
    }
    if (meter)
        meter->stage(0);
    return {};
}
} // namespace

// Collects the disagreeing rows (position and a copy of the record) during the walk and writes
// them only after the walk's statement has finished. Tables without keys are skipped.
Status recomputeColumns(Connection& db, std::string_view fileName) {
    const Tables tables = ourTables(db, fileName);
    if (!tables.status)
        return tables.status;
    for (const TableDef* t : tables.list) {
        if (t->keys.empty())
            continue;
        std::vector<std::pair<qint64, Record>> stale;
        Status s = forEachRow(db, *t, [&](qint64 position, const Record& r, const Statement& row, int first) {
            if (!columnsAgree(r, row, first))
                stale.emplace_back(position, r);
            return Status();
        });
        if (!s)
            return s;
        Statement update(db.handle(), schema::updateKeys(*t));
        if (!update.isValid())
            return db.lastError();
        for (const auto& [position, record] : stale) {
            update.reset();
            // bindKeys binds the key values from parameter 1 on; its result is the parameter index
            // that takes the row's position.
            update.bind(schema::bindKeys(update, record, 1), position);
            if (Status done = finished(db, update.step()); !done)
                return done;
        }
    }
    return {};
}

// Empty when the file has no collation table; the table name is put straight into the SQL text as
// a string literal.
QString collationOf(Connection& db) {
    const QVariant has = db.scalar(
        QByteArray("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") +
        schema::CollationTable + "'");
    if (has.toLongLong() == 0)
        return {};
    return db.scalar(QByteArray("SELECT name FROM ") + schema::CollationTable).toString();
}

Status recordCollation(Connection& db) {
    Status s = db.exec(schema::createCatalog().constData());
    if (s)
        s = db.exec(QByteArray(QByteArray("DELETE FROM ") + schema::CollationTable).constData());
    if (!s)
        return s;
    Statement ins(db.handle(), QByteArray("INSERT INTO ") + schema::CollationTable + " VALUES (?)");
    if (!ins.isValid())
        return db.lastError();
    ins.bind(1, collation::name());
    return finished(db, ins.step());
}

namespace {
// Steps of SQLite's machine per record when every key column is written
// and when a key is made: each stage's share of the bar.
constexpr qint64 RewriteStepsPerRecord = 40;
constexpr qint64 IndexStepsPerRecord = 15;

// Writes every key column of the table from its record. A batch is read,
// then written: the table is never written while a read of it is under way,
// and a million records are never all held.
Status rewriteColumns(Connection& db, const TableDef& t) {
    // Reads rows 4096 at a time by position, each batch starting after the last position written,
    // beginning below any possible position.
    constexpr int Batch = 4096;
    Statement update(db.handle(), schema::updateKeys(t));
    Statement read(db.handle(), "SELECT pos, rec FROM " + schema::quoted(t.tableName) +
                                    " WHERE pos > ? ORDER BY pos LIMIT " +
                                    QByteArray::number(Batch));
    if (!update.isValid() || !read.isValid())
        return db.lastError();
    QByteArray batch;
    // Records are laid end to end in batch; an empty or NULL blob leaves its end equal to the
    // previous one and is loaded as zero bytes.
    std::vector<std::pair<qint64, qsizetype>> rows; // position, where its record ends in batch
    Record record(t.id);
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        batch.resize(0);
        rows.clear();
        read.reset();
        read.bind(1, last);
        int rc;
        while ((rc = read.step()) == SQLITE_ROW) {
            int size = 0;
            const char* bytes = read.blob(1, &size);
            if (bytes && size > 0)
                batch.append(bytes, size);
            rows.emplace_back(read.int64(0), batch.size());
        }
        // Reset before any update, so the updates below write a table that no open read is
        // stepping through.
        read.reset();
        if (rc != SQLITE_DONE)
            return db.lastError();
        // No row past `last` means every record has been written: 10000 rows take reads of 4096,
        // 4096 and 1808 rows, then an empty read ends.
        if (rows.empty())
            return {};
        qsizetype start = 0;
        for (const auto& [position, end] : rows) {
            // No memo is read here, so each record is loaded with an empty one.
            record.load(end > start ? batch.constData() + start : nullptr, int(end - start),
                        QString());
            start = end;
            update.reset();
            update.bind(schema::bindKeys(update, record, 1), position);
            if (Status done = finished(db, update.step()); !done)
                return done;
        }
        last = rows.back().first;
    }
}
} // namespace

// Plans 40 steps per record plus 15 per record for each index, then for each table with keys drops
// its indexes, rewrites every key column and makes the indexes again, and finally records the
// collation.
Status rekey(Connection& db, std::string_view fileName, WorkMeter* meter) {
    const Tables tables = ourTables(db, fileName);
    if (!tables.status)
        return tables.status;
    std::vector<qint64> records;
    qint64 plan = 0;
    for (const TableDef* t : tables.list) {
        records.push_back(recordsOf(db, *t));
        plan += records.back() *
                (RewriteStepsPerRecord + IndexStepsPerRecord * qint64(schema::indexes(*t).size()));
    }
    if (meter) {
        meter->watch(db);
        meter->plan(plan);
    }
    for (std::size_t i = 0; i < tables.list.size(); ++i) {
        const TableDef& t = *tables.list[i];
        if (t.keys.empty())
            continue;
        // Dropped first: each key is made again by one sort instead of an
        // update of every key for every row. A key made by an older layout
        // may also leave out blank rows by another condition, which reads
        // must match to use it.
        const std::vector<schema::IndexDef> indexes = schema::indexes(t);
        // IF EXISTS makes an index the file never had no failure.
        for (const schema::IndexDef& index : indexes)
            if (Status s = db.exec(QByteArray("DROP INDEX IF EXISTS " + index.name).constData());
                !s)
                return s;
        if (meter)
            meter->stage(RewriteStepsPerRecord * records[i]);
        if (Status s = rewriteColumns(db, t); !s)
            return s;
        for (const schema::IndexDef& index : indexes) {
            if (meter)
                meter->stage(IndexStepsPerRecord * records[i]);
            if (Status s = db.exec(index.create.constData()); !s)
                return s;
        }
    }
    if (meter)
        meter->stage(0);
    // Reached only when every table was rebuilt; any earlier failure returns first and leaves the
    // file's recorded collation as it was.
    return recordCollation(db);
}

// Runs the create statement of every index of every table, each as one meter stage of 15 steps per
// record.
Status addMissingIndexes(Connection& db, std::string_view fileName, WorkMeter* meter) {
    const Tables tables = ourTables(db, fileName);
    if (!tables.status)
        return tables.status;
    qint64 plan = 0;
    for (const TableDef* t : tables.list)
        plan += recordsOf(db, *t) * IndexStepsPerRecord * qint64(schema::indexes(*t).size());
    if (meter) {
        meter->watch(db);
        meter->plan(plan);
    }
    for (const TableDef* t : tables.list) {
        // Read again per table, as the planning loop above keeps no list of sizes.
        const qint64 records = recordsOf(db, *t);
        for (const schema::IndexDef& index : schema::indexes(*t)) {
            if (meter)
                meter->stage(IndexStepsPerRecord * records);
            if (Status s = db.exec(index.create.constData()); !s)
                return s;
        }
    }
    if (meter)
        meter->stage(0);
    return {};
}

} // namespace kelvora::storage::keys
