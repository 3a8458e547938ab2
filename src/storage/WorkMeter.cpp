/*
 * Reports the progress of one long piece of work to the reporter, from workBegins in the
 * constructor to workEnds in the destructor, with SQLite's progress handler and manual ticks both
 * feeding advance.
 */
#include "WorkMeter.h"

#include <sqlite3.h>

#include <algorithm>

namespace kelvora::storage {

WorkMeter::WorkMeter(Reporter& reporter, LongWork work, const QString& fileName)
    : m_reporter(reporter) {
    m_reporter.workBegins(work, fileName);
}

WorkMeter::~WorkMeter() {
    for (sqlite3* db : m_watched)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    m_reporter.workEnds();
}

void WorkMeter::watch(Connection& db) {
    if (!db.isOpen())
        return;
    sqlite3_progress_handler(db.handle(), StepsPerCall, &WorkMeter::onProgress, this);
    m_watched.push_back(db.handle());
}

void WorkMeter::unwatch(Connection& db) {
    const auto found = std::find(m_watched.begin(), m_watched.end(), db.handle());
    if (found == m_watched.end())
        return;
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    m_watched.erase(found);
}

void WorkMeter::plan(qint64 steps) {
    // At least 1, so advance never divides by zero; only an unplanned meter keeps 0.
    m_total = std::max<qint64>(steps, 1);
    m_before = m_expected = m_done = 0;
}

void WorkMeter::stage(qint64 steps) {
    m_before += m_expected;
    m_expected = std::max<qint64>(steps, 0);
    m_done = 0;
    // Reports the new stage's start at once.
    advance(0);
}

void WorkMeter::tick(qint64 steps) { advance(steps); }

int WorkMeter::onProgress(void* meter) {
    static_cast<WorkMeter*>(meter)->advance(StepsPerCall);
    return 0; // never interrupts
}

void WorkMeter::advance(qint64 steps) {
    m_done += steps;
    if (m_total == 0) {
        m_reporter.workAdvances(-1);
        return;
    }
    // Example: total 1000, done stages 400, current stage expecting 200 with 350 counted: min(350,
    // 200) = 200, so at = 600 and 60 is shown.
    const qint64 at = std::min(m_before + std::min(m_done, m_expected), m_total);
    m_reporter.workAdvances(int(at * 100 / m_total));
}

} // namespace kelvora::storage
