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

void remove(SettingsStore& store, const SettingKey& key) {
    store.remove(key.section.toString(), key.name.toString());
}

bool readYesNo(const SettingsStore& store, const SettingKey& key) {
    const QString stored = store.value(key.section.toString(), key.name.toString()).trimmed();
    if (stored == u"Yes")
        return true;
    if (stored == u"No")
        return false;
    return key.defaultValue == u"Yes";
}

void writeYesNo(SettingsStore& store, const SettingKey& key, bool value) {
    write(store, key, value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

std::optional<int> readNumber(const SettingsStore& store, const SettingKey& key) {
    bool ok = false;
    const int n = read(store, key).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void writeNumber(SettingsStore& store, const SettingKey& key, int value) {
    write(store, key, QString::number(value));
}

} // namespace kelvora::platform
