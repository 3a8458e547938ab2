#pragma once
// The settings store kept in an INI file: one group per section. It also
// keeps its own list of the sections it has written, under
// "__Dont_Touch_Me__", read when it opens and written at shut-down.
//
// Every change is saved at once as a new file, readable by its owner only,
// renamed over the old name: a crash leaves the old file or the new one,
// and a link someone left at that name is replaced, never written through.
// Changes made meanwhile by another program with the same file are kept.

#include "platform/SettingsStore.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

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
    using Values = QMap<QString, QString>; // "section/name" -> value
    void readSectionList();
    // Writes the file anew from what it holds on disk now plus this store's
    // own changes; with the section list rewritten when asked.
    void save(bool withSectionList);

    QString m_path;
    Values m_values;
    // What this store changed since it read the file: a value, or removed.
    QMap<QString, std::optional<QString>> m_changes;
    QStringList m_sections;
};

} // namespace kelvora::platform
