#pragma once
// Readings between their stored records and the import's and export's
// values: one place that knows which field holds what, and what makes two
// readings the same (person, date, time to the minute, values).

#include "exchange/ImportMapping.h"
#include "storage/Record.h"

#include <QByteArray>
#include <QString>

namespace kelvora::exchange {

// Fills a primed record of Bloodpre or Glucose (the reading's kind).
void fillRecord(const ImportedReading& reading, storage::Record& record);
// The reading a stored record holds.
ImportedReading readingOf(const storage::Record& record);
// Equal for two readings an import must not store twice.
QByteArray sameness(const storage::Record& record);

} // namespace kelvora::exchange
