#pragma once
// A figure over the detail bands printed so far in a run (never reset), such
// as the average systolic pressure a page footer shows.

#include "ui/report/Control.h"

#include <limits>

namespace kelvora::ui::report {

enum class TotalKind { Sum, Average, Minimum, Maximum, Count };

class RunningTotal final {
public:
    RunningTotal(TotalKind kind, Value value);

    // Takes the value of the detail band just printed.
    void add();
    // 0 before the first band.
    double result() const;
    qint64 count() const { return m_count; }

private:
    TotalKind m_kind;
    Value m_value;
    qint64 m_count = 0;
    double m_sum = 0;
    double m_min = std::numeric_limits<double>::infinity();
    double m_max = -std::numeric_limits<double>::infinity();
};

} // namespace kelvora::ui::report
