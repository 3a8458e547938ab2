#pragma once
// One stored setting, declared once with its default where it is used, e.g.
//   inline constexpr SettingKey HomePage{u"Links", u"Home", u"https://example.org"};

#include <QString>
#include <QStringView>

namespace kelvora::platform {

class SettingsStore;

struct SettingKey {
    QStringView section;
    QStringView name;
    QStringView defaultValue;
};

// The stored value, or the key's default when nothing (or only blanks) is stored.
QString read(const SettingsStore& store, const SettingKey& key);
void write(SettingsStore& store, const SettingKey& key, const QString& value);

} // namespace kelvora::platform
