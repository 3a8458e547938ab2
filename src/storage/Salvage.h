#pragma once
// Getting a damaged data file back into use: the original kept byte for
// byte, and every record that can still be read copied into a new database.
// A damaged page costs the records on it, never the records around it: rows
// are read by position ranges that step over what fails, and when a table's
// tree is broken, its leaf pages are read one by one straight from the file.

#include "Layout.h"
#include "Sqlite.h"
#include "Status.h"

#include <QString>

#include <string_view>
#include <vector>

namespace kelvora::storage::salvage {

// Copies the file behind the connection to `to` (created readable by its
// owner only) exactly as it is, with its write-ahead log beside it as
// `to`-wal when that holds anything. The bytes are read through SQLite's own
// handle of the file: opening it another way and closing that would drop
// SQLite's locks.
Status keepOriginal(Connection& db, const QString& to);

// Whether the file's header marks it as ours, read from the bytes themselves:
// for a file SQLite refuses to read at all.
bool headerSaysOurs(Connection& db);
// Whether the header's write version is one SQLite does not know: such a
// file reads, but SQLite refuses every write to it.
bool headerRefusesWrites(Connection& db);

// Writes the fixed fields of the file's header (the format's mark, the
// versions and payload fractions, a page size that SQLite accepts) back
// through SQLite's own handle, so that SQLite reads the file again and a
// rebuilt copy can be written over it. Only for a file whose header SQLite
// refuses, which nobody can be using; everything in it has been read first.
Status mendHeader(Connection& db);

struct TableCount {
    const TableDef* table = nullptr;
    qint64 recovered = 0;
    // Records a key of the file still lists that could not be read: at least
    // that many were lost.
    qint64 unreadable = 0;
};

struct Outcome {
    Status status;
    std::vector<TableCount> tables;
    // Whether anything had to be stepped over.
    bool damageMet = false;
};

// Fills the empty database `to` with every table of ours in `from` (all of
// the file's tables when the file's own list cannot be read): the header,
// the tables and their keys, and each record that can be read, at its
// position, with its key columns computed anew from its bytes.
Outcome copyReadable(Connection& from, Connection& to, std::string_view fileName);

// What was recovered, a line per table that held anything, for the user.
QString describe(const Outcome& outcome);

} // namespace kelvora::storage::salvage
