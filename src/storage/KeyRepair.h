#pragma once
// Checking a file's keys against its records, and rebuilding them. The
// record bytes are the truth: every key column is computed from them, and
// every key is an index over those columns.

#include "Sqlite.h"
#include "Status.h"

#include <string_view>
#include <vector>

namespace kelvora::storage {
class Record;
struct TableDef;
class WorkMeter;
} // namespace kelvora::storage

namespace kelvora::storage::keys {

// Success when the file is sound and every key of each of our tables in it
// holds exactly its records, with the values computed from their bytes. A
// failure that isDamage() when it is not; the driver's own failure when the
// check could not run (a full disk is not damage).
// `thorough` runs SQLite's full integrity check (every key entry against its
// row) instead of its quick one: for a file just repaired. A meter, when
// given, is told how far the check has got.
Status check(Connection& db, std::string_view fileName, bool thorough = false, WorkMeter* meter = nullptr);
bool isDamage(const Status& status);
// A failure that isDamage(), saying what was found.
Status damage(const QString& what);

// Our tables in the file, as its list of tables names them (tables laid out
// otherwise are left out: opening one refuses it). None for a new file.
Status tablesIn(Connection& db, std::string_view fileName, std::vector<const TableDef*>& tables);
// True when every key column of a row, read from `column` on in the order
// of schema::keyColumns(), holds what its record gives.
bool columnsAgree(const Record& record, const Statement& row, int column);

// Writes every key column that disagrees with its record anew (inside the
// caller's transaction).
Status recomputeColumns(Connection& db, std::string_view fileName);

// Builds every key of the file anew from the records: drops each key,
// writes every key column, makes the key again, and records the collation
// the text keys now follow (inside the caller's transaction). For a file
// whose keys were built for another language or an older layout.
Status rekey(Connection& db, std::string_view fileName, WorkMeter* meter = nullptr);
// Makes every index of our tables that the file lacks (inside the caller's
// transaction): for a file from before an index was added.
Status addMissingIndexes(Connection& db, std::string_view fileName, WorkMeter* meter = nullptr);

// The collation the file's text keys were built with; empty when the file
// does not say (a new file, or one from before collated keys).
QString collationOf(Connection& db);
// Records that the file's text keys follow this process's collation.
Status recordCollation(Connection& db);

} // namespace kelvora::storage::keys
