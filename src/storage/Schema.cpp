/*
 * Builds the SQL text for each table's storage: a table keyed by pos with the record bytes, an
 * optional memo and one column per key component, an index per key, extra indexes for the access
 * paths, and the insert and update statements with the binders that fill them. rowColumns,
 * insertRow, updateRow, updateKeys and the bind functions all share one column order: rec, memo
 * when the table has one, then key columns key by key and component by component, with pos last
 * when a statement takes it. header and createCatalog give the statements that mark a file and
 * create its catalog and collation tables.
 */
#include "Schema.h"

#include "LayoutTables.h"
#include "Record.h"
#include "Sqlite.h"

namespace kelvora::storage::schema {

// Doubles each double quote inside the name, so a"b becomes "a""b".
QByteArray quoted(std::string_view name) {
    QByteArray out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Key 2, component 0 gives k2_0; createTable, createIndex, keyPresent and bindKeys all rely on
// this one naming.
QByteArray keyColumn(int key, int component) {
    return "k" + QByteArray::number(key) + "_" + QByteArray::number(component);
}

QByteArray indexName(const TableDef& t, int key) {
    return quoted(std::string(t.tableName) + "_key" + std::to_string(key));
}

bool isTextField(const FieldDef& f) {
    return f.type == FieldType::Text || f.type == FieldType::CString;
}

static QByteArray columnType(const FieldDef& f) {
    if (isTextField(f))
        return "BLOB";
    if (f.type == FieldType::Real || f.type == FieldType::Decimal)
        return "REAL";
    return "INTEGER";
}

QByteArray createTable(const TableDef& t) {
    QByteArray sql = "CREATE TABLE IF NOT EXISTS " + quoted(t.tableName) +
                     " (pos INTEGER PRIMARY KEY, rec BLOB NOT NULL";
    if (t.hasMemo())
        sql += ", memo TEXT NOT NULL DEFAULT ''";
    for (int k = 0; k < int(t.keys.size()); ++k) {
        const KeyDef& key = t.key(k);
        for (int c = 0; c < key.componentCount; ++c)
            sql += ", " + keyColumn(k, c) + " " + columnType(t.field(key.components[std::size_t(c)].field));
    }
    return sql + ")";
}

// An optional key holds a row only when at least one component is non-empty: text components are
// not the empty blob, others are not zero. For example, a text then an integer component on key 1
// gives (k1_0 <> X'' OR k1_1 <> 0). A key that is not optional gives an empty string, which
// callers test before adding WHERE.
QByteArray keyPresent(const TableDef& t, int k) {
    const KeyDef& key = t.key(k);
    if (!key.optional)
        return {};
    QByteArray cond = "(";
    for (int c = 0; c < key.componentCount; ++c) {
        if (c)
            cond += " OR ";
        const FieldDef& f = t.field(key.components[std::size_t(c)].field);
        cond += keyColumn(k, c) + (isTextField(f) ? " <> X''" : " <> 0");
    }
    return cond + ")";
}

QByteArray createIndex(const TableDef& t, int k) {
    const KeyDef& key = t.key(k);
    QByteArray sql = "CREATE INDEX IF NOT EXISTS " + indexName(t, k) + " ON " + quoted(t.tableName) + " (";
    for (int c = 0; c < key.componentCount; ++c)
        sql += keyColumn(k, c) + (key.components[std::size_t(c)].descending ? " DESC, " : ", ");
    // Ending every index with pos makes rows with equal key values follow their position.
    sql += "pos)";
    const QByteArray cond = keyPresent(t, k);
    if (!cond.isEmpty())
        sql += " WHERE " + cond;
    return sql;
}

namespace {

// The access paths: a person's readings in date order (the readings logs).
struct AccessPath {
    TableId table;
    int by;    // the key whose first component holds the value
    int order; // the key whose order is read
};
constexpr AccessPath AccessPaths[] = {
    {.table = TableId::Bloodpre,
     .by = layout::keyAt(layout::BloodpreKeys, "Blo:byperson"),
     .order = layout::keyAt(layout::BloodpreKeys, "Blo:ByDate")},
    {.table = TableId::Glucose,
     .by = layout::keyAt(layout::GlucoseKeys, "Glu:byperson"),
     .order = layout::keyAt(layout::GlucoseKeys, "Glu:ByDate")},
};

} // namespace

std::vector<IndexDef> indexes(const TableDef& t) {
    std::vector<IndexDef> out;
    for (int k = 0; k < int(t.keys.size()); ++k)
        out.push_back(
            {.name = indexName(t, k), .create = createIndex(t, k), .present = keyPresent(t, k)});
    // An access path index takes only the first component of the `by` key, followed by every
    // component of the `order` key, then pos. It is filtered as the order key is, and named
    // table_keyN_keyM from the two key numbers.
    for (const AccessPath& path : AccessPaths) {
        if (path.table != t.id)
            continue;
        const QByteArray name = quoted(std::string(t.tableName) + "_key" + std::to_string(path.by) +
                                       "_key" + std::to_string(path.order));
        QByteArray sql = "CREATE INDEX IF NOT EXISTS " + name + " ON " + quoted(t.tableName) +
                         " (" + keyColumn(path.by, 0) + ", ";
        const KeyDef& order = t.key(path.order);
        for (int c = 0; c < order.componentCount; ++c)
            sql += keyColumn(path.order, c) +
                   (order.components[std::size_t(c)].descending ? " DESC, " : ", ");
        sql += "pos)";
        const QByteArray present = keyPresent(t, path.order);
        if (!present.isEmpty())
            sql += " WHERE " + present;
        out.push_back({.name = name, .create = sql, .present = present});
    }
    return out;
}

QByteArray keyColumns(const TableDef& t) {
    QByteArray cols;
    for (int k = 0; k < int(t.keys.size()); ++k)
        for (int c = 0; c < t.key(k).componentCount; ++c)
            cols += (cols.isEmpty() ? "" : ", ") + keyColumn(k, c);
    return cols;
}

static QByteArray rowColumns(const TableDef& t) {
    QByteArray cols = "rec";
    if (t.hasMemo())
        cols += ", memo";
    const QByteArray keys = keyColumns(t);
    return keys.isEmpty() ? cols : cols + ", " + keys;
}

// Splits the list on commas and trims each name; this works because no generated column name holds
// a comma.
static QByteArray assignments(const QByteArray& columns) {
    QByteArray sql;
    const QList<QByteArray> cols = columns.split(',');
    for (int i = 0; i < cols.size(); ++i)
        sql += (i ? ", " : "") + cols[i].trimmed() + " = ?";
    return sql;
}

// Counts the columns exactly as rowColumns lists them, so the placeholders in insertRow match them
// one for one.
static int rowColumnCount(const TableDef& t) {
    int n = t.hasMemo() ? 2 : 1;
    for (const KeyDef& k : t.keys)
        n += k.componentCount;
    return n;
}

QByteArray insertRow(const TableDef& t, bool withPosition) {
    QByteArray sql = "INSERT INTO " + quoted(t.tableName) + " (" + rowColumns(t);
    if (withPosition)
        sql += ", pos";
    sql += ") VALUES (";
    // With a position, the extra placeholder is the last one, and the caller binds it at the index
    // bindRow returns.
    const int n = rowColumnCount(t) + (withPosition ? 1 : 0);
    for (int i = 0; i < n; ++i)
        sql += i ? ", ?" : "?";
    return sql + ")";
}

QByteArray updateRow(const TableDef& t) {
    // The pos placeholder follows every row column, so bindRow from 1 returns the index to bind
    // the position at.
    return "UPDATE " + quoted(t.tableName) + " SET " + assignments(rowColumns(t)) + " WHERE pos = ?";
}

QByteArray updateKeys(const TableDef& t) {
    return "UPDATE " + quoted(t.tableName) + " SET " + assignments(keyColumns(t)) + " WHERE pos = ?";
}

// Returns the next free placeholder, so calls chain. With a memo and keys of 2 and 1 components,
// bindRow from 1 fills 1 to 5 and returns 6.
int bindKeys(Statement& st, const Record& record, int index) {
    for (const KeyDef& key : record.def().keys)
        for (const KeyComponent& c : key.parts())
            st.bind(index++, record.keyValue(c));
    return index;
}

int bindRow(Statement& st, const Record& record, int index) {
    st.bind(index++, record.bytes());
    if (record.def().hasMemo())
        st.bind(index++, record.memo());
    return bindKeys(st, record, index);
}

QByteArray header() {
    return "PRAGMA application_id=" + QByteArray::number(ApplicationId) +
           "; PRAGMA user_version=" + QByteArray::number(Version);
}

QByteArray createCatalog() {
    return QByteArray("CREATE TABLE IF NOT EXISTS ") + CatalogTable +
           " (name TEXT PRIMARY KEY, label TEXT NOT NULL, record_size INTEGER NOT NULL); "
           "CREATE TABLE IF NOT EXISTS " +
           CollationTable + " (name TEXT NOT NULL)";
}

} // namespace kelvora::storage::schema
