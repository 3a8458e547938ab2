#pragma once
// A person's readings as the statistics and charts take them, read by the
// key by person (a range of it, not a scan) and put in time order.
// Readings with no date belong to no day and are left out.

#include "readings/ReadingStatistics.h"

#include <vector>

namespace kelvora::storage {
class TableManager;
}

namespace kelvora::readings {

// `person` is the current person's name as `personname` holds it.
std::vector<BpReading> readBloodPressure(storage::TableManager& table, const QString& person);
std::vector<GlucoseReading> readGlucose(storage::TableManager& table, const QString& person);

} // namespace kelvora::readings
