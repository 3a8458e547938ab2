#pragma once
// When a refill is next due: the refill interval as people write it ("30
// days", "every 4 weeks", "monthly", "90") read as a period from the day the
// prescription was filled. No widgets, so a test reaches it directly.

#include <QDate>
#include <QString>

#include <optional>

namespace kelvora::medications {

// The day of the next reminder, or nothing when the interval reads as no
// period (blank, "as needed", "every other week"): then the user is asked.
std::optional<QDate> nextRefillDate(const QDate& filled, const QString& interval);

} // namespace kelvora::medications
