#pragma once
// Who has a data file open, so that the first open after a crash checks the
// file's keys and the first open after clean shut-downs does not.
//
// Each process that has a file open holds a slot: a write lock on one byte
// of "<file>-open" (the system drops it when the process ends, however it
// ends) and a row with the slot's number in the file's table of openers
// (written with the file's own durability). A clean close removes the row,
// then lets the lock go. A row whose byte nobody locks was left by a process
// that died with the file open: the next opener checks the file and removes
// the row. The rows are examined and written under the file's write lock,
// so two openers never race.

#include "Sqlite.h"
#include "Status.h"

#include <QString>

namespace kelvora::storage::openers {

// Counts a connection of this process as a user of the file, and says
// whether the file must be checked: when this process does not hold it
// already and a process died with it open, or the file has no table of
// openers yet (written before it was kept), or no lock file can be made;
// or when such a check of this process was given up before its end
// (dropCheck) and this connection is to take it on. Writes nothing.
bool enter(Connection& db, const QString& path);
// The check that enter() asked for found the file sound (checked()), or
// its connection closed before the end (dropCheck(): the next connection
// to enter takes it on). Until the file is checked, record() writes
// nothing: the rows of the processes that died stay, and a start after
// this process ends checks the file again.
void checked(const QString& path);
// True while the file is due for a check that has not found it sound.
bool checkDue(const QString& path);
void dropCheck(const QString& path);
// Once the file is known sound and is to be used: drops the rows of the
// processes that died, and writes this process's row (once per process,
// until forgetRecord()).
void record(Connection& db, const QString& path);
// After a repair wrote the file anew: its row is to be written again.
void forgetRecord(const QString& path);
// Puts the file's rows of openers into a new database that is to be copied
// over the file (a repair), so that the processes that have it open stay
// known: one of them dying later still makes the next opener check.
Status copyRows(Connection& from, Connection& to);
// Counts down; the last user of the process removes its row: a clean close.
void leave(Connection& db, const QString& path);
// Counts down, leaving the row as a crash would: the next opener checks.
void abandon(const QString& path);

} // namespace kelvora::storage::openers
