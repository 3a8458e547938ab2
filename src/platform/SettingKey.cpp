/*
 * Checks stored texts against a SettingKey's type, and reads and writes typed values through a
 * SettingsStore under the key's section and name. isValid holds the rules. read builds on isValid,
 * so a blank stored text, or one that fails the rules, gives the key's default. The Yes/No and
 * number helpers are built on read and write.
 */
#include "platform/SettingKey.h"

#include "platform/SettingsStore.h"

#include <QRegularExpression>
#include <QUrl>

namespace kelvora::platform {

bool isValid(const SettingKey& key, const QString& stored) {
    // Blanks around the text are ignored for the check, so " 70 " is a valid Number, though read
    // still returns the untrimmed text.
    const QString v = stored.trimmed();
    if (v.isEmpty())
        return true;
    switch (key.type) {
    case SettingType::Number: {
        bool ok = false;
        const int n = v.toInt(&ok);
        // For GlucoseTargetLow (54 to 120), "130" parses but fails the range, and "7x" fails to
        // parse.
        return ok && n >= key.minimum && n <= key.maximum;
    }
    case SettingType::YesNo:
        return v == u"Yes" || v == u"No";
    case SettingType::Address: {
        const QUrl url(v, QUrl::StrictMode);
        return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
               !url.host().isEmpty();
    }
    case SettingType::Choice:
        return choicesOf(key).contains(v);
    case SettingType::ColumnLayout:
        // One or more base64 characters with at most two "=" at the end: "AAB=" passes, "A=B" does
        // not.
        return QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$")).match(v).hasMatch();
    case SettingType::Text:
        break;
    }
    // Text fails on any control character or replacement character.
    return std::none_of(v.cbegin(), v.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter;
    });
}

QStringList choicesOf(const SettingKey& key) {
    return key.choices.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QString read(const SettingsStore& store, const SettingKey& key) {
    QString stored = store.value(key.section.toString(), key.name.toString());
    // The blank test is needed here because isValid accepts blank, yet blank must still read as
    // the default.
    if (stored.trimmed().isEmpty() || !isValid(key, stored))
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
    const QString stored = read(store, key).trimmed();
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
