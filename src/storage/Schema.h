#pragma once
// How a table is laid out in its SQLite file: the row holds the record bytes
// (the truth), the memo, its position, and one column per key component with
// the component's normalized value; each key is an index over those columns
// and the position. Keys derive from the record bytes and can always be
// rebuilt from them.

#include "Layout.h"

#include <QByteArray>

#include <vector>

namespace kelvora::storage {

class Record;
class Statement;

namespace schema {

// Bumped with every change of the layout in the files; upgrade steps run
// from the version a file holds up to this one. Version 3: text key columns
// hold collated keys (Collation.h) as BLOBs. Version 4: the access paths
// (indexes()) beside the keys.
inline constexpr int Version = 4;
// "KLVR": marks a file as one of ours.
inline constexpr int ApplicationId = 0x4b4c5652;

QByteArray quoted(std::string_view name);
QByteArray keyColumn(int key, int component);
bool isTextField(const FieldDef& f);
QByteArray indexName(const TableDef& t, int key);

// Both leave alone what another connection made first.
QByteArray createTable(const TableDef& t);
QByteArray createIndex(const TableDef& t, int key);
// Every index of a table: one per key (indexName(), createIndex()), then
// the access paths beside the keys. A path is an index that no key names,
// over key columns the table holds already: the first component of one key
// then every component of another, so that reading the second key's order
// held to one value of the first (KeyReader::setFilter) is a walk by seeks
// over that value's rows alone, not over the whole table. It leaves out
// what the ordering key leaves out, so that those reads can use it.
struct IndexDef {
    QByteArray name;    // quoted
    QByteArray create;  // leaves alone what another connection made first
    QByteArray present; // the rows it leaves out, as keyPresent(); empty when none
};
std::vector<IndexDef> indexes(const TableDef& t);

// The condition that leaves out rows whose key components are all blank or
// zero; empty for keys that are not optional. Reads in key order use it too.
QByteArray keyPresent(const TableDef& t, int key);

// INSERT of one row, parameters: rec, memo (when the table has one), then
// every key column; bindRow binds them from a record.
QByteArray insertRow(const TableDef& t, bool withPosition);
int bindRow(Statement& st, const Record& record, int firstIndex);
// UPDATE by position, parameters as bindRow then the position.
QByteArray updateRow(const TableDef& t);
// UPDATE of the key columns alone by position, parameters as bindKeys then
// the position.
QByteArray updateKeys(const TableDef& t);
int bindKeys(Statement& st, const Record& record, int firstIndex);
// The key columns of every key, in order, as a select list.
QByteArray keyColumns(const TableDef& t);
// The header that marks a file as ours, at this release's version.
QByteArray header();

// The table of our tables in each file, with their record sizes, and the
// one-row table naming the collation the file's text keys were built with
// (collation::name()). createCatalog() makes both.
inline constexpr const char* CatalogTable = "kelvora_tables";
inline constexpr const char* CollationTable = "kelvora_collation";
QByteArray createCatalog();

} // namespace schema
} // namespace kelvora::storage
