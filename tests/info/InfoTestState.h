#pragma once
// What an information window finds around it in the program, with doubles
// for the shell, help and settings and the real (offscreen) clipboard.

#include "MemorySettingsStore.h"
#include "RecordingHelp.h"
#include "RecordingShell.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "info/InfoWindow.h"
#include "platform/Clipboard.h"
#include "ui/AppState.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace kelvora::test {

struct InfoTestState {
    InfoTestState() {
        state.errors().setPresenter(presenter);
        auto s = std::make_unique<RecordingShell>();
        shell = s.get();
        state.setShell(std::move(s));
        auto h = std::make_unique<RecordingHelp>();
        help = h.get();
        state.setHelp(std::move(h));
        auto store = std::make_unique<MemorySettingsStore>();
        settings = store.get();
        state.setSettings(std::move(store));
        state.setClipboard(platform::makeSystemClipboard());
    }
    // Windows still open hold contexts that use the error manager.
    ~InfoTestState() { qDeleteAll(openWindows()); }

    static QList<info::InfoWindow*> openWindows(const QString& objectName = {}) {
        QList<info::InfoWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<info::InfoWindow*>(w))
                if (objectName.isEmpty() || window->objectName() == objectName)
                    found.append(window);
        return found;
    }

    TempWorkDir dir;
    ui::AppState state;
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    RecordingShell* shell = nullptr;
    RecordingHelp* help = nullptr;
    MemorySettingsStore* settings = nullptr;
};

} // namespace kelvora::test
