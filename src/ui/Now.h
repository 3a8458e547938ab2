#pragma once
// Today's date and the time of day as windows stamp them. Tests put a clock
// of their own in its place.

#include <QDateTime>

#include <functional>

namespace kelvora::ui {

QDateTime now();
// An empty function gives the system clock back.
void setNowSource(std::function<QDateTime()> source);

} // namespace kelvora::ui
