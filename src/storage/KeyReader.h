#pragma once
// Reads a table in the order of one of its keys, forwards and backwards,
// from either end, from a key value or from a record's position. Rows come
// in pages by key seeks (never OFFSET, never the whole table), so reading
// from any point of a million-row table costs the same as from the start.
// Each record read is loaded into the table's record buffer.

#include "Layout.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace kelvora::storage {

class Record;
class TableManager;

class KeyReader final {
public:
    KeyReader(TableManager& table, Key key);

    Key key() const { return m_key; }

    // Reads only the records whose first component of `filterKey` equals
    // `value` (normalized as that key compares it). When `filterKey` is the
    // key being read, that is a range of the key, read by seeks; otherwise
    // the other records are skipped as they are met.
    void setFilter(Key filterKey, const QVariant& value);
    // Reads only the records `accept` takes as well, skipping the others as
    // they are met: for a table with no key on what is compared (a person's
    // prescriptions), whose records for one person are few.
    void setRecordFilter(std::function<bool(const Record&)> accept);

    // next() reads the first record, previous() nothing.
    void setToStart();
    // previous() reads the last record, next() nothing.
    void setToEnd();
    // next() reads the first record whose key is at or after the key value
    // held in `values`, previous() the last one before it. With components
    // given, only that many leading key components count.
    void setFrom(const Record& values, int components = -1);
    // Like setFrom with the values given as normalized key values.
    void setFromValues(const QVariantList& values);
    // next() reads the record at this position (then those after it),
    // previous() the one before it. False when no such record is in the key.
    bool setAtPosition(qint64 position);
    // As setAtPosition, for a record known by its key values and position;
    // works whether or not that record is still there.
    void setAtKey(const QVariantList& values, qint64 position);
    // The key values of the record in the buffer, as this key compares them.
    QVariantList keyOf(const Record& record) const;
    // The key values of the record last read, as the key holds them.
    const QVariantList& lastKey() const;

    bool next();
    bool previous();
    // True when the last next() or previous() returned false because the
    // driver failed (the message has been shown), not at the end of the key.
    bool failed() const { return m_failed; }

private:
    enum class Mode { Start, End, Before, After };
    struct Stage {
        int level;      // components held equal before the compared one
        bool inclusive; // compared with >= / <= instead of > / <
    };

    bool read(bool backward);
    bool fill(bool backward);
    bool runStage(bool backward, const Stage& stage, int limit);
    QByteArray stageSql(bool backward, const Stage* stage) const;
    void remember(qint64 position, std::size_t row);
    QVariantList storedKey(qint64 position) const;
    void unpackAnchor() const;
    bool beyond(const QVariantList& key, qint64 position, const QVariantList& from, qint64 fromPosition,
                bool backward) const;
    QByteArray conditions() const;
    quint32 cacheTag() const;
    void restart();

    static constexpr int FirstPage = 16;

    TableManager& m_table;
    Key m_key;
    int m_filterKey = -1;
    QVariant m_filterValue;
    std::function<bool(const Record&)> m_accept;
    int m_components;
    Mode m_mode = Mode::Start;
    // Key values of the anchor (all or leading components). When the anchor
    // is a row just read (m_anchorRow), they are read when a new page or
    // lastKey() needs them: no list is built for every row read.
    mutable QVariantList m_anchor;
    mutable std::ptrdiff_t m_anchorRow = -1;
    qint64 m_anchorPosition = 0;
    bool m_anchorHasPosition = false;
    // The anchor the previous page in the same direction started from. Each
    // page must start beyond it: a damaged key whose entries go out of order
    // could otherwise send reading round for ever.
    QVariantList m_pageFrom;
    qint64 m_pageFromPosition = 0;
    bool m_pageFromValid = false;

    // The page being handed out, and its direction.
    QByteArray m_recs;                // the records end to end
    std::vector<qsizetype> m_recEnds; // where each ends in m_recs
    std::vector<qint64> m_positions;
    std::vector<QString> m_memos;
    std::size_t m_next = 0;
    bool m_pageBackward = false;
    int m_pageSize = FirstPage;
    bool m_failed = false;
};

} // namespace kelvora::storage
