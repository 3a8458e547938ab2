#pragma once
// A report's walk over a table in the order of one key: every record, or
// those whose leading key components equal the values in the record buffer
// when the walk starts (a range); each record read is offered to the filter.

#include "ui/report/BoundVariables.h"
#include "ui/report/ProgressMeasure.h"

#include "storage/KeyReader.h"
#include "storage/TableManager.h"

#include <QVariantList>

#include <optional>

namespace kelvora::ui::report {

class RecordWalk final {
public:
    enum class Step { Accepted, Skipped, End, Failed };

    RecordWalk(storage::TableManager& table, storage::Key key);

    void setFilter(Filter filter, const BoundVariables* variables);
    // Holds the first `components` key components at their values in the
    // record buffer as the walk starts.
    void setRange(int components) { m_rangeComponents = components; }
    void setProgressField(storage::Field field) { m_progressField = field; }
    // Reads only the records whose first component of `key` equals `value`
    // (KeyReader::setFilter): a person's readings by their access path.
    void setNarrowing(storage::Key key, const QVariant& value);

    // Takes the range values, finds the progress bounds and goes to the first
    // record. Reads the buffer over.
    void start();
    // Reads the next record into the buffer.
    Step next();
    // Progress of the record last read, 0 to 100.
    int percent() const;
    qint64 recordsRead() const { return m_read; }

private:
    bool inRange() const;
    void findBounds();

    storage::TableManager& m_table;
    storage::Key m_key;
    storage::KeyReader m_reader;
    Filter m_filter;
    BoundVariables m_ownVariables;
    const BoundVariables* m_variables = &m_ownVariables;
    int m_rangeComponents = 0;
    QVariantList m_range;
    std::optional<storage::Field> m_progressField;
    std::optional<storage::Key> m_narrowKey;
    QVariant m_narrowValue;
    ProgressMeasure m_measure;
    qint64 m_read = 0;
    bool m_ended = false;
};

} // namespace kelvora::ui::report
