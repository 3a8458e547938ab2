#pragma once
// One stored setting: its section, key, type and default. Every setting the
// program keeps is declared once, in the table of platform/Settings.h.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace kelvora::platform {

class SettingsStore;

enum class SettingType {
    Text,
    Address,      // an absolute http or https address
    YesNo,        // "Yes" or "No"
    Number,       // a decimal number; blank means the window's own default
    ColumnLayout, // a list's column layout, base64
};

struct SettingKey {
    QStringView section;
    QStringView name;
    QStringView defaultValue;
    SettingType type = SettingType::Text;
};

// The stored value, or the key's default when nothing (or only blanks) is stored.
QString read(const SettingsStore& store, const SettingKey& key);
void write(SettingsStore& store, const SettingKey& key, const QString& value);
void remove(SettingsStore& store, const SettingKey& key);

// "Yes" is true, anything else the key's default.
bool readYesNo(const SettingsStore& store, const SettingKey& key);
void writeYesNo(SettingsStore& store, const SettingKey& key, bool value);
// Nothing when no number is stored.
std::optional<int> readNumber(const SettingsStore& store, const SettingKey& key);
void writeNumber(SettingsStore& store, const SettingKey& key, int value);

} // namespace kelvora::platform
