#pragma once
// Start-up and shut-down: brings up the process-wide state, the main
// context, the help file name, the settings store and the icon, keeps the
// drag-full-windows setting off while the frame runs, runs the frame and
// undoes it all when the frame closes.

#include "platform/Clipboard.h"
#include "platform/DesktopSetting.h"
#include "platform/Help.h"
#include "platform/Printer.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "ui/MessagePresenter.h"

#include <functional>
#include <memory>

namespace kelvora::app {

class MainFrame;

struct StartupParts {
    std::shared_ptr<ui::MessagePresenter> presenter;        // message boxes unless given
    std::unique_ptr<platform::SettingsStore> settings;      // the "Kelvo" store unless given
    std::unique_ptr<platform::SettingsStore> layouts;       // Formats.ini here unless given
    std::unique_ptr<platform::DesktopSetting> desktop;      // the system's setting unless given
    std::unique_ptr<platform::Shell> shell;                 // the system's shell unless given
    std::unique_ptr<platform::Clipboard> clipboard;         // the system clipboard unless given
    std::unique_ptr<platform::Help> help;                   // the help file "profile" unless given
    std::unique_ptr<platform::Printer> printer;             // the system's printer unless given
    std::function<void(int)> fatalHandler;                  // ends the process unless given
    std::function<void(MainFrame&)> frameShown;             // tests drive the frame from here
};

// Runs the program from start-up to shut-down; returns the exit code.
int runKelvora(StartupParts parts = {});

} // namespace kelvora::app
