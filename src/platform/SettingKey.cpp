#include "platform/SettingKey.h"

#include "platform/SettingsStore.h"

namespace kelvora::platform {

QString read(const SettingsStore& store, const SettingKey& key) {
    QString stored = store.value(key.section.toString(), key.name.toString());
    if (stored.trimmed().isEmpty())
        return key.defaultValue.toString();
    return stored;
}

void write(SettingsStore& store, const SettingKey& key, const QString& value) {
    store.setValue(key.section.toString(), key.name.toString(), value);
}

} // namespace kelvora::platform
