#pragma once
// "about": the program's version and a button to close.

#include "info/InfoWindow.h"

namespace kelvora::info {

class AboutWindow final : public InfoWindow {
    Q_OBJECT
public:
    static const QString VersionText;

    explicit AboutWindow(ui::WindowContext& context, QWidget* parent = nullptr);
};

} // namespace kelvora::info
