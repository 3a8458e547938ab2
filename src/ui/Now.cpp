/*
 * Returns the time from a replaceable source, guarded by a mutex; with no source set it uses the
 * system clock.
 */
#include "Now.h"

#include <QMutex>

namespace kelvora::ui {
namespace {

QMutex mutex;
std::function<QDateTime()>& source() {
    static std::function<QDateTime()> s;
    return s;
}

} // namespace

QDateTime now() {
    const QMutexLocker lock(&mutex);
    return source() ? source()() : QDateTime::currentDateTime();
}

void setNowSource(std::function<QDateTime()> s) {
    const QMutexLocker lock(&mutex);
    source() = std::move(s);
}

} // namespace kelvora::ui
