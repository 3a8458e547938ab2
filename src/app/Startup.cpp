/*
 * Builds the process-wide state from the parts a caller passes and fills each missing part with
 * the system's own. It then shows the main frame and runs the Qt event loop until the frame
 * closes. Afterwards it tears down in order: the frame first, then the desktop setting, the main
 * context and both settings stores.
 */
#include "Startup.h"

#include "MainFrame.h"
#include "platform/DesktopSetting.h"
#include "platform/DragFullWindowsGuard.h"
#include "platform/QtSettingsStore.h"
#include "platform/Settings.h"
#include "ui/AppState.h"
#include "ui/MessageBoxPresenter.h"
#include "ui/help/QtHelp.h"
#include "ui/WindowContext.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

namespace kelvora::app {

int runKelvora(StartupParts parts) {
    ui::AppState state; // personname and DISCLAIMER start blank
    ui::ErrorManager& errors = state.errors();
    // One presenter serves both the error manager and the default help, so a presenter passed in
    // by a test sees every message from either.
    const std::shared_ptr<ui::MessagePresenter> presenter =
        parts.presenter ? parts.presenter : std::make_shared<ui::MessageBoxPresenter>();
    errors.setPresenter(presenter);
    if (parts.fatalHandler) {
        auto handler = parts.fatalHandler;
        // The caller's handler gets only the fatal message's number; the lambda holds its own copy
        // of the handler for as long as the error manager keeps it.
        errors.setFatalHandler([handler](const ui::ShownMessage& m) { handler(m.number); });
    }

    // The main context; tables are registered but no file is opened yet.
    auto mainContext = std::make_unique<ui::WindowContext>(errors);

    state.setHelpFile(QStringLiteral("profile"));
    state.setHelp(parts.help ? std::move(parts.help) : std::make_unique<ui::QtHelp>(QString(), presenter));
    state.setShell(parts.shell ? std::move(parts.shell) : platform::makeSystemShell());
    state.setClipboard(parts.clipboard ? std::move(parts.clipboard) : platform::makeSystemClipboard());
    state.setSettings(parts.settings ? std::move(parts.settings) : std::make_unique<platform::QtSettingsStore>());
    platform::cleanSettings(*state.settings());
    state.setLayouts(
        parts.layouts
            ? std::move(parts.layouts)
            : std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::IniFile{
                  QDir::current().filePath(QStringLiteral("Formats.ini"))}));
    state.setPrinter(parts.printer ? std::move(parts.printer) : platform::makeSystemPrinter());
    // The installed icon theme's picture, the one the menu shows; a build
    // that is not installed uses its own.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.brenmoor.Kelvora"),
                                                 QIcon(QStringLiteral(":/kelvora/profile3.ico"))));
    // Ties the windows to the menu entry of that name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brenmoor.Kelvora"));

    std::unique_ptr<platform::DesktopSetting> desktop =
        parts.desktop ? std::move(parts.desktop) : platform::makeSystemDesktopSetting();
    platform::DragFullWindowsGuard drag(*desktop);

    {
        // The frame lives in this block so that it is destroyed before the drag setting is
        // restored and before the context it was built on is reset.
        MainFrame frame(*mainContext);
        frame.setAttribute(Qt::WA_QuitOnClose, true);
        frame.show();
        if (parts.frameShown)
            QTimer::singleShot(0, &frame, [&frame, &parts] { parts.frameShown(frame); });
        QApplication::exec();
        mainContext->response = ui::Response::Completed;
    }

    drag.restore();
    mainContext.reset();
    // The stores are shut down last, after every window that could still write to them is gone.
    if (platform::SettingsStore* settings = state.settings())
        settings->shutdown();
    if (platform::SettingsStore* layouts = state.layouts())
        layouts->shutdown();
    return 0;
}

} // namespace kelvora::app
