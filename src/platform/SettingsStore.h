#pragma once
// The program's named store of string values, one group of values per section.
// Nothing in it is required: a missing section or value reads as blank and the
// caller falls back to its default.

#include <QString>
#include <QStringList>

namespace kelvora::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual QString value(const QString& section, const QString& name) const = 0;
    virtual void setValue(const QString& section, const QString& name, const QString& value) = 0;
    virtual void remove(const QString& section, const QString& name) = 0;
    // The sections this store has written, in the order they were first written.
    virtual QStringList sections() const = 0;
    // Writes what is still pending; called once at shut-down.
    virtual void shutdown() = 0;
};

} // namespace kelvora::platform
