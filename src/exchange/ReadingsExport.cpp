/*
 * Writes all blood-pressure rows and then all glucose rows as CSV, one person's or everyone's.
 * Each stored record goes through readingOf and fieldsOf. The whole text is built in memory and
 * handed to the QSaveFile only after both tables have been read without failure. On any early
 * return the file is never committed, so nothing replaces the target, and `readings` may already
 * count rows that were not written.
 */
#include "exchange/ReadingsExport.h"

#include "exchange/Csv.h"
#include "exchange/ReadingRecords.h"
#include "readings/ValueRanges.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/TableSet.h"

#include <QSaveFile>

namespace kelvora::exchange {

using namespace storage;

namespace {

// The column order must match fieldsOf's field order. The mmol column, when asked for, sits just
// before Comment, giving 9 columns instead of 8.
QStringList header(bool mmol) {
    QStringList h = {QStringLiteral("Person"),         QStringLiteral("Date"),
                     QStringLiteral("Time"),           QStringLiteral("Systolic"),
                     QStringLiteral("Diastolic"),      QStringLiteral("Pulse"),
                     QStringLiteral("Glucose (mg/dL)")};
    if (mmol)
        h.append(QStringLiteral("Glucose (mmol/L)"));
    h.append(QStringLiteral("Comment"));
    return h;
}

// Each kind leaves the other kind's columns empty, and a pulse of 0 is written as empty. For
// example, glucose 100 without mmol gives: person, date, time, "", "", "", "100", comment.
QStringList fieldsOf(const ImportedReading& r, bool mmol) {
    QStringList f = {r.person, r.date.isValid() ? r.date.toString(Qt::ISODate) : QString(),
                     r.time.isValid() ? r.time.toString(QStringLiteral("HH:mm:ss")) : QString()};
    if (r.bloodPressure)
        f << QString::number(r.systolic) << QString::number(r.diastolic)
          << (r.pulse ? QString::number(r.pulse) : QString()) << QString();
    else
        f << QString() << QString() << QString() << QString::number(r.glucose);
    if (mmol)
        f << (r.bloodPressure ? QString()
                              : readings::glucoseText(r.glucose, readings::GlucoseUnit::MmolPerL));
    f << r.comment;
    return f;
}

} // namespace

ExportOutcome exportReadings(TableSet& tables, const ExportOptions& options,
                             const QString& fileName) {
    ExportOutcome outcome;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = file.errorString();
        return outcome;
    }
    QByteArray out = csvLine(header(options.mmolColumn)).toUtf8();
    for (TableId t : {TableId::Bloodpre, TableId::Glucose}) {
        // Each table's relation is opened and closed within its own pass. A failed open returns
        // before anything is written.
        RelationManager& relation = tables.relation(t);
        if (!relation.open()) {
            outcome.error = QStringLiteral("The readings could not be read.");
            return outcome;
        }
        const Key byPerson = t == TableId::Bloodpre ? BLO::byperson : GLU::byperson;
        const Field link = t == TableId::Bloodpre ? BLO::PERSONNAME : GLU::PERSONNAME;
        // Everyone's in stored order, so that a reading with no person is
        // not left out (the key by person has no entry for it).
        KeyReader reader(tables.table(t), options.person ? byPerson : Key::storedOrder(t));
        // The filter key is built from the name cut to 35 characters, as fillRecord stores it, so
        // a longer name still finds its readings.
        if (options.person) {
            Record probe(t);
            probe.setText(link, cutToChars(*options.person, 35));
            reader.setFilter(byPerson, probe.keyValue(KeyComponent{link.index}));
        }
        reader.setToStart();
        while (reader.next()) {
            out += csvLine(fieldsOf(readingOf(tables.buffer(t)), options.mmolColumn)).toUtf8();
            ++outcome.readings;
        }
        // The failure is read before closing, and the relation is closed whether or not reading
        // failed.
        const bool failed = reader.failed();
        relation.close();
        if (failed) {
            outcome.error = QStringLiteral("The readings could not be read.");
            return outcome;
        }
    }
    // A short write or a failed commit both report the file's error string, and the target stays
    // as it was.
    if (file.write(out) != out.size() || !file.commit()) {
        outcome.error = file.errorString();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

} // namespace kelvora::exchange
