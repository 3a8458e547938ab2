/*
 * Reads the settings for showing readings from the store on each call, falling back field by field
 * to ReadingSettings' defaults.
 */
#include "readings/ReadingSettings.h"

#include "platform/Settings.h"
#include "ui/AppState.h"

namespace kelvora::readings {

ReadingSettings readingSettings() {
    ReadingSettings s;
    const ui::AppState* state = ui::AppState::instance();
    const platform::SettingsStore* store = state ? state->settings() : nullptr;
    if (!store)
        return s;
    namespace setting = platform::setting;
    // Only the exact stored names switch away from the defaults; any other text, including a
    // blank, keeps ACC/AHA 2017 and mg/dL.
    if (platform::read(*store, setting::BpCategories) == schemeName(BpScheme::EscEsh2018))
        s.scheme = BpScheme::EscEsh2018;
    if (platform::read(*store, setting::GlucoseUnit) == unitName(GlucoseUnit::MmolPerL))
        s.unit = GlucoseUnit::MmolPerL;
    s.targetLow = platform::readNumber(*store, setting::GlucoseTargetLow).value_or(s.targetLow);
    s.targetHigh = platform::readNumber(*store, setting::GlucoseTargetHigh).value_or(s.targetHigh);
    s.includeChart = platform::readYesNo(*store, setting::IncludeChart);
    return s;
}

// Any scheme other than ESC/ESH 2018 is named ACC/AHA 2017.
QString schemeName(BpScheme scheme) {
    return scheme == BpScheme::EscEsh2018 ? QStringLiteral("ESC/ESH 2018")
                                          : QStringLiteral("ACC/AHA 2017");
}

} // namespace kelvora::readings
