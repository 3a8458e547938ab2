#pragma once
// Checking a file's keys against its records, and rebuilding them. The
// record bytes are the truth: every key column is computed from them, and
// every key is an index over those columns.

#include "Sqlite.h"
#include "Status.h"

#include <string_view>

namespace kelvora::storage {
class WorkMeter;
}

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

// Writes every key column that disagrees with its record anew (inside the
// caller's transaction).
Status recomputeColumns(Connection& db, std::string_view fileName);

// Builds every key of the file anew from the records: drops each key,
// writes every key column, makes the key again, and records the collation
// the text keys now follow (inside the caller's transaction). For a file
// whose keys were built for another language or an older layout.
Status rekey(Connection& db, std::string_view fileName, WorkMeter* meter = nullptr);
// The collation the file's text keys were built with; empty when the file
// does not say (a new file, or one from before collated keys).
QString collationOf(Connection& db);
// Records that the file's text keys follow this process's collation.
Status recordCollation(Connection& db);

} // namespace kelvora::storage::keys
