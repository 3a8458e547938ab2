#pragma once
// Desktop setting double: starts on or off and records every change asked of it.

#include "platform/DesktopSetting.h"

#include <QList>

namespace kelvora::test {

class FakeDesktopSetting final : public platform::DesktopSetting {
public:
    explicit FakeDesktopSetting(bool initiallyOn)
        : on(initiallyOn) {}

    bool dragFullWindows() const override { return on; }
    bool setDragFullWindows(bool value) override {
        changes.append(value);
        on = value;
        return true;
    }

    bool on;
    QList<bool> changes;
};

} // namespace kelvora::test
