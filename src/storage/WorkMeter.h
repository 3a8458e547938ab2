#pragma once
// Long work on a file told to the reporter as it goes. SQLite calls back
// every thousand steps of its machine on each connection the meter watches;
// the work is planned as stages of an expected number of steps, and the
// steps of the stage under way, never counted past its end, give the
// percentage of the whole. Work that cannot be planned is told as going on
// without a percentage.

#include "Reporter.h"
#include "Sqlite.h"

#include <vector>

namespace kelvora::storage {

class WorkMeter final {
public:
    WorkMeter(Reporter& reporter, LongWork work, const QString& fileName);
    ~WorkMeter();
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // Calls back on the connection's work until the meter ends.
    void watch(Connection& db);
    // Before the connection closes.
    void unwatch(Connection& db);
    // The whole work, in expected steps; without a plan there is no percentage.
    void plan(qint64 steps);
    // The next stage begins (the one before counts as done) and is expected to
    // take `steps`.
    void stage(qint64 steps);
    // One step of work done outside SQLite's machine (a page copied).
    void tick(qint64 steps = 1);

    static constexpr int StepsPerCall = 1000;

private:
    static int onProgress(void* meter);
    void advance(qint64 steps);

    Reporter& m_reporter;
    std::vector<sqlite3*> m_watched;
    qint64 m_total = 0;     // 0: unplanned
    qint64 m_before = 0;    // expected steps of the stages done
    qint64 m_expected = 0;  // of the stage under way
    qint64 m_done = 0;      // in the stage under way
};

} // namespace kelvora::storage
