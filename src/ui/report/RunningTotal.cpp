/*
 * Keeps one figure over the detail bands: add is called once per printed band and reads the value
 * then, and result turns the sums into the kind asked for.
 */
#include "ui/report/RunningTotal.h"

#include <algorithm>

namespace kelvora::ui::report {

RunningTotal::RunningTotal(TotalKind kind, Value value)
    : m_kind(kind)
    , m_value(std::move(value)) {}

void RunningTotal::add() {
    ++m_count;
    // Count, or a total with no value function, only counts bands.
    if (m_kind == TotalKind::Count || !m_value)
        return;
    const double v = m_value().toDouble();
    m_sum += v;
    m_min = std::min(m_min, v);
    m_max = std::max(m_max, v);
}

double RunningTotal::result() const {
    // Without this, Minimum and Maximum would give an infinity before the first band.
    if (m_count == 0)
        return 0;
    switch (m_kind) {
    case TotalKind::Sum:
        return m_sum;
    case TotalKind::Average:
        return m_sum / double(m_count);
    case TotalKind::Minimum:
        return m_min;
    case TotalKind::Maximum:
        return m_max;
    case TotalKind::Count:
        return double(m_count);
    }
    return 0;
}

} // namespace kelvora::ui::report
