/*
 * Reads a person's blood pressure or glucose records through the by-person key. Each dated record
 * becomes a reading with its day and minute, and the readings are then sorted by time. readRange
 * walks the key and hands each record to a lambda for that kind of reading; sortByTime puts the
 * result in the order that the statistics and charts expect.
 */
#include "readings/ReadingSource.h"

#include "readings/ReadingsLog.h"

#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/Record.h"
#include "storage/TableManager.h"

#include <algorithm>

namespace kelvora::readings {
namespace {

using namespace storage;

// Time is stored as hundredths of a second since midnight plus one, with 0 meaning none. For
// example, 07:30:00.00 is stored as 2700001, which gives 2700000 / 6000 = minute 450.
std::optional<int> minuteOf(int time) {
    if (time <= 0)
        return std::nullopt;
    return (time - 1) / 6000; // hundredths since midnight, plus one
}

// Reads every record of the person's range of `byPerson` into `take`;
// the caller's record stays in the buffer.
template <class Take>
void readRange(TableManager& table, Key byPerson, Field link, const QString& person, Take take) {
    if (person.trimmed().isEmpty())
        return;
    // The key reader loads each record into the table's shared buffer, so the caller's record is
    // saved here and restored afterwards.
    const Record kept = table.buffer();
    Record probe(link.tableId);
    probe.setText(link, personLink(person, link));
    KeyReader reader(table, byPerson);
    reader.setFilter(byPerson, probe.keyValue(KeyComponent{link.index}));
    reader.setToStart();
    while (reader.next())
        take(table.buffer());
    table.buffer() = kept;
}

template <class Reading> void sortByTime(std::vector<Reading>& readings) {
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
        // Within a day, readings without a time come first, and the stable sort keeps equal
        // readings in key order.
        return a.day != b.day ? a.day < b.day : a.minute.value_or(-1) < b.minute.value_or(-1);
    });
}

} // namespace

std::vector<BpReading> readBloodPressure(TableManager& table, const QString& person) {
    std::vector<BpReading> out;
    readRange(table, BLO::byperson, BLO::PERSONNAME, person, [&out](const Record& r) {
        const int day = r.date(BLO::DATE);
        if (day <= 0)
            return;
        out.push_back({.day = day,
                       .minute = minuteOf(r.time(BLO::TIME)),
                       .systolic = int(r.number(BLO::SYSTOLIC)),
                       .diastolic = int(r.number(BLO::DIASTOLIC)),
                       .pulse = int(r.number(BLO::PULSE))});
    });
    sortByTime(out);
    return out;
}

std::vector<GlucoseReading> readGlucose(TableManager& table, const QString& person) {
    std::vector<GlucoseReading> out;
    readRange(table, GLU::byperson, GLU::PERSONNAME, person, [&out](const Record& r) {
        const int day = r.date(GLU::DATE);
        if (day <= 0)
            return;
        out.push_back({.day = day,
                       .minute = minuteOf(r.time(GLU::TIME)),
                       .mgPerDl = int(r.number(GLU::READING))});
    });
    sortByTime(out);
    return out;
}

} // namespace kelvora::readings
