/*
 * Reads a web-address setting. It falls back to the key's default when no settings store exists,
 * or when the trimmed stored text is not an absolute http or https address with a host.
 */
#include "info/WebAddresses.h"

#include "ui/AppState.h"

#include <QUrl>

namespace kelvora::info::address {

QString read(const platform::SettingKey& key) {
    const ui::AppState* state = ui::AppState::instance();
    const platform::SettingsStore* store = state ? state->settings() : nullptr;
    if (!store)
        return key.defaultValue.toString();
    const QString stored = platform::read(*store, key).trimmed();
    const QUrl url(stored, QUrl::StrictMode);
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (url.scheme() == u"https" || url.scheme() == u"http");
    return web ? stored : key.defaultValue.toString();
}

} // namespace kelvora::info::address
