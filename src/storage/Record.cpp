/*
 * Holds one record as a byte buffer of the table's record size plus a memo string. It reads and
 * writes each field in place at the offset and width its layout entry gives, using the codec
 * helpers for that field's type. Accessors resolve a handle through check(), which asserts that
 * the handle belongs to this record's table. The numeric setters store 0 for values that a type
 * cannot hold, and keyValue/keyIsBlank turn key components into comparable values.
 */
#include "Record.h"

#include "Codec.h"
#include "Collation.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kelvora::storage {

Record::Record(TableId table)
    : m_table(table)
    , m_bytes(def().recordSize, '\0') {
    // The buffer starts zero-filled, and clear() then space-fills the Text fields, so a new record
    // equals a cleared one.
    clear();
}

const FieldDef& Record::check(Field f) const {
    Q_ASSERT_X(f.tableId == m_table, "Record", "field of another table");
    return def().field(f.index);
}

void Record::clear() {
    m_bytes.fill('\0');
    char* p = m_bytes.data();
    // Text fields go blank as spaces; CString, number, date and time fields stay as zero bytes.
    for (const FieldDef& fd : def().fields)
        if (fd.type == FieldType::Text)
            std::memset(p + fd.offset, ' ', std::size_t(fd.width));
    m_memo.clear();
}

QString Record::text(Field f) const {
    const FieldDef& fd = check(f);
    const char* p = m_bytes.constData() + fd.offset;
    switch (fd.type) {
    case FieldType::Text:
        return readText(p, fd.width);
    case FieldType::CString:
        return readCString(p, fd.width);
    case FieldType::Date:
        return QString::number(readDate(p));
    case FieldType::Time:
        return QString::number(readTime(p));
    case FieldType::Short:
    case FieldType::Real:
    case FieldType::Decimal:
        // These go through number(), so a Decimal holding 1235 cents reads as "12.35".
        return QString::number(number(f));
    }
    return {};
}

void Record::setText(Field f, const QString& value) {
    const FieldDef& fd = check(f);
    char* p = m_bytes.data() + fd.offset;
    switch (fd.type) {
    case FieldType::Text:
        writeText(p, fd.width, value);
        return;
    case FieldType::CString:
        writeCString(p, fd.width, value);
        return;
    default:
        // Number, date and time fields parse the trimmed text. Text that is not a number parses to
        // 0 and is stored as 0.
        setNumber(f, value.trimmed().toDouble());
        return;
    }
}

double Record::number(Field f) const {
    const FieldDef& fd = check(f);
    const char* p = m_bytes.constData() + fd.offset;
    switch (fd.type) {
    case FieldType::Short:
        return readShort(p);
    case FieldType::Real:
        return readReal(p);
    case FieldType::Decimal:
        // Decimals are kept as whole cents: 1235 reads as 12.35.
        return double(readDecimalCents(p)) / 100.0;
    case FieldType::Date:
        return readDate(p);
    case FieldType::Time:
        return readTime(p);
    case FieldType::Text:
    case FieldType::CString:
        return text(f).trimmed().toDouble();
    }
    return 0;
}

void Record::setNumber(Field f, double value) {
    const FieldDef& fd = check(f);
    char* p = m_bytes.data() + fd.offset;
    const bool finite = std::isfinite(value);
    switch (fd.type) {
    case FieldType::Short: {
        // Out of range stores blank rather than a wrapped, wrong value.
        const double r = finite ? std::round(value) : 0;
        // The int16 range is -32768..32767. For example, 12.6 rounds to 13 and is stored, while
        // 40000 fails the check and 0 is written.
        const bool fits = r >= std::numeric_limits<std::int16_t>::min() &&
                          r <= std::numeric_limits<std::int16_t>::max();
        writeShort(p, fits ? static_cast<std::int16_t>(r) : 0);
        return;
    }
    case FieldType::Real:
        writeReal(p, finite ? value : 0.0);
        return;
    case FieldType::Decimal: {
        // The value is rounded to whole cents first: 12.345 becomes round(1234.5) = 1235. Cents
        // beyond MaxDecimalCents in magnitude, or a non-finite value, store 0.
        const double cents = finite ? std::round(value * 100.0) : 0;
        const bool fits = std::fabs(cents) <= double(MaxDecimalCents);
        writeDecimalCents(p, fits ? static_cast<std::int64_t>(cents) : 0);
        return;
    }
    case FieldType::Date:
        // A magnitude of 1e9 or more, or a non-finite value, stores 0. Other values truncate
        // through int(), so 45000.9 becomes 45000.
        writeDate(p, finite && std::fabs(value) < 1e9 ? int(value) : 0);
        return;
    case FieldType::Time:
        writeTime(p, finite && std::fabs(value) < 1e9 ? int(value) : 0);
        return;
    case FieldType::Text:
    case FieldType::CString:
        setText(f, QString::number(value));
        return;
    }
}

int Record::date(Field f) const {
    const FieldDef& fd = check(f);
    Q_ASSERT(fd.type == FieldType::Date);
    return readDate(m_bytes.constData() + fd.offset);
}

void Record::setDate(Field f, int dateNumber) {
    const FieldDef& fd = check(f);
    Q_ASSERT(fd.type == FieldType::Date);
    writeDate(m_bytes.data() + fd.offset, dateNumber);
}

int Record::time(Field f) const {
    const FieldDef& fd = check(f);
    Q_ASSERT(fd.type == FieldType::Time);
    return readTime(m_bytes.constData() + fd.offset);
}

void Record::setTime(Field f, int timeNumber) {
    const FieldDef& fd = check(f);
    Q_ASSERT(fd.type == FieldType::Time);
    writeTime(m_bytes.data() + fd.offset, timeNumber);
}

void Record::setMemo(const QString& memo) { m_memo = cutToChars(memo, def().memoMaxChars); }

QVariant Record::keyValue(const KeyComponent& c) const {
    // The field index comes from the key component without check(), so the key must belong to this
    // record's table.
    const FieldDef& fd = def().field(c.field);
    const char* p = m_bytes.constData() + fd.offset;
    switch (fd.type) {
    case FieldType::Text:
        return collation::keyOf(readText(p, fd.width));
    case FieldType::CString:
        return collation::keyOf(readCString(p, fd.width));
    case FieldType::Short:
        return qint64(readShort(p));
    case FieldType::Date:
        return qint64(readDate(p));
    case FieldType::Time:
        return qint64(readTime(p));
    case FieldType::Real:
        return readReal(p);
    case FieldType::Decimal:
        return double(readDecimalCents(p)) / 100.0;
    }
    return {};
}

bool Record::keyIsBlank(const KeyDef& key) const {
    for (const KeyComponent& c : key.parts()) {
        const QVariant v = keyValue(c);
        // A byte-array value (a collated text key) counts as blank only when it is empty; any
        // other value counts as blank only when it equals 0. So Blo:ByDate with both date and time
        // at 0 is blank, while one nonzero component gives the record an entry in that key.
        if (v.typeId() == QMetaType::QByteArray ? !v.toByteArray().isEmpty() : v.toDouble() != 0.0)
            return false;
    }
    return true;
}

void Record::load(const char* bytes, int size, const QString& memo) {
    // A null pointer counts as size 0. The size is clamped to 0..record size, so a negative size
    // copies nothing and surplus bytes are ignored.
    const int n = bytes ? std::clamp(size, 0, int(m_bytes.size())) : 0;
    if (n < m_bytes.size())
        clear(); // what a short record lacks reads blank
    if (n > 0)
        std::memcpy(m_bytes.data(), bytes, std::size_t(n));
    setMemo(memo);
}

void Record::setBytes(const QByteArray& bytes) {
    Q_ASSERT(bytes.size() == m_bytes.size());
    std::memcpy(m_bytes.data(), bytes.constData(), std::size_t(m_bytes.size()));
}

} // namespace kelvora::storage
