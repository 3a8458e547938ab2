#pragma once
// A data file copied whole while the program runs, and a copy checked
// before it may take a data file's place: what backup and restore need of
// the storage.

#include "Status.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kelvora::storage::snapshot {

struct Facts {
    int schemaVersion = 0;
    // Each table of ours the file holds, by label ("Bloodpre"), and its records.
    QList<QPair<QString, qint64>> records;
};

// A consistent copy of the data file at `source` in a new file `target`:
// SQLite's online backup of one read transaction, so writers elsewhere are
// neither stopped nor seen half-way. The copy is a single file (no -wal),
// names nobody as having it open, and its facts are read from it.
Status copyConsistent(const QString& source, const QString& target, Facts& facts);

// Checks a copy whole before it takes a data file's place: one of ours,
// SQLite's integrity check, a version this release opens or upgrades; and
// reads its facts. Nothing is written to it.
Status inspect(const QString& path, Facts& facts);

} // namespace kelvora::storage::snapshot
