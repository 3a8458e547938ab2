#pragma once
// The settings store kept by QSettings in an INI file: one group per section.
// It also keeps its own list of the sections it has written, under
// "__Dont_Touch_Me__", read when it opens and written at shut-down. The
// file is readable and writable by its owner only.

#include "platform/SettingsStore.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace kelvora::platform {

class QtSettingsStore final : public SettingsStore {
public:
    struct IniFile {
        QString path;
    };

    // The user's store of that name in the usual per-user configuration place.
    explicit QtSettingsStore(const QString& storeName = QStringLiteral("Kelvo"));
    // A store in an explicit file (tests, or a portable install).
    explicit QtSettingsStore(const IniFile& file);
    ~QtSettingsStore() override;
    QtSettingsStore(const QtSettingsStore&) = delete;
    QtSettingsStore& operator=(const QtSettingsStore&) = delete;

    QString value(const QString& section, const QString& name) const override;
    void setValue(const QString& section, const QString& name, const QString& value) override;
    void remove(const QString& section, const QString& name) override;
    QStringList sections() const override;
    void shutdown() override;

    QString fileName() const;

private:
    void readSectionList();
    // The file is the user's alone: created readable by its owner only, and
    // kept so after every write.
    void protectFile() const;

    // Windows on several contexts share the one store.
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QStringList m_sections;
};

} // namespace kelvora::platform
