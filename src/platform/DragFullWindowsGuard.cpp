/*
 * Switches the setting off when the guard is made, and back on at most once, only if it was on at
 * start.
 */
#include "platform/DragFullWindowsGuard.h"

#include "platform/DesktopSetting.h"

namespace kelvora::platform {

DragFullWindowsGuard::DragFullWindowsGuard(DesktopSetting& setting)
    : m_setting(setting)
    , m_wasOn(setting.dragFullWindows()) {
    if (m_wasOn)
        m_setting.setDragFullWindows(false);
}

void DragFullWindowsGuard::restore() {
    // Later calls change nothing.
    if (m_wasOn && !m_restored)
        m_setting.setDragFullWindows(true);
    m_restored = true;
}

} // namespace kelvora::platform
