#pragma once
// Keeps the desktop's drag-full-windows setting off while the program runs.
// Only a normal shut-down calls restore(); a killed process leaves the
// setting off, so the destructor deliberately restores nothing.

namespace kelvora::platform {

class DesktopSetting;

class DragFullWindowsGuard final {
public:
    // Reads the setting and switches it off when it is on.
    explicit DragFullWindowsGuard(DesktopSetting& setting);
    DragFullWindowsGuard(const DragFullWindowsGuard&) = delete;
    DragFullWindowsGuard& operator=(const DragFullWindowsGuard&) = delete;

    // Switches the setting on again if it was on at start; only once.
    void restore();
    bool wasOn() const { return m_wasOn; }

private:
    DesktopSetting& m_setting;
    bool m_wasOn = false;
    bool m_restored = false;
};

} // namespace kelvora::platform
