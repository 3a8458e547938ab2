#pragma once
// Stores an import's readings: all of them in one transaction, or none. The
// run goes in steps so that a window can show its progress and offer Cancel
// between them; a reading equal to one already stored for that person (or
// to one earlier in the file) is skipped and counted.

#include "exchange/ImportMapping.h"

#include <QSet>

#include <memory>
#include <vector>

namespace kelvora::storage {
class TableSet;
class WriteBatch;
} // namespace kelvora::storage

namespace kelvora::exchange {

class ImportRun final {
public:
    ImportRun(storage::TableSet& tables, std::vector<ImportedReading> readings);
    ~ImportRun(); // rolls back what is not committed, closes the tables
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // Opens the readings tables, reads the readings already stored for the
    // people concerned and begins the transaction. False when that failed
    // (the user has been told).
    bool start();
    // Stores up to `count` more readings. False on a failure: nothing of
    // the run is kept.
    bool step(int count);
    bool finished() const { return m_next >= m_readings.size(); }
    // Makes every reading stored at once. False when that failed.
    bool commit();
    // Nothing of the run is kept.
    void cancel();

    int total() const { return int(m_readings.size()); }
    int done() const { return int(m_next); }
    int added() const { return m_added; }
    const std::vector<RowRefusal>& duplicates() const { return m_duplicates; }

private:
    void close();

    storage::TableSet& m_tables;
    std::vector<ImportedReading> m_readings;
    std::size_t m_next = 0;
    int m_added = 0;
    std::vector<RowRefusal> m_duplicates;
    QSet<QByteArray> m_stored;
    std::unique_ptr<storage::WriteBatch> m_batch;
    bool m_open = false;
};

} // namespace kelvora::exchange
