/*
 * Holds the process-wide values and services, and registers the first instance made as the one
 * instance() returns. The constructor adds an end step to its own error manager so that a fatal
 * end shuts the settings and layout stores down; the destructor removes that step before any
 * member goes. Text values are cut to their limits as they are set, and the printer is made on
 * first ask when none was set.
 */
#include "AppState.h"

#include "platform/Clipboard.h"
#include "platform/Help.h"
#include "platform/Printer.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "storage/Codec.h"

#include <QDir>

namespace kelvora::ui {
namespace {
AppState* g_instance = nullptr;
}

AppState::AppState() {
    // A later instance, such as a test's, does not replace the first one.
    if (!g_instance)
        g_instance = this;
    // A fatal end still writes the settings, as a clean one does.
    m_errors.addEndStep(this, [this] {
        // The stores are read when the step runs, not when it is added, so stores set later are
        // shut down too; an unset one is skipped.
        for (platform::SettingsStore* store : {m_settings.get(), m_layouts.get()})
            if (store)
                store->shutdown();
    });
}

AppState::~AppState() {
    // The step captures this, so it is removed before the stores it reaches are destroyed.
    m_errors.removeEndSteps(this);
    m_help.reset(); // its window may still need the rest
    m_printer.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

AppState* AppState::instance() {
    return g_instance;
}

QString AppState::personName() const {
    return m_personName;
}

void AppState::setPersonName(const QString& name) {
    // Longer names are cut to PersonNameChars (40) characters; shorter ones are kept as given.
    m_personName = storage::cutToChars(name, PersonNameChars);
}

QString AppState::disclaimer() const {
    return m_disclaimer;
}

void AppState::setDisclaimer(const QString& text) {
    m_disclaimer = storage::cutToChars(text, DisclaimerChars);
}

QString AppState::helpFile() const {
    return m_helpFile;
}

void AppState::setHelpFile(const QString& name) {
    m_helpFile = name;
}

platform::SettingsStore* AppState::settings() const {
    return m_settings.get();
}

void AppState::setSettings(std::unique_ptr<platform::SettingsStore> store) {
    m_settings = std::move(store);
}

platform::SettingsStore* AppState::layouts() const {
    return m_layouts.get();
}

void AppState::setLayouts(std::unique_ptr<platform::SettingsStore> store) {
    m_layouts = std::move(store);
}

// Each use defines a plain getter and a setter that takes ownership, destroying the service it
// replaces.
#define KELVORA_SERVICE(Type, getter, setter, member)                                                              \
    platform::Type* AppState::getter() const {                                                                     \
        return member.get();                                                                                       \
    }                                                                                                              \
    void AppState::setter(std::unique_ptr<platform::Type> value) {                                                \
        member = std::move(value);                                                                                 \
    }

KELVORA_SERVICE(Shell, shell, setShell, m_shell)
KELVORA_SERVICE(Clipboard, clipboard, setClipboard, m_clipboard)
KELVORA_SERVICE(Help, help, setHelp, m_help)

platform::Printer* AppState::printer() {
    // Made only when asked for, so a test that sets a double first never creates the system
    // printer.
    if (!m_printer)
        m_printer = platform::makeSystemPrinter();
    return m_printer.get();
}

void AppState::setPrinter(std::unique_ptr<platform::Printer> printer) {
    m_printer = std::move(printer);
}

QString AppState::outputFolder() const {
    // Empty means never set (or set empty); the current working folder is then read at each call.
    return m_outputFolder.isEmpty() ? QDir::currentPath() : m_outputFolder;
}

void AppState::setOutputFolder(const QString& folder) {
    m_outputFolder = folder;
}

} // namespace kelvora::ui
