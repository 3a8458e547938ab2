#pragma once
// A clock that stands still until a test moves it, so that a report run's
// timing rules can be shown without waiting.

#include "ui/report/Clock.h"

namespace kelvora::test {

class FakeClock final : public ui::report::Clock {
public:
    qint64 hundredths() const override { return now; }
    void advance(qint64 hundredthsOfASecond) { now += hundredthsOfASecond; }

    qint64 now = 0;
};

} // namespace kelvora::test
