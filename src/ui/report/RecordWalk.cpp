/*
 * Walks a table in one key's order for a report. The walk can be held to a range of leading key
 * values and narrowed to one value of another key. Progress comes from a separate probe that reads
 * the first and last values of the progress field. The setters must come before start, and start
 * before next: start copies the range from the buffer and positions the reader. next then advances
 * until the range or the table ends, counting each record read and offering it to the filter.
 */
#include "ui/report/RecordWalk.h"

#include "storage/Record.h"

namespace kelvora::ui::report {

RecordWalk::RecordWalk(storage::TableManager& table, storage::Key key)
    : m_table(table)
    , m_key(key)
    , m_reader(table, key) {}

void RecordWalk::setFilter(Filter filter, const BoundVariables* variables) {
    m_filter = std::move(filter);
    // A null pointer falls back to the walk's own variables, so the filter always receives a valid
    // set.
    m_variables = variables ? variables : &m_ownVariables;
}

void RecordWalk::setNarrowing(storage::Key key, const QVariant& value) {
    m_narrowKey = key;
    m_narrowValue = value;
    m_reader.setFilter(key, value);
}

void RecordWalk::start() {
    m_range.clear();
    const auto parts = m_key.def().parts();
    // A range longer than the key is cut to the key's component count. Zero components means the
    // whole key order.
    const int held = std::min<int>(m_rangeComponents, int(parts.size()));
    for (int i = 0; i < held; ++i)
        m_range.append(m_table.buffer().keyValue(parts[std::size_t(i)]));
    // findBounds reads records into the same buffer, so the range values must be copied out first,
    // as they are above. The main reader then overwrites the buffer with its own first record.
    if (m_progressField)
        findBounds();
    if (m_range.isEmpty())
        m_reader.setToStart();
    else
        m_reader.setFromValues(m_range);
    m_read = 0;
    m_ended = false;
}

void RecordWalk::findBounds() {
    // The first record of the walk and, without a range, the last one; a
    // range keeps its leading values, so the first stands for both.
    storage::KeyReader probe(m_table, m_key);
    if (m_narrowKey)
        probe.setFilter(*m_narrowKey, m_narrowValue);
    double first = 0;
    double last = 0;
    if (m_range.isEmpty()) {
        probe.setToStart();
        if (probe.next())
            first = ProgressMeasure::valueOf(m_table.buffer(), *m_progressField);
        probe.setToEnd();
        if (probe.previous())
            last = ProgressMeasure::valueOf(m_table.buffer(), *m_progressField);
    } else {
        probe.setFromValues(m_range);
        // If the first record found already lies past the range, both bounds stay 0 and progress
        // shows 0.
        if (probe.next() && inRange())
            first = last = ProgressMeasure::valueOf(m_table.buffer(), *m_progressField);
    }
    m_measure.setBounds(first, last);
}

bool RecordWalk::inRange() const {
    const auto parts = m_key.def().parts();
    // Compares only the held components; the later key parts may vary.
    for (qsizetype i = 0; i < m_range.size(); ++i) {
        if (m_table.buffer().keyValue(parts[std::size_t(i)]) != m_range[i])
            return false;
    }
    return true;
}

RecordWalk::Step RecordWalk::next() {
    if (m_ended)
        return Step::End;
    if (!m_reader.next()) {
        m_ended = true;
        return m_reader.failed() ? Step::Failed : Step::End; // a failed read is not the end of the table
    }
    // The key order keeps the records of a range together, so the first record outside it ends the
    // walk.
    if (!inRange()) {
        m_ended = true;
        return Step::End;
    }
    // Counted before the filter, so records the filter skips count as read too.
    ++m_read;
    if (m_filter && !m_filter(m_table.buffer(), *m_variables))
        return Step::Skipped;
    return Step::Accepted;
}

int RecordWalk::percent() const {
    if (m_ended)
        return 100;
    // Before the first read the buffer holds no record of the walk, so 0 is shown.
    if (!m_progressField || m_read == 0)
        return 0;
    return m_measure.percent(ProgressMeasure::valueOf(m_table.buffer(), *m_progressField));
}

} // namespace kelvora::ui::report
