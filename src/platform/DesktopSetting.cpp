/*
 * Chooses at build time how the drag-full-windows setting is reached: on Windows through
 * SystemParametersInfoW, and elsewhere through a class that reads as off and changes nothing.
 */
#include "platform/DesktopSetting.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kelvora::platform {
namespace {

#ifdef Q_OS_WIN
class WindowsDesktopSetting final : public DesktopSetting {
public:
    bool dragFullWindows() const override {
        BOOL on = FALSE;
        // A failed query reads as off, since both the call's result and the flag must be true.
        return SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0) && on;
    }
    bool setDragFullWindows(bool on) override {
        // The new value travels in uiParam; the flags write it to the user profile and broadcast
        // the change.
        return SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, on ? TRUE : FALSE, nullptr,
                                     SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
    }
};
#else
class NoDesktopSetting final : public DesktopSetting {
public:
    bool dragFullWindows() const override { return false; }
    bool setDragFullWindows(bool) override { return false; }
};
#endif

} // namespace

std::unique_ptr<DesktopSetting> makeSystemDesktopSetting() {
#ifdef Q_OS_WIN
    return std::make_unique<WindowsDesktopSetting>();
#else
    return std::make_unique<NoDesktopSetting>();
#endif
}

} // namespace kelvora::platform
