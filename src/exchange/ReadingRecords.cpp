/*
 * Converts between stored records of the Bloodpre and Glucose tables and ImportedReading values.
 * fillRecord writes a reading into the record of its kind, and readingOf reads one back. sameness
 * builds a byte key from readingOf's result, so import and export agree on field placement and on
 * what counts as a duplicate.
 */
#include "exchange/ReadingRecords.h"

#include "storage/Codec.h"
#include "storage/Fields.h"

#include <array>
#include <cmath>

namespace kelvora::exchange {

using namespace storage;

namespace {
constexpr int LinkChars = 35; // a reading keeps the first 35 characters of its person's name

// An absent time is stored as 0, and readingOf treats a stored time of 0 or less as no time, so a
// reading without a time round-trips without one.
int timeOf(const QTime& time) {
    return time.isValid() ? timeNumber(time) : 0;
}
} // namespace

// Only the fields of the reading's own kind are written. The person name is cut to 35 characters,
// the same cut the export applies when it filters by person.
void fillRecord(const ImportedReading& r, Record& record) {
    if (r.bloodPressure) {
        record.setDate(BLO::DATE, dateNumber(r.date));
        record.setTime(BLO::TIME, timeOf(r.time));
        record.setNumber(BLO::SYSTOLIC, r.systolic);
        record.setNumber(BLO::DIASTOLIC, r.diastolic);
        record.setNumber(BLO::PULSE, r.pulse);
        record.setText(BLO::COMMENT, r.comment);
        record.setText(BLO::PERSONNAME, cutToChars(r.person, LinkChars));
    } else {
        record.setDate(GLU::DATE, dateNumber(r.date));
        record.setTime(GLU::TIME, timeOf(r.time));
        record.setNumber(GLU::READING, r.glucose);
        record.setText(GLU::COMMENT, r.comment);
        record.setText(GLU::PERSONNAME, cutToChars(r.person, LinkChars));
    }
}

ImportedReading readingOf(const Record& record) {
    ImportedReading r;
    // Any table other than Bloodpre is read as a glucose reading.
    r.bloodPressure = record.tableId() == TableId::Bloodpre;
    const Field date = r.bloodPressure ? BLO::DATE : GLU::DATE;
    const Field time = r.bloodPressure ? BLO::TIME : GLU::TIME;
    r.date = dateFromNumber(record.date(date));
    if (const int t = record.time(time); t > 0)
        r.time = timeFromNumber(t);
    if (r.bloodPressure) {
        // Blood-pressure numbers are rounded to the nearest integer (119.5 gives 120), while the
        // glucose value below is truncated toward zero (99.7 gives 99).
        r.systolic = int(std::lround(record.number(BLO::SYSTOLIC)));
        r.diastolic = int(std::lround(record.number(BLO::DIASTOLIC)));
        r.pulse = int(std::lround(record.number(BLO::PULSE)));
        r.comment = record.text(BLO::COMMENT);
        r.person = record.text(BLO::PERSONNAME);
    } else {
        r.glucose = int(record.number(GLU::READING));
        r.comment = record.text(GLU::COMMENT);
        r.person = record.text(GLU::PERSONNAME);
    }
    return r;
}

QByteArray sameness(const Record& record) {
    const ImportedReading r = readingOf(record);
    // Time counts only to the minute, so 08:30:15 and 08:30:59 give equal keys. A missing time is
    // -1, which keeps it apart from midnight (0). The comment takes no part in the key.
    const std::array<qint32, 7> values = {r.bloodPressure ? 1 : 0,
                                          r.date.isValid() ? qint32(r.date.toJulianDay()) : 0,
                                          r.time.isValid() ? r.time.hour() * 60 + r.time.minute()
                                                           : -1,
                                          r.systolic,
                                          r.diastolic,
                                          r.pulse,
                                          r.glucose};
    // Always 28 bytes, so the person text starts at the same offset in every key.
    QByteArray key(reinterpret_cast<const char*>(values.data()), qsizetype(sizeof values));
    return key + normalizeKeyText(r.person).toUtf8();
}

} // namespace kelvora::exchange
