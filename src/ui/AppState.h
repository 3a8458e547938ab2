#pragma once
// The few things the whole process shares: the current person's name, the
// medical disclaimer the readings reports print, the error manager, the
// settings store and the operating system's services. This is the one way
// to reach them: start-up puts the program's own here, tests put doubles.
// Every window context runs on the main thread, so they need no guard.

#include "ui/ErrorManager.h"

#include <QString>

#include <memory>

namespace kelvora::platform {
class Clipboard;
class Help;
class Printer;
class SettingsStore;
class Shell;
} // namespace kelvora::platform

namespace kelvora::ui {

class AppState final {
public:
    static constexpr int PersonNameChars = 40;
    static constexpr int DisclaimerChars = 300;

    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The one instance, made by start-up (tests make their own).
    static AppState* instance();

    // `personname`: longer names are cut to 40 characters.
    QString personName() const;
    void setPersonName(const QString& name);
    // `DISCLAIMER`: cut to 300 characters.
    QString disclaimer() const;
    void setDisclaimer(const QString& text);

    ErrorManager& errors() { return m_errors; }

    // The help file's name, set once at start-up ("profile").
    QString helpFile() const;
    void setHelpFile(const QString& name);

    platform::SettingsStore* settings() const;
    void setSettings(std::unique_ptr<platform::SettingsStore> store);
    // The lists' column layouts, kept apart beside the data files.
    platform::SettingsStore* layouts() const;
    void setLayouts(std::unique_ptr<platform::SettingsStore> store);
    // The operating system's services; tests put doubles here.
    platform::Shell* shell() const;
    void setShell(std::unique_ptr<platform::Shell> shell);
    platform::Clipboard* clipboard() const;
    void setClipboard(std::unique_ptr<platform::Clipboard> clipboard);
    platform::Help* help() const;
    void setHelp(std::unique_ptr<platform::Help> help);
    // The system's printer until another is set.
    platform::Printer* printer();
    void setPrinter(std::unique_ptr<platform::Printer> printer);

    // The folder a report was last saved or printed to (the working folder
    // at first): where the next one is offered.
    QString outputFolder() const;
    void setOutputFolder(const QString& folder);

private:
    QString m_personName;
    QString m_disclaimer;
    QString m_helpFile;
    ErrorManager m_errors;
    std::unique_ptr<platform::SettingsStore> m_settings;
    std::unique_ptr<platform::SettingsStore> m_layouts;
    std::unique_ptr<platform::Shell> m_shell;
    std::unique_ptr<platform::Clipboard> m_clipboard;
    std::unique_ptr<platform::Help> m_help;
    std::unique_ptr<platform::Printer> m_printer;
    QString m_outputFolder;
};

} // namespace kelvora::ui
