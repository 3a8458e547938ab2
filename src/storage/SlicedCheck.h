#pragma once
// The check of a whole file opened after a process died with it open, run a
// slice at a time while the file is in use, so that a file of a million
// records opens as fast as after a clean close.
//
// It reads through a read-only connection of its own, without memory mapping
// and with a small cache (a million records cost no more memory than a
// hundred), in one read transaction from the first slice to the last: what
// other connections commit meanwhile is not mistaken for damage. Every row
// of each of our tables is read (its record, its memo) and each key column
// must hold what the record's bytes give; every entry of every index is read
// and each index must hold as many entries as the rows it should hold.
// Reading every page of every table and index in this way finds the damage
// that reads would meet; SQLite's whole-file structure check (free pages,
// pages claimed twice) is left to "Check and Repair Data Files...", as it
// cannot be cut into slices.

#include "Layout.h"
#include "Sqlite.h"
#include "Status.h"

#include <QString>

#include <memory>
#include <string_view>
#include <vector>

namespace kelvora::storage {

class SlicedCheck final {
public:
    enum class State : quint8 {
        Going,   // more slices to come
        Sound,   // done, nothing found
        Damaged, // done: status() says what was found
        Failed,  // could not go on (not damage): status() says why
    };

    SlicedCheck(const QString& path, std::string_view fileName);
    ~SlicedCheck();
    SlicedCheck(const SlicedCheck&) = delete;
    SlicedCheck& operator=(const SlicedCheck&) = delete;

    // Works for about `budgetMs` milliseconds (at least one row), then says
    // where the check stands. Once it has ended it does nothing more.
    State step(int budgetMs);
    State state() const { return m_state; }
    const Status& status() const { return m_status; }
    // Runs to the end.
    State finish();

private:
    struct Walk;
    Status begin();
    Status startWalk();
    Status stepWalk(bool& ended);
    void end(State state, const Status& status);

    QString m_path;
    std::string_view m_fileName;
    Connection m_db;
    State m_state = State::Going;
    Status m_status;
    bool m_begun = false;
    std::vector<const TableDef*> m_tables;
    // Walks to do, as (table, index): index -1 is the table's own rows.
    std::size_t m_table = 0;
    int m_index = -1;
    std::unique_ptr<Walk> m_walk;
    // Rows of the table that each of its indexes should hold, counted on
    // the table's own walk.
    std::vector<qint64> m_expected;
};

} // namespace kelvora::storage
