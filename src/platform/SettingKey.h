#pragma once
// One stored setting: its section, key, type and default. Every setting the
// program keeps is declared once, in the table of platform/Settings.h.

#include <QByteArray>
#include <QString>
#include <QStringList>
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
    Choice,       // one of the texts of `choices`
};

struct SettingKey {
    QStringView section;
    QStringView name;
    QStringView defaultValue;
    SettingType type = SettingType::Text;
    // A Number's valid range; a stored number outside it reads as the default.
    int minimum = 0;
    int maximum = 0;
    // A Choice's values, separated by "|", as stored and as shown.
    QStringView choices = {};
};

// The values of a Choice key, in their order.
QStringList choicesOf(const SettingKey& key);

// Whether a stored text is a valid value of the key: a Number within its
// range, "Yes" or "No", an absolute http(s) address, base64 for a layout,
// printable text. Blank is valid everywhere (it means the default).
bool isValid(const SettingKey& key, const QString& stored);

// The stored value, or the key's default when nothing (or only blanks), or
// nothing valid, is stored.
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
