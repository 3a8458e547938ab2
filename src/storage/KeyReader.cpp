#include "KeyReader.h"

#include <sqlite3.h>

#include "Record.h"
#include "Schema.h"
#include "TableManager.h"

#include <algorithm>

namespace kelvora::storage {
namespace {

constexpr int MaxPage = 1024;

void bindValue(Statement& st, int index, const QVariant& v) {
    st.bind(index, v);
}

// Two key values in SQLite's order: NULL, then numbers, then text, then
// BLOBs (the collated text keys) byte for byte.
int compareValues(const QVariant& a, const QVariant& b) {
    auto rank = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            return 0;
        case QMetaType::LongLong:
        case QMetaType::Double:
            return 1;
        case QMetaType::QString:
            return 2;
        default:
            return 3;
        }
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() < b.toLongLong() ? -1 : a.toLongLong() > b.toLongLong() ? 1 : 0;
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0;
    }
    if (ra == 2)
        return a.toString().toUtf8().compare(b.toString().toUtf8());
    return ra == 3 ? a.toByteArray().compare(b.toByteArray()) : 0;
}

} // namespace

KeyReader::KeyReader(TableManager& table, Key key)
    : m_table(table)
    , m_key(key)
    , m_components(key.isStoredOrder() ? 0 : key.def().componentCount) {}

void KeyReader::setFilter(Key filterKey, const QVariant& value) {
    m_filterKey = filterKey.isStoredOrder() ? -1 : filterKey.index;
    m_filterValue = value;
    restart();
}

void KeyReader::setToStart() {
    m_mode = Mode::Start;
    restart();
}

void KeyReader::setToEnd() {
    m_mode = Mode::End;
    restart();
}

// A new starting point: pages begin small again, since a seek usually wants
// a few records and only a long read earns the large pages.
void KeyReader::restart() {
    unpackAnchor(); // lastKey() still names the record last read
    m_positions.clear();
    m_pageSize = FirstPage;
}

void KeyReader::setFrom(const Record& values, int components) {
    QVariantList anchor;
    const int n = components < 0 ? m_components : std::min(components, m_components);
    for (int i = 0; i < n; ++i)
        anchor.append(values.keyValue(m_key.def().components[std::size_t(i)]));
    setFromValues(anchor);
}

void KeyReader::setFromValues(const QVariantList& values) {
    m_anchor = values.mid(0, m_components);
    m_anchorRow = -1;
    m_anchorHasPosition = false;
    m_mode = m_anchor.isEmpty() ? Mode::Start : Mode::Before;
    restart();
}

// The key values of the record at `position` as the key holds them, or an
// empty list when the key has no such record (or it could not be read).
QVariantList KeyReader::storedKey(qint64 position) const {
    DataFile* file = m_table.file();
    if (!file)
        return {};
    Statement& st = m_table.statement(0x2000u + cacheTag()).statement;
    if (!st.isValid()) {
        const TableDef& t = m_table.def();
        QByteArray sql = "SELECT pos";
        for (int c = 0; c < m_components; ++c)
            sql += ", " + schema::keyColumn(m_key.index, c);
        sql += " FROM " + schema::quoted(t.tableName) + " WHERE pos = ?" + conditions();
        st = Statement(file->db().handle(), sql);
    }
    st.reset();
    st.bind(1, position);
    if (m_filterKey >= 0)
        bindValue(st, 2, m_filterValue);
    QVariantList values;
    if (st.step() == SQLITE_ROW) {
        for (int c = 0; c < m_components; ++c)
            values.append(st.value(c + 1));
        if (values.isEmpty())
            values.append(QVariant()); // stored order: found, with no key values
    }
    st.reset();
    return values;
}

bool KeyReader::setAtPosition(qint64 position) {
    const QVariantList values = storedKey(position);
    if (values.isEmpty())
        return false;
    setAtKey(values, position);
    return true;
}

void KeyReader::setAtKey(const QVariantList& values, qint64 position) {
    m_anchor = values.mid(0, m_components);
    m_anchorRow = -1;
    m_anchorPosition = position;
    m_anchorHasPosition = true;
    m_mode = Mode::Before;
    restart();
}

QVariantList KeyReader::keyOf(const Record& record) const {
    QVariantList values;
    if (m_key.isStoredOrder())
        return values;
    for (const KeyComponent& c : m_key.def().parts())
        values.append(record.keyValue(c));
    return values;
}

bool KeyReader::next() {
    return read(false);
}
bool KeyReader::previous() {
    return read(true);
}

bool KeyReader::read(bool backward) {
    m_failed = false;
    if (m_positions.empty() || m_pageBackward != backward || m_next >= m_positions.size()) {
        if (!fill(backward))
            return false;
    }
    for (;;) {
        const qint64 position = m_positions[m_next];
        const qsizetype start = m_next ? m_recEnds[m_next - 1] : 0;
        const char* bytes = m_recs.constData() + start;
        const int size = int(m_recEnds[m_next] - start);
        const QString memo = m_memos.empty() ? QString() : m_memos[m_next];
        remember(position, m_next);
        ++m_next;
        if (m_accept) {
            // Judged on a copy: a skipped record never reaches the buffer.
            Record probe(m_table.def().id);
            probe.load(bytes, size, memo);
            if (!m_accept(probe)) {
                if (m_next >= m_positions.size() && !fill(backward))
                    return false;
                continue;
            }
        }
        m_table.loadRow(position, bytes, size, memo);
        return true;
    }
}

void KeyReader::setRecordFilter(std::function<bool(const Record&)> accept) {
    m_accept = std::move(accept);
    restart();
}

// True when (key, position) lies strictly beyond (from, fromPosition) in
// the direction of reading, as every later entry of a sound key does.
bool KeyReader::beyond(const QVariantList& key, qint64 position, const QVariantList& from, qint64 fromPosition,
                       bool backward) const {
    int order = 0;
    for (int c = 0; c < m_components && order == 0; ++c) {
        order = compareValues(key.value(c), from.value(c));
        if (m_key.def().components[std::size_t(c)].descending)
            order = -order;
    }
    if (order == 0)
        order = position < fromPosition ? -1 : position > fromPosition ? 1 : 0;
    return backward ? order < 0 : order > 0;
}

// The next page starts after the key values as the key holds them, not as
// the record gives them: should the two ever disagree, reading still moves
// on through the key instead of going back to where it was.
void KeyReader::remember(qint64 position, std::size_t row) {
    m_anchorRow = std::ptrdiff_t(row);
    m_anchorPosition = position;
    m_anchorHasPosition = true;
    m_mode = Mode::After;
}

// Fills the page with the rows that follow the anchor in the given
// direction. The rows after an anchor (v1..vk, pos) are the union, in this
// order, of: equal key with a later position; equal first k-1 components
// with a later k-th; ...; a later first component. Each part is one index
// range, so every query is a seek.
bool KeyReader::fill(bool backward) {
    unpackAnchor(); // before the page it lies in goes
    const bool wasFromValid = m_pageFromValid;
    const QVariantList wasFrom = m_pageFrom;
    const qint64 wasFromPosition = m_pageFromPosition;
    if (m_mode == Mode::After) {
        // A key whose entries are out of order (a damaged page): reading
        // ends here rather than going round for ever.
        const bool movedOn = !m_pageFromValid || m_pageBackward != backward ||
                             beyond(m_anchor, m_anchorPosition, m_pageFrom, m_pageFromPosition, backward);
        m_pageFrom = m_anchor;
        m_pageFromPosition = m_anchorPosition;
        m_pageFromValid = true;
        if (!movedOn) {
            m_recs.resize(0);
            m_recEnds.clear();
            m_positions.clear();
            m_memos.clear();
            m_next = 0;
            return false;
        }
    } else {
        m_pageFromValid = false;
    }
    // Emptied but not freed: the next page needs the room again.
    m_recs.resize(0);
    m_recEnds.clear();
    m_positions.clear();
    m_memos.clear();
    m_next = 0;
    m_pageBackward = backward;
    if (!m_table.file())
        return false;

    std::vector<Stage> stages;
    bool wholeRange = false;
    switch (m_mode) {
    case Mode::Start:
        if (backward)
            return false;
        wholeRange = true;
        break;
    case Mode::End:
        if (!backward)
            return false;
        wholeRange = true;
        break;
    case Mode::Before:
    case Mode::After: {
        const int held = int(m_anchor.size());
        if (m_anchorHasPosition) {
            // On a record: "before" includes it going forwards.
            stages.push_back({m_components, m_mode == Mode::Before && !backward});
            for (int l = m_components - 1; l >= 0; --l)
                stages.push_back({l, false});
        } else {
            // On a key value: forwards from it inclusive, backwards before it.
            stages.push_back({held - 1, !backward});
            for (int l = held - 2; l >= 0; --l)
                stages.push_back({l, false});
        }
        break;
    }
    }

    const int limit = m_pageSize;
    if (wholeRange) {
        if (!runStage(backward, {-1, false}, limit))
            return false;
    } else {
        for (const Stage& s : stages) {
            const int remaining = limit - int(m_positions.size());
            if (remaining <= 0)
                break;
            if (!runStage(backward, s, remaining))
                return false;
        }
    }
    // A sound key never lists a record twice; a damaged key page can,
    // without a word from SQLite. The file is rebuilt and the page read
    // again; when that cannot be done the reading ends, and says why.
    std::vector<qint64> sorted = m_positions;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        const Status twice =
            Status::failure(SQLITE_CORRUPT, QStringLiteral("a key lists a record twice (%1)").arg(SQLITE_CORRUPT));
        if (!m_table.reportRead(twice)) {
            m_failed = true;
            m_positions.clear();
            return false;
        }
        m_pageFromValid = wasFromValid;
        m_pageFrom = wasFrom;
        m_pageFromPosition = wasFromPosition;
        return fill(backward);
    }
    m_pageSize = std::min(MaxPage, m_pageSize * 4);
    return !m_positions.empty();
}

// What every read adds to its WHERE: the key's presence condition and the
// filter. The filter's value is bound after every other parameter but the limit.
QByteArray KeyReader::conditions() const {
    QByteArray sql;
    if (!m_key.isStoredOrder()) {
        const QByteArray present = schema::keyPresent(m_table.def(), m_key.index);
        if (!present.isEmpty())
            sql += " AND " + present;
    }
    if (m_filterKey >= 0)
        sql += " AND " + schema::keyColumn(m_filterKey, 0) + " = ?";
    return sql;
}

// Statements are cached per table manager: one per key, filter and shape.
quint32 KeyReader::cacheTag() const {
    return quint32(m_key.index + 1) * 0x100u + quint32(m_filterKey + 1) * 0x10000u;
}

QByteArray KeyReader::stageSql(bool backward, const Stage* stage) const {
    const TableDef& t = m_table.def();
    QByteArray sql = "SELECT pos, rec" + QByteArray(t.hasMemo() ? ", memo" : "") + " FROM " +
                     schema::quoted(t.tableName) + " WHERE 1" + conditions();
    auto ascending = [&](int c) { return m_key.def().components[std::size_t(c)].descending == backward; };
    const int from = stage ? stage->level : 0;
    if (stage) {
        for (int c = 0; c < stage->level; ++c)
            sql += " AND " + schema::keyColumn(m_key.index, c) + " = ?";
        const bool up = stage->level < m_components ? ascending(stage->level) : !backward;
        const QByteArray column =
            stage->level < m_components ? schema::keyColumn(m_key.index, stage->level) : "pos";
        sql += " AND " + column + (up ? " >" : " <") + (stage->inclusive ? "= ?" : " ?");
    }
    sql += " ORDER BY ";
    for (int c = from; c < m_components; ++c)
        sql += schema::keyColumn(m_key.index, c) + (ascending(c) ? " ASC, " : " DESC, ");
    sql += backward ? "pos DESC" : "pos ASC";
    return sql + " LIMIT ?";
}

bool KeyReader::runStage(bool backward, const Stage& stage, int limit) {
    const bool whole = stage.level < 0;
    const quint32 cacheKey = 0x1000000u + cacheTag() + (backward ? 0x80u : 0u) +
                             quint32(whole ? 0 : stage.level + 1) * 2u +
                             (stage.inclusive ? 1u : 0u);
    Statement& st = m_table.statement(cacheKey).statement;
    if (!st.isValid()) {
        st = Statement(m_table.file()->db().handle(), stageSql(backward, whole ? nullptr : &stage));
        if (!st.isValid()) {
            m_failed = true;
            m_table.reportRead(m_table.file()->db().lastError());
            return false;
        }
    }
    auto bindAll = [&] {
        st.reset();
        int index = 1;
        if (m_filterKey >= 0)
            bindValue(st, index++, m_filterValue);
        if (!whole) {
            for (int c = 0; c < stage.level; ++c)
                bindValue(st, index++, m_anchor[c]);
            if (stage.level < m_components)
                bindValue(st, index++, m_anchor[stage.level]);
            else
                st.bind(index++, m_anchorPosition);
        }
        st.bind(index, qint64(limit));
    };
    bindAll();

    const TableDef& t = m_table.def();
    const int size = t.recordSize;
    const std::size_t rowsBefore = m_positions.size();
    const qsizetype bytesBefore = m_recs.size();
    int rc;
    for (int attempt = 0;; ++attempt) {
        while ((rc = st.step()) == SQLITE_ROW) {
            m_positions.push_back(st.int64(0));
            int n = 0;
            const char* bytes = st.blob(1, &n);
            // As stored: a record of the wrong length is the buffer's to pad or cut.
            if (bytes && n > 0)
                m_recs.append(bytes, std::min(n, size));
            m_recEnds.push_back(m_recs.size());
            if (t.hasMemo())
                m_memos.push_back(st.text(2));
        }
        if (rc == SQLITE_DONE)
            break;
        const Status why = m_table.file()->db().lastError();
        st.reset();
        // A damaged file is rebuilt once (the user is told), then the
        // stage is read again from where it began.
        if (attempt > 0 || !m_table.reportRead(why)) {
            m_failed = true;
            return false;
        }
        m_positions.resize(rowsBefore);
        m_recEnds.resize(rowsBefore);
        m_recs.truncate(bytesBefore);
        if (t.hasMemo())
            m_memos.resize(rowsBefore);
        bindAll();
    }
    st.reset();
    return true;
}

// The anchor is the row last read: its key as the key holds it, read when
// first needed rather than with every row (reading the key columns with the
// rows costs a fifth of a long read). Should the row be gone meanwhile, its
// key as its record gives it will do.
void KeyReader::unpackAnchor() const {
    if (m_anchorRow < 0)
        return;
    const auto row = std::size_t(m_anchorRow);
    m_anchorRow = -1;
    m_anchor = storedKey(m_positions[row]).mid(0, m_components);
    if (!m_anchor.isEmpty())
        return;
    Record record(m_table.def().id);
    const qsizetype start = row ? m_recEnds[row - 1] : 0;
    record.load(m_recs.constData() + start, int(m_recEnds[row] - start), QString());
    m_anchor = keyOf(record);
}

const QVariantList& KeyReader::lastKey() const {
    unpackAnchor();
    return m_anchor;
}

} // namespace kelvora::storage
