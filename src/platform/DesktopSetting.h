#pragma once
// The desktop's "show window contents while dragging" user setting.

#include <memory>

namespace kelvora::platform {

class DesktopSetting {
public:
    virtual ~DesktopSetting() = default;

    virtual bool dragFullWindows() const = 0;
    // Changes the user's profile and tells every window; false when refused.
    virtual bool setDragFullWindows(bool on) = 0;
};

// Windows: the real user setting. Elsewhere there is no such setting: it
// reads as off and nothing is ever changed.
std::unique_ptr<DesktopSetting> makeSystemDesktopSetting();

} // namespace kelvora::platform
