#pragma once
// The few things the whole process shares: the current person's name, the
// medical disclaimer the readings reports print, the error manager and the
// settings store. Any context may read or write them; the texts are guarded
// so that a read never sees half a write.

#include "ui/ErrorManager.h"

#include <QMutex>
#include <QString>

#include <memory>

namespace kelvora::platform {
class Clipboard;
class Help;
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
    // The operating system's services; tests put doubles here.
    platform::Shell* shell() const;
    void setShell(std::unique_ptr<platform::Shell> shell);
    platform::Clipboard* clipboard() const;
    void setClipboard(std::unique_ptr<platform::Clipboard> clipboard);
    platform::Help* help() const;
    void setHelp(std::unique_ptr<platform::Help> help);

private:
    mutable QMutex m_mutex;
    QString m_personName;
    QString m_disclaimer;
    QString m_helpFile;
    ErrorManager m_errors;
    std::unique_ptr<platform::SettingsStore> m_settings;
    std::unique_ptr<platform::Shell> m_shell;
    std::unique_ptr<platform::Clipboard> m_clipboard;
    std::unique_ptr<platform::Help> m_help;
};

} // namespace kelvora::ui
