#include "Salvage.h"

#include <sqlite3.h>

#include "KeyRepair.h"
#include "Record.h"
#include "Schema.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::storage::salvage {
namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Status systemFailure(int err) {
    return Status::failure(err, QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral(" (") +
                                    QString::number(err) + QLatin1Char(')'));
}

// SQLite's own open handle of the file (or of its log): its descriptor and
// its locks stay SQLite's.
sqlite3_file* handleOf(Connection& db, int op) {
    sqlite3_file* f = nullptr;
    if (!db.isOpen() || sqlite3_file_control(db.handle(), "main", op, &f) != SQLITE_OK)
        return nullptr;
    return f && f->pMethods ? f : nullptr;
}

qint64 sizeOf(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    return f && f->pMethods->xFileSize(f, &size) == SQLITE_OK ? qint64(size) : -1;
}

Status copyHandle(sqlite3_file* f, const QString& to) {
    const qint64 size = sizeOf(f);
    if (size < 0)
        return sqliteFailure(SQLITE_IOERR_FSTAT);
    const QByteArray name = QFile::encodeName(to);
    const int fd = ::open(name.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemFailure(errno);
    ::fchmod(fd, 0600);
    Status s;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (qint64 at = 0; s && at < size;) {
        const int n = int(std::min<qint64>(buffer.size(), size - at));
        if (const int rc = f->pMethods->xRead(f, buffer.data(), n, at); rc != SQLITE_OK) {
            s = sqliteFailure(rc);
            break;
        }
        for (int written = 0; written < n;) {
            const ssize_t w = ::write(fd, buffer.constData() + written, std::size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                s = systemFailure(w < 0 ? errno : ENOSPC);
                break;
            }
            written += int(w);
        }
        at += n;
    }
    if (s && ::fsync(fd) != 0)
        s = systemFailure(errno);
    ::close(fd);
    return s;
}

quint32 be32(const uchar* p) {
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}
quint32 be16(const uchar* p) {
    return quint32(p[0]) << 8 | p[1];
}

// SQLite's variable-length integer; false when it runs past `end`.
bool varint(const uchar*& p, const uchar* end, quint64& out) {
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return false;
        const uchar b = *p++;
        if (i == 8) {
            out = (out << 8) | b;
            return true;
        }
        out = (out << 7) | (b & 0x7f);
        if (!(b & 0x80))
            return true;
    }
    return true;
}

// A row as it lies in a leaf page: the record bytes and the memo, nothing of
// the key columns (they are computed anew).
struct RawRow {
    QByteArray rec;
    QString memo;
};

// Reads the file page by page through SQLite's handle, every page the same
// size; pages past the end of a cut file read as missing.
class PageReader final {
public:
    explicit PageReader(sqlite3_file* f)
        : m_file(f) {
        uchar header[100] = {};
        if (f->pMethods->xRead(f, header, sizeof header, 0) == SQLITE_OK) {
            const quint32 size = be16(header + 16) == 1 ? 65536u : be16(header + 16);
            if (size >= 512 && size <= 65536 && (size & (size - 1)) == 0)
                m_pageSize = int(size);
            if (header[20] < 128)
                m_reserved = header[20];
        }
        const qint64 bytes = sizeOf(f);
        m_pages = bytes > 0 ? quint32((bytes + m_pageSize - 1) / m_pageSize) : 0;
    }
    int usable() const { return m_pageSize - m_reserved; }
    quint32 pages() const { return m_pages; }
    // Page numbers start at 1; false when it cannot be read whole.
    bool read(quint32 page, QByteArray& out) const {
        if (page == 0 || page > m_pages)
            return false;
        out.resize(m_pageSize);
        return m_file->pMethods->xRead(m_file, out.data(), m_pageSize,
                                       qint64(page - 1) * m_pageSize) == SQLITE_OK;
    }

private:
    sqlite3_file* m_file;
    int m_pageSize = 4096;
    int m_reserved = 0;
    quint32 m_pages = 0;
};

// One cell's payload, following its overflow pages; empty when any of it
// cannot be read.
std::optional<QByteArray> payloadOf(const PageReader& reader, const uchar* p, const uchar* end,
                                    quint64 length) {
    const qint64 u = reader.usable();
    const qint64 maxLocal = u - 35;
    const qint64 minLocal = ((u - 12) * 32 / 255) - 23;
    if (length > quint64(std::numeric_limits<int>::max()))
        return std::nullopt;
    const qint64 total = qint64(length);
    qint64 local = total;
    if (total > maxLocal) {
        const qint64 k = minLocal + (total - minLocal) % (u - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    if (local > end - p || (local < total && end - p < local + 4))
        return std::nullopt;
    QByteArray out(reinterpret_cast<const char*>(p), local);
    if (local == total)
        return out;
    quint32 next = be32(p + local);
    QByteArray page;
    for (quint32 hops = 0; out.size() < total; ++hops) {
        if (hops > reader.pages() || !reader.read(next, page))
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const uchar*>(page.constData());
        const qint64 take = std::min<qint64>(total - out.size(), u - 4);
        out.append(page.constData() + 4, take);
        next = be32(bytes);
    }
    return out;
}

// Which of our tables a record laid out as (NULL position, record bytes,
// memo, key columns) belongs to: the number of columns and the size of the
// record bytes tell them apart.
struct Decoded {
    const TableDef* table = nullptr;
    RawRow row;
};
Decoded decode(const QByteArray& payload, const std::vector<const TableDef*>& tables) {
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    const uchar* end = p + payload.size();
    quint64 headerSize = 0;
    const uchar* h = p;
    if (!varint(h, end, headerSize) || headerSize > quint64(payload.size()))
        return {};
    const uchar* headerEnd = p + headerSize;
    std::vector<quint64> types;
    while (h < headerEnd) {
        quint64 t = 0;
        if (!varint(h, headerEnd, t))
            return {};
        types.push_back(t);
    }
    // Body offsets of the first columns.
    static constexpr int Sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    auto sizeOf = [](quint64 t) -> qint64 {
        if (t < 10)
            return Sizes[t];
        if (t < 12)
            return -1;
        return qint64((t - 12) / 2);
    };
    if (types.size() < 2 || types[0] != 0 || types[1] < 12 || types[1] % 2 != 0)
        return {};
    const qint64 recSize = sizeOf(types[1]);
    const TableDef* match = nullptr;
    for (const TableDef* t : tables) {
        std::size_t columns = 2 + (t->hasMemo() ? 1 : 0);
        for (const KeyDef& k : t->keys)
            columns += std::size_t(k.componentCount);
        if (columns == types.size() && recSize == t->recordSize)
            match = t;
    }
    if (!match)
        return {};
    const uchar* body = headerEnd;
    Decoded out{.table = match, .row = {}};
    if (body + recSize > end)
        return {};
    out.row.rec = QByteArray(reinterpret_cast<const char*>(body), recSize);
    body += recSize;
    if (match->hasMemo()) {
        const quint64 t = types[2];
        if (t >= 13 && t % 2 == 1) {
            const qint64 n = sizeOf(t);
            if (body + n > end)
                return {};
            out.row.memo = QString::fromUtf8(reinterpret_cast<const char*>(body), n);
        } else if (t != 0) {
            return {};
        }
    }
    return out;
}

// Every row of our tables that lies whole in a table leaf page of the file,
// whatever the state of the pages above it.
using RawRows = std::map<const TableDef*, std::map<qint64, RawRow>>;
RawRows readLeaves(sqlite3_file* f, const std::vector<const TableDef*>& tables) {
    RawRows out;
    const PageReader reader(f);
    QByteArray page;
    for (quint32 n = 1; n <= reader.pages(); ++n) {
        if (!reader.read(n, page))
            continue;
        const auto* bytes = reinterpret_cast<const uchar*>(page.constData());
        const int at = n == 1 ? 100 : 0;
        const uchar* end = bytes + reader.usable();
        if (bytes[at] != 0x0d)
            continue; // not a leaf of a table's tree
        const quint32 cells = be16(bytes + at + 3);
        if (at + 8 + 2 * qint64(cells) > reader.usable())
            continue;
        for (quint32 c = 0; c < cells; ++c) {
            const quint32 offset = be16(bytes + at + 8 + 2 * c);
            if (offset < quint32(at + 8 + 2 * cells) || offset >= quint32(reader.usable()))
                continue;
            const uchar* p = bytes + offset;
            quint64 length = 0;
            quint64 rowid = 0;
            if (!varint(p, end, length) || !varint(p, end, rowid))
                continue;
            const std::optional<QByteArray> payload = payloadOf(reader, p, end, length);
            if (!payload)
                continue;
            Decoded d = decode(*payload, tables);
            if (d.table)
                out[d.table].try_emplace(qint64(rowid), std::move(d.row));
        }
    }
    return out;
}

Status finished(Connection& db, int rc) {
    return rc == SQLITE_DONE ? Status() : db.lastError();
}

// Our tables in the file as its own list names them; every table of the
// file when that list cannot be read.
std::vector<const TableDef*> tablesIn(Connection& db, std::string_view fileName, bool* listRead) {
    std::vector<const TableDef*> all;
    for (const TableDef& t : allTables())
        if (t.fileName == fileName)
            all.push_back(&t);
    std::vector<const TableDef*> listed;
    Statement cat(db.handle(), QByteArray("SELECT name, record_size FROM ") + schema::CatalogTable);
    int rc = SQLITE_ERROR;
    if (cat.isValid()) {
        while ((rc = cat.step()) == SQLITE_ROW)
            for (const TableDef* t : all)
                if (text(t->tableName) == cat.text(0) && cat.int64(1) == t->recordSize)
                    listed.push_back(t);
    }
    *listRead = rc == SQLITE_DONE;
    return *listRead ? listed : all;
}

// Positions a key of the table still lists, read as far as the key reads.
void positionsInKeys(Connection& db, const TableDef& t, std::set<qint64>& out) {
    for (int k = 0; k < int(t.keys.size()); ++k) {
        const QByteArray where = schema::keyPresent(t, k);
        Statement st(db.handle(), "SELECT pos FROM " + schema::quoted(t.tableName) +
                                      " INDEXED BY " + schema::indexName(t, k) +
                                      (where.isEmpty() ? QByteArray() : " WHERE " + where));
        while (st.isValid() && st.step() == SQLITE_ROW)
            out.insert(st.int64(0));
    }
}

// Copies one table's rows: by position ranges through SQLite first (that
// also sees what the log holds), and when a range fails, it is halved until
// the failing spot is one position, which is stepped over. Rows that only
// the leaf pages still hold come from those.
class TableCopy final {
public:
    TableCopy(Connection& from, Connection& to, const TableDef& t)
        : m_from(from)
        , m_table(t)
        , m_insert(to.handle(), schema::insertRow(t, true))
        , m_to(to)
        , m_record(t.id) {}

    Status status() const { return m_insert.isValid() ? m_status : m_to.lastError(); }

    // True when the whole table read without a failure.
    bool copyAll() {
        const std::optional<qint64> failedAfter =
            range(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        return !failedAfter && !m_unnamed;
    }

    // After a failure: the rest, between the positions known to exist.
    void copyBetween(qint64 lo, qint64 hi) {
        std::vector<std::pair<qint64, qint64>> todo{{lo, hi}};
        while (!todo.empty() && m_status && !m_unnamed) {
            const auto [a, b] = todo.back();
            todo.pop_back();
            if (a > b)
                continue;
            const std::optional<qint64> failedAt = range(a, b);
            if (!failedAt)
                continue;
            if (*failedAt > a) {
                todo.emplace_back(*failedAt, b); // rows were read before the failure
            } else if (a < b) {
                const qint64 mid = a + qint64((quint64(b) - quint64(a)) / 2);
                todo.emplace_back(mid + 1, b);
                todo.emplace_back(a, mid);
            }
        }
    }

    void add(qint64 position, const QByteArray& rec, const QString& memo) {
        if (!m_status || !m_copied.insert(position).second)
            return;
        m_record.load(rec.constData(), int(rec.size()), memo);
        m_insert.reset();
        m_insert.bind(schema::bindRow(m_insert, m_record, 1), position);
        m_status = finished(m_to, m_insert.step());
    }

    const std::set<qint64>& copied() const { return m_copied; }

private:
    // Reads [a, b] in position order; the first position not read yet when it
    // fails.
    std::optional<qint64> range(qint64 a, qint64 b) {
        const QByteArray sql = "SELECT pos, rec" + QByteArray(m_table.hasMemo() ? ", memo" : "") +
                               " FROM " + schema::quoted(m_table.tableName) +
                               " WHERE pos BETWEEN ? AND ? ORDER BY pos";
        Statement rows(m_from.handle(), sql);
        if (!rows.isValid()) {
            // The table cannot even be named (a damaged schema): its leaf
            // pages are all there is.
            m_unnamed = true;
            return std::nullopt;
        }
        rows.bind(1, a);
        rows.bind(2, b);
        qint64 next = a;
        int rc;
        while (m_status && (rc = rows.step()) == SQLITE_ROW) {
            const qint64 position = rows.int64(0);
            if (position < next || position > b)
                continue; // out of order: a damaged page, read past
            int size = 0;
            const char* bytes = rows.blob(1, &size);
            add(position, QByteArray::fromRawData(bytes, size),
                m_table.hasMemo() ? rows.text(2) : QString());
            if (position == std::numeric_limits<qint64>::max())
                return std::nullopt;
            next = position + 1;
        }
        if (!m_status || rc == SQLITE_DONE)
            return std::nullopt;
        return next;
    }

    Connection& m_from;
    const TableDef& m_table;
    Statement m_insert;
    Connection& m_to;
    Record m_record;
    Status m_status;
    std::set<qint64> m_copied;
    bool m_unnamed = false;
};

} // namespace

Status keepOriginal(Connection& db, const QString& to) {
    sqlite3_file* file = handleOf(db, SQLITE_FCNTL_FILE_POINTER);
    if (!file)
        return sqliteFailure(SQLITE_CANTOPEN);
    if (Status s = copyHandle(file, to); !s)
        return s;
    sqlite3_file* log = handleOf(db, SQLITE_FCNTL_JOURNAL_POINTER);
    if (log && sizeOf(log) > 0)
        return copyHandle(log, to + QStringLiteral("-wal"));
    return {};
}

bool headerSaysOurs(Connection& db) {
    sqlite3_file* file = handleOf(db, SQLITE_FCNTL_FILE_POINTER);
    uchar header[100] = {};
    return file && file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
           be32(header + 68) == quint32(schema::ApplicationId);
}

bool headerRefusesWrites(Connection& db) {
    sqlite3_file* file = handleOf(db, SQLITE_FCNTL_FILE_POINTER);
    uchar header[20] = {};
    return file && sizeOf(file) >= qint64(sizeof header) &&
           file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK && header[18] > 2;
}

Status mendHeader(Connection& db) {
    sqlite3_file* file = handleOf(db, SQLITE_FCNTL_FILE_POINTER);
    if (!file)
        return sqliteFailure(SQLITE_CANTOPEN);
    uchar header[24] = {};
    if (const int rc = file->pMethods->xRead(file, header, sizeof header, 0); rc != SQLITE_OK)
        return sqliteFailure(rc);
    static constexpr char Mark[] = "SQLite format 3";
    std::memcpy(header, Mark, sizeof Mark);
    const quint32 size = be16(header + 16) == 1 ? 65536u : be16(header + 16);
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) {
        header[16] = 0x10; // 4096, SQLite's default and ours
        header[17] = 0;
    }
    header[18] = header[19] = 2; // write-ahead log, as every file of ours
    header[20] = 0;
    header[21] = 64;
    header[22] = 32;
    header[23] = 32;
    int rc = file->pMethods->xWrite(file, header, sizeof header, 0);
    if (rc == SQLITE_OK)
        rc = file->pMethods->xSync(file, SQLITE_SYNC_FULL);
    return rc == SQLITE_OK ? Status() : sqliteFailure(rc);
}

Outcome copyReadable(Connection& from, Connection& to, std::string_view fileName) {
    Outcome out;
    bool listRead = false;
    const std::vector<const TableDef*> tables = tablesIn(from, fileName, &listRead);
    out.damageMet = !listRead;
    Status s = to.exec(schema::header().constData());
    if (s)
        s = to.exec("BEGIN");
    // Every key below is computed anew in this process's order: say so, or a
    // program of another language would not know to order them again.
    if (s)
        s = keys::recordCollation(to);
    std::optional<RawRows> leaves;
    for (const TableDef* t : tables) {
        if (s)
            s = to.exec(schema::createTable(*t).constData());
        for (const schema::IndexDef& index : schema::indexes(*t))
            if (s)
                s = to.exec(index.create.constData());
        if (!s)
            break;
        {
            Statement reg(to.handle(),
                          QByteArray("INSERT INTO ") + schema::CatalogTable + " VALUES (?, ?, ?)");
            if (!reg.isValid())
                return {to.lastError(), {}, out.damageMet};
            reg.bind(1, text(t->tableName));
            reg.bind(2, text(t->label));
            reg.bind(3, qint64(t->recordSize));
            if (s = finished(to, reg.step()); !s)
                break;
        }
        TableCopy copy(from, to, *t);
        TableCount count{.table = t, .recovered = 0, .unreadable = 0};
        if (!listRead || !copy.copyAll()) {
            out.damageMet = true;
            // Where rows may still be: every position a key lists, and every
            // row whole in a leaf page.
            if (!leaves) {
                sqlite3_file* file = handleOf(from, SQLITE_FCNTL_FILE_POINTER);
                leaves = file ? readLeaves(file, tables) : RawRows();
            }
            std::set<qint64> known;
            positionsInKeys(from, *t, known);
            for (const auto& [position, row] : (*leaves)[t])
                known.insert(position);
            if (!known.empty())
                copy.copyBetween(*known.begin(), *known.rbegin());
            for (const auto& [position, row] : (*leaves)[t])
                copy.add(position, row.rec, row.memo);
            for (qint64 position : known)
                count.unreadable += copy.copied().count(position) ? 0 : 1;
        }
        if (s = copy.status(); !s)
            break;
        count.recovered = qint64(copy.copied().size());
        out.tables.push_back(count);
    }
    if (s)
        s = to.exec("COMMIT");
    out.status = s;
    return out;
}

QString describe(const Outcome& outcome) {
    QStringList lines;
    for (const TableCount& c : outcome.tables)
        if (c.recovered > 0 || c.unreadable > 0)
            lines << QStringLiteral("%1: %2 records recovered, %3 could not be read.")
                         .arg(text(c.table->label))
                         .arg(c.recovered)
                         .arg(c.unreadable);
    return lines.join(QLatin1Char('\n'));
}

} // namespace kelvora::storage::salvage
