#pragma once
// The clock a report run times its ticks by, in hundredths of a second.
// Tests put a clock of their own in its place.

#include <QElapsedTimer>
#include <QtGlobal>

namespace kelvora::ui::report {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 hundredths() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock() { m_timer.start(); }
    qint64 hundredths() const override { return m_timer.elapsed() / 10; }

private:
    QElapsedTimer m_timer;
};

} // namespace kelvora::ui::report
