#pragma once
// Record layouts of every table, declared once as data. Codecs, keys, message
// field names and (later) form bindings and report fields all read from here;
// nothing else in the program computes an offset.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelvora::storage {

enum class FieldType : std::uint8_t {
    Text,    // blank-padded UTF-8, width in bytes
    CString, // zero-terminated text, at most width - 1 bytes
    Short,   // signed 16-bit little-endian
    Real,    // IEEE double, little-endian
    Decimal, // packed BCD, 7 digits, 2 after the point
    Date,    // day, month, year (16-bit)
    Time,    // hundredths, seconds, minutes, hours
};

enum class TableId : std::uint8_t {
    Doctors,
    FamilyHistory,
    PlanName,
    PersonsName,
    Bloodpre,
    Glucose,
    Prescripts,
};
inline constexpr int TableCount = 7;

struct FieldDef {
    std::string_view label; // as messages and expressions name it, e.g. "PER:Gender"
    FieldType type;
    int width;  // bytes
    int offset; // bytes from the start of the record
};

struct KeyComponent {
    int field; // index into the table's fields
    bool descending = false;
};

struct KeyDef {
    std::string_view name; // as registered, e.g. "Blo:byperson"
    std::array<KeyComponent, 3> components;
    int componentCount;
    // Every key of the program allows duplicates, ignores letter case and
    // leaves out records whose components are all blank or zero.
    bool duplicates = true;
    bool caseInsensitive = true;
    bool optional = true;
    bool autoNumber = false;

    std::span<const KeyComponent> parts() const {
        return {components.data(), std::size_t(componentCount)};
    }
};

struct TableDef {
    TableId id;
    std::string_view label;     // "PersonsName"
    std::string_view prefix;    // "PER"
    std::string_view fileName;  // "support" (the container or own file, without extension)
    std::string_view tableName; // name of the table inside the file: "persons"
    int recordSize;
    std::span<const FieldDef> fields;
    std::span<const KeyDef> keys;
    std::string_view memoLabel; // empty when the table has no memo
    int memoMaxChars;           // 0 when no memo

    bool hasMemo() const { return !memoLabel.empty(); }
    const FieldDef& field(int i) const { return fields[std::size_t(i)]; }
    const KeyDef& key(int i) const { return keys[std::size_t(i)]; }
};

// The declarations of all tables, in TableId order.
const TableDef& table(TableId id);
std::span<const TableDef> allTables();

// Handles: a field or key of one table, cheap to copy, usable as compile-time
// constants in the per-prefix namespaces (PER::PERSONSNAME, GLU::ByDate).
struct Field {
    TableId tableId;
    int index;
    const TableDef& table() const { return storage::table(tableId); }
    const FieldDef& def() const { return table().field(index); }
    std::string_view label() const { return def().label; }
    friend bool operator==(const Field&, const Field&) = default;
};

struct Key {
    TableId tableId;
    int index; // -1: no key, the records in stored (position) order
    // The records in the order they were stored, as a list "with no key" reads them.
    static constexpr Key storedOrder(TableId t) { return {t, -1}; }
    bool isStoredOrder() const { return index < 0; }
    const TableDef& table() const { return storage::table(tableId); }
    const KeyDef& def() const { return table().key(index); }
    std::string_view name() const { return def().name; }
    friend bool operator==(const Key&, const Key&) = default;
};

} // namespace kelvora::storage
