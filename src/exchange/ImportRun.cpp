/*
 * Stores an import's readings in the blood pressure and glucose tables. start opens both tables,
 * gathers a sameness key for each reading already stored for the people concerned, then begins one
 * WriteBatch. step inserts readings in groups and skips any whose key is already in m_stored. Each
 * inserted reading's key is added to m_stored, so a repeat later in the same file is also skipped.
 * commit, cancel and the destructor all reset the batch before closing the tables.
 */
#include "exchange/ImportRun.h"

#include "exchange/ReadingRecords.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/TableSet.h"

#include <QSet>

namespace kelvora::exchange {

using namespace storage;

namespace {
// The two tables opened, searched for stored readings and closed together.
constexpr TableId Kinds[] = {TableId::Bloodpre, TableId::Glucose};

Key byPerson(TableId t) {
    return t == TableId::Bloodpre ? BLO::byperson : GLU::byperson;
}
} // namespace

ImportRun::ImportRun(TableSet& tables, std::vector<ImportedReading> readings)
    : m_tables(tables)
    , m_readings(std::move(readings)) {}

ImportRun::~ImportRun() {
    m_batch.reset();
    close();
}

void ImportRun::close() {
    if (!m_open)
        return;
    for (TableId t : Kinds)
        m_tables.relation(t).close();
    m_open = false;
}

bool ImportRun::start() {
    if (!m_tables.relation(TableId::Bloodpre).open())
        return false;
    if (!m_tables.relation(TableId::Glucose).open()) {
        m_tables.relation(TableId::Bloodpre).close();
        return false;
    }
    m_open = true;
    // The people concerned, once each, by the link their readings carry.
    QSet<QString> names;
    for (const ImportedReading& r : m_readings)
        names.insert(r.person);
    QSet<QString> people;
    // Each name is passed through a record's field so that the set holds it as stored: cut to 35
    // characters. Two names that differ only after that point become one.
    for (const QString& name : names) {
        Record probe(TableId::Glucose);
        probe.setText(GLU::PERSONNAME, cutToChars(name, 35));
        people.insert(probe.text(GLU::PERSONNAME));
    }
    // Read before the transaction begins, so that others may write meanwhile;
    // a reading written between this and the commit could come in twice,
    // which is no worse than two imports at once.
    for (TableId t : Kinds) {
        TableManager& table = m_tables.table(t);
        for (const QString& person : people) {
            Record probe(t);
            probe.setText(t == TableId::Bloodpre ? BLO::PERSONNAME : GLU::PERSONNAME, person);
            KeyReader reader(table, byPerson(t));
            // The filter limits the reader to records whose person key component equals this
            // person.
            reader.setFilter(
                byPerson(t),
                probe.keyValue(KeyComponent{
                    (t == TableId::Bloodpre ? BLO::PERSONNAME : GLU::PERSONNAME).index}));
            reader.setToStart();
            while (reader.next())
                m_stored.insert(sameness(table.buffer()));
            // On a failed read, start returns false with the tables still open and m_open set, so
            // cancel or the destructor closes them.
            if (reader.failed())
                return false;
        }
    }
    // Both tables live in one file: one transaction holds them both.
    m_batch = std::make_unique<WriteBatch>(m_tables.table(TableId::Bloodpre));
    return m_batch->isActive();
}

bool ImportRun::step(int count) {
    if (!m_batch || !m_batch->isActive())
        return false;
    for (int i = 0; i < count && m_next < m_readings.size(); ++i, ++m_next) {
        const ImportedReading& r = m_readings[m_next];
        const TableId t = r.bloodPressure ? TableId::Bloodpre : TableId::Glucose;
        TableManager& table = m_tables.table(t);
        // The buffer is primed, filled, and its sameness key taken from the filled record, so the
        // key compares the same way as the keys gathered by start.
        table.prime();
        fillRecord(r, table.buffer());
        const QByteArray same = sameness(table.buffer());
        // A duplicate is recorded by its file line and not inserted, but m_next still advances
        // past it.
        if (m_stored.contains(same)) {
            m_duplicates.push_back(
                {.line = r.line, .reason = QString::fromUtf16(reason::Duplicate)});
            continue;
        }
        if (table.insert() != WriteResult::Done) {
            m_batch.reset(); // rolls back
            return false;
        }
        m_stored.insert(same);
        ++m_added;
    }
    return true;
}

bool ImportRun::commit() {
    if (!m_batch || !m_batch->isActive())
        return false;
    // The batch is dropped whatever commit returns.
    const bool ok = m_batch->commit();
    m_batch.reset();
    close();
    return ok;
}

void ImportRun::cancel() {
    m_batch.reset();
    close();
}

} // namespace kelvora::exchange
