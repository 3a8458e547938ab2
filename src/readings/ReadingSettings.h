#pragma once
// The household's choices for showing readings, read from the settings
// store each time a window or report needs them.

#include "readings/ReadingStatistics.h"
#include "readings/ValueRanges.h"

namespace kelvora::readings {

struct ReadingSettings {
    BpScheme scheme = BpScheme::AccAha2017;
    GlucoseUnit unit = GlucoseUnit::MgPerDl;
    int targetLow = 70; // mg/dL
    int targetHigh = 180;
    bool includeChart = true;
};

// The defaults when the program has no settings store (some tests).
ReadingSettings readingSettings();

QString schemeName(BpScheme scheme);

} // namespace kelvora::readings
