/*
 * Holds every declared setting in one table and resets invalid stored values to their defaults. It
 * also reads and writes the lists' column layouts as base64 under "SortOrder" keys. cleanSettings
 * walks the table and relies on isValid, so a blank or missing value is left as it is.
 */
#include "platform/Settings.h"

#include "platform/SettingsStore.h"

namespace kelvora::platform {
namespace {

using namespace setting;

constexpr SettingKey Table[] = {
    PreviewWindow.maximize,
    PreviewWindow.minimize,
    PreviewWindow.x,
    PreviewWindow.y,
    PreviewWindow.width,
    PreviewWindow.height,
    PreviewAskPagesWindow.maximize,
    PreviewAskPagesWindow.minimize,
    PreviewAskPagesWindow.x,
    PreviewAskPagesWindow.y,
    PreviewAskPagesWindow.width,
    PreviewAskPagesWindow.height,
    StoreSectionCount,
    Medicare,
    MedlinePlus,
    NihConsumer,
    Pediatrics,
    Seniors,
    Adults,
    UpdatedLinks,
    SearchEngine,
    DonationPayment,
    DonationSite,
    RefillReminders,
    RemindersDismissed,
    BpCategories,
    GlucoseUnit,
    GlucoseTargetLow,
    GlucoseTargetHigh,
    IncludeChart,
    ColumnLayout,
    BackupOffer,
    LastBackup,
    BackupCountFrom,
    ImportMapping,
};

QString layoutKey(int order) {
    // Order 3 gives "SortOrder3".
    return QStringLiteral("SortOrder") + QString::number(order);
}

} // namespace

std::span<const SettingKey> allSettings() {
    return Table;
}

void cleanSettings(SettingsStore& store) {
    for (const SettingKey& key : Table) {
        // A pattern of keys, not one key; and the store's own list of
        // sections, which the store rewrites whole at shut-down.
        if (key.type == SettingType::ColumnLayout || key.section == StoreSections ||
            key.section == ImportMapping.section)
            continue;
        const QString section = key.section.toString();
        const QString name = key.name.toString();
        const QString stored = store.value(section, name);
        if (isValid(key, stored))
            continue;
        // An XPos of "abc" is removed, since its default is blank, while a GlucoseTargetHigh of
        // "400" (above 300) is written back as "180".
        if (key.defaultValue.isEmpty())
            store.remove(section, name);
        else
            store.setValue(section, name, key.defaultValue.toString());
    }
}

QByteArray readColumnLayout(const SettingsStore& layouts, const QString& list, int order) {
    // Blanks around the stored text are dropped before decoding; nothing stored gives an empty
    // array.
    return QByteArray::fromBase64(layouts.value(list, layoutKey(order)).trimmed().toLatin1());
}

void writeColumnLayout(SettingsStore& layouts, const QString& list, int order,
                       const QByteArray& layout) {
    // Base64 turns the layout's bytes into Latin-1 text, which the string store can hold.
    layouts.setValue(list, layoutKey(order), QString::fromLatin1(layout.toBase64()));
}

} // namespace kelvora::platform
