#pragma once
// A record buffer: one record of a table, laid out byte for byte as the
// table's layout says, plus the table's memo. Fields are read and written
// through their handles (PER::PERSONSNAME, BLO::DATE).

#include "Layout.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kelvora::storage {

class Record final {
public:
    explicit Record(TableId table);

    TableId tableId() const { return m_table; }
    const TableDef& def() const { return storage::table(m_table); }

    // Every field blank or zero, memo empty (no table defaults: see prime()).
    void clear();

    // Text of any field; numbers and dates as their numbers.
    QString text(Field f) const;
    void setText(Field f, const QString& value);
    // Short, real and decimal fields as numbers; date and time fields as
    // their date and time numbers; text fields parsed.
    double number(Field f) const;
    void setNumber(Field f, double value);
    int date(Field f) const;
    void setDate(Field f, int dateNumber);
    int time(Field f) const;
    void setTime(Field f, int timeNumber);

    QString memo() const { return m_memo; }
    // Longer text is cut at the memo's limit, never inside a character.
    void setMemo(const QString& memo);

    // A key component as the key compares it: a number, or for text its
    // collated key (collation::keyOf).
    QVariant keyValue(const KeyComponent& c) const;
    // True when every component of the key is blank or zero: such a record
    // has no entry in that key.
    bool keyIsBlank(const KeyDef& key) const;

    // A record as stored: bytes beyond the record size are cut, missing ones
    // read as blank, a memo over its limit is cut; nothing is read from a
    // null `bytes` (an empty blob).
    void load(const char* bytes, int size, const QString& memo);

    const QByteArray& bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes); // must be exactly the record size
    char* data() { return m_bytes.data(); }

    friend bool operator==(const Record& a, const Record& b) {
        return a.m_table == b.m_table && a.m_bytes == b.m_bytes && a.m_memo == b.m_memo;
    }

private:
    const FieldDef& check(Field f) const;

    TableId m_table;
    QByteArray m_bytes;
    QString m_memo;
};

} // namespace kelvora::storage
