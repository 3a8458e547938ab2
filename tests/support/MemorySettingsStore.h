#pragma once
// Settings store double kept in memory: what a window stored can be read back
// and nothing touches the user's real settings.

#include "platform/SettingsStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kelvora::test {

class MemorySettingsStore final : public platform::SettingsStore {
public:
    QString value(const QString& section, const QString& name) const override {
        return m_values.value(section).value(name);
    }
    void setValue(const QString& section, const QString& name, const QString& value) override {
        m_values[section].insert(name, value);
        if (!m_sections.contains(section))
            m_sections.append(section);
    }
    void remove(const QString& section, const QString& name) override {
        auto found = m_values.find(section);
        if (found != m_values.end())
            found->remove(name);
    }
    QStringList sections() const override { return m_sections; }
    void shutdown() override { ++shutdownCalls; }

    bool contains(const QString& section, const QString& name) const {
        return m_values.value(section).contains(name);
    }

    int shutdownCalls = 0;

private:
    QHash<QString, QHash<QString, QString>> m_values;
    QStringList m_sections;
};

} // namespace kelvora::test
