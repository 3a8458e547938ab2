#pragma once
// How much of a report's walk one timer tick does. A run keeps a count of
// records per cycle (1 at first) and a time slice of 100 hundredths. Each
// tick reads until the count has been processed since the tick began; if
// that took under 80 hundredths the count doubles, and under 50 another cycle
// runs in the same tick; otherwise the tick ends, halving the count when it
// took over 150 and the count is above 1.

#include "ui/report/Clock.h"

namespace kelvora::ui::report {

class CycleSlicer final {
public:
    static constexpr qint64 TimeSlice = 100;

    explicit CycleSlicer(const Clock& clock)
        : m_clock(clock) {}

    qint64 recordsPerCycle() const { return m_perCycle; }
    int cyclesLastTick() const { return m_cycles; }
    qint64 processedLastTick() const { return m_processed; }

    // One tick. `readOne` processes one record and returns false at the end
    // of the records or on cancel. Returns false when the walk has ended.
    template <class ReadOne> bool tick(ReadOne&& readOne) {
        const qint64 start = m_clock.hundredths();
        m_processed = 0;
        m_cycles = 0;
        for (;;) {
            ++m_cycles;
            while (m_processed < m_perCycle) {
                if (!readOne())
                    return false;
                ++m_processed;
            }
            const qint64 elapsed = m_clock.hundredths() - start;
            if (elapsed < TimeSlice * 4 / 5)
                m_perCycle *= 2;
            if (elapsed < TimeSlice / 2)
                continue;
            if (elapsed > TimeSlice * 3 / 2 && m_perCycle > 1)
                m_perCycle /= 2;
            return true;
        }
    }

private:
    const Clock& m_clock;
    qint64 m_perCycle = 1;
    qint64 m_processed = 0;
    int m_cycles = 0;
};

} // namespace kelvora::ui::report
