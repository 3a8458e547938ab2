#pragma once
// "about": the program's version, the data folder in use with a button that
// copies its path, and a button to close.

#include "info/InfoWindow.h"

namespace kelvora::info {

class AboutWindow final : public InfoWindow {
    Q_OBJECT
public:
    static const QString VersionText;
    static const QString DataFolderPrompt;

    // The data folder in use, as the user's system writes paths.
    static QString dataFolder();

    explicit AboutWindow(ui::WindowContext& context, QWidget* parent = nullptr);
};

} // namespace kelvora::info
